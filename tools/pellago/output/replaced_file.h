// A regular file that the tool replaces whole: it is written under a temporary name beside the
// file that its path names, which takes that name only once it is complete, so that a failed
// write leaves no partial file and keeps the one that was there. A symbolic link stays; the
// file it names is replaced.
#pragma once

#include <memory>
#include <string>

class TemporaryFile;

class ReplacedFile {
  public:
    // ToolError (EXIT_OUTPUT) for a folder, and for a read-only file unless force; forceOption:
    // the command has --force, which the refusal then names.
    ReplacedFile(const std::string& output, bool force, bool forceOption = true);
    ~ReplacedFile();
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;

    // The temporary file, to be written and closed before Commit.
    const std::string& Path() const;
    // The new file takes the output's name. ToolError (EXIT_OUTPUT) when the system refuses.
    void Commit();

  private:
    std::string output_;
    std::string target_;
    std::unique_ptr<TemporaryFile> temporary_;
};
