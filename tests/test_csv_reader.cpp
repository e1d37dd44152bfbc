// Comma-separated data lines and the media files their metadata column names.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/handle.h"
#include "read/event_readers.h"
#include "event_record.h"
#include "support.h"

namespace {

using testing_support::PlatformSeparators;
using testing_support::TempDir;
using testing_support::TempPath;
using testing_support::WriteFile;

// Counts 30 frames a second with none skipped: Frames(1, 0, 10, 0) is 3610 seconds, or 108300
// frames. The result fits only lists read with EDL_TC_NDF.
uint32_t Frames(uint32_t h, uint32_t m, uint32_t s, uint32_t f) {
    return ((h * 60 + m) * 60 + s) * 30 + f; // the lists below are opened non-drop
}

using Record = testing_support::EventRecord;

const char* const kXFile3Head = "Storyboard EVS XFile3\nXFile3 version 1.0\n3\n4\n5\n6\n";

// A storyboard export: six header lines, the title row, the data lines.
class CsvFile {
  public:
    // Media tests pass their own folder, so that the list lies next to the files to be found. A
    // failed open shows only as a null handle().
    CsvFile(const std::string& titles, const std::vector<std::string>& lines,
            const std::string& folder = TempDir()) {
        // Static, so that two lists of one run get different names, list1.csv and list2.csv, even
        // in the same folder.
        static int counter = 0;
        std::string text = kXFile3Head + titles + "\n";
        for (const std::string& line : lines) text += line + "\n";
        path_ = WriteFile(folder + "/list" + std::to_string(++counter) + ".csv", text);
        edlInitEdlListStruct(&list_);
        list_.tcMode = EDL_TC_NDF;
        handle_ = edlOpen(path_.c_str(), nullptr, 0, &list_);
    }
    ~CsvFile() {
        if (handle_) edlClose(handle_);
    }
    // A copy would hold the same handle_, and the two destructors would close it twice.
    CsvFile(const CsvFile&) = delete;
    EdlHandle* handle() const { return handle_; }
    const EdlListStruct& list() const { return list_; }
    uint32_t Read(Record& record) { return edlReadLine(handle_, &record.line); }

  private:
    std::string path_;
    EdlListStruct list_{};
    EdlHandle* handle_ = nullptr;
};

TEST(CsvLine, TapeAndTimesAtTheRecordPosition) {
    CsvFile file("Reel,TC In,TC Out",
                 {"A001,01:00:00:00,01:00:10:00", "A002,02:00:00:00,02:00:05:00"});
    ASSERT_NE(file.handle(), nullptr);
    EXPECT_EQ(file.list().format, static_cast<uint32_t>(EDL_FORMAT_CSV));
    Record record;
    ASSERT_EQ(file.Read(record), EDL_OK);
    // A reference into record, so after the second Read the same name e shows the second event.
    const EdlLineStruct& e = record.line;
    EXPECT_STREQ(e.reelName, "A001");
    EXPECT_EQ(e.srcIn, Frames(1, 0, 0, 0));
    EXPECT_EQ(e.srcOut, Frames(1, 0, 10, 0));
    EXPECT_EQ(e.recIn, 0u);
    EXPECT_EQ(e.recOut, Frames(0, 0, 10, 0));
    // The file has no track column; these two values come from the reader itself, and fieldMask
    // below has no bit for them.
    EXPECT_EQ(e.videoTracks, 1u);
    EXPECT_EQ(e.audioTracks, 0xFFFFu);
    EXPECT_EQ(e.fieldMask, EDL_COL_TAPE | EDL_COL_SRC_IN | EDL_COL_SRC_OUT);
    ASSERT_EQ(file.Read(record), EDL_OK);
    // The second event starts where the first ended, at 300 frames. Its recOut is its length, 150
    // frames, and not the end at 450; that sum is in recordPosition.
    EXPECT_EQ(e.recIn, Frames(0, 0, 10, 0));
    EXPECT_EQ(e.recOut, Frames(0, 0, 5, 0)); // a duration
    EXPECT_EQ(file.handle()->recordPosition, Frames(0, 0, 15, 0));
    EXPECT_EQ(file.handle()->eventCount, 2u);
    EXPECT_EQ(file.Read(record), EDL_ERR_NO_MORE_LINES);
}

// An empty string or a zero stands for a field the line gives no value for. fieldMask is compared
// whole, so a bit too many fails as well as a missing one.
struct CsvCase {
    const char* titles;
    const char* line;
    const char* name;
    const char* reel;
    const char* clipName;
    uint32_t srcIn, srcOut;
    uint32_t fieldMask;
};

TEST(CsvLine, EachColumn) {
    const uint32_t in = Frames(1, 0, 0, 0), out = Frames(1, 0, 10, 0);
    // In the first case out point and duration disagree, 01:00:20:00 against 10 seconds. The
    // duration decides: out is 108000 + 300 = 108300, not 108600, yet both columns have their bit
    // in the mask.
    const CsvCase cases[] = {
        {"Clip ID,Clip Name,TC In,TC Out,Duration,Reel Name",
         "17,Alpha,01:00:00:00,01:00:20:00,00:00:10:00,A001", "Alpha", "A001", "", in, out,
         EDL_COL_CLIP | EDL_COL_NAME | EDL_COL_SRC_IN | EDL_COL_SRC_OUT | EDL_COL_DURATION |
             EDL_COL_TAPE},
        // The clip ID names the event only while it has no name.
        {"Clip Name,ClipID", "Alpha,17", "Alpha", "", "", 0, 0, EDL_COL_NAME | EDL_COL_CLIP},
        {"ClipID", "17", "17", "", "", 0, 0, EDL_COL_CLIP},
        // Names keep eight characters.
        {"Name", "LongerName12", "LongerNa", "", "", 0, 0, EDL_COL_NAME},
        {"Start,Dur", "01:00:00:00,00:00:10:00", "", "", "", in, out,
         EDL_COL_SRC_IN | EDL_COL_DURATION},
        {"In,End", "01:00:00:00,01:00:10:00", "", "", "", in, out,
         EDL_COL_SRC_IN | EDL_COL_SRC_OUT},
        {"filename", "D:\\media\\a.mov", "", "", "D:\\media\\a.mov", 0, 0, EDL_COL_FRAMEGRAB},
        // Columns read and passed over.
        {"TAPE,Log#,Description,File Size,Reel", "T,1,words,12,R9", "", "R9", "", 0, 0,
         EDL_COL_TAPE},
        // An empty field is passed over with its column.
        {"Reel,Clip Name,TC In", "R1,,01:00:00:00", "", "R1", "", in, 0,
         EDL_COL_TAPE | EDL_COL_SRC_IN},
        // A line with fewer fields than columns.
        {"Reel,Clip Name,TC In", "R1", "", "R1", "", 0, 0, EDL_COL_TAPE},
    };
    for (const CsvCase& c : cases) {
        CsvFile file(c.titles, {c.line});
        ASSERT_NE(file.handle(), nullptr) << c.titles;
        Record record;
        ASSERT_EQ(file.Read(record), EDL_OK) << c.titles;
        const EdlLineStruct& e = record.line;
        EXPECT_STREQ(e.name, c.name) << c.titles;
        EXPECT_STREQ(e.reelName, c.reel) << c.titles;
        EXPECT_STREQ(e.clipName, c.clipName) << c.titles;
        EXPECT_EQ(e.srcIn, c.srcIn) << c.titles;
        EXPECT_EQ(e.srcOut, c.srcOut) << c.titles;
        EXPECT_EQ(e.fieldMask, c.fieldMask) << c.titles;
        EXPECT_EQ(e.readerWord, EDL_READER_WORD) << c.titles;
    }
}

TEST(CsvLine, OutPointBeforeInPoint) {
    CsvFile file("TC In,TC Out", {"01:00:10:00,01:00:00:00", "01:00:00:00,01:00:01:00"});
    Record record;
    ASSERT_EQ(file.Read(record), EDL_OK);
    // The length is the distance between the points, whichever comes first: 108300 and 108000 give
    // 300 frames, where a plain unsigned subtraction would wrap to a huge number. The position
    // still moves forward, and the next event, 30 frames long, takes it to 330.
    EXPECT_EQ(record.line.recOut, Frames(0, 0, 10, 0));
    ASSERT_EQ(file.Read(record), EDL_OK);
    EXPECT_EQ(record.line.recIn, Frames(0, 0, 10, 0));
    EXPECT_EQ(file.handle()->recordPosition, Frames(0, 0, 11, 0));
}

TEST(CsvLine, ColumnOrderOfTheCaller) {
    // Without an XFile3 mark the caller names the columns; the file's first line is skipped.
    const std::string path =
        WriteFile(TempPath("plain.csv"), "whatever,titles\nA001,01:00:00:00,01:00:10:00\n");
    // CsvFile cannot serve here because it always writes the XFile3 head. Mode, flag and titles
    // have to be in the record before edlOpen gets it.
    EdlListStruct list{};
    edlInitEdlListStruct(&list);
    list.tcMode = EDL_TC_NDF;
    list.flags = EDL_LIST_COLUMN_TITLES;
    strcpy(list.columnTitles, "Reel,TC In,TC Out");
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
    ASSERT_NE(handle, nullptr);
    Record record;
    ASSERT_EQ(edlReadLine(handle, &record.line), EDL_OK);
    EXPECT_STREQ(record.line.reelName, "A001");
    EXPECT_EQ(record.line.srcOut, Frames(1, 0, 10, 0));
    edlClose(handle);
}

TEST(CsvLine, ReelColumnOnlyWhileTheReelIsEmpty) {
    // Both titles map to the tape column, so the two entries are replaced by hand after the open
    // and before the first read. The first field then fills the empty reelName, and the second
    // finds it filled and leaves it.
    CsvFile file("Reel,Reel Name", {"R1,R2"});
    // No title maps to the reel column; a caller's column order can name it.
    file.handle()->list.columnOrder[0] = EDL_COL_REEL;
    file.handle()->list.columnOrder[1] = EDL_COL_REEL;
    Record record;
    ASSERT_EQ(ReadCsvLine(file.handle(), &record.line), EDL_OK);
    EXPECT_STREQ(record.line.reelName, "R1");
    EXPECT_EQ(record.line.fieldMask, EDL_COL_REEL);
}

TEST(CsvLine, Refusals) {
    Record record;
    EXPECT_EQ(ReadCsvLine(nullptr, &record.line), EDL_ERR_NULL_HANDLE);
    const std::string path = WriteFile(TempPath("untitled.csv"), "a,b\n1,2\n");
    EdlListStruct list{};
    edlInitEdlListStruct(&list);
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
    // The open succeeds although the file has no XFile3 mark and the caller named no columns. The
    // lack shows at the first read, with the same code as a null handle.
    ASSERT_NE(handle, nullptr);
    // No title row: the reader has nothing to go by.
    EXPECT_EQ(edlReadLine(handle, &record.line), EDL_ERR_NULL_HANDLE);
    edlClose(handle);
}

// ---- Media files ------------------------------------------------------------------------------

class MediaFiles : public ::testing::Test {
  protected:
    // Runs before each test of the fixture. The counter gives the test its own folder, so its
    // search cannot find media that another test made.
    void SetUp() override {
        static int counter = 0;
        folder_ = TempPath("media" + std::to_string(++counter));
        std::filesystem::create_directories(folder_);
    }
    std::string Make(const std::string& relative) {
        const std::string path = folder_ + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        return WriteFile(path, "media");
    }
    // Reads the one data line whose metadata column holds field.
    void ReadField(const std::string& field, Record& record) {
        // The list is written into folder_, which makes that the list folder of the search. A
        // failed ASSERT ends only this helper, not the test that called it.
        CsvFile file("Clip Name,Metadata Filename", {"A," + field}, folder_);
        ASSERT_NE(file.handle(), nullptr);
        ASSERT_EQ(file.Read(record), EDL_OK);
    }
    std::string folder_;
};

TEST_F(MediaFiles, BesideTheMetadataFile) {
    Make("clips/A001.mov");
    Record record;
    ReadField(folder_ + "/clips/A001.mov.xml", record);
    EXPECT_EQ(std::string(record.line.clipName), PlatformSeparators(folder_ + "/clips/A001.mov"));
    EXPECT_EQ(record.line.fieldMask, EDL_COL_NAME | EDL_COL_FRAMEGRAB);
}

TEST_F(MediaFiles, ExtensionsInTheirOrder) {
    Make("clips/B002.mxf");
    Make("clips/B002.avi");
    Record record;
    // B002.mov was not made, so other extensions are tried beside the field, and mxf comes before
    // avi.
    ReadField(folder_ + "/clips/B002.mov.xml", record);
    EXPECT_EQ(std::string(record.line.clipName), PlatformSeparators(folder_ + "/clips/B002.mxf"));
}

TEST_F(MediaFiles, BesideTheListFile) {
    Make("C003.avi");
    Record record;
    // The field's folder is of no use here; the name alone is looked up next to the list, again
    // with other extensions than mov.
    ReadField("/nowhere/else/C003.mov.xml", record);
    EXPECT_EQ(std::string(record.line.clipName), folder_ + "/C003.avi");
    EXPECT_EQ(record.line.fieldMask & (EDL_COL_FRAMEGRAB | EDL_COL_METADATA_FILE),
              EDL_COL_FRAMEGRAB);
}

TEST_F(MediaFiles, BesideTheListFileWhateverTheMetadataFileIsCalled) {
    // The tries beside the field must not change the name that the list folder is searched for.
    Make("E005.mxf");
    Make("F006.mov");
    // These names have no media extension in front of the last one. The search has to go by the
    // bare stem: E005.xml leads to E005 and from there to E005.mxf.
    const std::pair<std::string, std::string> cases[] = {
        {"/elsewhere/E005.xml", "E005.mxf"},
        {"/elsewhere/deeper/F006.metadata", "F006.mov"},
    };
    for (const auto& [field, media] : cases) {
        Record record;
        ReadField(field, record);
        EXPECT_EQ(std::string(record.line.clipName), folder_ + "/" + media) << field;
        EXPECT_EQ(record.line.fieldMask, EDL_COL_NAME | EDL_COL_FRAMEGRAB) << field;
    }
}

TEST_F(MediaFiles, InTheListFolderOfTheSameName) {
    // A path written on another system, its last folder present beside the list.
    Make("day1/D004.mov");
    Record record;
    // The field must be split at its backslashes to get day1 and D004. The file lies only in day1,
    // so a search of folder_ itself would miss it.
    ReadField("E:\\shoot\\day1\\D004.mov.xml", record);
    EXPECT_EQ(std::string(record.line.clipName), folder_ + "/day1/D004.mov");
}

TEST_F(MediaFiles, NoneFound) {
    const std::string cases[] = {
        folder_ + "/clips/E005.mov.xml",
        "a.x",                                   // shorter than the replaced tail
        std::string(240, 'p') + "/F006.mov.xml", // the list folder joined to it does not fit
    };
    for (const std::string& field : cases) {
        Record record;
        ReadField(field, record);
        // With no media found the field itself becomes the clip name, cut to leave one byte for
        // the terminating zero. The mask then has the metadata bit in place of the framegrab bit.
        EXPECT_EQ(std::string(record.line.clipName), field.substr(0, EDL_CLIP_NAME_SIZE - 1));
        EXPECT_EQ(record.line.fieldMask, EDL_COL_NAME | EDL_COL_METADATA_FILE) << field;
    }
}

} // namespace
