// Line reader: lines from a block of the file, with the offsets that let a caller step back to
// one. The block spares a call to the stream per line, and stepping back inside it costs no
// seek.
#include "read/line_reader.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/handle.h"

#if defined(__has_include)
#if __has_include(<unistd.h>)
#include <unistd.h>
#endif
#endif

#if !defined(_WIN32)
#include <sys/types.h>
static_assert(sizeof(off_t) >= 8, "files past 2 GiB need a 64-bit off_t (_FILE_OFFSET_BITS=64)");
#endif

namespace {

// ReadLineChars reads a character at a time; where the platform offers it, the stream is
// locked once per line instead of once per character.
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

bool SeekStream(FILE* stream, int64_t offset) {
#if defined(_WIN32)
    return _fseeki64(stream, offset, SEEK_SET) == 0;
#else
    return fseeko(stream, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

int64_t Position(const ReadBlock& in) { return in.offset + in.next; }

} // namespace

#if defined(__SSE2__)
// Sixteen bytes at a time for both.
uint32_t FindLineEnd(const char* bytes, uint32_t from, uint32_t to) {
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    uint32_t at = from;
    for (; to - at >= 16; at += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        const int ends =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)));
        if (ends) return at + static_cast<uint32_t>(__builtin_ctz(static_cast<unsigned>(ends)));
    }
    for (; at < to; ++at)
        if (bytes[at] == '\r' || bytes[at] == '\n') return at;
    return to;
}
#else
// The search starts with a short window, so that in a file of CR line ends each line does not
// search the whole block for an LF.
uint32_t FindLineEnd(const char* bytes, uint32_t from, uint32_t to) {
    uint32_t window = 128;
    while (from < to) {
        const uint32_t length = to - from < window ? to - from : window;
        const char* begin = bytes + from;
        const auto* lf = static_cast<const char*>(memchr(begin, '\n', length));
        const size_t beforeLf = lf ? static_cast<size_t>(lf - begin) : length;
        if (const auto* cr = static_cast<const char*>(memchr(begin, '\r', beforeLf)))
            return static_cast<uint32_t>(cr - bytes);
        if (lf) return static_cast<uint32_t>(lf - bytes);
        from += length;
        if (window < READ_BLOCK_SIZE) window *= 2;
    }
    return to;
}
#endif

namespace {

// One line as it was taken from the file.
struct TakenLine {
    bool any = false;        // false: nothing was there (end of file) or the stream failed
    bool terminated = false; // a CR or LF ended it
    bool tailOfCrLf = false; // it is the LF of a CR LF pair alone: no line of its own
    size_t length = 0;       // its characters without the line end, also those not stored
    size_t stored = 0;       // its first characters, stored in the caller's buffer
};

// Counts the line end behind a line; an LF alone behind a CR ends no line of its own.
void CountLineEnd(LineCount& count, char lineEnd, TakenLine& line) {
    if (lineEnd == '\r') {
        ++count.ends;
        count.afterCr = true;
        return;
    }
    line.tailOfCrLf = line.length == 0 && count.afterCr;
    if (!line.tailOfCrLf) ++count.ends;
    count.afterCr = false;
}

class LineTaker {
  public:
    LineTaker(char* buffer, size_t room) : buffer_(buffer), room_(room) {}

    void Store(const char* text, size_t count) {
        if (count > room_ - line.stored) count = room_ - line.stored;
        memcpy(buffer_ + line.stored, text, count);
        line.stored += count;
    }

    TakenLine line;

  private:
    char* buffer_;
    size_t room_;
};

// Takes the next line, its line end included, storing at most room characters of it. A line
// that does not fit the block leaves it as it is read: its first characters are stored, the
// rest is counted and passed over.
TakenLine TakeLine(EdlHandle* handle, char* buffer, size_t room) {
    ReadBlock& in = handle->input;
    LineTaker taker(buffer, room);
    TakenLine& line = taker.line;
    uint32_t start = in.next; // where the line, or what is left of it, begins in the block
    uint32_t scanned = start; // no line end in [start, scanned)
    for (;;) {
        const uint32_t end = FindLineEnd(in.bytes, scanned, in.filled);
        if (end < in.filled) {
            taker.Store(in.bytes + start, end - start);
            line.length += end - start;
            line.any = line.terminated = true;
            CountLineEnd(in.count, in.bytes[end], line);
            in.next = end + 1;
            return line;
        }
        // The line goes on behind the block: keep its start and read on.
        if (start > 0) {
            memmove(in.bytes, in.bytes + start, in.filled - start);
            in.offset += start;
            in.filled -= start;
            start = 0;
        }
        if (in.filled == READ_BLOCK_SIZE) {
            taker.Store(in.bytes, in.filled);
            line.length += in.filled;
            in.offset += in.filled;
            in.filled = 0;
        }
        scanned = in.filled;
        in.next = in.filled;
        // A read that broke off kept the bytes before the error; none come behind them.
        if (ferror(handle->stream)) {
            in.failed = true;
            return TakenLine{};
        }
        const size_t got =
            fread(in.bytes + in.filled, 1, READ_BLOCK_SIZE - in.filled, handle->stream);
        if (got == 0) {
            if (ferror(handle->stream)) {
                in.failed = true;
                return TakenLine{};
            }
            // The file ends the line.
            in.atEnd = true;
            taker.Store(in.bytes + start, in.filled - start);
            line.length += in.filled - start;
            line.any = line.length > 0;
            if (line.any) in.count.afterCr = false;
            return line;
        }
        in.filled += static_cast<uint32_t>(got);
    }
}

// TakeLine for a line that ends inside the block, the common case: false, with nothing taken,
// for any other.
inline bool TakeLineInBlock(ReadBlock& in, char* buffer, size_t room, TakenLine* line) {
    const uint32_t start = in.next;
    if (start >= in.filled) return false;
    // The LF of a CR LF pair, or an empty line: every other line of many files.
    const char first = in.bytes[start];
    const uint32_t end =
        first == '\r' || first == '\n' ? start : FindLineEnd(in.bytes, start, in.filled);
    if (end == in.filled) return false;
    const size_t length = end - start;
    line->length = length;
    line->stored = length < room ? length : room;
    memcpy(buffer, in.bytes + start, line->stored);
    line->any = line->terminated = true;
    CountLineEnd(in.count, in.bytes[end], *line);
    in.next = end + 1;
    return true;
}

// Takes what is left of the line from the reading position, at most room characters (room is
// less than the block): the whole rest with its line end when it fits, else room characters of
// it, and *goesOn. A piece never ends inside a line end, so the next piece starts behind it or on
// it.
TakenLine TakePiece(EdlHandle* handle, char* buffer, size_t room, bool* goesOn) {
    ReadBlock& in = handle->input;
    TakenLine line;
    *goesOn = false;
    const auto take = [&](uint32_t end) {
        line.length = line.stored = end - in.next;
        memcpy(buffer, in.bytes + in.next, line.stored);
        line.any = true;
    };
    for (;;) {
        const uint32_t available = in.filled - in.next;
        const uint32_t limit =
            in.next + (available > room ? static_cast<uint32_t>(room) : available);
        const uint32_t end = FindLineEnd(in.bytes, in.next, limit);
        if (end < limit) {
            take(end);
            line.terminated = true;
            CountLineEnd(in.count, in.bytes[end], line);
            in.next = end + 1;
            return line;
        }
        if (limit - in.next == room) {
            take(limit);
            in.next = limit;
            in.count.afterCr = false;
            *goesOn = true;
            return line;
        }
        // The block holds less than a piece: what is left of it goes to the front, more behind.
        if (in.next > 0) {
            memmove(in.bytes, in.bytes + in.next, available);
            in.offset += in.next;
            in.filled = available;
            in.next = 0;
        }
        if (ferror(handle->stream)) {
            in.failed = true;
            return TakenLine{};
        }
        const size_t got =
            fread(in.bytes + in.filled, 1, READ_BLOCK_SIZE - in.filled, handle->stream);
        if (got == 0) {
            if (ferror(handle->stream)) {
                in.failed = true;
                return TakenLine{};
            }
            // The file ends the line.
            in.atEnd = true;
            take(in.filled);
            line.any = line.length > 0;
            if (line.any) in.count.afterCr = false;
            in.next = in.filled;
            return line;
        }
        in.filled += static_cast<uint32_t>(got);
    }
}

// Moves the reading position to offset, where count holds: inside the block without a call to
// the stream.
bool MoveTo(EdlHandle* handle, int64_t offset, const LineCount& count) {
    ReadBlock& in = handle->input;
    if (offset < 0) return false;
    if (offset >= in.offset && offset <= in.offset + in.filled) {
        in.next = static_cast<uint32_t>(offset - in.offset);
    } else {
        if (!SeekStream(handle->stream, offset)) return false;
        in.offset = offset;
        in.next = in.filled = 0;
    }
    in.atEnd = false;
    in.count = count;
    return true;
}

// The number of the line that starts where count was taken.
uint64_t NumberOf(const LineCount& count, const TakenLine& line) {
    return line.tailOfCrLf ? count.ends : count.ends + 1;
}

// The LF of a CR LF pair in the block, behind nearly every line of many files, is passed over
// as the empty line it would be taken as. The count is set from its fields: read whole, just
// after the line end behind the last line wrote them one by one, it would wait for those writes.
bool PassOverCrLfTail(ReadBlock& in) {
    if (!in.count.afterCr || in.next >= in.filled || in.bytes[in.next] != '\n') return false;
    ++in.next;
    in.count.afterCr = false;
    return true;
}

void StartLine(EdlHandle* handle) {
    const ReadBlock& in = handle->input;
    handle->lineStart = Position(in);
    handle->lineStartCount.ends = in.count.ends;
    handle->lineStartCount.afterCr = in.count.afterCr;
}

// The serial of the line just read: its own again when it is the line stepped back over.
void TakeSerial(EdlHandle* handle, bool afterUnread) {
    if (afterUnread && handle->lineStart == handle->unreadStart)
        handle->lineSerial = handle->unreadSerial;
    else
        handle->lineSerial = ++handle->lastSerial;
}

// Ends the line taken into buffer: its place, its number and its zero. A UTF-8 byte-order mark
// in front of the file's first line is no part of the line: the line begins behind it, also for
// a reader that steps back to it.
void FinishLine(EdlHandle* handle, char* buffer, const TakenLine& line, bool afterUnread) {
    handle->lineEnd = Position(handle->input);
    handle->lineNumber = NumberOf(handle->lineStartCount, line);
    buffer[line.stored] = 0;
    static constexpr char byteOrderMark[] = "\xEF\xBB\xBF";
    constexpr size_t markLength = sizeof byteOrderMark - 1;
    if (handle->lineStart == 0 && line.stored >= markLength &&
        memcmp(buffer, byteOrderMark, markLength) == 0) {
        memmove(buffer, buffer + markLength, line.stored - markLength + 1);
        handle->lineStart = static_cast<int64_t>(markLength);
    }
    TakeSerial(handle, afterUnread);
}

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

// The kept line, when it is the one ReadNextLine would take now into buffer: the line reader
// stands where it stood behind it.
bool TakeKeptLine(EdlHandle* handle, const char* buffer, int32_t size) {
    KeptLine& kept = handle->kept;
    if (!kept.valid) return false;
    kept.valid = false;
    ReadBlock& in = handle->input;
    if (kept.buffer != buffer || kept.size != size || !handle->unreadPending ||
        Position(in) != handle->unreadStart || kept.end > in.offset + in.filled)
        return false;
    handle->lineStart = handle->unreadStart;
    handle->lineEnd = kept.end;
    handle->lineNumber = kept.number;
    handle->lineSerial = handle->unreadSerial;
    handle->unreadPending = false;
    in.next = static_cast<uint32_t>(kept.end - in.offset);
    in.count = kept.count;
    in.atEnd = kept.atEnd;
    return true;
}

int ReadNextLine(EdlHandle* handle, char* buffer, int32_t size) {
    if (!handle || !handle->stream) return 0;
    ReadBlock& in = handle->input;
    if (in.atEnd || in.failed) return 0;
    if (handle->kept.valid && TakeKeptLine(handle, buffer, size)) return 1;
    const bool afterUnread = handle->unreadPending;
    handle->unreadPending = false;
    const bool passedOver = size >= 2 && PassOverCrLfTail(in);
    StartLine(handle);
    if (size < 2) {
        // Room for the terminating zero at most: no line fits, and nothing is read.
        if (size == 1) {
            buffer[0] = 0;
            handle->lineEnd = handle->lineStart;
        }
        return 0;
    }
    const auto room = static_cast<size_t>(size - 1);
    TakenLine line;
    if (!TakeLineInBlock(in, buffer, room, &line)) line = TakeLine(handle, buffer, room);
    if (!line.any) return 0;
    if (line.terminated && line.length == 0 && !passedOver) {
        // A line end alone, the LF of a CR LF pair or an empty line: passed over once per call.
        StartLine(handle);
        line = TakenLine{};
        if (!TakeLineInBlock(in, buffer, room, &line)) line = TakeLine(handle, buffer, room);
        if (!line.any) return 0;
    }
    FinishLine(handle, buffer, line, afterUnread);
    return 1;
}

int ReadLinePiece(EdlHandle* handle, char* buffer, int32_t size, LinePiece which, bool* goesOn) {
    *goesOn = false;
    if (!handle || !handle->stream || size < 2) return 0;
    ReadBlock& in = handle->input;
    if (in.failed) return 0;
    const auto room = static_cast<size_t>(size - 1);
    if (which == LinePiece::RestOfLine) {
        const TakenLine piece = TakePiece(handle, buffer, room, goesOn);
        if (in.failed) return 0;
        buffer[piece.stored] = 0;
        handle->lineEnd = Position(in);
        return 1;
    }
    if (in.atEnd) return 0;
    // A line stepped back over is read again from the file, where the step back left the block.
    handle->kept.valid = false;
    const bool afterUnread = handle->unreadPending;
    handle->unreadPending = false;
    const bool passedOver = PassOverCrLfTail(in);
    StartLine(handle);
    TakenLine line = TakePiece(handle, buffer, room, goesOn);
    if (!line.any) return 0;
    const bool noLine = which == LinePiece::NextLine
                            ? line.terminated && line.length == 0 && !passedOver
                            : line.tailOfCrLf;
    if (noLine) {
        StartLine(handle);
        line = TakePiece(handle, buffer, room, goesOn);
        if (!line.any) return 0;
    }
    FinishLine(handle, buffer, line, afterUnread);
    return 1;
}

int UnreadKeptLine(EdlHandle* handle, const char* buffer) {
    if (!handle || !handle->stream) return 0;
    KeptLine kept = {true,
                     buffer,
                     LINE_READ_SIZE,
                     handle->lineEnd,
                     handle->input.count,
                     handle->input.atEnd,
                     handle->lineNumber};
    if (!UnreadLine(handle)) return 0;
    // An empty line read again is passed over as any empty line is: it is taken afresh.
    const ReadBlock& in = handle->input;
    kept.valid =
        buffer[0] != 0 && handle->lineStart >= in.offset && Position(in) == handle->lineStart;
    handle->kept = kept;
    return 1;
}

int UnreadLine(EdlHandle* handle) {
    if (!handle || !handle->stream) return 0;
    handle->kept.valid = false;
    if (!MoveTo(handle, handle->lineStart, handle->lineStartCount)) return 0;
    handle->lineEnd = handle->lineStart;
    handle->unreadPending = true;
    handle->unreadStart = handle->lineStart;
    handle->unreadSerial = handle->lineSerial;
    return 1;
}

ReadMark MarkReading(const EdlHandle* handle) {
    return {Position(handle->input), handle->input.count,    handle->lineStart,
            handle->lineEnd,         handle->lineStartCount, handle->lineNumber};
}

int ReturnTo(EdlHandle* handle, const ReadMark& mark) {
    if (!handle || !handle->stream) return 0;
    handle->lineStart = mark.lineStart;
    handle->lineEnd = mark.lineEnd;
    handle->lineStartCount = mark.lineStartCount;
    handle->lineNumber = mark.lineNumber;
    handle->unreadPending = false;
    handle->kept.valid = false;
    return MoveTo(handle, mark.position, mark.count) ? 1 : 0;
}

int Rewind(EdlHandle* handle) {
    if (!handle || !handle->stream) return 0;
    handle->lineStart = 0;
    handle->lineEnd = 0;
    handle->lineStartCount = {};
    handle->lineNumber = 0;
    handle->unreadPending = false;
    handle->kept.valid = false;
    return MoveTo(handle, 0, LineCount{}) ? 1 : 0;
}

bool AtEnd(const EdlHandle* handle) { return handle->input.atEnd || handle->input.failed; }

bool ReadFailed(const EdlHandle* handle) { return handle->input.failed; }

uint32_t EndOfLines(const EdlHandle* handle, uint32_t endCode) {
    return ReadFailed(handle) ? EDL_ERR_READ_FAILED : endCode;
}

bool NextEventLine(EdlHandle* handle, bool haveEvent, uint32_t* result) {
    *result = EDL_OK;
    uint32_t endCode = EDL_ERR_END_OF_FILE;
    if (!AtEnd(handle)) {
        if (ReadNextLine(handle, handle->line, LINE_READ_SIZE)) return true;
        endCode = EDL_ERR_NO_MORE_LINES;
    }
    if (!haveEvent || ReadFailed(handle)) *result = EndOfLines(handle, endCode);
    return false;
}

int64_t ReadPosition(const EdlHandle* handle) { return Position(handle->input); }

bool ReadFileFrom(EdlHandle* handle, int64_t offset, char* buffer, size_t size,
                  bool (*take)(void* context, const char* bytes, size_t count), void* context) {
    if (!handle || !handle->stream || handle->input.failed) return false;
    FILE* stream = handle->stream;
    // The stream stands behind the line reader's block; it goes back there in any case.
    const int64_t behindBlock = handle->input.offset + handle->input.filled;
    bool read = SeekStream(stream, offset);
    while (read) {
        const size_t got = fread(buffer, 1, size, stream);
        if (got == 0) {
            read = !ferror(stream);
            break;
        }
        if (!take(context, buffer, got)) break;
    }
    if (!SeekStream(stream, behindBlock)) handle->input.failed = true;
    return read && !handle->input.failed;
}