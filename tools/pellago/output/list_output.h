// A list written by the tool: into a temporary file beside a regular output, which takes the
// output's name only once it is complete (so that a failed write leaves no partial file and keeps
// an existing one), or straight into any other output (standard output, a pipe, a device) as the
// events come.
#pragma once

#include <memory>
#include <string>

#include "output/replaced_file.h"
#include "pellago/pellago.h"
#include "platform.h"

// Where the new list goes: straight into a stream, or into a temporary file that takes the
// output's place.
class Destination {
  public:
    // ToolError (EXIT_OUTPUT) for a folder, and for a read-only file unless force.
    Destination(const std::string& output, bool force);

    // The name the library writes to.
    const std::string& Path() const { return stream_ ? stream_->Path() : replaced_->Path(); }
    const std::string& Shown() const { return shown_; }
    bool ToStandardOutput() const { return toStandardOutput_; }
    // The output refused bytes; Commit says why.
    bool Failed() const { return stream_ && stream_->Failed(); }

    // Once the library closed Path().
    void Commit();

  private:
    std::string shown_;
    bool toStandardOutput_;
    std::unique_ptr<StreamOutput> stream_;
    std::unique_ptr<ReplacedFile> replaced_;
};

// A list open for writing, closed on every way out; each failure a ToolError (EXIT_OUTPUT).
class WrittenList {
  public:
    WrittenList(const Destination& destination, EdlListStruct& list);
    ~WrittenList();
    WrittenList(const WrittenList&) = delete;
    WrittenList& operator=(const WrittenList&) = delete;

    EdlHandle* Handle() { return handle_; }
    void Write(EdlLineStruct& event);
    void Close();

  private:
    std::string shown_;
    EdlHandle* handle_ = nullptr;
};
