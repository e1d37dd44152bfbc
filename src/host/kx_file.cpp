// Utility layer: opening and testing files by UTF-8 names.
//
// Windows' narrow calls take names in the system's code page, which cannot spell most names, so
// there a UTF-8 name goes to the wide calls. Names are shorter than KX_PATH_SIZE, so buffers of
// that size hold them in either form.
#include <sys/stat.h>

#include <cstring>

#include "host/kx_util.h"

#ifdef _WIN32
#include <direct.h>
#include <windows.h>

namespace {

// The UTF-16 form of a UTF-8 text; false when text is not UTF-8. A text too long for wide gives
// the empty name, which names no file.
bool Widen(const char* text, wchar_t (&wide)[KX_PATH_SIZE]) {
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, wide,
                            static_cast<int>(KX_PATH_SIZE)) > 0)
        return true;
    wide[0] = 0;
    return GetLastError() != ERROR_NO_UNICODE_TRANSLATION;
}

// 1 when path names something whose type bits are type, else 0. The C library finds no folder
// behind a trailing separator, which other systems take as naming the folder.
int HasType(const char* path, unsigned short type) {
    if (!path || !path[0]) return 0;
    wchar_t wide[KX_PATH_SIZE];
    struct _stat64 info;
    if (!Widen(path, wide)) return _stat64(path, &info) == 0 && (info.st_mode & _S_IFMT) == type;
    size_t length = wcslen(wide);
    while (length > 1 && (wide[length - 1] == L'\\' || wide[length - 1] == L'/') &&
           wide[length - 2] != L':')
        wide[--length] = 0;
    return _wstat64(wide, &info) == 0 && (info.st_mode & _S_IFMT) == type ? 1 : 0;
}

} // namespace

FILE* kxOSOpenFile(const char* path, const char* mode) {
    wchar_t wide[KX_PATH_SIZE];
    wchar_t wideMode[8];
    const size_t modeLength = strnlen(mode, 7);
    if (!Widen(path, wide)) return fopen(path, mode);
    for (size_t i = 0; i <= modeLength; ++i) wideMode[i] = i < modeLength ? mode[i] : 0;
    return _wfopen(wide, wideMode);
}

int kxOSFileExists(const char* path) { return HasType(path, _S_IFREG); }

int kxOSFileIsDir(const char* path) { return HasType(path, _S_IFDIR); }

bool kxOSCurrentFolder(char* out, size_t size) {
    wchar_t wide[KX_PATH_SIZE];
    if (size == 0 || !_wgetcwd(wide, static_cast<int>(KX_PATH_SIZE))) return false;
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, wide, -1, out, static_cast<int>(size), nullptr, nullptr);
    return bytes > 0;
}

#else
#include <unistd.h>

FILE* kxOSOpenFile(const char* path, const char* mode) { return fopen(path, mode); }

int kxOSFileExists(const char* path) {
    struct stat info;
    if (!path || !path[0] || stat(path, &info) != 0) return 0;
    return S_ISREG(info.st_mode) ? 1 : 0;
}

int kxOSFileIsDir(const char* path) {
    struct stat info;
    if (!path || !path[0] || stat(path, &info) != 0) return 0;
    return S_ISDIR(info.st_mode) ? 1 : 0;
}

bool kxOSCurrentFolder(char* out, size_t size) { return getcwd(out, size) != nullptr; }
#endif
