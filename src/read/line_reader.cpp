// Line reader: one line per call, with the offsets that let a caller step back to it.
#include "read/line_reader.h"

#include <climits>
#include <cstring>

#include "core/handle.h"

#if defined(__has_include)
#if __has_include(<unistd.h>)
#include <unistd.h>
#endif
#endif

namespace {

// Lines are read a character at a time; where the platform offers it, the stream is locked
// once per line instead of once per character.
#if defined(_POSIX_THREAD_SAFE_FUNCTIONS) && _POSIX_THREAD_SAFE_FUNCTIONS > 0
struct StreamLock {
    explicit StreamLock(FILE* stream) : stream(stream) { flockfile(stream); }
    ~StreamLock() { funlockfile(stream); }
    StreamLock(const StreamLock&) = delete;
    StreamLock& operator=(const StreamLock&) = delete;
    FILE* stream;
};
inline int NextChar(FILE* stream) { return getc_unlocked(stream); }
#else
struct StreamLock {
    explicit StreamLock(FILE*) {}
};
inline int NextChar(FILE* stream) { return getc(stream); }
#endif

// The stream position as a line offset; -1 when it cannot be had or does not fit 32 bits (a
// wrapped offset would send UnreadLine to the wrong line).
int32_t StreamOffset(FILE* stream) {
    const long position = ftell(stream);
    if (position < 0 || position > INT32_MAX) return -1;
    return static_cast<int32_t>(position);
}

bool IsLoneLineFeed(const char* buffer) { return buffer[0] == '\n' && buffer[1] == 0; }

} // namespace

char* ReadLineChars(char* buffer, int32_t size, FILE* stream) {
    if (size < 1 || !buffer || !stream) return nullptr;
    if (size == 1) {
        buffer[0] = 0;
        return buffer;
    }
    StreamLock lock(stream);
    int32_t stored = 0;
    while (stored < size - 1) {
        const int c = NextChar(stream);
        if (c == EOF) {
            if (stored == 0) return nullptr;
            break;
        }
        if (c == '\r' || c == '\n') {
            // A CR ends the line by itself; the LF of a CR LF pair stays for the next read.
            buffer[stored++] = '\n';
            break;
        }
        buffer[stored++] = static_cast<char>(c);
    }
    buffer[stored] = 0;
    return buffer;
}

int ReadNextLine(EdlHandle* handle, char* buffer, int32_t size) {
    if (!handle || !handle->stream) return 0;
    FILE* stream = handle->stream;
    if (feof(stream)) return 0;
    handle->lineStart = StreamOffset(stream);
    if (handle->lineStart == -1) return 0;
    if (!ReadLineChars(buffer, size, stream)) return 0;
    if (IsLoneLineFeed(buffer)) {
        // The rest of a CR LF pair, or an empty line: skipped once per call.
        handle->lineStart = StreamOffset(stream);
        if (handle->lineStart == -1) return 0;
        if (!ReadLineChars(buffer, size, stream)) return 0;
    }
    handle->lineEnd = StreamOffset(stream);
    if (handle->lineEnd == -1 || handle->lineEnd == handle->lineStart) return 0;
    buffer[strcspn(buffer, "\r\n")] = 0;
    // A UTF-8 byte-order mark in front of the file's first line is no part of the line: the
    // line begins behind it, also for a reader that steps back to it.
    static constexpr char byteOrderMark[] = "\xEF\xBB\xBF";
    constexpr size_t markLength = sizeof byteOrderMark - 1;
    if (handle->lineStart == 0 && strncmp(buffer, byteOrderMark, markLength) == 0) {
        memmove(buffer, buffer + markLength, strlen(buffer + markLength) + 1);
        handle->lineStart = static_cast<int32_t>(markLength);
    }
    return 1;
}

int UnreadLine(EdlHandle* handle) {
    if (!handle || !handle->stream) return 0;
    if (fseek(handle->stream, handle->lineStart, SEEK_SET) != 0) return 0;
    handle->lineEnd = handle->lineStart;
    return 1;
}
