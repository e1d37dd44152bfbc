// Output lines of any length through the handle's line buffer.
#include "write/line_out.h"

#include <cstring>

void LineOut::Append(const char* text) { Append(text, strlen(text)); }

void LineOut::Flush() {
    WriteBytes(handle_, handle_->line, used_);
    used_ = 0;
}

void LineOut::Copy(const char* text, size_t length, bool blankLineEnds) {
    while (length > 0) {
        if (used_ == LINE_BUFFER_SIZE) Flush();
        const size_t room = LINE_BUFFER_SIZE - used_;
        const size_t count = length < room ? length : room;
        char* at = handle_->line + used_;
        if (blankLineEnds) {
            // One pass: the texts of a line are short.
            for (size_t i = 0; i < count; ++i) {
                const char c = text[i];
                at[i] = c == '\r' || c == '\n' ? ' ' : c;
            }
        } else {
            memcpy(at, text, count);
        }
        used_ += count;
        length_ += count;
        text += count;
        length -= count;
    }
}
