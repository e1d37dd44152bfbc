// The line reader: line ends, cut long lines, offsets and stepping back, stream errors.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/handle.h"
#include "failing_stream.h"
#include "read/line_reader.h"
#include "support.h"

namespace {

using testing_support::TempPath;
using testing_support::WriteFile;

struct Line {
    std::string text;
    int64_t start;
    int64_t end;
    bool operator==(const Line&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Line& line) {
    return out << '"' << line.text << "\" [" << line.start << ", " << line.end << ")";
}

// A reading handle on a file of the given bytes (or on a stream), without format detection.
class FileOfBytes {
  public:
    explicit FileOfBytes(const std::string& bytes)
        : FileOfBytes(fopen(NewFile(bytes).c_str(), "rb")) {}
    explicit FileOfBytes(FILE* stream) {
        handle.stream = stream;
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

  private:
    static std::string NewFile(const std::string& bytes) {
        static int counter = 0;
        return WriteFile(TempPath("lines" + std::to_string(counter++)), bytes);
    }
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

// A line of more than 4195 characters is cut: the rest of it up to its line end is passed over,
// also where it runs on past the reader's block, and the next line is the one behind it. Read
// again after a step back, it is the same line with the same offsets.
TEST(ReadNextLine, OverlongLineIsCutNeverSplit) {
    const struct {
        const char* name;
        size_t length;
        std::string lineEnd; // empty: the line ends the file
    } cases[] = {
        {"one character over, LF", 4196, "\n"},
        {"twice the limit, CR LF", 8400, "\r\n"},
        {"CR", 5000, "\r"},
        {"fills the block", READ_BLOCK_SIZE, "\r\n"},
        {"three blocks and more", 3 * READ_BLOCK_SIZE + 17, "\n"},
        {"last line of the file", 100000, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Behind the cut, text that a piece read as a line of its own would show.
        std::string text(4195, 'x');
        while (text.size() < c.length) text += "\t777 FORGED V C 01:00:00:00 01:00:10:00 ";
        text.resize(c.length);
        const std::string cut(4195, 'x');
        const auto length = static_cast<int64_t>(c.length);
        FileOfBytes file(text + c.lineEnd + (c.lineEnd.empty() ? "" : "next" + c.lineEnd));

        Line line;
        ASSERT_TRUE(file.Next(&line));
        const Line expected{cut, 0, c.lineEnd.empty() ? length : length + 1};
        EXPECT_EQ(line, expected);
        ASSERT_EQ(UnreadLine(&file.handle), 1);
        ASSERT_TRUE(file.Next(&line));
        EXPECT_EQ(line, expected);

        if (c.lineEnd.empty()) {
            EXPECT_FALSE(file.Next(&line));
            continue;
        }
        const auto next = length + static_cast<int64_t>(c.lineEnd.size());
        ASSERT_TRUE(file.Next(&line));
        EXPECT_EQ(line, (Line{"next", next, next + 5}));
        EXPECT_FALSE(file.Next(&line));
    }
}

TEST(ReadNextLine, LineOfExactly4195Characters) {
    const std::string full(4195, 'z');
    const std::string oneShort(4194, 'z');
    // A line that fills the buffer ends at its line end like any other: a CR LF behind it is
    // one line end, not an empty line of its own.
    EXPECT_EQ(FileOfBytes(full + "\r\nnext\r\n").AllTexts(),
              (std::vector<std::string>{full, "next"}));
    EXPECT_EQ(FileOfBytes(full + "\nnext\n").AllTexts(), (std::vector<std::string>{full, "next"}));
    EXPECT_EQ(FileOfBytes(oneShort + "\r\nnext\r\n").AllTexts(),
              (std::vector<std::string>{oneShort, "next"}));
    EXPECT_EQ(FileOfBytes(full).AllTexts(), (std::vector<std::string>{full}));
}

// Lines around 2 GiB and 4 GiB of a sparse file, reached by a step back to just before the mark:
// their offsets are exact, a step back finds them again, and reading goes on to the end.
TEST(ReadNextLine, OffsetsPastTwoAndFourGiB) {
    const std::string lines = "0123456789\r\npast the mark\r\nlast";
    for (const int64_t mark : {int64_t{1} << 31, int64_t{1} << 32}) {
        SCOPED_TRACE(mark);
        const int64_t base = mark - 12;
        const std::string path = TempPath("sparse" + std::to_string(mark));
        std::error_code error;
        std::filesystem::resize_file(WriteFile(path, ""), static_cast<uintmax_t>(base), error);
#if defined(_WIN32)
        // Wine grows a file as its host does, sparse; the size is all that can be asked here.
        const bool sparse = true;
#else
        struct stat info {};
        const bool sparse = stat(path.c_str(), &info) == 0 && info.st_blocks * 512 < base;
#endif
        if (error || !sparse) {
            std::filesystem::remove(path, error);
            GTEST_SKIP() << "no sparse files in " << path;
        }
        {
            std::ofstream out(path, std::ios::binary | std::ios::app);
            out << lines;
        }
        FileOfBytes file(fopen(path.c_str(), "rb"));
        ASSERT_NE(file.handle.stream, nullptr);
        file.handle.lineStart = base;
        ASSERT_EQ(UnreadLine(&file.handle), 1);
        const std::vector<Line> expected = {{"0123456789", base, mark - 1},
                                            {"past the mark", mark, mark + 14},
                                            {"last", mark + 15, mark + 19}};
        Line line;
        for (const Line& want : expected) {
            ASSERT_TRUE(file.Next(&line));
            EXPECT_EQ(line, want);
        }
        EXPECT_FALSE(file.Next(&line));
        ASSERT_EQ(UnreadLine(&file.handle), 1);
        EXPECT_EQ(ReadPosition(&file.handle), mark + 15);
        ASSERT_TRUE(file.Next(&line));
        EXPECT_EQ(line, expected.back());
        fclose(file.handle.stream);
        file.handle.stream = nullptr;
        std::filesystem::remove(path);
    }
}

#if PELLAGO_HAVE_FAILING_STREAM
// The lines before a read error come; then no line, and the handle says the stream failed, not
// that the file ended, also after stepping back.
TEST(ReadNextLine, StreamErrorIsNoEndOfFile) {
    const std::string bytes = "a\r\nb\r\nbroken off";
    FileOfBytes file(testing_support::OpenFailingStream(bytes, 0, bytes.size()));
    ASSERT_NE(file.handle.stream, nullptr);
    EXPECT_EQ(file.AllTexts(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(ReadFailed(&file.handle));
    EXPECT_TRUE(AtEnd(&file.handle));
    EXPECT_EQ(EndOfLines(&file.handle, EDL_ERR_NO_MORE_LINES), EDL_ERR_READ_FAILED);
    ASSERT_EQ(Rewind(&file.handle), 1);
    EXPECT_EQ(file.AllTexts(), std::vector<std::string>{});

    FileOfBytes whole("a\r\nb\r\nends here");
    EXPECT_EQ(whole.AllTexts(), (std::vector<std::string>{"a", "b", "ends here"}));
    EXPECT_FALSE(ReadFailed(&whole.handle));
    EXPECT_TRUE(AtEnd(&whole.handle));
    EXPECT_EQ(EndOfLines(&whole.handle, EDL_ERR_NO_MORE_LINES), EDL_ERR_NO_MORE_LINES);
}
#endif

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
            EXPECT_EQ(ReadPosition(&file.handle), first.start);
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
