// The tool's system calls: POSIX first, then Windows, where every name goes through the wide
// (UTF-16) calls so that any UTF-8 name works whatever the code page.
#include "platform.h"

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
#include <fcntl.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

std::string SystemError(const std::string& name, const std::string& what, int error) {
    if (error == 0) return name + ": " + what;
    return name + ": " + what + " (" + strerror(error) + ")";
}

namespace {

// The name of a new temporary file in folder, checked against EDL_MAX_PATH.
std::string TemporaryBase(const std::string& folder, const std::string& shownName, int exitCode) {
    const std::string base = (folder.empty() ? "." : folder) + "/.pellago-";
    if (base.size() + 6 >= EDL_MAX_PATH) throw ToolError(exitCode, shownName + ": path too long");
    return base;
}

std::filesystem::path NativePath(const std::string& path) {
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

std::string Utf8Path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Columns from COLUMNS, 0 when it names none.
size_t ColumnsVariable() {
    const char* columns = getenv("COLUMNS");
    if (!columns || !columns[0] || strlen(columns) > 4) return 0;
    size_t width = 0;
    for (const char* p = columns; *p; ++p) {
        if (*p < '0' || *p > '9') return 0;
        width = width * 10 + static_cast<size_t>(*p - '0');
    }
    return width;
}

constexpr size_t BUFFER_SIZE = 1 << 16;

} // namespace

std::string ParentFolder(const std::string& path) {
    return Utf8Path(NativePath(path).parent_path());
}

#ifndef _WIN32

namespace {

// The temporary files that a signal must not leave behind. Slots change only while every signal
// is blocked; the copier thread of a StreamOutput blocks them all, so signals reach the thread
// that changes the slots.
constexpr int PENDING_SLOTS = 8;
char pendingPaths[PENDING_SLOTS][EDL_MAX_PATH];
volatile sig_atomic_t pendingUsed[PENDING_SLOTS];
int pendingCount = 0;
bool caught[NSIG];

// Signals whose default action ends the process. The others stop it, continue it or pass
// unseen, and none of them leaves a file behind.
bool EndsProcess(int signal) {
    switch (signal) {
    case SIGKILL: // cannot be caught
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGCONT:
    case SIGCHLD:
    case SIGURG:
    case SIGWINCH:
        return false;
    default:
        return true;
    }
}

extern "C" void RemovePendingAndDie(int signal) {
    for (int slot = 0; slot < PENDING_SLOTS; ++slot)
        if (pendingUsed[slot]) unlink(pendingPaths[slot]);
    // The handler was reset to the default on entry and the signal is not blocked in it: the
    // process ends as the signal would have ended it.
    raise(signal);
}

// Every signal that would end the process and whose action is still the default: one that
// the caller ignores (nohup) stays ignored, and a sanitizer's handlers stay in place.
void CatchSignals() {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = RemovePendingAndDie;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction current;
        if (!EndsProcess(signal) || sigaction(signal, nullptr, &current) != 0) continue;
        if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) continue;
        struct sigaction own = action;
        sigdelset(&own.sa_mask, signal);
        caught[signal] = sigaction(signal, &own, nullptr) == 0;
    }
}

void ReleaseSignals() {
    for (int signal = 1; signal < NSIG; ++signal) {
        if (!caught[signal]) continue;
        std::signal(signal, SIG_DFL);
        caught[signal] = false;
    }
}

class BlockedSignals {
  public:
    BlockedSignals() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &previous_);
    }
    ~BlockedSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    BlockedSignals(const BlockedSignals&) = delete;
    BlockedSignals& operator=(const BlockedSignals&) = delete;

  private:
    sigset_t previous_;
};

// With signals blocked.
int Register(const std::string& path) {
    for (int slot = 0; slot < PENDING_SLOTS; ++slot) {
        if (pendingUsed[slot]) continue;
        memcpy(pendingPaths[slot], path.c_str(), path.size() + 1);
        pendingUsed[slot] = 1;
        if (pendingCount++ == 0) CatchSignals();
        return slot;
    }
    return -1;
}

// With signals blocked.
void Unregister(int slot) {
    if (slot < 0) return;
    pendingUsed[slot] = 0;
    if (--pendingCount == 0) ReleaseSignals();
}

bool SameIdentity(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

void PrepareProcess(int&, char**&) {
    // Past a file-size limit, or into a pipe whose reader has gone, a write should fail and be
    // reported (and the temporary file removed), not end the process.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

FILE* OpenFile(const std::string& path, const char* mode) { return fopen(path.c_str(), mode); }

int64_t StreamPosition(FILE* stream) { return ftello(stream); }

FileStatus StatusOf(const std::string& path) {
    struct stat info;
    FileStatus status;
    if (stat(path.c_str(), &info) != 0) {
        status.error = errno;
        return status;
    }
    status.exists = true;
    status.directory = S_ISDIR(info.st_mode);
    status.regular = S_ISREG(info.st_mode);
    status.size = status.regular ? static_cast<uint64_t>(info.st_size) : 0;
    return status;
}

bool SameFile(const std::string& first, const std::string& second) {
    struct stat a, b;
    return stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0 && SameIdentity(a, b);
}

bool IsStandardOutput(const std::string& path) {
    if (path == "-") return true;
    struct stat out, named;
    return fstat(STDOUT_FILENO, &out) == 0 && stat(path.c_str(), &named) == 0 &&
           SameIdentity(out, named);
}

bool StandardOutputIsFile(const std::string& path) {
    struct stat out, named;
    return fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode) &&
           stat(path.c_str(), &named) == 0 && SameIdentity(out, named);
}

bool IsStreamFile(const std::string& path) {
    const FileStatus status = StatusOf(path);
    return status.exists && !status.regular && !status.directory;
}

std::string FollowLinks(const std::string& path) {
    std::string current = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info;
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        std::vector<char> target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 2);
        const ssize_t length = readlink(current.c_str(), target.data(), target.size() - 1);
        if (length < 0) return current;
        const std::string named(target.data(), static_cast<size_t>(length));
        const std::string folder = ParentFolder(current);
        current = named[0] == '/' || folder.empty() ? named : folder + "/" + named;
    }
    throw ToolError(EXIT_OUTPUT, SystemError(path, "cannot write", ELOOP));
}

bool IsReadOnly(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path.c_str(), W_OK) != 0;
}

std::string TemporaryFolder() {
    const char* folder = getenv("TMPDIR");
    return folder && folder[0] ? folder : "/tmp";
}

size_t TerminalWidth() {
    if (const size_t columns = ColumnsVariable()) return columns;
    struct winsize size;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

bool StopRequested() { return false; }

TemporaryFile::TemporaryFile(const std::string& folder, const std::string& shownName,
                             int exitCode) {
    std::string pattern = TemporaryBase(folder, shownName, exitCode) + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // A signal between creating the file and noting its name would leave it behind.
    BlockedSignals blocked;
    const int fd = mkstemp(name.data());
    if (fd < 0) throw ToolError(exitCode, SystemError(shownName, "cannot create", errno));
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    path_ = name.data();
    slot_ = Register(path_);
    if (slot_ < 0) {
        unlink(path_.c_str());
        throw ToolError(EXIT_INTERNAL, shownName + ": too many temporary files");
    }
}

TemporaryFile::~TemporaryFile() {
    BlockedSignals blocked;
    if (!path_.empty()) unlink(path_.c_str());
    Unregister(slot_);
}

bool TemporaryFile::MoveTo(const std::string& target) {
    struct stat replaced;
    if (stat(target.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode)) {
        // The owner first: a change of owner clears the set-id bits that the mode restores.
        if (chown(path_.c_str(), replaced.st_uid, replaced.st_gid) != 0 &&
            chown(path_.c_str(), static_cast<uid_t>(-1), replaced.st_gid) != 0) {
            // Another user's file keeps only its permissions.
        }
        chmod(path_.c_str(), replaced.st_mode & 07777);
    }
    BlockedSignals blocked;
    if (rename(path_.c_str(), target.c_str()) != 0) return false;
    path_.clear();
    Unregister(slot_);
    slot_ = -1;
    return true;
}

StreamOutput::StreamOutput(const std::string& destination, const std::string& shownName)
    : shownName_(shownName) {
    if (IsStandardOutput(destination)) {
        fflush(stdout);
        destination_ = STDOUT_FILENO;
    } else {
        destination_ = open(destination.c_str(), O_WRONLY | O_CLOEXEC);
        if (destination_ < 0)
            throw ToolError(EXIT_OUTPUT, SystemError(shownName, "cannot write", errno));
        ownsDestination_ = true;
    }
    int ends[2];
    if (pipe(ends) != 0) {
        const int error = errno;
        if (ownsDestination_) close(destination_);
        throw ToolError(EXIT_OUTPUT, SystemError(shownName, "cannot write", error));
    }
    fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    fcntl(ends[1], F_SETFD, FD_CLOEXEC);
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    // The library opens the pipe by this name: a new descriptor of the same pipe.
    path_ = "/dev/fd/" + std::to_string(writeEnd_);
    BlockedSignals blocked; // inherited by the thread, which so never takes a signal
    copier_ = std::thread(&StreamOutput::Copy, this);
}

void StreamOutput::Copy() {
    std::vector<char> buffer(BUFFER_SIZE);
    for (;;) {
        const ssize_t count = read(readEnd_, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        // Once the output refused bytes the rest is read and dropped, so that the library's
        // writes never wait on a pipe nobody empties; the writer stops at its next event.
        for (ssize_t done = 0; !failed_ && done < count;) {
            const ssize_t written =
                write(destination_, buffer.data() + done, static_cast<size_t>(count - done));
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) {
                error_ = written < 0 ? errno : EIO;
                failed_ = true;
            } else {
                done += written;
            }
        }
    }
}

void StreamOutput::Stop() {
    if (writeEnd_ >= 0) close(writeEnd_);
    writeEnd_ = -1;
    // The copier ends once every writer of the pipe has closed it: this end and the library's.
    if (copier_.joinable()) copier_.join();
    if (readEnd_ >= 0) close(readEnd_);
    readEnd_ = -1;
}

void StreamOutput::Finish() {
    Stop();
    if (ownsDestination_) {
        ownsDestination_ = false;
        if (close(destination_) != 0 && !failed_) {
            error_ = errno;
            failed_ = true;
        }
    }
    if (failed_) throw ToolError(EXIT_OUTPUT, SystemError(shownName_, "write failed", error_));
}

StreamOutput::~StreamOutput() {
    Stop();
    if (ownsDestination_) close(destination_);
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
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
        return EPIPE;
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

bool Identity(HANDLE file, BY_HANDLE_FILE_INFORMATION& info) {
    return file != INVALID_HANDLE_VALUE && file != nullptr && GetFileType(file) == FILE_TYPE_DISK &&
           GetFileInformationByHandle(file, &info) != 0;
}

bool Identity(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    const HANDLE file = OpenForQuery(path);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool known = Identity(file, info);
    CloseHandle(file);
    return known;
}

bool SameIdentity(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

// The temporary files are open in the library while they are written, and Windows removes no
// open file, so an interrupt cannot remove them the way a POSIX signal does: it asks the main
// thread to stop, whose unwinding removes them.
std::atomic<int> pending{0};
std::atomic<bool> stopRequested{false};

BOOL WINAPI OnConsoleEvent(DWORD event) {
    if (pending == 0) return FALSE; // nothing to remove: the default ends the process
    const bool again = stopRequested.exchange(true);
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return again ? FALSE : TRUE;
    // The console is closing or the session ending: the process ends when this returns.
    for (int waited = 0; pending > 0 && waited < 4000; waited += 10) Sleep(10);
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
    // Lists, CSV and JSON are read and written byte for byte, as on other systems.
    _setmode(_fileno(stdin), _O_BINARY);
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
    if (_wstat64(Wide(path).c_str(), &info) != 0) {
        status.error = errno;
        return status;
    }
    status.exists = true;
    status.directory = (info.st_mode & _S_IFMT) == _S_IFDIR;
    status.regular = (info.st_mode & _S_IFMT) == _S_IFREG;
    status.size = status.regular ? static_cast<uint64_t>(info.st_size) : 0;
    return status;
}

bool SameFile(const std::string& first, const std::string& second) {
    BY_HANDLE_FILE_INFORMATION a, b;
    return Identity(first, a) && Identity(second, b) && SameIdentity(a, b);
}

bool IsStandardOutput(const std::string& path) {
    if (path == "-") return true;
    BY_HANDLE_FILE_INFORMATION out, named;
    return Identity(GetStdHandle(STD_OUTPUT_HANDLE), out) && Identity(path, named) &&
           SameIdentity(out, named);
}

bool StandardOutputIsFile(const std::string& path) {
    // Identity knows only files on disk, so a console or a pipe is never the file.
    BY_HANDLE_FILE_INFORMATION out, named;
    return Identity(GetStdHandle(STD_OUTPUT_HANDLE), out) &&
           !(out.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && Identity(path, named) &&
           SameIdentity(out, named);
}

bool IsStreamFile(const std::string& path) {
    const HANDLE file = OpenForQuery(path);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool stream = GetFileType(file) != FILE_TYPE_DISK;
    CloseHandle(file);
    return stream;
}

std::string FollowLinks(const std::string& path) {
    std::filesystem::path current = NativePath(path);
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error)))
            return Utf8Path(current);
        const std::filesystem::path target = std::filesystem::read_symlink(current, error);
        if (error) return Utf8Path(current);
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    throw ToolError(EXIT_OUTPUT, SystemError(path, "cannot write", ELOOP));
}

bool IsReadOnly(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           (attributes & FILE_ATTRIBUTE_READONLY);
}

std::string TemporaryFolder() {
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) return ".";
    std::string text = Utf8(folder);
    while (text.size() > 1 && (text.back() == '\\' || text.back() == '/')) text.pop_back();
    return text;
}

size_t TerminalWidth() {
    if (const size_t columns = ColumnsVariable()) return columns;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info) &&
        info.srWindow.Right > info.srWindow.Left)
        return static_cast<size_t>(info.srWindow.Right - info.srWindow.Left + 1);
    return 80;
}

bool StopRequested() { return stopRequested; }

TemporaryFile::TemporaryFile(const std::string& folder, const std::string& shownName,
                             int exitCode) {
    const std::string base = TemporaryBase(folder, shownName, exitCode);
    DWORD failure = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        const std::string name = RandomName(base);
        const HANDLE file =
            CreateFileW(Wide(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            path_ = name;
        } else if ((failure = GetLastError()) != ERROR_FILE_EXISTS) {
            break;
        }
    }
    if (path_.empty())
        throw ToolError(exitCode, SystemError(shownName, "cannot create", ErrnoOf(failure)));
    if (pending++ == 0) SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    slot_ = 0;
}

TemporaryFile::~TemporaryFile() {
    if (!path_.empty()) DeleteFileW(Wide(path_).c_str());
    if (slot_ >= 0 && --pending == 0) SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
}

bool TemporaryFile::MoveTo(const std::string& target) {
    const std::wstring wideTarget = Wide(target);
    const DWORD attributes = GetFileAttributesW(wideTarget.c_str());
    const bool readOnly =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    // A read-only file refuses to be replaced; the caller chose to replace it.
    if (readOnly) SetFileAttributesW(wideTarget.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (!MoveFileExW(Wide(path_).c_str(), wideTarget.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        errno = ErrnoOf(GetLastError());
        if (readOnly) SetFileAttributesW(wideTarget.c_str(), attributes);
        return false;
    }
    if (readOnly) {
        const DWORD moved = GetFileAttributesW(wideTarget.c_str());
        if (moved != INVALID_FILE_ATTRIBUTES)
            SetFileAttributesW(wideTarget.c_str(), moved | FILE_ATTRIBUTE_READONLY);
    }
    path_.clear();
    return true;
}

StreamOutput::StreamOutput(const std::string& destination, const std::string& shownName)
    : shownName_(shownName) {
    if (IsStandardOutput(destination)) {
        fflush(stdout);
        destination_ = GetStdHandle(STD_OUTPUT_HANDLE);
    } else {
        destination_ = CreateFileW(Wide(destination).c_str(), GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
        if (destination_ == INVALID_HANDLE_VALUE)
            throw ToolError(EXIT_OUTPUT,
                            SystemError(shownName, "cannot write", ErrnoOf(GetLastError())));
        ownsDestination_ = true;
    }
    // A pipe of this process alone, which the library opens by name like a file.
    static std::random_device random;
    for (int attempt = 0; attempt < 100 && !pipe_; ++attempt) {
        const std::string name = "\\\\.\\pipe\\pellago-" + std::to_string(GetCurrentProcessId()) +
                                 "-" + std::to_string(random());
        const HANDLE pipe = CreateNamedPipeW(
            Wide(name).c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
            PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
            BUFFER_SIZE, BUFFER_SIZE, 0, nullptr);
        if (pipe != INVALID_HANDLE_VALUE) {
            pipe_ = pipe;
            path_ = name;
        }
    }
    if (!pipe_) {
        const int error = ErrnoOf(GetLastError());
        if (ownsDestination_) CloseHandle(destination_);
        throw ToolError(EXIT_OUTPUT, SystemError(shownName, "cannot write", error));
    }
    copier_ = std::thread(&StreamOutput::Copy, this);
}

void StreamOutput::Copy() {
    // A writer may have come, and even gone, before the copier waited for it: what it wrote is
    // still in the pipe.
    if (!ConnectNamedPipe(pipe_, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED &&
        GetLastError() != ERROR_NO_DATA)
        return;
    connected_ = true;
    std::vector<char> buffer(BUFFER_SIZE);
    DWORD count = 0;
    // Once the output refused bytes the rest is read and dropped (see the POSIX copier).
    while (ReadFile(pipe_, buffer.data(), static_cast<DWORD>(buffer.size()), &count, nullptr) &&
           count > 0) {
        for (DWORD done = 0; !failed_ && done < count;) {
            DWORD written = 0;
            if (!WriteFile(destination_, buffer.data() + done, count - done, &written, nullptr) ||
                written == 0) {
                error_ = ErrnoOf(GetLastError());
                failed_ = true;
            }
            done += written;
        }
    }
}

void StreamOutput::Stop() {
    if (copier_.joinable()) {
        // A library that never opened the pipe leaves the copier waiting for a writer: one comes
        // and goes at once.
        if (!connected_) {
            const HANDLE writer = CreateFileW(Wide(path_).c_str(), GENERIC_WRITE, 0, nullptr,
                                              OPEN_EXISTING, 0, nullptr);
            if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
        }
        copier_.join();
    }
    if (pipe_) CloseHandle(pipe_);
    pipe_ = nullptr;
}

void StreamOutput::Finish() {
    Stop();
    if (ownsDestination_) {
        ownsDestination_ = false;
        CloseHandle(destination_);
    }
    if (failed_) throw ToolError(EXIT_OUTPUT, SystemError(shownName_, "write failed", error_));
}

StreamOutput::~StreamOutput() {
    Stop();
    if (ownsDestination_) CloseHandle(destination_);
}

#endif
