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
        memcpy(at, text, count);
        if (blankLineEnds)
            for (size_t i = 0; i < count; ++i)
                if (at[i] == '\r' || at[i] == '\n') at[i] = ' ';
        used_ += count;
        length_ += count;
        text += count;
        length -= count;
    }
}
