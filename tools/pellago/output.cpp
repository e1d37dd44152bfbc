// Output forms of the tool.
#include "output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "list_file.h"

// Lays out tables, encodes list texts as CSV, JSON or escaped terminal cells, and passes printed
// text to stdout through one shared OutBuffer. Table gathers rows and measures them only when
// rendered. The encoders write through raw pointers into room made beforehand and return the new
// end, which the caller uses to set the final length. FinishOut has to come last, since text short
// of a block can otherwise stay in the buffer.
Table::Table(std::vector<std::string> header, std::vector<Align> align) : align_(std::move(align)) {
    // Reads the header's size before the next line moves the header away. Columns without a given
    // alignment become LEFT, and surplus alignments are dropped.
    align_.resize(header.size(), LEFT);
    rows_.push_back({std::move(header), {}});
}

void Table::AddRow(std::vector<std::string> cells) {
    // Gives the row as many cells as the header, adding empty ones or dropping the surplus,
    // because Render indexes widths and align_ by the cell's column.
    cells.resize(align_.size());
    rows_.push_back({std::move(cells), {}});
}

// The empty cell list is what tells Render that this row is a note.
void Table::AddNote(std::string line) { rows_.push_back({{}, std::move(line)}); }

std::string Table::Render() const {
    std::vector<size_t> widths(align_.size(), 0);
    for (const Row& row : rows_)
        for (size_t column = 0; column < row.cells.size(); ++column)
            widths[column] = std::max(widths[column], DisplayWidth(row.cells[column]));
    std::string text;
    for (const Row& row : rows_) {
        if (row.cells.empty()) {
            text += row.note + "\n";
            continue;
        }
        std::string line;
        for (size_t column = 0; column < row.cells.size(); ++column) {
            if (column > 0) line += "  ";
            AppendPadded(line, row.cells[column], widths[column], align_[column]);
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        text += line + "\n";
    }
    return text;
}

size_t DisplayWidth(std::string_view text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The full encoders, for texts that CopyPlain does not copy: each writes into room for the
// longest text its input can give.

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Each byte as the Latin-1 character of its value.
char* PutLatin1(char* out, char c) {
    const auto byte = static_cast<unsigned char>(c);
    // A high byte is split into its top two and low six bits: 0xE9 becomes 0xC3 0xA9. Two bytes is
    // the most one byte can give.
    if (byte < 0x80) {
        *out++ = c;
    } else {
        *out++ = static_cast<char>(0xC0 | (byte >> 6));
        *out++ = static_cast<char>(0x80 | (byte & 0x3F));
    }
    return out;
}

// Room: 4 bytes a byte of text. width gets the columns of what was written.
char* PutPrintable(char* out, std::string_view text, size_t& width) {
    static const char HEX[] = "0123456789ABCDEF";
    char* const start = out;
    size_t continuations = 0;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Tested before the control characters, which would otherwise turn a tab into "\x09".
        if (c == '\t') {
            *out++ = '\\';
            *out++ = 't';
        } else if (byte < 32 || byte == 127) {
            *out++ = '\\';
            *out++ = 'x';
            *out++ = HEX[byte >> 4];
            *out++ = HEX[byte & 0xF];
        } else {
            continuations += IsContinuation(c);
            *out++ = c;
        }
    }
    // Escapes are ASCII, so each byte written is a column except the continuation bytes. C3 A9 and
    // a tab become four bytes, C3 A9 and "\t", and three columns.
    width = static_cast<size_t>(out - start) - continuations;
    return out;
}
constexpr size_t PrintableRoom(size_t size) { return 4 * size; }

// The encoders on a string: room made, then given back.
template <typename Put> void AppendTo(std::string& target, size_t room, Put put) {
    const size_t start = target.size();
    // Growing may move the string, so start is an offset and data() is read again afterwards. The
    // second resize cuts off the room that put left unused.
    target.resize(start + room);
    char* const end = put(target.data() + start);
    target.resize(static_cast<size_t>(end - target.data()));
}

} // namespace

// Room: 2 bytes a byte of text and the quotes.
char* output_detail::PutCsvUtf8(char* out, std::string_view text) {
    // Decided once for the whole text: a single invalid byte makes every high byte Latin-1. C3 A9
    // FF therefore becomes C3 83 C2 A9 C3 BF.
    const bool utf8 = IsUtf8(text);
    const bool quoted = std::any_of(text.begin(), text.end(), [](char c) {
        return c == ',' || c == '"' || c == '\r' || c == '\n';
    });
    if (quoted) *out++ = '"';
    for (char c : text) {
        // Writes the extra quote, and the next line writes the character itself: a"b becomes
        // "a""b".
        if (c == '"') *out++ = '"';
        out = utf8 ? (*out = c, out + 1) : PutLatin1(out, c);
    }
    if (quoted) *out++ = '"';
    return out;
}

// Room: 6 bytes a byte of text and the quotes.
char* output_detail::PutJsonString(char* out, std::string_view text) {
    static const char HEX[] = "0123456789abcdef";
    *out++ = '"';
    // Escaped as the JSON library escapes, after any conversion from Latin-1 (which only adds
    // bytes past 0x7F, and they need no escape).
    const bool utf8 = IsUtf8(text);
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            out = utf8 ? (*out = c, out + 1) : PutLatin1(out, c);
            continue;
        }
        if (byte >= 0x20 && c != '"' && c != '\\') {
            *out++ = c;
            continue;
        }
        *out++ = '\\';
        switch (c) {
        case '"':
        case '\\':
            *out++ = c;
            break;
        case '\b':
            *out++ = 'b';
            break;
        case '\f':
            *out++ = 'f';
            break;
        case '\n':
            *out++ = 'n';
            break;
        case '\r':
            *out++ = 'r';
            break;
        case '\t':
            *out++ = 't';
            break;
        default:
            *out++ = 'u';
            *out++ = '0';
            *out++ = '0';
            *out++ = HEX[byte >> 4];
            *out++ = HEX[byte & 0xF];
            break;
        }
    }
    *out++ = '"';
    return out;
}

void AppendPadded(std::string& line, std::string_view cell, size_t width, Table::Align align) {
    const size_t shown = DisplayWidth(cell);
    // The comparison keeps the unsigned subtraction from wrapping when the cell is wider than its
    // column.
    const size_t padding = shown < width ? width - shown : 0;
    if (align == Table::RIGHT) line.append(padding, ' ');
    line += cell;
    if (align == Table::LEFT) line.append(padding, ' ');
}

void AppendPrintable(std::string& line, std::string_view text) {
    size_t width = 0;
    AppendTo(line, PrintableRoom(text.size()),
             [&](char* out) { return PutPrintable(out, text, width); });
}

void output_detail::AppendPrintable(OutBuffer& line, std::string_view text) {
    size_t width = 0;
    line.Commit(PutPrintable(line.Room(PrintableRoom(text.size())), text, width));
}

void output_detail::AppendPaddedPrintable(OutBuffer& line, std::string_view cell, size_t width,
                                          Table::Align align) {
    // The padding takes at most width bytes.
    char* const start = line.Room(PrintableRoom(cell.size()) + width);
    size_t shown = 0;
    char* end = PutPrintable(start, cell, shown);
    const size_t padding = shown < width ? width - shown : 0;
    if (align == Table::RIGHT) {
        // The width is known only after encoding, so a right-aligned cell is written first and
        // then moved. "ab" in 5 columns moves up by 3 bytes; source and target can overlap, hence
        // memmove.
        memmove(start + padding, start, static_cast<size_t>(end - start));
        memset(start, ' ', padding);
    } else {
        memset(end, ' ', padding);
    }
    line.Commit(end + padding);
}

namespace {

// Length of the UTF-8 sequence at text[i], 0 when none starts there.
size_t Utf8SequenceLength(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    size_t length;
    uint32_t point;
    // 0xC0 and 0xC1 could only start overlong forms, and leads from 0xF5 on only points past
    // U+10FFFF, so both are left out along with stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, point = lead & 0x1Fu;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, point = lead & 0x0Fu;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, point = lead & 0x07u;
    else
        return 0;
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, 0x82, then 0x20AC.
        point = (point << 6) | (byte(i + k) & 0x3Fu);
    }
    // Overlong forms, surrogates and points past U+10FFFF are not UTF-8.
    static const uint32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
    // SMALLEST is indexed by sequence length: E0 80 AF decodes to 0x2F, below the 0x800 that three
    // bytes require, and is refused.
    if (point < SMALLEST[length] || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

bool IsUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t length = Utf8SequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

namespace {

// Standard output's buffer. Text is gathered here and handed to stdout in large blocks, so a
// long listing costs few writes and no memory that grows with it.
constexpr size_t OUT_BLOCK_SIZE = 1 << 16;

OutBuffer& OutText() {
    static OutBuffer text;
    return text;
}

void FlushBuffer() {
    OutBuffer& text = OutText();
    const size_t size = text.Size();
    // Cleared so that a short write that sets no errno is reported without a stale reason;
    // SystemError leaves the reason out for 0.
    errno = 0;
    const bool written = size == 0 || fwrite(text.Text().data(), 1, size, stdout) == size;
    // Emptied before the throw, so a later flush does not send the refused text again.
    text.Clear();
    if (!written)
        throw ToolError(EXIT_OUTPUT, SystemError("standard output", "write failed", errno));
}

} // namespace

// Two blocks, so a record begun below the flush limit can take another 65536 bytes of room before
// the buffer has to grow.
OutBuffer::OutBuffer() { Grow(2 * OUT_BLOCK_SIZE); }

void OutBuffer::Grow(size_t count) {
    // Doubling keeps repeated growth cheap, and size_ + count covers a request larger than that.
    // Pointers from an earlier Room are invalid after this call.
    const size_t capacity = std::max(2 * capacity_, size_ + count);
    std::unique_ptr<char[]> data(new char[capacity]);
    if (size_ > 0) memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
}

std::string ToUtf8(std::string_view text) {
    if (IsUtf8(text)) return std::string(text);
    std::string latin1;
    AppendTo(latin1, 2 * text.size(), [&](char* out) {
        for (char c : text) out = PutLatin1(out, c);
        return out;
    });
    return latin1;
}

void AppendJsonString(std::string& out, std::string_view text) {
    AppendTo(out, JsonRoom(text.size()),
             [&](char* end) { return output_detail::PutJsonString(end, text); });
}

OutBuffer& Out() { return OutText(); }

void WriteOut(std::string_view text) {
    OutText() += text;
    if (OutText().Size() >= OUT_BLOCK_SIZE) FlushBuffer();
}

void EndOfRecord() {
    // A terminal shows each record as it comes; files and pipes take whole blocks.
    static const bool terminal = isatty(STDOUT_FILENO);
    // The whole buffer goes out, so what is handed over here ends with a complete record and may
    // exceed OUT_BLOCK_SIZE.
    if (terminal || OutText().Size() >= OUT_BLOCK_SIZE) FlushBuffer();
}

void FinishOut() {
    // This only hands the text to stdio, which may still hold it; the fflush below brings out a
    // failure of the actual write.
    FlushBuffer();
    errno = 0;
    if (fflush(stdout) != 0 || ferror(stdout))
        throw ToolError(EXIT_OUTPUT, SystemError("standard output", "write failed", errno));
}
