// Utility layer: heap blocks, the intrusive list and path operations.
#include "host/kx_util.h"

#include <cstdlib>
#include <cstring>

namespace {

#ifdef _WIN32
constexpr char PLATFORM_SEPARATOR = '\\';
#else
constexpr char PLATFORM_SEPARATOR = '/';
#endif

// Countdowns of the test switches: 0 is off, 1 means the next allocation fails. They count the
// calling thread's allocations only, so a test that arms one fails no other thread's.
thread_local uint32_t allocFailCountdown = 0;
thread_local uint32_t heapFailCountdown = 0;

// True when the armed countdown reaches this allocation; it then disarms itself.
bool CountdownFires(uint32_t& countdown) {
    if (countdown == 0) return false;
    return --countdown == 0;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Length of the drive part ("X:") at the start of path, 0 when there is none.
size_t DriveLength(const char* path) { return IsDriveLetter(path[0]) && path[1] == ':' ? 2 : 0; }

// Appends count bytes of text behind out[used]; false (nothing appended) when the result
// and its terminating zero would not fit KX_PATH_SIZE.
bool Append(char* out, size_t& used, const char* text, size_t count) {
    if (count >= KX_PATH_SIZE - used) return false;
    memcpy(out + used, text, count);
    used += count;
    out[used] = 0;
    return true;
}

void CopyPart(char* out, const char* begin, const char* end) {
    if (!out) return;
    size_t count = static_cast<size_t>(end - begin);
    memcpy(out, begin, count);
    out[count] = 0;
}

const char* OrEmpty(const char* text) { return text ? text : ""; }

} // namespace

void* KxAlloc(uint32_t size) {
    if (CountdownFires(allocFailCountdown)) return nullptr;
    return malloc(size ? size : 1);
}

void KxFree(void* block) { free(block); }

void kxOSCopyMemory(void* dst, const void* src, size_t count) {
    if (count) memmove(dst, src, count);
}

void* kxHeapAlloc(size_t size) {
    if (CountdownFires(heapFailCountdown)) return nullptr;
    return calloc(1, size ? size : 1);
}

void kxHeapFree(void* block) { free(block); }

void kxTestFailNthAlloc(uint32_t n) { allocFailCountdown = n; }
void kxTestFailNthHeapAlloc(uint32_t n) { heapFailCountdown = n; }

void kx_ListInit(KxList* list) {
    list->head = nullptr;
    list->tail = nullptr;
    list->count = 0;
}

void kx_ListAddTail(KxList* list, KxLink* entry) {
    entry->next = nullptr;
    entry->prev = list->tail;
    entry->owner = list;
    if (list->tail)
        list->tail->next = entry;
    else
        list->head = entry;
    list->tail = entry;
    ++list->count;
}

uint32_t kx_ListCount(const KxList* list) { return list ? list->count : 0; }

KxLink* kx_ListHead(const KxList* list) { return list ? list->head : nullptr; }

KxLink* kx_ListNext(const KxLink* entry) { return entry ? entry->next : nullptr; }

KxLink* kx_ListTail(const KxList* list) { return list ? list->tail : nullptr; }

KxLink* kx_ListPrev(const KxLink* entry) { return entry ? entry->prev : nullptr; }

KxLink* kx_ListRemoveTail(KxList* list) {
    KxLink* entry = list->tail;
    if (!entry) return nullptr;
    list->tail = entry->prev;
    if (list->tail)
        list->tail->next = nullptr;
    else
        list->head = nullptr;
    --list->count;
    entry->next = nullptr;
    entry->prev = nullptr;
    entry->owner = nullptr;
    return entry;
}

// The entries belong to the callers, who take them off before closing; nothing to free here.
void kx_ListClose(KxList* list) { kx_ListInit(list); }

// Outputs may share memory with the path: the parts are taken from a copy.
void kxOSSplitPath(const char* path, char* drive, char* folder, char* fileName, char* ext) {
    // Every part is a piece of the path, so cutting the path bounds every output.
    char source[KX_PATH_SIZE];
    size_t length = strnlen(OrEmpty(path), KX_PATH_SIZE - 1);
    memcpy(source, OrEmpty(path), length);
    source[length] = 0;
    const char* end = source + length;

    const char* folderBegin = source + DriveLength(source);
    const char* nameBegin = folderBegin;
    for (const char* p = folderBegin; p < end; ++p)
        if (IsSeparator(*p)) nameBegin = p + 1;

    // The extension starts at the last dot that follows some other character of the name,
    // so ".profile" and ".." are names without an extension.
    const char* extBegin = end;
    bool seenNonDot = false;
    for (const char* p = nameBegin; p < end; ++p) {
        if (*p != '.')
            seenNonDot = true;
        else if (seenNonDot)
            extBegin = p;
    }

    CopyPart(drive, source, folderBegin);
    CopyPart(folder, folderBegin, nameBegin);
    CopyPart(fileName, nameBegin, extBegin);
    CopyPart(ext, extBegin, end);
}

// A result that would not fit is left empty rather than cut: a cut path names another file.
// out may be one of the parts: the path is joined in a buffer of its own first.
void kxOSMakePath(char* out, const char* drive, const char* folder, const char* fileName,
                  const char* ext) {
    if (!out) return;
    drive = OrEmpty(drive);
    folder = OrEmpty(folder);
    fileName = OrEmpty(fileName);
    ext = OrEmpty(ext);
    char joined[KX_PATH_SIZE] = "";
    size_t used = 0;

    size_t driveLength = strnlen(drive, KX_PATH_SIZE);
    bool fits = Append(joined, used, drive, driveLength);
    if (fits && driveLength == 1 && IsDriveLetter(drive[0])) fits = Append(joined, used, ":", 1);

    size_t folderLength = strnlen(folder, KX_PATH_SIZE);
    if (fits) fits = Append(joined, used, folder, folderLength);
    if (fits && folderLength && !IsSeparator(folder[folderLength - 1])) {
        // Keep the folder's own style: its last separator, or "/" when it has none.
        char separator = '/';
        for (size_t i = 0; i < folderLength; ++i)
            if (IsSeparator(folder[i])) separator = folder[i];
        fits = Append(joined, used, &separator, 1);
    }

    if (fits) fits = Append(joined, used, fileName, strnlen(fileName, KX_PATH_SIZE));
    if (fits && ext[0] && ext[0] != '.') fits = Append(joined, used, ".", 1);
    if (fits) fits = Append(joined, used, ext, strnlen(ext, KX_PATH_SIZE));
    if (!fits) used = 0;
    memcpy(out, joined, used);
    out[used] = 0;
}

// Lexical only: "." and ".." stay as they are, because resolving them by text would name
// another file than the system does when a folder on the way is a symbolic link. out may be
// path itself.
bool kxOSFullPath(char* out, const char* path, size_t size) {
    if (!out || size == 0) return false;
    path = OrEmpty(path);
    size_t limit = size < KX_PATH_SIZE ? size : KX_PATH_SIZE;
    size_t pathLength = strnlen(path, limit);
    char full[KX_PATH_SIZE];
    size_t used = 0;
    bool fits = pathLength > 0 && pathLength < limit;

    // A drive path is taken as it is: this system has no folder to resolve it against.
    if (fits && !IsSeparator(path[0]) && !DriveLength(path)) {
        fits = kxOSCurrentFolder(full, sizeof full);
        if (fits) {
            used = strlen(full);
            if (used == 0 || !IsSeparator(full[used - 1])) full[used++] = PLATFORM_SEPARATOR;
            fits = used + pathLength < limit;
        }
    }
    if (fits) {
        memcpy(full + used, path, pathLength);
        used += pathLength;
    } else {
        used = 0;
    }
    memcpy(out, full, used);
    out[used] = 0;
    return fits;
}

void kxOSFixSeparators(char* path) {
    if (!path) return;
    for (char* p = path; *p; ++p)
        if (IsSeparator(*p)) *p = PLATFORM_SEPARATOR;
}
