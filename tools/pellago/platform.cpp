// The tool's system calls: POSIX first, then Windows, where every name goes through the wide
// (UTF-16) calls so that any UTF-8 name works whatever the code page.
#include "platform.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <vector>

#include "list_file.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>
#else
#include <unistd.h>
#endif

namespace {

// The name of a new temporary file in folder, checked against EDL_MAX_PATH.
std::string TemporaryBase(const std::string& folder, const std::string& shownName) {
    const std::string base = (folder.empty() ? "." : folder) + "/.pellago-";
    if (base.size() + 6 >= EDL_MAX_PATH)
        throw ToolError(EXIT_OUTPUT, shownName + ": path too long");
    return base;
}

} // namespace

std::string ParentFolder(const std::string& path) {
    const std::filesystem::path parent =
        std::filesystem::path(std::u8string(path.begin(), path.end())).parent_path();
    const std::u8string text = parent.u8string();
    return std::string(text.begin(), text.end());
}

#ifndef _WIN32

namespace {

// The temporary file that a signal must not leave behind.
char pendingPath[EDL_MAX_PATH];
constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemovePendingAndDie(int signal) {
    if (pendingPath[0]) unlink(pendingPath);
    std::signal(signal, SIG_DFL);
    raise(signal);
}

} // namespace

void PrepareProcess(int&, char**&) {
    // Past a file-size limit a write should fail and be reported, not end the process.
    std::signal(SIGXFSZ, SIG_IGN);
}

FILE* OpenFile(const std::string& path, const char* mode) { return fopen(path.c_str(), mode); }

int64_t StreamPosition(FILE* stream) { return ftello(stream); }

FileStatus StatusOf(const std::string& path) {
    struct stat info;
    FileStatus status;
    if (stat(path.c_str(), &info) != 0) return status;
    status.exists = true;
    status.directory = S_ISDIR(info.st_mode);
    status.regular = S_ISREG(info.st_mode);
    status.size = status.regular ? static_cast<uint64_t>(info.st_size) : 0;
    return status;
}

bool SameFile(const std::string& first, const std::string& second) {
    struct stat a, b;
    return stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

bool IsStreamOutput(const std::string& output) {
    if (output == "-") return true;
    const FileStatus status = StatusOf(output);
    return status.exists && !status.regular;
}

std::string TemporaryFolder() {
    const char* folder = getenv("TMPDIR");
    return folder && folder[0] ? folder : "/tmp";
}

bool StopRequested() { return false; }

TemporaryFile::TemporaryFile(const std::string& folder, const std::string& shownName) {
    std::string pattern = TemporaryBase(folder, shownName) + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) throw ToolError(EXIT_OUTPUT, shownName + ": cannot create");
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    path_ = name.data();
    memcpy(pendingPath, path_.c_str(), path_.size() + 1);
    for (int signal : STOP_SIGNALS) std::signal(signal, RemovePendingAndDie);
}

TemporaryFile::~TemporaryFile() {
    for (int signal : STOP_SIGNALS) std::signal(signal, SIG_DFL);
    pendingPath[0] = 0;
    if (!path_.empty()) unlink(path_.c_str());
}

bool TemporaryFile::MoveTo(const std::string& target) {
    if (rename(path_.c_str(), target.c_str()) != 0) return false;
    path_.clear();
    return true;
}

#else // _WIN32

namespace {

// A name beside base that no file has yet: base and six random letters or digits.
std::string RandomName(const std::string& base) {
    static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::random_device random;
    std::string name = base;
    for (int i = 0; i < 6; ++i) name += LETTERS[random() % (sizeof LETTERS - 1)];
    return name;
}

std::wstring Wide(const std::string& text) {
    const int count =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), count);
    return wide;
}

std::string Utf8(const wchar_t* text) {
    const int count = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (count <= 1) return {};
    std::string narrow(static_cast<size_t>(count), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), count, nullptr, nullptr);
    narrow.pop_back(); // the terminating zero
    return narrow;
}

// errno for the system's reason, so that callers report it as on other systems.
int ErrnoOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EBUSY;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    default:
        return EIO;
    }
}

// An open handle on path for its attributes only, folders too; INVALID_HANDLE_VALUE when none.
HANDLE OpenForQuery(const std::string& path) {
    return CreateFileW(Wide(path).c_str(), 0,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool Identity(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    const HANDLE file = OpenForQuery(path);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    return known;
}

// The temporary file is open in the library while it is written, and Windows removes no open
// file, so an interrupt cannot remove it the way a POSIX signal does: it asks the main thread to
// stop, whose unwinding removes the file.
std::atomic<bool> pending{false};
std::atomic<bool> stopRequested{false};

BOOL WINAPI OnConsoleEvent(DWORD event) {
    if (!pending) return FALSE; // nothing to remove: the default ends the process
    const bool again = stopRequested.exchange(true);
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return again ? FALSE : TRUE;
    // The console is closing or the session ending: the process ends when this returns.
    for (int waited = 0; pending && waited < 4000; waited += 10) Sleep(10);
    return FALSE;
}

} // namespace

void PrepareProcess(int& argc, char**& argv) {
    static std::vector<std::string> arguments;
    static std::vector<char*> pointers;
    int count = 0;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i) arguments.push_back(Utf8(wide[i]));
        LocalFree(wide);
        for (std::string& argument : arguments) pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        argc = count;
        argv = pointers.data();
    }
    // Lists, CSV and JSON are written byte for byte, as on other systems.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // The text is UTF-8: a console shows it so while the tool runs.
    static const UINT consoleCodePage = GetConsoleOutputCP();
    if (consoleCodePage && consoleCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
        atexit([] { SetConsoleOutputCP(consoleCodePage); });
}

FILE* OpenFile(const std::string& path, const char* mode) {
    return _wfopen(Wide(path).c_str(), Wide(mode).c_str());
}

int64_t StreamPosition(FILE* stream) { return _ftelli64(stream); }

FileStatus StatusOf(const std::string& path) {
    struct _stat64 info;
    FileStatus status;
    if (_wstat64(Wide(path).c_str(), &info) != 0) return status;
    status.exists = true;
    status.directory = (info.st_mode & _S_IFMT) == _S_IFDIR;
    status.regular = (info.st_mode & _S_IFMT) == _S_IFREG;
    status.size = status.regular ? static_cast<uint64_t>(info.st_size) : 0;
    return status;
}

bool SameFile(const std::string& first, const std::string& second) {
    BY_HANDLE_FILE_INFORMATION a, b;
    return Identity(first, a) && Identity(second, b) &&
           a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

bool IsStreamOutput(const std::string& output) {
    if (output == "-") return true;
    const HANDLE file = OpenForQuery(output);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool stream = GetFileType(file) != FILE_TYPE_DISK ||
                        !GetFileInformationByHandle(file, &info) ||
                        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    CloseHandle(file);
    return stream;
}

std::string TemporaryFolder() {
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) return ".";
    std::string text = Utf8(folder);
    while (text.size() > 1 && (text.back() == '\\' || text.back() == '/')) text.pop_back();
    return text;
}

bool StopRequested() { return stopRequested; }

TemporaryFile::TemporaryFile(const std::string& folder, const std::string& shownName) {
    const std::string base = TemporaryBase(folder, shownName);
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        const std::string name = RandomName(base);
        const HANDLE file =
            CreateFileW(Wide(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            path_ = name;
        } else if (GetLastError() != ERROR_FILE_EXISTS) {
            break;
        }
    }
    if (path_.empty()) throw ToolError(EXIT_OUTPUT, shownName + ": cannot create");
    pending = true;
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

TemporaryFile::~TemporaryFile() {
    if (!path_.empty()) DeleteFileW(Wide(path_).c_str());
    pending = false;
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
}

bool TemporaryFile::MoveTo(const std::string& target) {
    if (!MoveFileExW(Wide(path_).c_str(), Wide(target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        errno = ErrnoOf(GetLastError());
        return false;
    }
    path_.clear();
    return true;
}

#endif
