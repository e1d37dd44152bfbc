// Output forms: aligned tables for a terminal, RFC 4180 CSV, and JSON text, all written to
// standard output through one buffer.
#pragma once

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Rows of cells printed in columns two blanks apart; trailing blanks are not printed. For small
// outputs: the widths come from every row, so it is printed whole at the end.
class Table {
  public:
    enum Align { LEFT, RIGHT };
    explicit Table(std::vector<std::string> header, std::vector<Align> align = {});
    void AddRow(std::vector<std::string> cells);
    // A line of its own between the rows, printed as it is and not measured.
    void AddNote(std::string line);
    std::string Render() const;

  private:
    struct Row {
        std::vector<std::string> cells;
        std::string note;
    };
    std::vector<Row> rows_;
    std::vector<Align> align_;
};

// Standard output's buffer: one block of memory that long outputs write their records into in
// place, handed to stdout in large blocks.
class OutBuffer {
  public:
    OutBuffer();
    // At least count bytes to write into at the end of the text; Commit(end) keeps what was
    // written up to end.
    char* Room(size_t count) {
        if (capacity_ - size_ < count) Grow(count);
        return data_.get() + size_;
    }
    void Commit(char* end) { size_ = static_cast<size_t>(end - data_.get()); }

    OutBuffer& operator+=(std::string_view text) {
        if (!text.empty()) {
            memcpy(Room(text.size()), text.data(), text.size());
            size_ += text.size();
        }
        return *this;
    }
    OutBuffer& operator+=(char c) {
        *Room(1) = c;
        ++size_;
        return *this;
    }
    void Append(size_t count, char c) {
        memset(Room(count), c, count);
        size_ += count;
    }
    // Blanks at the end are taken away (up to the line feed before them).
    void TrimBlanks() {
        while (size_ > 0 && data_[size_ - 1] == ' ') --size_;
    }
    size_t Size() const { return size_; }
    std::string_view Text() const { return {data_.get(), size_}; }
    void Clear() { size_ = 0; }

  private:
    void Grow(size_t count);
    std::unique_ptr<char[]> data_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// Columns a text takes on a terminal: UTF-8 continuation bytes take none.
size_t DisplayWidth(std::string_view text);

// Kinds of output of list texts, and the bytes that each copies unchanged: printable ASCII
// but, for CSV, comma and double quote; for JSON, double quote and backslash; in a table, DEL.
// Other bytes may still be copied, by the full encoder of the kind. ANY copies every byte.
enum class TextKind { ANY, CSV, JSON, SHOWN };

namespace output_detail {

constexpr uint64_t ONES = 0x0101010101010101u;
constexpr uint64_t HIGHS = 0x8080808080808080u;

template <typename Word> Word Load(const char* bytes) {
    Word word;
    memcpy(&word, bytes, sizeof word);
    return word;
}
template <typename Word> void Store(char* bytes, Word word) { memcpy(bytes, &word, sizeof word); }

// Whether a word holds a byte that kind does not copy unchanged. "below" sets the high bit of
// each byte under n (and perhaps of bytes above a byte that is): exact for the question.
template <TextKind kind> bool IsSpecial(uint64_t word) {
    if constexpr (kind == TextKind::ANY) return false;
    const auto below = [](uint64_t bytes, uint64_t n) { return (bytes - ONES * n) & ~bytes; };
    const auto equal = [&](uint64_t bytes, uint64_t c) { return below(bytes ^ (ONES * c), 1); };
    uint64_t found = word | below(word, 0x20);
    if constexpr (kind == TextKind::CSV)
        found |= equal(word, ',') | equal(word, '"');
    else if constexpr (kind == TextKind::JSON)
        found |= equal(word, '"') | equal(word, '\\');
    else
        found |= word + ONES; // DEL, the only byte below 0x80 that turns to 0x80
    return (found & HIGHS) != 0;
}

#if defined(__SSE2__)
// A bit for each of sixteen bytes that kind does not copy unchanged.
template <TextKind kind> unsigned SpecialBytes(__m128i block) {
    if constexpr (kind == TextKind::ANY) return 0;
    const auto equal = [&](char c) { return _mm_cmpeq_epi8(block, _mm_set1_epi8(c)); };
    // Signed bytes: those from 0x80 on are below the blank too.
    __m128i found = _mm_cmplt_epi8(block, _mm_set1_epi8(' '));
    if constexpr (kind == TextKind::CSV)
        found = _mm_or_si128(found, _mm_or_si128(equal(','), equal('"')));
    else if constexpr (kind == TextKind::JSON)
        found = _mm_or_si128(found, _mm_or_si128(equal('"'), equal('\\')));
    else
        found = _mm_or_si128(found, equal(0x7F));
    return static_cast<unsigned>(_mm_movemask_epi8(found));
}
// IsSpecial for sixteen bytes at once.
template <TextKind kind> bool IsSpecial(__m128i block) { return SpecialBytes<kind>(block) != 0; }
#endif

// Copies text to out a block at a time, each block checked as it is copied; the last block of
// a text overlaps the one before it, so that no byte is read or written outside the two. The
// end of the copy, or null at the first block that holds a byte kind does not copy unchanged
// (out then holds part of the text).
template <TextKind kind, typename Block> char* CopyBlocks(char* out, const char* in, size_t size) {
    for (size_t at = 0; at + sizeof(Block) < size; at += sizeof(Block)) {
        const Block block = Load<Block>(in + at);
        if (IsSpecial<kind>(block)) return nullptr;
        Store(out + at, block);
    }
    const Block last = Load<Block>(in + size - sizeof(Block));
    if (IsSpecial<kind>(last)) return nullptr;
    Store(out + size - sizeof(Block), last);
    return out + size;
}

template <TextKind kind> char* CopyPlain(char* out, std::string_view text) {
    const char* const in = text.data();
    const size_t size = text.size();
#if defined(__SSE2__)
    if (size >= 16) return CopyBlocks<kind, __m128i>(out, in, size);
#endif
    if (size >= 8) return CopyBlocks<kind, uint64_t>(out, in, size);
    // Short texts: two words of four that overlap, or the first, middle and last byte.
    uint64_t word = ONES * ' ';
    if (size >= 4) {
        const uint32_t head = Load<uint32_t>(in), tail = Load<uint32_t>(in + size - 4);
        if (IsSpecial<kind>(head | uint64_t{tail} << 32)) return nullptr;
        Store(out, head);
        Store(out + size - 4, tail);
    } else if (size > 0) {
        const size_t middle = size / 2;
        memcpy(&word, in, 1);
        memcpy(reinterpret_cast<char*>(&word) + 1, in + middle, 1);
        memcpy(reinterpret_cast<char*>(&word) + 2, in + size - 1, 1);
        if (IsSpecial<kind>(word)) return nullptr;
        out[0] = in[0];
        out[middle] = in[middle];
        out[size - 1] = in[size - 1];
    }
    return out + size;
}

// The full encoders, for texts that CopyPlain does not copy.
void AppendPrintable(OutBuffer& line, std::string_view text);
void AppendPaddedPrintable(OutBuffer& line, std::string_view cell, size_t width,
                           Table::Align align);
char* PutCsvUtf8(char* out, std::string_view text);
char* PutJsonString(char* out, std::string_view text);
} // namespace output_detail

// Writers into room taken beforehand with OutBuffer::Room, each with the room it needs.
inline char* PutText(char* out, std::string_view text) {
    // The short texts of an event copy fastest in place; long ones, by the library.
    if (text.size() <= 64) return output_detail::CopyPlain<TextKind::ANY>(out, text);
    memcpy(out, text.data(), text.size());
    return out + text.size();
}
constexpr size_t NUMBER_ROOM = 20;
namespace output_detail {
inline constexpr char DIGIT_PAIRS[] =
    "00010203040506070809101112131415161718192021222324252627282930313233"
    "34353637383940414243444546474849505152535455565758596061626364656667"
    "6869707172737475767778798081828384858687888990919293949596979899";
inline char* PutPair(char* out, uint32_t pair) {
    memcpy(out, DIGIT_PAIRS + 2 * pair, 2);
    return out + 2;
}
// The pairs of a number below 10^4, the first of them without a leading zero.
inline char* PutPairs(char* out, uint32_t value) {
    if (value < 100)
        return value < 10 ? (*out = static_cast<char>('0' + value), out + 1) : PutPair(out, value);
    const uint32_t high = value / 100;
    out = high < 10 ? (*out = static_cast<char>('0' + high), out + 1) : PutPair(out, high);
    return PutPair(out, value - high * 100);
}
} // namespace output_detail
// Frame counts and event numbers: two digits at a time from a table, which beats arithmetic
// on whole words for the few digits of a list's numbers.
[[gnu::always_inline]] inline char* PutNumber(char* out, uint32_t value) {
    using output_detail::PutPair;
    if (value < 10000) return output_detail::PutPairs(out, value);
    if (value < 100000000) {
        const uint32_t high = value / 10000, low = value - high * 10000;
        const uint32_t lowHigh = low / 100;
        out = output_detail::PutPairs(out, high);
        out = PutPair(out, lowHigh);
        return PutPair(out, low - lowHigh * 100);
    }
    return std::to_chars(out, out + NUMBER_ROOM, value).ptr;
}
inline char* PutNumber(char* out, int64_t value) {
    if (value >= 0 && value <= UINT32_MAX) return PutNumber(out, static_cast<uint32_t>(value));
    return std::to_chars(out, out + NUMBER_ROOM, value).ptr;
}
inline char* PutNumber(char* out, int32_t value) { return PutNumber(out, int64_t{value}); }
// One CSV field of a list text, taken as ToUtf8 does.
constexpr size_t CsvRoom(size_t size) { return 2 * size + 2; }
inline char* PutCsvUtf8(char* out, std::string_view text) {
    if (char* const end = output_detail::CopyPlain<TextKind::CSV>(out, text)) return end;
    return output_detail::PutCsvUtf8(out, text);
}
// The same for a text of a record's buffer of capacity bytes, which ends at its first zero
// byte or fills the buffer; every byte of the buffer must have been written. The text is
// measured while it is copied, sixteen bytes at a time: an event has five such texts.
inline char* PutCsvUtf8(char* out, const char* text, size_t capacity) {
    if (!text) return out;
#if defined(__SSE2__)
    if (capacity >= 16) {
        for (size_t at = 0; at < capacity;) {
            // The last block ends with the buffer; the bytes in front of at are copied already.
            const size_t base = at + 16 <= capacity ? at : capacity - 16;
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + base));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + base), block);
            // The zero byte at the end counts among the special bytes: the first special byte
            // of the block either ends the text or needs the full encoder.
            const unsigned special =
                output_detail::SpecialBytes<TextKind::CSV>(block) & (0xFFFFu << (at - base));
            if (special) {
                const auto end = base + static_cast<unsigned>(std::countr_zero(special));
                if (text[end] != 0) break;
                return out + end;
            }
            at = base + 16;
        }
    }
#endif
    return PutCsvUtf8(out, std::string_view(text, strnlen(text, capacity)));
}
// A JSON string literal of text (taken as ToUtf8 does), escaped as the JSON library escapes.
constexpr size_t JsonRoom(size_t size) { return 6 * size + 2; }
inline char* PutJsonString(char* out, std::string_view text) {
    *out = '"';
    char* const end = output_detail::CopyPlain<TextKind::JSON>(out + 1, text);
    if (!end) return output_detail::PutJsonString(out, text);
    *end = '"';
    return end + 1;
}

// A cell padded with blanks to width columns; a wider cell is kept whole and pushes the rest
// of its row.
void AppendPadded(std::string& line, std::string_view cell, size_t width, Table::Align align);
inline void AppendPadded(OutBuffer& line, std::string_view cell, size_t width, Table::Align align) {
    const size_t shown = DisplayWidth(cell);
    const size_t padding = shown < width ? width - shown : 0;
    if (align == Table::RIGHT) line.Append(padding, ' ');
    line += cell;
    if (align == Table::LEFT) line.Append(padding, ' ');
}

// Control characters as escapes ("\t", "\x0D"), so that a table keeps its lines.
void AppendPrintable(std::string& line, std::string_view text);
inline void AppendPrintable(OutBuffer& line, std::string_view text) {
    char* const end = output_detail::CopyPlain<TextKind::SHOWN>(line.Room(text.size()), text);
    if (end)
        line.Commit(end);
    else
        output_detail::AppendPrintable(line, text);
}
// A cell of AppendPrintable's text padded as AppendPadded pads it.
inline void AppendPaddedPrintable(OutBuffer& line, std::string_view cell, size_t width,
                                  Table::Align align) {
    if (align == Table::LEFT) {
        char* const start = line.Room(cell.size() + width);
        if (char* const end = output_detail::CopyPlain<TextKind::SHOWN>(start, cell)) {
            const size_t padding = cell.size() < width ? width - cell.size() : 0;
            memset(end, ' ', padding);
            line.Commit(end + padding);
            return;
        }
    }
    output_detail::AppendPaddedPrintable(line, cell, width, align);
}

// List texts are 8-bit: valid UTF-8 stays, anything else is taken as Latin-1.
bool IsUtf8(std::string_view text);
std::string ToUtf8(std::string_view text);
// A JSON string literal of text (taken as ToUtf8 does), escaped as the JSON library escapes.
void AppendJsonString(std::string& out, std::string_view text);
inline void AppendJsonString(OutBuffer& out, std::string_view text) {
    out.Commit(PutJsonString(out.Room(JsonRoom(text.size())), text));
}
// A number in decimal.
inline void AppendNumber(OutBuffer& out, int64_t value) {
    out.Commit(PutNumber(out.Room(NUMBER_ROOM), value));
}

// Standard output. Everything the commands print goes through one buffer, written in large
// blocks; a refused write is a ToolError (EXIT_OUTPUT).
void WriteOut(std::string_view text);
// The buffer itself, for long outputs that build their records in place; each record ends
// with EndOfRecord(), which writes the buffer once it holds a block (on a terminal, at once).
OutBuffer& Out();
void EndOfRecord();
// Writes what is buffered and flushes stdout, reporting a failed write the same way.
void FinishOut();
