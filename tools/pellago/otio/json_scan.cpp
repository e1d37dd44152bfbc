// A JSON reader that walks a document block by block.
#include "json_scan.h"

#include <cerrno>
#include <charconv>
#include <cstring>

namespace {

// Large enough that a timeline of a hundred thousand clips is read in a few thousand calls.
constexpr size_t BLOCK_SIZE = 1u << 18;
// Deeper than any timeline: a document nested further is refused before it exhausts memory.
constexpr size_t MAX_DEPTH = 4096;
// Longer than any number a writer of doubles makes.
constexpr size_t MAX_NUMBER_LENGTH = 512;

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// Picks the shortest form by range, six bits to each trailing byte: 0xE9 gives C3 A9, 0x20AC gives
// E2 82 AC. Surrogates would be encoded like other codes, so ReadEscape replaces them before it
// calls this.
void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Takes the place of a surrogate without its partner, which has no valid UTF-8 form.
constexpr uint32_t REPLACEMENT_CHARACTER = 0xFFFD;

constexpr const char* ENDS_TOO_SOON = "the text ends before the document does";

} // namespace

// Loads the first block at once, so a read error can already throw from here. An empty stream is
// no error yet; it shows as Kind::END at the first Peek.
JsonScanner::JsonScanner(FILE* stream) : stream_(stream), buffer_(new char[BLOCK_SIZE]) {
    // A byte-order mark is no part of the text.
    if (Fill() && length_ >= 3 && memcmp(buffer_.get(), "\xEF\xBB\xBF", 3) == 0) position_ = 3;
}

// Makes sure there is an unread byte at position_, and returns false at the end of the stream. A
// new block overwrites the old one, and only once that is used up, so callers must have copied
// what they still need.
bool JsonScanner::Fill() {
    if (position_ < length_) return true;
    if (ended_) return false;
    position_ = 0;
    length_ = fread(buffer_.get(), 1, BLOCK_SIZE, stream_);
    if (length_ == 0) {
        // Once set, the stream is not read again, and later calls return false at once.
        ended_ = true;
        // A length of zero means either the end or a failed read, and only ferror tells them
        // apart. EIO stands in where errno was left at zero.
        if (ferror(stream_)) throw JsonReadError(errno ? errno : EIO);
        return false;
    }
    return true;
}

int JsonScanner::PeekByte() {
    if (!Fill()) return -1;
    // The cast keeps bytes from 0x80 up positive, so 0xFF is not mistaken for the -1 of the end.
    return static_cast<unsigned char>(buffer_[position_]);
}

void JsonScanner::SkipBlanks() {
    for (;;) {
        const char* text = buffer_.get();
        size_t at = position_;
        while (at < length_) {
            const char c = text[at];
            if (c == ' ') {
                // Indentation comes in long runs of blanks: eight at a time.
                ++at;
                uint64_t word;
                // The bound keeps the eight bytes inside the block, and memcpy allows a load from
                // any alignment. Up to seven blanks left over go through the outer loop one by
                // one.
                while (at + sizeof word <= length_ &&
                       (memcpy(&word, text + at, sizeof word), word == 0x2020202020202020u))
                    at += sizeof word;
            } else if (c == '\t' || c == '\r') {
                ++at;
            } else if (c == '\n') {
                // Lines are counted nowhere else. That is enough, because a raw newline inside a
                // text is refused as a control character.
                ++line_;
                ++at;
            } else {
                position_ = at;
                return;
            }
        }
        // The block is used up here, so Fill loads the next one and the run of blanks goes on
        // across the border.
        position_ = at;
        if (!Fill()) return;
    }
}

void JsonScanner::Fail(const std::string& message) const { throw JsonError(line_, message); }

void JsonScanner::Expect(char c, const char* what) {
    SkipBlanks();
    if (PeekByte() != static_cast<unsigned char>(c)) Fail(std::string("expected ") + what);
    ++position_;
}

// Skips blanks but leaves the value itself unread, and judges by its first byte alone: "txt"
// counts as BOOLEAN until ReadLiteral refuses it. END comes back only with no container open;
// inside one the missing text is an error.
JsonScanner::Kind JsonScanner::Peek() {
    SkipBlanks();
    const int c = PeekByte();
    switch (c) {
    case -1:
        if (!first_.empty()) Fail(ENDS_TOO_SOON);
        return Kind::END;
    case '{':
        return Kind::OBJECT;
    case '[':
        return Kind::ARRAY;
    case '"':
        return Kind::STRING;
    case 't':
    case 'f':
        return Kind::BOOLEAN;
    case 'n':
        return Kind::NUL;
    default:
        if (c == '-' || IsDigit(c)) return Kind::NUMBER;
        Fail("expected a value");
    }
}

void JsonScanner::EnterContainer() {
    if (first_.size() >= MAX_DEPTH) Fail("nested too deeply");
    // Each entry of first_ is one open container, and true means that no member of it has been
    // asked for yet, so no comma is due.
    first_.push_back(true);
}

void JsonScanner::BeginObject() {
    Expect('{', "an object");
    EnterContainer();
}

void JsonScanner::BeginArray() {
    Expect('[', "an array");
    EnterContainer();
}

// Moves to the next member or element, or consumes the closing bracket, drops the container from
// first_ and returns false. A container must be open, and the previous value must have been read
// or skipped, or its first byte is taken for a missing comma.
bool JsonScanner::NextMember(char close) {
    SkipBlanks();
    const int c = PeekByte();
    if (c < 0) Fail(ENDS_TOO_SOON);
    if (c == static_cast<unsigned char>(close)) {
        ++position_;
        first_.pop_back();
        return false;
    }
    // A comma is due before every member but the first. In "[1,2]" the first call returns true at
    // the 1, the second steps over the comma and stops at the 2.
    if (!first_.back()) {
        if (c != ',') Fail(close == '}' ? "expected ',' or '}'" : "expected ',' or ']'");
        ++position_;
        SkipBlanks();
        if (PeekByte() < 0) Fail(ENDS_TOO_SOON);
    }
    first_.back() = false;
    return true;
}

// Leaves the scanner behind the colon, so the caller has to read or skip the value before it asks
// for the next key. Repeated keys are handed out as they come.
bool JsonScanner::NextKey(std::string& key) {
    if (!NextMember('}')) return false;
    SkipBlanks();
    if (PeekByte() != '"') Fail("expected a key");
    ++position_;
    key.clear();
    ReadString(key);
    Expect(':', "':'");
    return true;
}

bool JsonScanner::NextElement() {
    if (!NextMember(']')) return false;
    // NextMember has already passed a comma here, so a bracket means a trailing comma as in
    // "[1,]". NextKey needs no such test, since a brace is not the quote it expects.
    if (PeekByte() == ']') Fail("expected a value");
    return true;
}

std::string JsonScanner::String() {
    if (Peek() != Kind::STRING) Fail("expected a text");
    // ReadString starts behind the opening quote.
    ++position_;
    std::string text;
    ReadString(text);
    return text;
}

// Appends to out up to the closing quote and consumes it. Plain stretches are copied in one piece,
// and one that runs into the end of a block is continued in the next.
void JsonScanner::ReadString(std::string& out) {
    for (;;) {
        const char* text = buffer_.get();
        size_t at = position_;
        while (at < length_) {
            const unsigned char c = static_cast<unsigned char>(text[at]);
            if (c == '"' || c == '\\' || c < 0x20) break;
            ++at;
        }
        out.append(text + position_, at - position_);
        position_ = at;
        if (at == length_) {
            if (!Fill()) Fail(ENDS_TOO_SOON);
            continue;
        }
        const char c = text[at];
        ++position_;
        if (c == '"') return;
        // The scan stops only at a quote, a backslash or a byte below 0x20, so what remains here
        // is a control character.
        if (c != '\\') Fail("a control character in a text");
        ReadEscape(out);
    }
}

// Expects the backslash to be consumed already, and appends the one character that the escape
// stands for, or two where a high surrogate is followed by another escape.
void JsonScanner::ReadEscape(std::string& out) {
    const int c = PeekByte();
    if (c < 0) Fail(ENDS_TOO_SOON);
    ++position_;
    switch (c) {
    case '"':
    case '\\':
    case '/':
        out += static_cast<char>(c);
        return;
    case 'b':
        out += '\b';
        return;
    case 'f':
        out += '\f';
        return;
    case 'n':
        out += '\n';
        return;
    case 'r':
        out += '\r';
        return;
    case 't':
        out += '\t';
        return;
    case 'u':
        break;
    default:
        Fail("an unknown escape in a text");
    }
    uint32_t code = ReadHex4();
    if (code >= 0xD800 && code < 0xDC00) {
        // A high surrogate takes the low one of its pair; alone it stands for no character.
        if (PeekByte() == '\\') {
            ++position_;
            if (PeekByte() != 'u') {
                // The backslash is already consumed and belongs to another escape, so the lone
                // surrogate is replaced first and that escape is then read as usual. The recursion
                // goes no deeper, as the next byte is no 'u'.
                AppendUtf8(out, REPLACEMENT_CHARACTER);
                ReadEscape(out);
                return;
            }
            ++position_;
            const uint32_t low = ReadHex4();
            if (low >= 0xDC00 && low < 0xE000) {
                // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                // 0x1F600.
                AppendUtf8(out, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
                return;
            }
            AppendUtf8(out, REPLACEMENT_CHARACTER);
            code = low;
            if (code >= 0xD800 && code < 0xE000) code = REPLACEMENT_CHARACTER;
        } else {
            code = REPLACEMENT_CHARACTER;
        }
    } else if (code >= 0xDC00 && code < 0xE000) {
        code = REPLACEMENT_CHARACTER;
    }
    AppendUtf8(out, code);
}

// Goes through PeekByte for each digit, so an escape may lie across two blocks. Either letter case
// is accepted, and the result is at most 0xFFFF.
uint32_t JsonScanner::ReadHex4() {
    uint32_t code = 0;
    for (int i = 0; i < 4; ++i) {
        const int c = PeekByte();
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else
            Fail("a \\u escape without four hexadecimal digits");
        ++position_;
        code = code << 4 | digit;
    }
    return code;
}

// Starts at the opening quote, unlike ReadString, and keeps the same rules without storing the
// text, so a malformed text fails even where it is skipped.
void JsonScanner::SkipString() {
    ++position_;
    for (;;) {
        const char* text = buffer_.get();
        size_t at = position_;
        while (at < length_) {
            const unsigned char c = static_cast<unsigned char>(text[at]);
            if (c == '"' || c == '\\' || c < 0x20) break;
            ++at;
        }
        position_ = at;
        if (at == length_) {
            if (!Fill()) Fail(ENDS_TOO_SOON);
            continue;
        }
        const char c = text[at];
        ++position_;
        if (c == '"') return;
        if (c != '\\') Fail("a control character in a text");
        std::string ignored;
        ReadEscape(ignored);
    }
}

double JsonScanner::Number() {
    if (Peek() != Kind::NUMBER) Fail("expected a number");
    // The number is gathered here because from_chars needs it in one piece, while in the buffer it
    // may lie across two blocks.
    char text[MAX_NUMBER_LENGTH + 1];
    size_t length = 0;
    const auto take = [&] {
        if (length == MAX_NUMBER_LENGTH) Fail("a number too long");
        text[length++] = static_cast<char>(PeekByte());
        ++position_;
    };
    const auto digits = [&] {
        // Called wherever JSON demands at least one digit, which refuses "-", "1." and "1e".
        if (!IsDigit(PeekByte())) Fail("a number without its digits");
        while (IsDigit(PeekByte())) take();
    };
    if (PeekByte() == '-') take();
    if (PeekByte() == '0') {
        take();
        // A zero can only stand alone before the point: "0.5" and "-0" pass, "01" does not.
        if (IsDigit(PeekByte())) Fail("a number with a leading zero");
    } else {
        digits();
    }
    if (PeekByte() == '.') {
        take();
        digits();
    }
    if (PeekByte() == 'e' || PeekByte() == 'E') {
        take();
        if (PeekByte() == '+' || PeekByte() == '-') take();
        digits();
    }
    double value = 0;
    // from_chars ignores the locale, so the point is the decimal sign everywhere.
    const auto [end, error] = std::from_chars(text, text + length, value);
    // A magnitude past the range of a double is no time of any timeline.
    if (error != std::errc() || end != text + length) Fail("a number out of range");
    return value;
}

// Does not look at what follows the word; in "truex" the x is refused by the next call that
// expects a comma, a bracket or the end.
void JsonScanner::ReadLiteral(const char* word) {
    for (const char* c = word; *c; ++c) {
        if (PeekByte() != static_cast<unsigned char>(*c)) Fail("expected a value");
        ++position_;
    }
}

bool JsonScanner::Boolean() {
    if (Peek() != Kind::BOOLEAN) Fail("expected true or false");
    if (PeekByte() == 't') {
        ReadLiteral("true");
        return true;
    }
    ReadLiteral("false");
    return false;
}

void JsonScanner::Null() {
    if (Peek() != Kind::NUL) Fail("expected null");
    ReadLiteral("null");
}

void JsonScanner::Skip() {
    // Without recursion: the open containers are those of first_ above base.
    const size_t base = first_.size();
    // Runs in step with first_ above base, and tells whether a brace or a square bracket has to
    // close each container.
    std::vector<bool> objects; // of the containers this call opened
    for (;;) {
        switch (Peek()) {
        case Kind::OBJECT:
            BeginObject();
            objects.push_back(true);
            break;
        case Kind::ARRAY:
            BeginArray();
            objects.push_back(false);
            break;
        case Kind::STRING:
            SkipString();
            break;
        case Kind::NUMBER:
            // The value is dropped but still parsed in full, so a number out of range fails here
            // too.
            Number();
            break;
        case Kind::BOOLEAN:
            Boolean();
            break;
        case Kind::NUL:
            Null();
            break;
        case Kind::END:
            // Reached only when no container is open and no value is left; inside a container Peek
            // fails by itself.
            Fail(ENDS_TOO_SOON);
        }
        // The next value to pass over, or the end of the one this call began with.
        for (;;) {
            // True at once after a plain value, otherwise when the container opened first has been
            // closed.
            if (first_.size() == base) return;
            if (objects.back()) {
                // Takes the steps of NextKey without storing the key, and leaves the scanner
                // before the value for the outer loop.
                if (NextMember('}')) {
                    SkipBlanks();
                    if (PeekByte() != '"') Fail("expected a key");
                    SkipString();
                    Expect(':', "':'");
                    break;
                }
            } else if (NextElement()) {
                break;
            }
            // The closing bracket has already removed the entry in first_, so its partner goes
            // too, and the loop turns to the container around it. In {"a":[1]} the array ends
            // first, then the object, and then the size is back at base.
            objects.pop_back();
        }
    }
}

void JsonScanner::Finish() {
    // Blanks may follow the document. A container still open, or a byte that can begin no value,
    // already fails inside Peek.
    if (Peek() != Kind::END) Fail("text behind the end of the document");
}
