// Where a page the tool writes goes: a regular file, or standard output and other streams.
//
// A regular file is written under a temporary name beside it, which takes the file's name only
// once the page is complete: a failed run leaves no partial page and keeps an existing one.
// Standard output, a pipe or a device get the page as it is written.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "output.h"
#include "replaced_file.h"

class PageFile {
  public:
    // output: a path, or "-" (or a name of standard output) for standard output. A read-only
    // file is refused unless force. ToolError (EXIT_OUTPUT) when it cannot be created.
    PageFile(const std::string& output, bool force);
    ~PageFile();
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    // The page's text is added here; each part of it ends with EndOfPart(), which hands a full
    // block on. ToolError (EXIT_OUTPUT) when the output refuses it.
    OutBuffer& Text() { return *text_; }
    void EndOfPart();
    // The whole page is written: the file takes its name.
    void Commit();

    const std::string& Shown() const { return shown_; }
    bool ToStandardOutput() const { return toStandardOutput_; }

  private:
    void WriteBlock();

    std::string shown_;
    bool toStandardOutput_;
    std::unique_ptr<ReplacedFile> replaced_;
    std::unique_ptr<OutBuffer> own_;
    OutBuffer* text_ = nullptr;
    FILE* file_ = nullptr;
};
