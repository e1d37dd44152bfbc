// Writing a list to its output.
#include "list_output.h"

#include <cerrno>

#include "exit_codes.h"

// Sets exactly one of stream_ and replaced_; Path, Failed and Commit choose by testing stream_.
Destination::Destination(const std::string& output, bool force)
    : shown_(output == "-" ? "standard output" : output),
      toStandardOutput_(IsStandardOutput(output)) {
    if (toStandardOutput_ || IsStreamFile(output)) {
        stream_ = std::make_unique<StreamOutput>(output, shown_);
        return;
    }
    replaced_ = std::make_unique<ReplacedFile>(output, force);
}

void Destination::Commit() {
    if (stream_)
        stream_->Finish();
    else
        replaced_->Commit();
}

WrittenList::WrittenList(const Destination& destination, EdlListStruct& list)
    : shown_(destination.Shown()) {
    // Cleared first, so that a failure that sets no errno is not reported with the cause of an
    // earlier one.
    errno = 0;
    handle_ = edlOpen(destination.Path().c_str(), nullptr, 1, &list);
    if (!handle_) throw ToolError(EXIT_OUTPUT, SystemError(shown_, "cannot create", errno));
}

WrittenList::~WrittenList() {
    // Still open when an exception skipped Close. The result is dropped, as a destructor must not
    // throw.
    if (handle_) edlClose(handle_);
}

void WrittenList::Write(EdlLineStruct& event) {
    errno = 0;
    if (edlWriteLine(handle_, &event) != EDL_OK)
        throw ToolError(EXIT_OUTPUT, SystemError(shown_, "write failed", errno));
}

void WrittenList::Close() {
    errno = 0;
    const uint32_t result = edlClose(handle_);
    // Cleared before the result is checked: the throw below runs the destructor, which would
    // otherwise close the handle twice.
    handle_ = nullptr;
    if (result != EDL_OK) throw ToolError(EXIT_OUTPUT, SystemError(shown_, "write failed", errno));
}
