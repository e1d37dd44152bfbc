// The one-pass line scanner against the token parsers it stands in for, and a line stepped
// back over and kept in its buffer against one read again from the file.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/handle.h"
#include "file_handle.h"
#include "read/line_reader.h"
#include "read/line_scan.h"
#include "read/line_tests.h"

namespace {

using testing_support::FileHandle;

constexpr uint32_t READING_MODE_WORD = EDL_TCW_ALWAYS | EDL_TCW_SEPARATORS | EDL_TC_NDF;

struct ScanCase {
    const char* line;
    uint32_t flags;    // list flags; edlOpen sets EDL_LIST_NO_TC_SEPARATOR_MODE for most formats
    uint32_t modeWord; // the handle's
};

// Every token the scanner classes, values and counts is what the parsers that the readers
// called for each token make of it cut out of its line.
TEST(LineScan, TokensAgreeWithTheTokenParsers) {
    constexpr uint32_t FIXED = EDL_LIST_NO_TC_SEPARATOR_MODE;
    const ScanCase cases[] = {
        {"001  AX  V  C        01:00:00:00 01:00:05:00 01:00:00:00 01:00:05:00", FIXED,
         READING_MODE_WORD},
        // Numbers wrap at 32 bits; times of every shape, fields past their range, labels drop
        // frame skips; a separator first is no time.
        {"4294967297 99999999999 1:2 1;2;3;4;5 0110 :10 12a 01:00:00:30 00:01:00;00 99:99:99:99",
         FIXED, EDL_TCW_ALWAYS | EDL_TC_DF},
        {"007 01:00:00:00 01:00:00:00x 01:00:00:0 1:00:00:00 01:00:00:00:00 01::00:00", FIXED,
         EDL_TCW_ALWAYS | EDL_TC_PAL},
        // Separators that name a mode, where the list lets them (formats 1 and 2).
        {"001 01:00:00;00 01.00.00.00 01-00-00-00 01+00+00+00 01,00,00,00 01=00=00=00", 0,
         READING_MODE_WORD},
        {"001 01:00:00;00 01.00.00.00", EDL_LIST_NO_TC_SEPARATORS, READING_MODE_WORD},
        // Comment openers, and the clip lines that are none.
        {"* clip: 'a' 001 01:00:00:00 02:00:00:00", FIXED, READING_MODE_WORD},
        {";clip: ;x *clip: ' ** ;;clip: *;CLIP:x 'a;clip: ;", FIXED, READING_MODE_WORD},
        // Black tokens under the flag that refuses them; track tokens are none.
        {"001 BL V C 01:00:00:00 01:00:00:01", FIXED | EDL_LIST_REFUSE_BLACK, READING_MODE_WORD},
        {"001 BLV1 bl V1A1 blA2 01:00:00:00 01:00:00:01", FIXED | EDL_LIST_REFUSE_BLACK,
         READING_MODE_WORD},
        {"\t 12\t34  \t", FIXED, READING_MODE_WORD},
        {"", FIXED, READING_MODE_WORD},
    };
    auto handle = std::make_unique<EdlHandle>();
    std::vector<char> buffer(LINE_BUFFER_SIZE);
    handle->line = buffer.data();
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.line);
        handle->list.flags = c.flags;
        handle->modeWord = c.modeWord;
        ++handle->lineSerial; // another line in the buffer
        strcpy(handle->line, c.line);
        const TokenizedLine& tokens = TokensOfLine(handle.get());

        EXPECT_EQ(tokens.length, strlen(c.line));
        uint32_t numbers = 0, timecodes = 0, beforeComment = 0;
        bool comment = false;
        bool black = false;
        std::vector<std::string> pieces;
        for (const char* p = c.line; *p;) {
            p += strspn(p, " \t\r\n");
            const size_t length = strcspn(p, " \t\r\n");
            if (length) pieces.emplace_back(p, length);
            p += length;
        }
        ASSERT_EQ(tokens.count, pieces.size());
        for (size_t i = 0; i < pieces.size(); ++i) {
            const std::string& piece = pieces[i];
            const LineToken& token = tokens.tokens[i];
            SCOPED_TRACE(piece);
            EXPECT_EQ(std::string(c.line + token.begin, token.length), piece);
            uint32_t number = 0;
            const bool isNumber = ParseNumberToken(piece.c_str(), &number) != 0;
            uint32_t frames = 0;
            uint32_t mode = c.modeWord;
            bool labelExists = true;
            const bool isTimecode =
                ParseTimecodeToken(handle.get(), piece.c_str(), &frames, &mode, &labelExists) != 0;
            EXPECT_EQ(token.kind == TokenKind::Number, isNumber);
            EXPECT_EQ(token.kind == TokenKind::Timecode, isTimecode);
            EXPECT_EQ(isTimecode, IsTimecodeShaped(piece.data(), piece.data() + piece.size()));
            if (isNumber) {
                EXPECT_EQ(token.value, number);
            }
            if (isTimecode) {
                EXPECT_EQ(token.value, frames);
                EXPECT_EQ(token.labelExists, labelExists);
            }
            EXPECT_EQ(token.opensComment, IsCommentToken(piece.c_str()) != 0);
            comment = comment || token.opensComment;
            numbers += isNumber;
            timecodes += isTimecode;
            beforeComment += isTimecode && !comment;
            uint32_t video = 0, audio = 0;
            black = black ||
                    (!isNumber && !isTimecode && piece.size() >= 2 && (piece[0] | 0x20) == 'b' &&
                     (piece[1] | 0x20) == 'l' && !ParseTrackToken(piece.c_str(), &video, &audio));
        }
        EXPECT_EQ(tokens.numbers, numbers);
        EXPECT_EQ(tokens.timecodes, timecodes);
        EXPECT_EQ(tokens.timecodesBeforeComment, beforeComment);
        if (c.flags & EDL_LIST_REFUSE_BLACK) {
            EXPECT_EQ(tokens.black, black);
        }
        const bool eventLine = IsEventLine(handle.get(), c.line) != 0;
        EXPECT_EQ(eventLine, (numbers >= 1 && timecodes >= 2 && c.line[0] != ';' &&
                              (!c.line[0] || c.line[1] != ';') &&
                              !(black && (c.flags & EDL_LIST_REFUSE_BLACK))));
        EXPECT_EQ(IsEventLineInBuffer(handle.get()), eventLine);
    }
}

// A line that begins with no number is scanned whole only when three of its tokens begin with a
// digit; its tokens and gaps, long ones among them, fall on every place of the blocks that it
// is looked at in.
TEST(LineScan, DigitTokensBehindGapsOfEveryLength) {
    auto handle = std::make_unique<EdlHandle>();
    std::vector<char> buffer(LINE_BUFFER_SIZE);
    handle->line = buffer.data();
    handle->list.flags = EDL_LIST_NO_TC_SEPARATOR_MODE;
    handle->modeWord = READING_MODE_WORD;
    const std::string gaps[] = {" ", "\t", " \t\r ", std::string(17, ' '), std::string(33, '\t')};
    for (size_t lead = 0; lead < 40; ++lead) {
        for (const std::string& gap : gaps) {
            for (const bool third : {false, true}) {
                // "x1" and "a:1" begin with no digit; "7" and the times do.
                std::string line =
                    std::string(lead, ' ') + "x1" + gap + "7" + gap + "a:1" + gap + "01:00:00:00";
                if (third) line += gap + "01:00:00:05";
                SCOPED_TRACE(line);
                ++handle->lineSerial;
                strcpy(handle->line, line.c_str());
                EXPECT_EQ(MayBeEventLine(line.c_str()), third);
                EXPECT_EQ(IsEventLineInBuffer(handle.get()), third);
                const TokenizedLine& tokens = TokensOfLine(handle.get());
                ASSERT_EQ(tokens.count, third ? 5u : 4u);
                EXPECT_EQ(tokens.length, line.size());
                const size_t last = line.rfind(gap) + gap.size();
                EXPECT_EQ(tokens.tokens[tokens.count - 1].begin, last);
                EXPECT_EQ(tokens.tokens[tokens.count - 1].kind, TokenKind::Timecode);
                EXPECT_EQ(tokens.tokens[tokens.count - 1].value, third ? 108005u : 108000u);
                EXPECT_EQ(tokens.numbers, 1u);
                EXPECT_EQ(tokens.timecodes, third ? 2u : 1u);
            }
        }
    }
}

// A line, as the reader last gave it.
struct Read {
    std::string text;
    int64_t start, end, position;
    uint64_t number;
    bool atEnd; // what the readers ask before they read on
    bool operator==(const Read&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Read& r) {
    return out << '"' << r.text << "\" [" << r.start << ", " << r.end << ") line " << r.number
               << " next " << r.position << (r.atEnd ? " at the end" : "");
}

// Every line, each stepped back over and read again once, the one way or the other.
std::vector<Read> ReadTwice(const std::string& bytes, bool kept) {
    FileHandle file(bytes);
    EdlHandle* handle = file.get();
    std::vector<Read> reads;
    const auto take = [&] {
        if (!ReadNextLine(handle, handle->line, LINE_READ_SIZE)) return false;
        reads.push_back({handle->line, handle->lineStart, handle->lineEnd, ReadPosition(handle),
                         handle->lineNumber, AtEnd(handle)});
        return true;
    };
    while (take()) {
        EXPECT_EQ(kept ? UnreadKeptLine(handle, handle->line) : UnreadLine(handle), 1);
        if (!take()) break;
    }
    return reads;
}

TEST(UnreadKeptLine, ReadsAgainAsTheFileDoes) {
    // A line across the edge of the reader's block is read from the file again.
    std::string acrossBlock(READ_BLOCK_SIZE - 10, 'x');
    acrossBlock += "\r\n001 across the edge\r\nlast";
    const std::string cases[] = {
        "001 a\r\n002 b\r\n",
        "a\n\n\nb\n\n",
        "a\r\rb\r\r\n\r\nc",
        "\xEF\xBB\xBF"
        "first\nsecond",
        "\r\n\r\nlast without its line end",
        acrossBlock,
        std::string("a\0b\nc", 5),
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.substr(0, 40));
        const std::vector<Read> kept = ReadTwice(bytes, true);
        EXPECT_EQ(kept, ReadTwice(bytes, false));
        EXPECT_FALSE(kept.empty());
    }
}

} // namespace
