// Placeholder until this part is built.
#include <cstdlib>
#include <cstring>
#include "host/kx_util.h"
void* KxAlloc(uint32_t size) { return malloc(size ? size : 1); }
void KxFree(void* block) { free(block); }
void kxOSCopyMemory(void* dst, const void* src, size_t count) { memmove(dst, src, count); }
void* kxHeapAlloc(size_t size) { return calloc(1, size ? size : 1); }
void kxHeapFree(void* block) { free(block); }
void kxTestFailNthAlloc(uint32_t) {}
void kxTestFailNthHeapAlloc(uint32_t) {}
void kx_ListInit(KxList* list) { list->head = list->tail = nullptr; list->count = 0; }
void kx_ListAddTail(KxList* list, KxLink* e) { e->next = nullptr; e->prev = list->tail; e->owner = list; if (list->tail) list->tail->next = e; else list->head = e; list->tail = e; ++list->count; }
uint32_t kx_ListCount(const KxList* list) { return list->count; }
KxLink* kx_ListHead(const KxList* list) { return list->head; }
KxLink* kx_ListNext(const KxLink* e) { return e->next; }
KxLink* kx_ListRemoveTail(KxList* list) { KxLink* e = list->tail; if (!e) return nullptr; list->tail = e->prev; if (list->tail) list->tail->next = nullptr; else list->head = nullptr; --list->count; return e; }
void kx_ListClose(KxList* list) { kx_ListInit(list); }
void kxOSSplitPath(const char*, char* d, char* f, char* n, char* e) { if (d) *d = 0; if (f) *f = 0; if (n) *n = 0; if (e) *e = 0; }
void kxOSMakePath(char* out, const char*, const char*, const char*, const char*) { *out = 0; }
bool kxOSFullPath(char* out, const char*, size_t) { *out = 0; return false; }
int kxOSFileExists(const char*) { return 0; }
int kxOSFileIsDir(const char*) { return 0; }
void kxOSFixSeparators(char*) {}
