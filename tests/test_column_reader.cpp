// edlReadColumnLine: tab logs whose "Heading" block names the columns.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/handle.h"
#include "event_record.h"
#include "support.h"

namespace {

using testing_support::TempPath;
using testing_support::WriteFile;

// Counts without dropped labels: 01:00:00:00 is 3600 * 30 = 108000 and 01:00:10:00 is 108300.
uint32_t Frames(uint32_t h, uint32_t m, uint32_t s, uint32_t f) {
    return ((h * 60 + m) * 60 + s) * 30 + f; // the block below names NTSC non-drop
}

using Record = testing_support::EventRecord;

// Owns one log for the length of a test: the constructor writes the file and opens it for reading,
// Read takes the next data line, and the destructor closes the handle.
class TabLog {
  public:
    TabLog(const std::string& titles, const std::vector<std::string>& lines,
           const char* lineEnd = "\n") {
        // Shared by all logs so that each gets its own file name. One test keeps two logs open at
        // once, and a common name would overwrite the file still being read.
        static int counter = 0;
        std::string text = std::string("Heading") + lineEnd + "FIELD_DELIM\tTABS" + lineEnd +
                           "VIDEO_FORMAT\tNTSC" + lineEnd + "FPS\t30" + lineEnd + "Column" +
                           lineEnd + titles + lineEnd + "Data" + lineEnd;
        // The last line is terminated too, so the end of the file never falls inside a data line.
        for (const std::string& line : lines) text += line + lineEnd;
        path_ = WriteFile(TempPath("log" + std::to_string(++counter) + ".ale"), text);
        EdlListStruct list{};
        edlInitEdlListStruct(&list);
        handle_ = edlOpen(path_.c_str(), nullptr, 0, &list);
    }
    ~TabLog() {
        // The handle is null when edlOpen failed, and a failed ASSERT still runs this destructor.
        if (handle_) edlClose(handle_);
    }
    // A copy would hold the same handle and close it a second time.
    TabLog(const TabLog&) = delete;
    EdlHandle* handle() const { return handle_; }
    uint32_t Read(Record& record) { return edlReadColumnLine(handle_, &record.line); }

  private:
    std::string path_;
    EdlHandle* handle_ = nullptr;
};

// A single "Name" column sets all four bits together.
constexpr uint32_t kNameBits = EDL_COL_FRAMEGRAB | EDL_COL_NAME | EDL_COL_CLIP | EDL_COL_CLIP_ENTRY;

struct ColumnCase {
    const char* titles;
    const char* line;
    const char* name;
    uint32_t srcIn, srcOut;
    const char* comment;
    uint32_t fieldMask;
};

TEST(ColumnLine, FieldsByTheirTitles) {
    const uint32_t in = Frames(1, 0, 0, 0), out = Frames(1, 0, 10, 0);
    // Unless a row says otherwise, a title is matched without regard to case. "Commentaires"
    // counts as a comment column while "Notes" does not count as "Note". A name is cut to ten
    // characters. The sound file goes behind the comment even though its column comes first, and
    // "Descript" fills the comment without setting a bit.
    const ColumnCase cases[] = {
        {"Name\tStart\tEnd\tComments", "A001\t01:00:00:00\t01:00:10:00\tfirst take", "A001", in,
         out, "first take", 0x11300103},
        // Fewer fields than titles: the missing ones are empty.
        {"Name\tStart\tEnd\tComments", "A001\t01:00:00:00", "A001", in, 0, "",
         kNameBits | EDL_COL_SRC_IN},
        // An empty field leaves its column alone.
        {"Name\tStart\tEnd\tComments", "A001\t\t01:00:10:00\tx", "A001", 0, out, "x",
         kNameBits | EDL_COL_SRC_OUT | EDL_COL_COMMENT},
        {"NAME\tSTART", "ABCDEFGHIJKLMN\t01:00:00:00", "ABCDEFGHIJ", in, 0, "",
         kNameBits | EDL_COL_SRC_IN},
        {"Name\tSoundFile\tComments", "A\ttake1.wav\tgood", "A", 0, 0, "good ; take1.wav",
         kNameBits | EDL_COL_COMMENT},
        // "Descript" takes the comment only while no comment column has set it.
        {"Comments\tDescription", "first\tsecond", "", 0, 0, "first", EDL_COL_COMMENT},
        {"Description\tComments", "first\tsecond", "", 0, 0, "second", EDL_COL_COMMENT},
        {"Descript", "only", "", 0, 0, "only", 0},
        {"Commentaires", "note", "", 0, 0, "note", EDL_COL_COMMENT},
        {"commentary", "note", "", 0, 0, "note", EDL_COL_COMMENT},
        {"Note", "note", "", 0, 0, "note", EDL_COL_COMMENT},
        {"Notes", "note", "", 0, 0, "", 0},
        // A timecode the parser refuses leaves its bit clear.
        {"Start\tEnd", "1:00:00:00x\t01:00:10:00", "", Frames(0, 0, 0, 0), out, "",
         EDL_COL_SRC_OUT},
        // A second tab in the title row stays with the title behind it, which then matches
        // nothing.
        {"Name\t\tStart", "A\t\t01:00:00:00", "A", 0, 0, "", kNameBits},
        // The first field "Data" is no data line.
        {"Name\tStart", "DATA\t01:00:00:00", "", 0, 0, "", 0},
        {"Tape\tLog#\tColor", "T1\t12\tred", "", 0, 0, "", 0},
    };
    for (const ColumnCase& c : cases) {
        TabLog log(c.titles, {c.line});
        ASSERT_NE(log.handle(), nullptr) << c.titles;
        Record record;
        ASSERT_EQ(log.Read(record), EDL_OK) << c.titles << " / " << c.line;
        const EdlLineStruct& e = record.line;
        EXPECT_STREQ(e.name, c.name) << c.line;
        // Compared only if the bit is set. A refused token such as "1:00:00:00x" may still have
        // been converted, so srcIn means nothing without its bit.
        if (c.fieldMask & EDL_COL_SRC_IN) {
            EXPECT_EQ(e.srcIn, c.srcIn) << c.line;
        }
        EXPECT_EQ(e.srcOut, c.srcOut) << c.line;
        EXPECT_STREQ(e.comment, c.comment) << c.line;
        EXPECT_EQ(e.fieldMask, c.fieldMask) << c.line;
        // The file name field receives the entire data line, tabs included.
        EXPECT_STREQ(e.fileName, c.line) << c.line;
        EXPECT_EQ(e.editType, 'C') << c.line;
        EXPECT_EQ(e.readerWord, EDL_READER_WORD) << c.line;
    }
}

TEST(ColumnLine, MarksAuxiliaryTimesReelAndTracks) {
    // The sign of an audio offset is applied after conversion: one second is 30 frames, stored as
    // -30, so auxTime has to be signed. The offset shares the bit of the auxiliary timecode, and
    // the two marks fill their fields without setting any bit.
    TabLog log("Mark In\tMark Out\tAudio Offset\tReelName\tTracks",
               {"01:00:01:00\t01:00:02:00\t-00:00:01:00\tR1\tva1", "\t\t00:00:00:10\t\tA3",
                "\t\t\t\tVA1A2"});
    Record record;
    ASSERT_EQ(log.Read(record), EDL_OK);
    EXPECT_EQ(record.line.markIn, Frames(1, 0, 1, 0));
    EXPECT_EQ(record.line.markOut, Frames(1, 0, 2, 0));
    EXPECT_EQ(record.line.auxTime, -30);
    EXPECT_STREQ(record.line.reelName, "R1");
    EXPECT_EQ(record.line.videoTracks, 1u);
    EXPECT_EQ(record.line.audioTracks, 1u);
    EXPECT_EQ(record.line.fieldMask, EDL_COL_AUX_TC1 | EDL_COL_TAPE | EDL_COL_TRACKS);

    // A value the track table does not name sets only the bit.
    ASSERT_EQ(log.Read(record), EDL_OK);
    EXPECT_EQ(record.line.auxTime, 10);
    EXPECT_EQ(record.line.videoTracks, 0u);
    EXPECT_EQ(record.line.audioTracks, 0u);
    EXPECT_EQ(record.line.fieldMask, EDL_COL_AUX_TC1 | EDL_COL_TRACKS);

    ASSERT_EQ(log.Read(record), EDL_OK);
    EXPECT_EQ(record.line.videoTracks, 1u);
    EXPECT_EQ(record.line.audioTracks, 3u);
    // The same record held 10 after the line before. An empty offset gives 0, so a read clears
    // what the previous one left.
    EXPECT_EQ(record.line.auxTime, 0);

    // Either code may report the end of the list, so both are accepted.
    const uint32_t end = log.Read(record);
    EXPECT_TRUE(end == EDL_ERR_END_OF_FILE || end == EDL_ERR_NO_MORE_LINES) << end;
}

TEST(ColumnLine, AuxiliaryColumnsAndTheAudioOffset) {
    // The auxiliary column keeps its time; a later audio offset does not replace it.
    TabLog log("Start\tTC1\tAudio Offset", {"01:00:00:00\t00:00:02:00\t00:00:05:00"});
    Record record;
    ASSERT_EQ(log.Read(record), EDL_OK);
    EXPECT_EQ(record.line.auxTime, 60);
    EXPECT_EQ(record.line.fieldMask, EDL_COL_SRC_IN | EDL_COL_AUX_TC1);

    // The longer title reaches the same field and bit as "TC1": three seconds are 90 frames.
    TabLog second("Auxiliary TC1", {"00:00:03:00"});
    ASSERT_EQ(second.Read(record), EDL_OK);
    EXPECT_EQ(record.line.auxTime, 90);
    EXPECT_EQ(record.line.fieldMask, EDL_COL_AUX_TC1);
}

TEST(ColumnLine, UnconvertedAudioOffsetKeepsTheTimeBeforeIt) {
    // "0110" is converted (40 frames) but not accepted; "-:10" is not converted at all, so the
    // 40 frames stay rather than turning into their negation.
    TabLog log("Auxiliary TC1\tAudio Offset", {"0110\t-:10"});
    Record record;
    ASSERT_EQ(log.Read(record), EDL_OK);
    EXPECT_EQ(record.line.auxTime, 40);
    // Neither token was accepted, so the bit stays clear although auxTime holds 40. Code using the
    // time has to test the bit first.
    EXPECT_EQ(record.line.fieldMask & EDL_COL_AUX_TC1, 0u);
}

TEST(ColumnLine, LongFieldsAndEmptyLines) {
    const std::string longComment(400, 'c');
    TabLog log("Name\tComments", {"A\t" + longComment, "", "B\tx"}, "\r\n");
    Record record;
    ASSERT_EQ(log.Read(record), EDL_OK);
    // 259 characters and the closing zero make 260. The rest of the field is dropped.
    EXPECT_EQ(std::string(record.line.comment), longComment.substr(0, 259));
    // An empty line is a line with nothing in it.
    ASSERT_EQ(log.Read(record), EDL_OK);
    EXPECT_STREQ(record.line.name, "");
    EXPECT_EQ(record.line.fieldMask, 0u);
    // Getting "B" on the third read also shows that the overlong first line was consumed whole,
    // with no remainder returned as a line of its own.
    ASSERT_EQ(log.Read(record), EDL_OK);
    EXPECT_STREQ(record.line.name, "B");
}

// The general reader hands a file of this kind to the column reader, so callers need not choose
// between them.
TEST(ColumnLine, ReachedThroughEdlReadLine) {
    TabLog log("Name\tStart", {"A001\t01:00:00:00"});
    Record record;
    ASSERT_EQ(edlReadLine(log.handle(), &record.line), EDL_OK);
    EXPECT_STREQ(record.line.name, "A001");
    EXPECT_EQ(record.line.srcIn, Frames(1, 0, 0, 0));
}

TEST(ColumnLine, Refusals) {
    Record record;
    EXPECT_EQ(edlReadColumnLine(nullptr, &record.line), EDL_ERR_NO_HANDLE);
    EdlListStruct list{};
    edlInitEdlListStruct(&list);
    // A file being written has no content to recognise, so the format is set by hand.
    list.format = EDL_FORMAT_HEADING_LOG;
    EdlHandle* writer = edlOpen(TempPath("written.ale").c_str(), nullptr, 1, &list);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(edlReadColumnLine(writer, &record.line), EDL_ERR_WRONG_DIRECTION);
    edlClose(writer);
}

} // namespace
