// What the tool needs of the system, for POSIX systems and for Windows. Every path is UTF-8 text.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>

// Called first in main. The arguments become UTF-8 whatever the console's code page (Windows),
// standard input, output and error carry the bytes unchanged (no CR added or taken on Windows),
// and a write past a file-size limit or into a closed pipe fails instead of ending the process
// (POSIX: SIGXFSZ and SIGPIPE are ignored).
void PrepareProcess(int& argc, char**& argv);

// fopen by a UTF-8 name.
FILE* OpenFile(const std::string& path, const char* mode);
// ftell in 64 bits (a long has 32 on Windows); -1 when it cannot be had.
int64_t StreamPosition(FILE* stream);

struct FileStatus {
    bool exists = false;
    bool directory = false;
    bool regular = false;
    uint64_t size = 0;
    int error = 0; // errno when it does not exist (or cannot be looked at)
};
// Through symbolic links.
FileStatus StatusOf(const std::string& path);

// The same file under any spelling, through links too: the same device and inode, or on
// Windows the same volume and file index. An output that does not exist yet is no input.
bool SameFile(const std::string& first, const std::string& second);
// "-", or a name of the file that standard output is (/dev/stdout, /dev/fd/1).
bool IsStandardOutput(const std::string& path);
// Standard output is the regular file that path names, under any name: the same device and
// inode, or on Windows the same volume and file index. What the tool prints would go into it.
bool StandardOutputIsFile(const std::string& path);
// An existing file that is neither regular nor a folder: a pipe, a terminal, a device.
bool IsStreamFile(const std::string& path);

// The file that path names once every symbolic link of its last part is followed (a link to a
// link, a link that names a file not there yet); path itself when it is no link. ToolError
// (EXIT_OUTPUT) for a loop of links.
std::string FollowLinks(const std::string& path);
// An existing file that this process may not write: no write permission for anyone, or none
// for this user (POSIX); the read-only attribute (Windows).
bool IsReadOnly(const std::string& path);

// The folder that path names its file in, "" for a bare name.
std::string ParentFolder(const std::string& path);

// The folder for temporary files: TMPDIR or /tmp; on Windows the system's.
std::string TemporaryFolder();

// Columns for help text: COLUMNS when set, else the width of the terminal on standard output,
// else 80.
size_t TerminalWidth();

// True once an interrupt (Ctrl-C, Ctrl-Break, the console closing) asked a process that holds a
// TemporaryFile to stop: the caller unwinds, which removes the file. Windows only; a POSIX
// signal removes the files itself and ends the process.
bool StopRequested();

// A new empty file that is removed unless it is moved to its final name, also when the process
// ends by a signal that can be caught (POSIX) or is interrupted (Windows). Several may exist at
// once.
class TemporaryFile {
  public:
    // Created in folder ("" is the current one), readable like any file the user creates.
    // shownName names the file in errors (ToolError with exitCode).
    TemporaryFile(const std::string& folder, const std::string& shownName,
                  int exitCode = 3 /* EXIT_OUTPUT */);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& Path() const { return path_; }
    // Gives the file the name target in one step, replacing a file of that name, whose
    // permissions (POSIX: and owner and group, where the system allows) or read-only attribute
    // (Windows) it takes; it is no longer removed. False with errno set when the system refused.
    bool MoveTo(const std::string& target);

  private:
    std::string path_;
    int slot_ = -1;
};

// An output that is no regular file (standard output, a pipe, a terminal, a device) written
// directly: the library writes into a pipe that Path() names, and a thread hands every byte on
// to the output as it comes.
class StreamOutput {
  public:
    // destination: "-" or a name of standard output, or the path of a file that is not regular.
    // ToolError (EXIT_OUTPUT) when it cannot be opened or no pipe can be made.
    StreamOutput(const std::string& destination, const std::string& shownName);
    ~StreamOutput();
    StreamOutput(const StreamOutput&) = delete;
    StreamOutput& operator=(const StreamOutput&) = delete;

    // The name the library opens for writing.
    const std::string& Path() const { return path_; }
    // The output refused bytes (a closed pipe, a full device): stop writing.
    bool Failed() const { return failed_; }
    // After the library closed Path(): waits until every byte reached the output. ToolError
    // (EXIT_OUTPUT, with the system's reason) when the output refused any.
    void Finish();

  private:
    void Copy();
    void Stop();

    std::string path_;
    std::string shownName_;
    std::thread copier_;
    std::atomic<bool> failed_{false};
    std::atomic<bool> connected_{false};
    int error_ = 0;
#ifdef _WIN32
    void* pipe_ = nullptr;
    void* destination_ = nullptr;
#else
    int readEnd_ = -1;
    int writeEnd_ = -1;
    int destination_ = -1;
#endif
    bool ownsDestination_ = false;
};
