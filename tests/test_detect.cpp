// Format detection and the read path of edlOpen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/handle.h"
#include "read/detect.h"
#include "read/line_reader.h"
#include "read/line_tests.h"
#include "file_handle.h"
#include "support.h"

namespace {

using testing_support::TempPath;
using testing_support::WriteFile;

const uint32_t defaultColumnOrder[EDL_COLUMN_ORDER_COUNT] = {
    EDL_COL_EVENT,   EDL_COL_TAPE,   EDL_COL_TRACKS,  EDL_COL_TYPE,   EDL_COL_SRC_IN,
    EDL_COL_SRC_OUT, EDL_COL_REC_IN, EDL_COL_REC_OUT, EDL_COL_COMMENT};

bool HasDefaultColumnOrder(const EdlListStruct& list) {
    return list.columnOrderValid == 1 &&
           memcmp(list.columnOrder, defaultColumnOrder, sizeof defaultColumnOrder) == 0;
}

std::string NextLine(EdlHandle* handle) {
    if (!ReadNextLine(handle, handle->line, LINE_READ_SIZE)) return "<none>";
    return handle->line;
}

std::string Fixture(const char* name) {
    return std::string(PELLAGO_FIXTURE_DIR) + "/detect/" + name;
}

// ---- Through edlOpen, one fixture per outcome -------------------------------------------------

struct OpenCase {
    const char* file;
    uint32_t format;
    uint32_t tcMode;
    const char* title;
    bool defaultColumns;
    const char* nextLine; // the first line that event reading gets
};

TEST(DetectFormat, OneFixturePerOutcome) {
    // The last value shows how much of the file detection uses up. Titles and headings are gone
    // and reading starts at the first event or row, but for ds.edl the stream is back at the TITLE
    // line. upper.CSV must come out like comma.csv, so the case of the extension does not matter.
    const OpenCase cases[] = {
        {"list_events.edl", EDL_FORMAT_KVX_LIST, EDL_TC_DF, "", true,
         "001  AX       V     C        01:00:00:00 01:00:10:00 01:00:00:00 01:00:10:00"},
        {"kvx_clip.edl", EDL_FORMAT_KVX_CLIP, EDL_TC_DF, "", false,
         "001  A001 \"take one\" 01:00:00:00 01:00:10:00"},
        {"heading.ale", EDL_FORMAT_HEADING_LOG, EDL_TC_PAL, "", false,
         "clip1\tT1\t10:00:00:00\t10:00:04:00"},
        {"smpte.edl", EDL_FORMAT_SMPTE_21, EDL_TC_DF, "", true,
         "0001  AX       V     C        01:00:00:00 01:00:10:00 01:00:00:00 01:00:10:00"},
        {"media100.txt", EDL_FORMAT_MEDIA100, EDL_TC_DF, "clip list", true,
         "Reel     Clip     In          Out"},
        {"ds.edl", EDL_FORMAT_DS, EDL_TC_50, "ds list", false, "TITLE: ds list"},
        {"comma.csv", EDL_FORMAT_CSV, EDL_TC_DF, "", false, "1,a,01:00:00:00,01:00:01:00"},
        {"upper.CSV", EDL_FORMAT_CSV, EDL_TC_DF, "", false, "1,a,01:00:00:00,01:00:01:00"},
        {"titled.edl", EDL_FORMAT_TITLED, EDL_TC_NDF, "My list", true,
         "001  AX       V     C        01:00:00:00 01:00:10:00 01:00:00:00 01:00:10:00"},
    };
    for (const OpenCase& c : cases) {
        EdlListStruct list{};
        edlInitEdlListStruct(&list);
        EdlHandle* handle = edlOpen(Fixture(c.file).c_str(), nullptr, 0, &list);
        ASSERT_NE(handle, nullptr) << c.file;
        EXPECT_EQ(list.format, c.format) << c.file;
        EXPECT_EQ(list.tcMode, c.tcMode) << c.file;
        EXPECT_EQ(list.fileTcMode, c.tcMode) << c.file;
        EXPECT_STREQ(list.title, c.title) << c.file;
        EXPECT_EQ(HasDefaultColumnOrder(list), c.defaultColumns) << c.file;
        const bool keepsSeparatorModes =
            c.format == EDL_FORMAT_KVX_LIST || c.format == EDL_FORMAT_KVX_CLIP;
        // The flag is a negative one: it must be clear for the two KVX formats and set for the
        // others, hence the comparison with zero.
        EXPECT_EQ((list.flags & EDL_LIST_NO_TC_SEPARATOR_MODE) == 0, keepsSeparatorModes) << c.file;
        EXPECT_EQ((list.columnMask & EDL_COL_CSV_FILE) != 0, c.format == EDL_FORMAT_CSV) << c.file;
        // The handle keeps its own list record, which must equal the caller's byte for byte. A
        // field added to the record later is covered without a change here.
        EXPECT_EQ(memcmp(&handle->list, &list, sizeof list), 0) << c.file;
        EXPECT_EQ(NextLine(handle), c.nextLine) << c.file;
        EXPECT_EQ(edlClose(handle), 0u) << c.file;
    }
}

TEST(DetectFormat, FilesItCannotReadAreRefused) {
    for (const char* file : {"empty.edl", "premiere.edl", "oledb.odb"}) {
        EdlListStruct list{};
        edlInitEdlListStruct(&list);
        // Clears the mode first, so that the EDL_TC_DF expected below has to be written by
        // edlOpen. A refused open returns null but still fills in the format and the mode.
        list.tcMode = 0;
        EXPECT_EQ(edlOpen(Fixture(file).c_str(), nullptr, 0, &list), nullptr) << file;
        EXPECT_EQ(list.format, uint32_t{EDL_FORMAT_UNKNOWN}) << file;
        EXPECT_EQ(list.tcMode, uint32_t{EDL_TC_DF}) << file;
    }
}

TEST(DetectFormat, HeadingBlockSettingsReachTheCaller) {
    EdlListStruct list{};
    edlInitEdlListStruct(&list);
    EdlHandle* handle = edlOpen(Fixture("heading.ale").c_str(), nullptr, 0, &list);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(list.frameRate, 2500u);
    EXPECT_EQ(list.audioRate, 48u);
    EXPECT_EQ(list.flags,
              EDL_LIST_TAB_FIELDS | EDL_LIST_COLUMN_TITLES | EDL_LIST_NO_TC_SEPARATOR_MODE);
    EXPECT_STREQ(list.columnTitles, "Name\tTape\tStart\tEnd");
    edlClose(handle);
}

TEST(DetectFormat, SourceListModeComesFromTheFrameCodeModeLine) {
    // The header says 50 frames, which its words cannot tell from 25; "FCM: 50" can.
    EdlListStruct list{};
    edlInitEdlListStruct(&list);
    EdlHandle* handle = edlOpen(Fixture("ds.edl").c_str(), nullptr, 0, &list);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(list.tcMode, uint32_t{EDL_TC_50});
    EXPECT_EQ(handle->modeWord & 0xFFu, uint32_t{EDL_TC_50});
    // An ASSERT, because the head entry is read next and an empty list has none.
    ASSERT_EQ(kx_ListCount(&handle->sources), 1u);
    // The cast relies on the list node standing at the start of SourceEntry. The entry belongs to
    // the handle's list, so it is read before edlClose.
    const auto* source = reinterpret_cast<const SourceEntry*>(kx_ListHead(&handle->sources));
    EXPECT_STREQ(source->name, "A001");
    EXPECT_STREQ(source->value, "C:\\clips\\a001.mov");
    edlClose(handle);
}

TEST(DetectFormat, BlackEventLineCountsDuringDetectionOnly) {
    const std::string path =
        WriteFile(TempPath("black.edl"), "001 BL V C 00:00:00:00 00:00:05:00\n");
    EdlListStruct list{};
    edlInitEdlListStruct(&list);
    list.flags = EDL_LIST_REFUSE_BLACK;
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(list.format, uint32_t{EDL_FORMAT_KVX_LIST});
    // The caller's flag is there after the open and no other has joined it, although detection
    // took the black line as an event.
    EXPECT_EQ(list.flags, EDL_LIST_REFUSE_BLACK);
    const std::string line = NextLine(handle);
    EXPECT_EQ(line, "001 BL V C 00:00:00:00 00:00:05:00");
    // The same line is now refused, because IsEventLine goes by the flag once detection is over.
    EXPECT_EQ(IsEventLine(handle, line.c_str()), 0);
    edlClose(handle);
}

// ---- DetectFormat on its own ------------------------------------------------------------------

// Detection starts from a list record as edlInitEdlListStruct leaves it.
class DetectFile : public testing_support::FileHandle {
  public:
    // The base takes the bytes without edlOpen, so a test calls DetectFormat itself. Values a test
    // wants in list() go in after construction, since the init call here fills the record.
    explicit DetectFile(const std::string& bytes) : FileHandle(bytes) {
        edlInitEdlListStruct(&list());
    }
};

constexpr const char* EVENT = "001 AX V C 01:00:00:00 01:00:10:00 01:00:00:00 01:00:10:00";

// The text in before has to end its own last line. Where it does not, the event joins it, as is
// wanted for a byte-order mark directly in front of EVENT.
std::string WithEvent(const std::string& before) { return before + EVENT + "\n"; }

struct DetectCase {
    std::string bytes;
    // The format in the record when detection starts. It can change the outcome: with 5 the line
    // "Name of a clip" is handed back as the next line, with 256 it is passed over.
    uint32_t callerFormat;
    uint32_t format;
    const char* title; // the caller's record held "caller"
    // Does not follow from the format alone: 251 has the default order when an event comes after
    // the title, but not when the file ends first or a clip type line stands before the title.
    bool defaultColumns;
    // In an event list this is the line that ended the search, given back to be read again; after
    // a heading or a Media 100 line it is the line behind it. A "* clip:" line ends the search
    // too, while a plain comment is passed over.
    const char* nextLine;
};

TEST(DetectFormat, CuesAndWhereTheStreamStands) {
    // Of two type lines the later one decides, but with no event after it a type line gives 256. A
    // Media 100 title is what follows the word that starts with file: "100 files from Media: a"
    // gives "from Media: a", while "Media 100" alone leaves the caller's title. In the last row
    // the byte-order mark is on the second line and stays there, so TITLE is not recognized and
    // the format is 1.
    const DetectCase cases[] = {
        {"", 256, 256, "caller", false, "<none>"},
        {"TITLE: x", 256, 251, "x", false, "<none>"},
        {"TITLE: x\n\n\n", 256, 251, "x", false, "<none>"},
        {WithEvent("TITLE:   My list\n"), 256, 251, "My list", true, EVENT},
        {WithEvent("Title My list\n"), 256, 251, "My list", true, EVENT},
        {WithEvent("TITLE: t\nSMPTE FRAME CODE\n"), 256, 251, "t", true, EVENT},
        {WithEvent("SMPTE FRAME CODE\nTITLE: t\n"), 256, 251, "t", true, EVENT},
        {WithEvent("type: VantrelKVXClip\ntype: VantrelKVXList\n"), 256, 1, "caller", false, EVENT},
        {WithEvent("type: VantrelKVXList\ntype: VantrelKVXClip\n"), 256, 2, "caller", false, EVENT},
        {"type: VantrelKVXClip\n", 256, 256, "caller", false, "<none>"},
        {WithEvent("type: VantrelKVXClip\nTITLE: t\n"), 256, 251, "t", false, EVENT},
        // Premiere's marker counts only at the start of a line, with both words.
        {WithEvent("x [Adobe Premiere]\n"), 256, 1, "caller", true, EVENT},
        {WithEvent("[Adobe Pro]\n"), 256, 1, "caller", true, EVENT},
        {WithEvent("[Premiere Adobe]\n"), 256, 256, "caller", false, EVENT},
        {WithEvent("OLEDB,1\n"), 256, 1, "caller", true, EVENT},
        {WithEvent("\"OLEDB:Rev1\"\n"), 256, 256, "caller", false, EVENT},
        {WithEvent("  \"OLEDB\"\n"), 256, 256, "caller", false, EVENT},
        // The letters inside another list's line, such as its title, are no OLEDB row.
        {WithEvent("x \"OLEDB\n"), 256, 1, "caller", true, EVENT},
        {WithEvent("TITLE: \"OLEDB\" export\n"), 256, 251, "\"OLEDB\" export", true, EVENT},
        {"Media 100 file: clip list\nnext\n", 256, 23, "clip list", true, "next"},
        {"Media 100 file\nnext\n", 256, 23, "", true, "next"},
        {"Media 100 fileX\nnext\n", 256, 23, "", true, "next"},
        {"Media 100 file:\nnext\n", 256, 23, "", true, "next"},
        {"Media 100\nnext\n", 256, 23, "caller", true, "next"},
        {"TITLE: t\n100 files from Media: a\nnext\n", 256, 23, "from Media: a", true, "next"},
        {"TITLE: t\nHeading\nData\nrow\n", 256, 5, "t", false, "row"},
        {"TITLE: t\n*ds type=header major=1\n", 256, 45, "t", false, "TITLE: t"},
        {WithEvent("* comment\n; another\n\n"), 256, 1, "caller", true, EVENT},
        {WithEvent("001 BL V C 00:00:00:00 00:00:05:00\n"), 256, 1, "caller", true,
         "001 BL V C 00:00:00:00 00:00:05:00"},
        // Any line that starts like a name opens a clip entry of a tab log.
        {WithEvent("Name of a clip\n"), 5, 1, "caller", true, "Name of a clip"},
        {WithEvent("Name of a clip\n"), 256, 1, "caller", true, EVENT},
        {WithEvent("zebra\n"), 5, 1, "caller", true, EVENT},
        {WithEvent("* clip: A001\n"), 256, 1, "caller", true, "* clip: A001"},
        // Line ends of every style.
        {WithEvent("TITLE: crlf\r\n\r\n"), 256, 251, "crlf", true, EVENT},
        {std::string("TITLE: cr\r\r") + EVENT + "\r", 256, 251, "cr", true, EVENT},
        {std::string("TITLE: last\n") + EVENT, 256, 251, "last", true, EVENT},
        // A byte-order mark in front of the first line is no part of it.
        {WithEvent("\xEF\xBB\xBFTITLE: marked\n"), 256, 251, "marked", true, EVENT},
        {WithEvent("\xEF\xBB\xBF"), 256, 1, "caller", true, EVENT},
        {WithEvent("\n\xEF\xBB\xBFTITLE: x\n"), 256, 1, "caller", true, EVENT},
    };
    for (const DetectCase& c : cases) {
        // The flag must change none of these results, not even for the row with a BL event, and
        // must itself survive. Detection moves the stream, so a new file is made for each run.
        for (const uint32_t flags : {0u, EDL_LIST_REFUSE_BLACK}) {
            DetectFile file(c.bytes);
            file.list().format = c.callerFormat;
            file.list().flags = flags;
            strcpy(file.list().title, "caller");
            EXPECT_EQ(DetectFormat(file.get()), c.format) << c.bytes;
            EXPECT_STREQ(file.list().title, c.title) << c.bytes;
            EXPECT_EQ(HasDefaultColumnOrder(file.list()), c.defaultColumns) << c.bytes;
            EXPECT_EQ(file.list().flags & EDL_LIST_REFUSE_BLACK, flags) << c.bytes;
            EXPECT_EQ(NextLine(file.get()), c.nextLine) << c.bytes;
        }
    }
}

TEST(DetectFormat, FrameCodeModeLineSetsBothModes) {
    DetectFile file(WithEvent("FCM: PAL\n"));
    file.list().tcMode = EDL_TC_DF;
    // Neither field starts as PAL, so both values below come from the FCM line. That line is also
    // enough to make the list a titled one, though the file has no TITLE.
    file.list().fileTcMode = 0;
    EXPECT_EQ(DetectFormat(file.get()), uint32_t{EDL_FORMAT_TITLED});
    EXPECT_EQ(file.list().tcMode, uint32_t{EDL_TC_PAL});
    EXPECT_EQ(file.list().fileTcMode, uint32_t{EDL_TC_PAL});
    EXPECT_TRUE(HasDefaultColumnOrder(file.list()));

    // Only lines before the first event line count.
    DetectFile later(WithEvent("") + "FCM: PAL\n");
    later.list().tcMode = EDL_TC_DF;
    EXPECT_EQ(DetectFormat(later.get()), uint32_t{EDL_FORMAT_KVX_LIST});
    // The mode set before the call stays, as the search ended at the event in front of the FCM
    // line.
    EXPECT_EQ(later.list().tcMode, uint32_t{EDL_TC_DF});
}

TEST(DetectFormat, ValidColumnOrderIsKept) {
    DetectFile file(WithEvent(""));
    file.list().columnOrderValid = 1;
    file.list().columnOrder[0] = EDL_COL_CLIP;
    EXPECT_EQ(DetectFormat(file.get()), uint32_t{EDL_FORMAT_KVX_LIST});
    EXPECT_EQ(file.list().columnOrder[0], EDL_COL_CLIP);
    // The default order has EDL_COL_TAPE at this place; zero shows that it was not copied over the
    // caller's order.
    EXPECT_EQ(file.list().columnOrder[1], 0u);
}

} // namespace
