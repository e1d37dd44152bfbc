// What the tool needs of the system, for POSIX systems and for Windows. Every path is UTF-8 text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Called first in main. The arguments become UTF-8 whatever the console's code page (Windows),
// standard output and error carry the bytes written unchanged (no CR added on Windows), and a
// write past a file-size limit fails instead of ending the process (POSIX).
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
};
FileStatus StatusOf(const std::string& path);

// The same file under any spelling, through links too: the same device and inode, or on
// Windows the same volume and file index. An output that does not exist yet is no input.
bool SameFile(const std::string& first, const std::string& second);

// Outputs that are not (and will not be) a regular file: "-", a terminal, a pipe, a device, a
// folder.
bool IsStreamOutput(const std::string& output);

// The folder that path names its file in, "" for a bare name.
std::string ParentFolder(const std::string& path);

// The folder for temporary files: TMPDIR or /tmp; on Windows the system's.
std::string TemporaryFolder();

// True once an interrupt (Ctrl-C, Ctrl-Break, the console closing) asked a process that holds a
// TemporaryFile to stop: the caller unwinds, which removes the file. Windows only; a POSIX
// signal removes the file itself and ends the process.
bool StopRequested();

// A new empty file that is removed unless it is moved to its final name, also when the process
// is interrupted.
class TemporaryFile {
  public:
    // Created in folder ("" is the current one), readable like any file the user creates.
    // shownName names the output in errors (ToolError, EXIT_OUTPUT).
    TemporaryFile(const std::string& folder, const std::string& shownName);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& Path() const { return path_; }
    // Gives the file the name target in one step, replacing a file of that name; it is no longer
    // removed. False with errno set when the system refused.
    bool MoveTo(const std::string& target);

  private:
    std::string path_;
};
