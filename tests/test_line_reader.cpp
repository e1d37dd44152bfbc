// The line reader: line ends, pieces of long lines, offsets and stepping back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/handle.h"
#include "read/line_reader.h"
#include "support.h"

namespace {

using testing_support::TempPath;
using testing_support::WriteFile;

struct Line {
    std::string text;
    int32_t start;
    int32_t end;
    bool operator==(const Line&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Line& line) {
    return out << '"' << line.text << "\" [" << line.start << ", " << line.end << ")";
}

// A reading handle on a file of the given bytes, without format detection.
class FileOfBytes {
  public:
    explicit FileOfBytes(const std::string& bytes) {
        static int counter = 0;
        const std::string path = WriteFile(TempPath("lines" + std::to_string(counter++)), bytes);
        handle.stream = fopen(path.c_str(), "rb");
        handle.line = buffer;
    }
    ~FileOfBytes() {
        if (handle.stream) fclose(handle.stream);
    }
    FileOfBytes(const FileOfBytes&) = delete;
    FileOfBytes& operator=(const FileOfBytes&) = delete;

    bool Next(Line* line) {
        if (!ReadNextLine(&handle, buffer, LINE_READ_SIZE)) return false;
        *line = {buffer, handle.lineStart, handle.lineEnd};
        return true;
    }
    std::vector<std::string> AllTexts() {
        std::vector<std::string> texts;
        for (Line line; Next(&line);) texts.push_back(line.text);
        return texts;
    }

    EdlHandle handle{};
    char buffer[LINE_BUFFER_SIZE];
};

struct LineEndCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

TEST(ReadNextLine, LineEndStyles) {
    const LineEndCase cases[] = {
        {"CR LF", "001 a\r\n002 b\r\n", {"001 a", "002 b"}},
        {"CR LF, one empty line", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"CR LF, two empty lines", "a\r\n\r\n\r\nb\r\n", {"a", "", "", "b"}},
        {"CR LF, empty first line", "\r\na\r\n", {"", "a"}},
        {"LF", "a\nb\n", {"a", "b"}},
        {"LF, one empty line is skipped", "a\n\nb\n", {"a", "b"}},
        {"LF, two empty lines give one", "a\n\n\nb\n", {"a", "", "b"}},
        {"LF, empty first line is skipped", "\na\n", {"a"}},
        {"CR", "a\rb\r", {"a", "b"}},
        {"CR, one empty line is skipped", "a\r\rb\r", {"a", "b"}},
        {"CR, two empty lines give one", "a\r\r\rb\r", {"a", "", "b"}},
        {"last line without line end, CR LF", "a\r\nb", {"a", "b"}},
        {"last line without line end, LF", "a\nb", {"a", "b"}},
        {"single line without line end", "abc", {"abc"}},
        {"blanks are kept", "  x  \r\n", {"  x  "}},
        {"empty file", "", {}},
        {"only a line feed", "\n", {}},
        {"only CR LF", "\r\n", {""}},
    };
    for (const LineEndCase& c : cases) {
        SCOPED_TRACE(c.name);
        FileOfBytes file(c.bytes);
        ASSERT_NE(file.handle.stream, nullptr);
        EXPECT_EQ(file.AllTexts(), c.lines);
    }
}

TEST(ReadNextLine, RunOfEmptyLinesInLfFileYieldsHalfAsMany) {
    for (size_t empty = 0; empty <= 7; ++empty) {
        SCOPED_TRACE(empty);
        FileOfBytes file("first\n" + std::string(empty, '\n') + "last\n");
        std::vector<std::string> expected{"first"};
        expected.insert(expected.end(), empty / 2, "");
        expected.push_back("last");
        EXPECT_EQ(file.AllTexts(), expected);
    }
}

TEST(ReadNextLine, OffsetsAreWhereEachLineBeginsAndEnds) {
    FileOfBytes crlf("a\r\nbb\r\n\r\nccc");
    // Each start lies behind the line feed that the call skipped.
    const std::vector<Line> crlfLines = {{"a", 0, 2}, {"bb", 3, 6}, {"", 7, 8}, {"ccc", 9, 12}};
    for (const Line& expected : crlfLines) {
        Line line;
        ASSERT_TRUE(crlf.Next(&line));
        EXPECT_EQ(line, expected);
    }
    Line line;
    EXPECT_FALSE(crlf.Next(&line));
    EXPECT_FALSE(crlf.Next(&line)); // stays at the end

    FileOfBytes lf("a\n\nbb\n");
    ASSERT_TRUE(lf.Next(&line));
    EXPECT_EQ(line, (Line{"a", 0, 2}));
    ASSERT_TRUE(lf.Next(&line));
    EXPECT_EQ(line, (Line{"bb", 3, 6}));
}

TEST(ReadNextLine, LongLinesComeInPiecesOf4195) {
    const std::string first(4195, 'x');
    const std::string second(4195, 'y');
    FileOfBytes file(first + second + "0123456789\r\nnext\r\n");
    const std::vector<Line> expected = {
        {first, 0, 4195}, {second, 4195, 8390}, {"0123456789", 8390, 8401}, {"next", 8402, 8407}};
    for (const Line& piece : expected) {
        Line line;
        ASSERT_TRUE(file.Next(&line));
        EXPECT_EQ(line, piece);
    }
}

TEST(ReadNextLine, LineOfExactly4195Characters) {
    const std::string full(4195, 'z');
    const std::string oneShort(4194, 'z');
    // The piece ends before the CR; the CR is then read as a line end of its own and its LF is
    // skipped, so an empty line follows. A lone LF behind the piece is simply skipped.
    EXPECT_EQ(FileOfBytes(full + "\r\nnext\r\n").AllTexts(),
              (std::vector<std::string>{full, "", "next"}));
    EXPECT_EQ(FileOfBytes(full + "\nnext\n").AllTexts(), (std::vector<std::string>{full, "next"}));
    EXPECT_EQ(FileOfBytes(oneShort + "\r\nnext\r\n").AllTexts(),
              (std::vector<std::string>{oneShort, "next"}));
    EXPECT_EQ(FileOfBytes(full).AllTexts(), (std::vector<std::string>{full}));
}

TEST(UnreadLine, RereadGivesTheSameLineAndOffsets) {
    const char* files[] = {"a\r\nbb\r\n\r\nccc", "a\n\nbb\n\n\nc", "a\rbb\r\rc\r"};
    for (const char* bytes : files) {
        SCOPED_TRACE(bytes);
        FileOfBytes file(bytes);
        Line first;
        while (file.Next(&first)) {
            // An empty line that came back was the second line feed of its call; read again,
            // it is the first one and skipped, so only lines with text are stepped back here.
            if (first.text.empty()) continue;
            ASSERT_EQ(UnreadLine(&file.handle), 1);
            EXPECT_EQ(file.handle.lineEnd, first.start);
            EXPECT_EQ(ftell(file.handle.stream), first.start);
            Line again;
            ASSERT_TRUE(file.Next(&again));
            EXPECT_EQ(again, first);
        }
    }
}

TEST(UnreadLine, LastLineWithoutLineEndCanBeReadAgain) {
    FileOfBytes file("a\r\nlast");
    Line line;
    ASSERT_TRUE(file.Next(&line));
    ASSERT_TRUE(file.Next(&line));
    ASSERT_FALSE(file.Next(&line)); // end-of-file indicator set
    ASSERT_EQ(UnreadLine(&file.handle), 1);
    ASSERT_TRUE(file.Next(&line));
    EXPECT_EQ(line, (Line{"last", 3, 7}));
    EXPECT_FALSE(file.Next(&line));
}

TEST(UnreadLine, FailedSeekIsReported) {
    FileOfBytes file("a\n");
    file.handle.lineStart = -1;
    file.handle.lineEnd = 5;
    EXPECT_EQ(UnreadLine(&file.handle), 0);
    EXPECT_EQ(file.handle.lineEnd, 5);
    EXPECT_EQ(UnreadLine(nullptr), 0);
}

TEST(ReadNextLine, RefusesMissingHandleOrStream) {
    char buffer[8];
    EXPECT_EQ(ReadNextLine(nullptr, buffer, 8), 0);
    EdlHandle noStream{};
    EXPECT_EQ(ReadNextLine(&noStream, buffer, 8), 0);
}

TEST(ReadLineChars, BoundsAndLineEnds) {
    FileOfBytes file("abcdef\r\ng");
    FILE* stream = file.handle.stream;
    char buffer[16] = "unchanged";

    EXPECT_EQ(ReadLineChars(buffer, 0, stream), nullptr);
    EXPECT_EQ(ReadLineChars(buffer, -5, stream), nullptr);
    EXPECT_STREQ(buffer, "unchanged");
    EXPECT_EQ(ftell(stream), 0);

    EXPECT_EQ(ReadLineChars(buffer, 1, stream), buffer); // only the terminating zero
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(ftell(stream), 0);

    EXPECT_EQ(ReadLineChars(buffer, 3, stream), buffer); // at most size - 1 characters
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(ReadLineChars(buffer, 16, stream), buffer);
    EXPECT_STREQ(buffer, "cdef\n"); // the CR is stored as LF and ends the line
    EXPECT_EQ(ReadLineChars(buffer, 16, stream), buffer);
    EXPECT_STREQ(buffer, "\n"); // the LF of the pair is the next read
    EXPECT_EQ(ReadLineChars(buffer, 16, stream), buffer);
    EXPECT_STREQ(buffer, "g"); // end of file after a character
    EXPECT_EQ(ReadLineChars(buffer, 16, stream), nullptr);
}

} // namespace

// Every reader sees the first line without the byte-order mark, also after stepping back to it.
TEST(ReadNextLine, ByteOrderMarkIsNoPartOfTheFirstLine) {
    FileOfBytes file("\xEF\xBB\xBF*DS type=header\r\n\xEF\xBB\xBFsecond\r\n");
    Line line;
    ASSERT_TRUE(file.Next(&line));
    EXPECT_EQ(line, (Line{"*DS type=header", 3, 19}));
    ASSERT_EQ(UnreadLine(&file.handle), 1);
    ASSERT_TRUE(file.Next(&line));
    EXPECT_EQ(line, (Line{"*DS type=header", 3, 19}));
    // Only the file's first line carries a mark.
    ASSERT_TRUE(file.Next(&line));
    EXPECT_EQ(line.text, "\xEF\xBB\xBFsecond");
}
