// Utility layer: heap blocks, an intrusive list, portable path operations and file access.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Line buffers and temporary copies. Null on failure.
void* KxAlloc(uint32_t size);
void KxFree(void* block);
void kxOSCopyMemory(void* dst, const void* src, size_t count);

// The ordinary allocator of handles and source entries, zero-filled. Null on failure.
void* kxHeapAlloc(size_t size);
void kxHeapFree(void* block);

// Test switch: the calling thread's Nth call from now of KxAlloc (or of kxHeapAlloc) fails; 0
// turns it off.
void kxTestFailNthAlloc(uint32_t n);
void kxTestFailNthHeapAlloc(uint32_t n);

// Link area at the front of every list entry (24 bytes on 64-bit targets).
struct KxLink {
    KxLink* next;
    KxLink* prev;
    void* owner;
};

struct KxList {
    KxLink* head;
    KxLink* tail;
    uint32_t count;
};

void kx_ListInit(KxList* list);
void kx_ListAddTail(KxList* list, KxLink* entry);
uint32_t kx_ListCount(const KxList* list);
KxLink* kx_ListHead(const KxList* list);
KxLink* kx_ListNext(const KxLink* entry);
KxLink* kx_ListTail(const KxList* list);
KxLink* kx_ListPrev(const KxLink* entry);
KxLink* kx_ListRemoveTail(KxList* list);
void kx_ListClose(KxList* list);

// Paths: zero-terminated, at most KX_PATH_SIZE - 1 characters; every output holds
// KX_PATH_SIZE bytes. Both "/" and "\\" separate, and a leading "X:" is a drive, on every
// platform, because lists travel between systems.
constexpr size_t KX_PATH_SIZE = 260;

// Null outputs are not filled. folder keeps its trailing separator; ext keeps its dot.
void kxOSSplitPath(const char* path, char* drive, char* folder, char* fileName, char* ext);
// Joins the parts, adding a separator behind the folder and a dot before ext when missing.
void kxOSMakePath(char* out, const char* drive, const char* folder, const char* fileName,
                  const char* ext);
// Absolute form of path; false (and an empty out) when it does not fit size.
bool kxOSFullPath(char* out, const char* path, size_t size);

// Files (kx_file.cpp). Names are UTF-8 on every system; on Windows a name that is not UTF-8 is
// taken in the system's code page, as the narrow calls take it.
FILE* kxOSOpenFile(const char* path, const char* mode);
int kxOSFileExists(const char* path);
int kxOSFileIsDir(const char* path);
// The current folder, in UTF-8; false when it is unknown or does not fit size.
bool kxOSCurrentFolder(char* out, size_t size);

// Turns both separators into the platform's own, in place.
void kxOSFixSeparators(char* path);
