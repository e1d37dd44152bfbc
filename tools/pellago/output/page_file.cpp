// Pages written to files or to standard output.
#include "page_file.h"

#include <cerrno>

#include "exit_codes.h"
#include "platform.h"

namespace {
// A page is handed on in blocks of this size.
constexpr size_t PAGE_BLOCK_SIZE = 1 << 16;
} // namespace

PageFile::PageFile(const std::string& output, bool force)
    : shown_(output == "-" ? "standard output" : output),
      toStandardOutput_(IsStandardOutput(output)) {
    // Standard output shares the tool's own buffer and opens nothing, so own_ and file_ stay null;
    // the other methods must test toStandardOutput_ before they use them.
    if (toStandardOutput_) {
        text_ = &Out();
        return;
    }
    own_ = std::make_unique<OutBuffer>();
    text_ = own_.get();
    std::string path = output;
    if (!IsStreamFile(output)) {
        replaced_ = std::make_unique<ReplacedFile>(output, force);
        path = replaced_->Path();
    }
    errno = 0;
    file_ = OpenFile(path, "wb");
    if (!file_) throw ToolError(EXIT_OUTPUT, SystemError(shown_, "cannot create", errno));
}

PageFile::~PageFile() {
    // Runs before the members are destroyed, so the temporary file is closed before replaced_
    // goes.
    if (file_) fclose(file_);
}

void PageFile::WriteBlock() {
    const std::string_view text = own_->Text();
    errno = 0;
    const bool written = text.empty() || fwrite(text.data(), 1, text.size(), file_) == text.size();
    // The view points into this buffer, so it is cleared only after the write.
    own_->Clear();
    if (!written) throw ToolError(EXIT_OUTPUT, SystemError(shown_, "write failed", errno));
}

void PageFile::EndOfPart() {
    if (toStandardOutput_) {
        EndOfRecord();
        return;
    }
    // Tested between parts only, so a block can exceed 65536 bytes by the rest of its last part.
    if (own_->Size() >= PAGE_BLOCK_SIZE) WriteBlock();
}

void PageFile::Commit() {
    if (toStandardOutput_) return; // written out with the rest of standard output
    WriteBlock();
    errno = 0;
    const bool flushed = fflush(file_) == 0 && !ferror(file_);
    // Kept because fclose may change errno; when both calls fail, the flush error is the one
    // reported.
    const int flushError = errno;
    const bool closed = fclose(file_) == 0;
    file_ = nullptr;
    if (!flushed || !closed)
        throw ToolError(EXIT_OUTPUT,
                        SystemError(shown_, "write failed", flushed ? errno : flushError));
    // Comes after the checked close, so that a page with a failed write does not take the name.
    if (replaced_) replaced_->Commit();
}
