// Files no editing system writes, as they arrive all the same: NUL bytes, endless lines, a whole
// list on one line, line ends only, noise, and headers of enormous size. Each opens or fails as
// the rules say, reading ends with an end code, and no text leaves its capacity.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../fuzz/event_buffers.h"
#include "pellago/pellago.h"
#include "support.h"

using testing_support::TempPath;
using testing_support::WriteFile;

namespace {

using ReadFunction = uint32_t (*)(EdlHandle*, EdlLineStruct*);

std::string EventLine(int number, const char* reel, const char* in, const char* out) {
    char line[160];
    snprintf(line, sizeof line, "%03d  %-8s V     C        %s %s %s %s", number, reel, in, out, in,
             out);
    return line;
}

// The first events of a read and its last one in full, and how it ended.
struct Outcome {
    static constexpr size_t KEPT = 64;
    bool opened = false;
    EdlListStruct list{};
    std::vector<EventBuffers> events; // the first KEPT
    EventBuffers last;
    size_t count = 0;
    uint32_t end = EDL_OK;
};

EdlListStruct NewList(uint32_t tcMode = EDL_TC_NDF) {
    EdlListStruct list{};
    edlInitEdlListStruct(&list);
    list.tcMode = tcMode;
    return list;
}

Outcome ReadAll(const std::string& path, ReadFunction read = edlReadLine,
                EdlListStruct list = NewList()) {
    Outcome outcome;
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
    outcome.list = list;
    EXPECT_TRUE(ListTextsTerminated(list));
    if (!handle) return outcome;
    outcome.opened = true;
    // Every event takes at least one line of at least one byte.
    const size_t mostEvents = std::filesystem::file_size(path) + 2;
    EventBuffers buffers;
    while ((outcome.end = read(handle, &buffers.event)) == EDL_OK) {
        EXPECT_TRUE(EventTextsTerminated(buffers.event)) << "event " << outcome.count;
        if (outcome.count < Outcome::KEPT) outcome.events.emplace_back().CopyFrom(buffers.event);
        outcome.last.CopyFrom(buffers.event);
        if (++outcome.count > mostEvents) {
            ADD_FAILURE() << "reading does not move on";
            break;
        }
    }
    EXPECT_TRUE(IsEndOfReading(outcome.end)) << outcome.end;
    EXPECT_EQ(edlClose(handle), EDL_OK);
    return outcome;
}

// 01:00:00:00 and the ten-second steps of the lists below, non-drop.
constexpr uint32_t HOUR = 108000;
constexpr uint32_t TEN_SECONDS = 300;

TEST(HostileFiles, NulBytesInsideLinesHideOnlyTheirRest) {
    using namespace std::string_literals;
    const std::string text =
        "TITLE: nul\0hidden title\r\n"s
        "FCM: NON-DROP FRAME\r\n" +
        EventLine(1, "AX", "01:00:00:00", "01:00:10:00") + "\0 02:00:00:00 BL\r\n"s +
        "* kept\0 hidden comment\r\n"s + EventLine(2, "BX", "01:00:10:00", "01:00:20:00") + "\r\n" +
        "\0\0\0\0\r\n"s + EventLine(3, "CX", "01:00:20:00", "01:00:30:00") + "\r\n";
    const Outcome outcome = ReadAll(WriteFile(TempPath("nul-bytes.edl"), text));
    ASSERT_TRUE(outcome.opened);
    EXPECT_STREQ(outcome.list.title, "nul");
    ASSERT_EQ(outcome.count, 3u);
    const char* reels[] = {"AX", "BX", "CX"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const EdlLineStruct& event = outcome.events[i].event;
        EXPECT_STREQ(event.reelName, reels[i]);
        EXPECT_EQ(event.srcIn, HOUR + i * TEN_SECONDS);
        EXPECT_EQ(event.srcOut, HOUR + (i + 1) * TEN_SECONDS);
    }
    EXPECT_STREQ(outcome.events[0].event.comment, "kept");
}

constexpr size_t LONG_LINE = 100000;

TEST(HostileFiles, LongCommentLineBetweenEvents) {
    const std::string text = EventLine(1, "AX", "01:00:00:00", "01:00:10:00") + "\r\n* " +
                             std::string(LONG_LINE, 'x') + "\r\n" +
                             EventLine(2, "BX", "01:00:10:00", "01:00:20:00") + "\r\n";
    const Outcome outcome = ReadAll(WriteFile(TempPath("long_comment.edl"), text));
    ASSERT_TRUE(outcome.opened);
    ASSERT_EQ(outcome.count, 2u);
    // The comment is full: the first piece of the line fills it.
    EXPECT_GT(strlen(outcome.events[0].event.comment), EDL_COMMENT_SIZE - 8u);
    EXPECT_EQ(outcome.events[0].event.comment[0], 'x');
    EXPECT_STREQ(outcome.events[1].event.reelName, "BX");
    EXPECT_EQ(outcome.events[1].event.srcIn, HOUR + TEN_SECONDS);
}

// The blanks fill the 4195 characters that a line keeps: the event behind them is cut off with
// the rest of its line. Alone, the line is no list; between two events, it adds none.
TEST(HostileFiles, EventBehindLongRunOfBlanks) {
    const std::string hidden =
        std::string(LONG_LINE, ' ') + EventLine(1, "AX", "01:00:00:00", "01:00:10:00") + "\r\n";
    EXPECT_FALSE(ReadAll(WriteFile(TempPath("long_blanks.edl"), hidden)).opened);

    const std::string text = EventLine(1, "BX", "01:00:00:00", "01:00:10:00") + "\r\n" + hidden +
                             EventLine(2, "CX", "01:00:10:00", "01:00:20:00") + "\r\n";
    const Outcome outcome = ReadAll(WriteFile(TempPath("long_blanks_inside.edl"), text));
    ASSERT_TRUE(outcome.opened);
    ASSERT_EQ(outcome.count, 2u);
    EXPECT_STREQ(outcome.events[0].event.reelName, "BX");
    EXPECT_STREQ(outcome.events[1].event.reelName, "CX");
    EXPECT_EQ(outcome.last.event.srcIn, HOUR + TEN_SECONDS);
}

// A line longer than the line buffer is one line, cut: text behind the cut that looks like an
// event line, a data row or a comma-separated row makes no event of its own.
TEST(HostileFiles, OverlongLinesForgeNoEvents) {
    const std::string padding(4200, 'p');
    // The forged event line begins where a line of 4195 characters ends.
    const std::string forgedComment =
        "* " + std::string(4193, 'p') + EventLine(777, "FORGED", "02:00:00:00", "02:00:10:00");
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> reels;
    } cases[] = {
        {"comment.edl",
         EventLine(1, "AX", "01:00:00:00", "01:00:10:00") + "\r\n" + forgedComment + "\r\n" +
             EventLine(2, "BX", "01:00:10:00", "01:00:20:00") + "\r\n",
         {"AX", "BX"}},
        {"rows.ale",
         "Heading\r\nFIELD_DELIM\tTABS\r\nFPS\t30\r\n\r\nColumn\r\n"
         "Name\tStart\tEnd\tReelName\tComments\r\n\r\nData\r\n"
         "clip1\t01:00:00:00\t01:00:10:00\tAX\t" +
             padding + "\tforged\t02:00:00:00\t02:00:10:00\tFORGED\r\n" +
             "clip2\t01:00:10:00\t01:00:20:00\tBX\tshort\r\n",
         {"AX", "BX"}},
        {"rows.csv",
         "Storyboard EVS XFile3\r\n2\r\n3\r\n4\r\n5\r\n6\r\n"
         "Clip ID,Clip Name,TC In,TC Out,Reel Name,Description\r\n"
         "1,clip1,01:00:00:00,01:00:10:00,AX," +
             padding + ",9,forged,02:00:00:00,02:00:10:00,FORGED\r\n" +
             "2,clip2,01:00:10:00,01:00:20:00,BX,short\r\n",
         {"AX", "BX"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = ReadAll(WriteFile(TempPath(c.name), c.text));
        ASSERT_TRUE(outcome.opened);
        std::vector<std::string> reels;
        for (const EventBuffers& event : outcome.events) reels.push_back(event.event.reelName);
        EXPECT_EQ(reels, c.reels);
    }
}

TEST(HostileFiles, LongTitleLineIsCut) {
    const std::string text = "TITLE: " + std::string(LONG_LINE, 'T') + "\r\n" +
                             EventLine(1, "AX", "01:00:00:00", "01:00:10:00") + "\r\n";
    const Outcome outcome = ReadAll(WriteFile(TempPath("long_title.edl"), text));
    ASSERT_TRUE(outcome.opened);
    EXPECT_EQ(strlen(outcome.list.title), 285u);
    ASSERT_GE(outcome.count, 1u);
    EXPECT_STREQ(outcome.last.event.reelName, "AX");
}

// Pieces of digits are numbers only, never an event line: there is nothing to read.
TEST(HostileFiles, LongLineOfDigitsIsNoList) {
    const Outcome outcome =
        ReadAll(WriteFile(TempPath("digits.edl"), std::string(LONG_LINE, '7') + "\r\n"));
    EXPECT_FALSE(outcome.opened);
}

// The reader keeps at most 4195 characters of a line, so of one line of 10,000 events only the
// first characters are read; no text runs past its capacity, and the event behind the line is
// intact.
TEST(HostileFiles, TenThousandEventsOnOneLine) {
    std::string text;
    for (int i = 0; i < 10000; ++i)
        text += EventLine(i % 1000, "AX", "01:00:00:00", "01:00:10:00") + " ";
    const size_t pieces = text.size() / 4195 + 1;
    text += "\r\n" + EventLine(2, "LAST", "01:00:10:00", "01:00:20:00") + "\r\n";
    const Outcome outcome = ReadAll(WriteFile(TempPath("one_line.edl"), text));
    ASSERT_TRUE(outcome.opened);
    EXPECT_GE(outcome.count, 2u);
    EXPECT_LE(outcome.count, pieces + 1);
    EXPECT_STREQ(outcome.last.event.reelName, "LAST");
    EXPECT_EQ(outcome.last.event.srcIn, HOUR + TEN_SECONDS);
}

TEST(HostileFiles, OnlyCarriageReturns) {
    const std::string text(LONG_LINE, '\r');
    EXPECT_FALSE(ReadAll(WriteFile(TempPath("crs.edl"), text)).opened);
    // A comma-separated name opens whatever the file holds; there is no data line in it.
    const std::string csv = WriteFile(TempPath("crs.csv"), text);
    for (ReadFunction read : {edlReadLine, edlReadColumnLine}) {
        const Outcome outcome = ReadAll(csv, read);
        EXPECT_TRUE(outcome.opened);
        EXPECT_EQ(outcome.list.format, EDL_FORMAT_CSV);
    }
}

// Random bytes, and random lines of the formats' own tokens among random bytes (which open and
// reach the event readers more often), under both names, read by each reader, the
// inline-buffer one included.
std::string Noise(unsigned seed, bool fromTokens) {
    static const char* const TOKENS[] = {"001",
                                         "AX",
                                         "V",
                                         "A1A2",
                                         "C",
                                         "D 030",
                                         "W001",
                                         "K",
                                         "01:00:00:00",
                                         "00:00:10;00",
                                         "TITLE:",
                                         "FCM: DROP FRAME",
                                         "* Clip: '",
                                         "*DS type=source",
                                         "Heading",
                                         "Column",
                                         "Data",
                                         "* FROM CLIP NAME:",
                                         "FINAL CUT PRO REEL:",
                                         ";",
                                         "*",
                                         "'",
                                         "\"",
                                         ",",
                                         "\t",
                                         " ",
                                         "\r\n",
                                         "\r"};
    std::mt19937 random(seed);
    std::string noise;
    while (noise.size() < (1u << 18)) {
        if (fromTokens && random() % 4 != 0) {
            noise += TOKENS[random() % (sizeof TOKENS / sizeof *TOKENS)];
            noise += ' ';
        } else {
            noise += static_cast<char>(random());
        }
        // Now and then a line end, so that lines of many lengths come.
        if (random() % 64 == 0) noise += '\n';
    }
    return noise;
}

TEST(HostileFiles, Noise) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        for (bool fromTokens : {false, true}) {
            const std::string noise = Noise(seed, fromTokens);
            for (const char* name : {"noise.edl", "noise.csv"}) {
                SCOPED_TRACE(std::to_string(seed) + (fromTokens ? " tokens " : " bytes ") + name);
                const std::string path = WriteFile(TempPath(name), noise);
                for (ReadFunction read : {edlReadLine, edlReadColumnLine}) ReadAll(path, read);

                EdlListStruct list = NewList();
                EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
                if (!handle) continue;
                auto record = std::make_unique<EdlLineStructVB>();
                size_t count = 0;
                uint32_t result;
                while ((result = edlReadLineVB(handle, record.get())) == EDL_OK &&
                       count++ < noise.size())
                    ASSERT_TRUE(InlineTextsTerminated(*record));
                EXPECT_TRUE(IsEndOfReading(result)) << result;
                EXPECT_EQ(edlClose(handle), EDL_OK);
            }
        }
    }
}

std::string SourceName(int i) {
    char name[8];
    snprintf(name, sizeof name, "S%05d", i);
    return name;
}

// Every source line becomes an entry; events find theirs among 100,000, and closing frees all.
TEST(HostileFiles, DsListWithHundredThousandSources) {
    constexpr int SOURCES = 100000;
    std::string text = "TITLE: sources\r\n*DS type=header frame-rate=30 fcm=non-drop-frame\r\n";
    const int looked[] = {0, SOURCES / 2, SOURCES - 1};
    for (int i = 0; i < 3; ++i)
        text +=
            EventLine(i + 1, SourceName(looked[i]).c_str(), "01:00:00:00", "01:00:10:00") + "\r\n";
    for (int i = 0; i < SOURCES; ++i) {
        const std::string name = SourceName(i);
        text += "*DS type=source " + name + "=C:\\clips\\" + name + ".mov\r\n";
    }
    const Outcome outcome = ReadAll(WriteFile(TempPath("sources.edl"), text));
    ASSERT_TRUE(outcome.opened);
    EXPECT_EQ(outcome.list.format, EDL_FORMAT_DS);
    ASSERT_EQ(outcome.count, 3u);
    for (int i = 0; i < 3; ++i) {
        const std::string path = "C:\\clips\\" + SourceName(looked[i]) + ".mov";
        SCOPED_TRACE(path);
        EXPECT_EQ(std::string(outcome.events[i].event.clipName), path);
        EXPECT_EQ(std::string(outcome.events[i].event.comment), "FileName: " + path);
    }
}

// A title row of 10,000 columns and data lines to match: the titles are cut to their
// capacity, and each data line, cut, fills the first columns.
TEST(HostileFiles, HeadingBlockWithTenThousandTitles) {
    constexpr int COLUMNS = 10000;
    std::string titles = "Name\tStart\tEnd";
    for (int i = 3; i < COLUMNS; ++i) titles += "\tT" + std::to_string(i);
    std::string text = "Heading\r\nFIELD_DELIM\tTABS\r\nVIDEO_FORMAT\tNTSC\r\nFPS\t30\r\n\r\n"
                       "Column\r\n" +
                       titles + "\r\n\r\nData\r\n";
    for (int row = 1; row <= 3; ++row) {
        text += "clip" + std::to_string(row) + "\t01:00:00:00\t01:00:10:00";
        for (int i = 3; i < COLUMNS; ++i) text += "\tf" + std::to_string(i);
        text += "\r\n";
    }
    const std::string path = WriteFile(TempPath("wide.ale"), text);
    const Outcome outcome = ReadAll(path, edlReadColumnLine);
    ASSERT_TRUE(outcome.opened);
    EXPECT_EQ(outcome.list.format, EDL_FORMAT_HEADING_LOG);
    EXPECT_TRUE(outcome.list.flags & EDL_LIST_COLUMN_TITLES);
    EXPECT_EQ(strlen(outcome.list.columnTitles), EDL_COLUMN_TITLES_SIZE - 1u);
    EXPECT_EQ(strncmp(outcome.list.columnTitles, "Name\tStart\tEnd\t", 15), 0);
    ASSERT_GE(outcome.count, 3u);
    const EdlLineStruct& first = outcome.events[0].event;
    EXPECT_STREQ(first.name, "clip1");
    EXPECT_EQ(first.srcIn, HOUR);
    EXPECT_EQ(first.srcOut, HOUR + TEN_SECONDS);
    // Each row opens with its clip name again.
    std::vector<std::string> rowStarts;
    for (const EventBuffers& event : outcome.events)
        if (strncmp(event.event.name, "clip", 4) == 0) rowStarts.push_back(event.event.name);
    EXPECT_EQ(rowStarts, (std::vector<std::string>{"clip1", "clip2", "clip3"}));
    // edlReadLine hands such a file to the column reader as well.
    EXPECT_EQ(ReadAll(path).count, outcome.count);
}

// An XFile3 export of 1,000 columns (short titles, so that each row stays one line): the
// column order has 17 places, and the fields behind the last of them are passed over. The
// caller's title, which follows the column order in the list record, holds the bits of a reel
// column, so that a field read against it would show.
TEST(HostileFiles, CsvWithThousandColumns) {
    constexpr int COLUMNS = 1000;
    std::string text = "Storyboard EVS XFile3\r\nline 2\r\nline 3\r\nline 4\r\nline 5\r\nline 6\r\n"
                       "Clip ID,Clip Name,TC In,TC Out,Reel Name";
    for (int i = 5; i < COLUMNS; ++i) text += ",c";
    text += "\r\n";
    for (int row = 1; row <= 3; ++row) {
        text += std::to_string(row) + ",clip" + std::to_string(row) +
                ",01:00:00:00,01:00:10:00,REEL" + std::to_string(row);
        for (int i = 5; i < COLUMNS; ++i) text += i == EDL_COLUMN_ORDER_COUNT ? ",OUTSIDE" : ",v";
        text += "\r\n";
    }
    EdlListStruct list = NewList();
    const uint32_t reelBits = EDL_COL_TAPE;
    memcpy(list.title, &reelBits, sizeof reelBits);
    const Outcome outcome = ReadAll(WriteFile(TempPath("wide.csv"), text), edlReadLine, list);
    ASSERT_TRUE(outcome.opened);
    EXPECT_EQ(outcome.list.format, EDL_FORMAT_CSV);
    ASSERT_EQ(outcome.count, 3u);
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        const EdlLineStruct& event = outcome.events[row - 1].event;
        EXPECT_EQ(std::string(event.reelName), "REEL" + std::to_string(row));
        EXPECT_EQ(event.srcIn, HOUR);
        EXPECT_EQ(event.srcOut, HOUR + TEN_SECONDS);
    }
}

// The same columns without the XFile3 mark: no column-title row, so no data line is read.
TEST(HostileFiles, CsvWithThousandColumnsWithoutMark) {
    std::string text = "Clip ID,Clip Name";
    for (int i = 2; i < 1000; ++i) text += ",C" + std::to_string(i);
    text += "\r\n1,clip1";
    for (int i = 2; i < 1000; ++i) text += ",v";
    text += "\r\n";
    const Outcome outcome = ReadAll(WriteFile(TempPath("plain_wide.csv"), text));
    ASSERT_TRUE(outcome.opened);
    EXPECT_EQ(outcome.list.format, EDL_FORMAT_CSV);
    EXPECT_EQ(outcome.count, 0u);
}

} // namespace
