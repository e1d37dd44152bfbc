// A line of output built in the handle's line buffer and written in one piece when it is done;
// a line longer than the buffer (a caller's whole text in it) goes out a buffer at a time.
#pragma once

#include <cstddef>

#include "core/handle.h"

class LineOut {
  public:
    explicit LineOut(EdlHandle* handle) : handle_(handle) {}
    LineOut(const LineOut&) = delete;
    LineOut& operator=(const LineOut&) = delete;

    void Put(char c) {
        if (used_ == LINE_BUFFER_SIZE) Flush();
        handle_->line[used_++] = c;
        ++length_;
    }
    void Append(const char* text, size_t length) { Copy(text, length, false); }
    void Append(const char* text);
    // A caller's text, whose line ends become blanks so that it stays on this line.
    void AppendText(const char* text, size_t length) { Copy(text, length, true); }
    // Blanks up to width characters since the line had start of them.
    void PadTo(size_t start, size_t width) {
        while (length_ - start < width) Put(' ');
    }
    // The characters of the line so far.
    size_t Length() const { return length_; }
    // Writes what is left of the line.
    void Finish() { Flush(); }

  private:
    void Flush();
    void Copy(const char* text, size_t length, bool blankLineEnds);

    EdlHandle* handle_;
    size_t used_ = 0;   // bytes of the line buffer in use
    size_t length_ = 0; // of the whole line
};
