// edlReadLine: event lines, clip lines, comment and note lines, names from comments.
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

// 30 frames per second, non-drop: the mode of every list below that opens with kHeader.
uint32_t Frames(uint32_t h, uint32_t m, uint32_t s, uint32_t f) {
    return ((h * 60 + m) * 60 + s) * 30 + f;
}

// SMPTE drop-frame count of a 29.97 label.
uint32_t DropFrames(uint32_t h, uint32_t m, uint32_t s, uint32_t f) {
    const uint32_t minutes = h * 60 + m;
    return Frames(h, m, s, f) - 2 * (minutes - minutes / 10);
}

const std::string kHeader = "TITLE: t\nFCM: NON-DROP FRAME\n";
const char* const kTimes = "01:00:00:00 01:00:10:00 01:00:00:00 01:00:10:00";

using Event = testing_support::EventRecord;

class ListFile {
  public:
    explicit ListFile(const std::string& text, uint32_t flags = 0, uint32_t tcMode = EDL_TC_DF) {
        static int counter = 0;
        path_ = WriteFile(TempPath("events" + std::to_string(++counter) + ".edl"), text);
        edlInitEdlListStruct(&list_);
        list_.columnMask = 0;
        list_.flags = flags;
        list_.tcMode = tcMode;
        handle_ = edlOpen(path_.c_str(), nullptr, 0, &list_);
    }
    ~ListFile() {
        if (handle_) edlClose(handle_);
    }
    ListFile(const ListFile&) = delete;

    EdlHandle* handle() const { return handle_; }
    const EdlListStruct& list() const { return list_; }

    uint32_t Read(Event& event) { return edlReadLine(handle_, &event.line); }

    // Every event up to the end; the result that ended the reading in *end.
    size_t CountEvents(uint32_t* end = nullptr) {
        Event event;
        size_t count = 0;
        uint32_t result;
        while ((result = Read(event)) == EDL_OK) ++count;
        if (end) *end = result;
        return count;
    }

  private:
    std::string path_;
    EdlListStruct list_{};
    EdlHandle* handle_ = nullptr;
};

// ---- Event lines of each shape ----------------------------------------------------------------

struct ShapeCase {
    const char* line;
    uint32_t clipNumber;
    const char* reel;
    uint32_t video;
    uint32_t audio;
    char editType;
    int32_t wipeNumber;
    int32_t wipeDuration;
    uint32_t fieldMask;
    uint32_t srcIn, srcOut, recIn, recOut;
    int32_t auxTime;
    const char* extraText;
};

constexpr uint32_t kTimeBits = EDL_COL_SRC_IN | EDL_COL_SRC_OUT | EDL_COL_REC_IN | EDL_COL_REC_OUT;
constexpr uint32_t kCut = EDL_COL_CLIP | EDL_COL_TAPE | EDL_COL_TRACKS | EDL_COL_TYPE | kTimeBits;

TEST(EventLine, EachShape) {
    const uint32_t in = Frames(1, 0, 0, 0);
    const uint32_t out = Frames(1, 0, 10, 0);
    const ShapeCase cases[] = {
        // A cut: the number of "C" is all bits set.
        {"001  AX  V1  C        01:00:00:00 01:00:10:00 01:00:00:00 01:00:10:00", 1, "AX", 1, 0,
         'C', -1, 0, kCut | EDL_FIELD_TYPE_NUMBER, in, out, in, out, 0, ""},
        // «V» is no track token: the edit type is not parsed and the tracks take the default.
        {"002  AX  V  C        01:00:00:00 01:00:10:00 01:00:00:00 01:00:10:00", 2, "AX", 1, 3, 'C',
         0, 0, EDL_COL_CLIP | EDL_COL_TAPE | kTimeBits, in, out, in, out, 0, ""},
        // No track token at all: the default tracks too.
        {"003  AX  01:00:00:00 01:00:10:00 01:00:00:00 01:00:10:00", 3, "AX", 1, 3, 'C', 0, 0,
         EDL_COL_CLIP | EDL_COL_TAPE | kTimeBits, in, out, in, out, 0, ""},
        {"004  AX  V1A1A2  C        01:00:00:00 01:00:10:00 01:00:00:00 01:00:10:00", 4, "AX", 1, 3,
         'C', -1, 0, kCut | EDL_FIELD_TYPE_NUMBER, in, out, in, out, 0, ""},
        {"005  AX  V2  c  01:00:00:00 01:00:10:00 01:00:00:00 01:00:10:00", 5, "AX", 2, 0, 'C', -1,
         0, kCut | EDL_FIELD_TYPE_NUMBER, in, out, in, out, 0, ""},
        {"006  AX  A12  C  01:00:00:00 01:00:10:00 01:00:00:00 01:00:10:00", 6, "AX", 0, 0x800, 'C',
         -1, 0, kCut | EDL_FIELD_TYPE_NUMBER, in, out, in, out, 0, ""},
        // Two track tokens add up.
        {"007  AX  V1 A2  C  01:00:00:00 01:00:10:00 01:00:00:00 01:00:10:00", 7, "AX", 1, 2, 'C',
         -1, 0, kCut | EDL_FIELD_TYPE_NUMBER, in, out, in, out, 0, ""},
        // A dissolve with its number and four times: every time stays a time.
        {"008  AX  V1  D 030 01:00:00:00 01:00:10:00 01:00:00:00 01:00:10:00", 8, "AX", 1, 0, 'D',
         30, 0, kCut | EDL_FIELD_TYPE_NUMBER | EDL_FIELD_WIPE_NUMBERS, in, out, in, out, 0, ""},
        // The writer's wipe: "W" with wipe number and duration.
        {"009  AX  V1 W 1 30        01:00:00:00 01:00:10:00 01:00:00:00 01:00:10:00", 9, "AX", 1, 0,
         'W', 1, 30, kCut | EDL_FIELD_TYPE_NUMBER | EDL_FIELD_WIPE_NUMBERS, in, out, in, out, 0,
         ""},
        // Five timecodes: the first one behind the wipe number is its duration.
        {"010  AX  V1  W 001 00:00:01:00 01:00:00:00 01:00:10:00 01:00:00:00 01:00:10:00", 10, "AX",
         1, 0, 'W', 1, 30, kCut | EDL_FIELD_TYPE_NUMBER | EDL_FIELD_WIPE_NUMBERS, in, out, in, out,
         0, ""},
        // A dissolve whose line ends behind its number.
        {"011  AX  V1  01:00:00:00 01:00:10:00 01:00:00:00 01:00:10:00 D 5", 11, "AX", 1, 0, 'D', 5,
         0, kCut | EDL_FIELD_TYPE_NUMBER | EDL_FIELD_WIPE_NUMBERS, in, out, in, out, 0, ""},
        // A key takes the next token as its extra text.
        {"012  AX  V1  K B  01:00:00:00 01:00:10:00 01:00:00:00 01:00:10:00", 12, "AX", 1, 0, 'K',
         0, 0, kCut | EDL_FIELD_KEY_TEXT, in, out, in, out, 0, "B"},
        // A fifth timecode is the auxiliary time.
        {"013  AX  V1  C  01:00:00:00 01:00:10:00 01:00:00:00 01:00:10:00 00:00:02:00", 13, "AX", 1,
         0, 'C', -1, 0, kCut | EDL_FIELD_TYPE_NUMBER | EDL_COL_AUX_TC1, in, out, in, out, 60, ""},
        // A reel of digits.
        {"014  106771  V1  C  01:00:00:00 01:00:10:00 01:00:00:00 01:00:10:00", 14, "106771", 1, 0,
         'C', -1, 0, kCut | EDL_FIELD_TYPE_NUMBER, in, out, in, out, 0, ""},
    };
    for (const ShapeCase& c : cases) {
        ListFile file(kHeader + c.line + "\n");
        ASSERT_NE(file.handle(), nullptr) << c.line;
        Event event;
        ASSERT_EQ(file.Read(event), EDL_OK) << c.line;
        const EdlLineStruct& e = event.line;
        EXPECT_EQ(e.clipNumber, c.clipNumber) << c.line;
        EXPECT_STREQ(e.reelName, c.reel) << c.line;
        EXPECT_EQ(e.videoTracks, c.video) << c.line;
        EXPECT_EQ(e.audioTracks, c.audio) << c.line;
        EXPECT_EQ(e.editType, c.editType) << c.line;
        EXPECT_EQ(e.wipeNumber, c.wipeNumber) << c.line;
        EXPECT_EQ(e.wipeDuration, c.wipeDuration) << c.line;
        EXPECT_EQ(e.fieldMask, c.fieldMask) << c.line;
        EXPECT_EQ(e.srcIn, c.srcIn) << c.line;
        EXPECT_EQ(e.srcOut, c.srcOut) << c.line;
        EXPECT_EQ(e.markIn, c.srcIn) << c.line;
        EXPECT_EQ(e.markOut, c.srcOut) << c.line;
        EXPECT_EQ(e.recIn, c.recIn) << c.line;
        EXPECT_EQ(e.recOut, c.recOut) << c.line;
        EXPECT_EQ(e.auxTime, c.auxTime) << c.line;
        EXPECT_STREQ(e.extraText, c.extraText) << c.line;
        EXPECT_STREQ(e.fileName, c.line) << c.line;
        EXPECT_STREQ(e.name, "01000000") << c.line; // the source in, digits only
        EXPECT_EQ(e.readerWord, EDL_READER_WORD) << c.line;
        EXPECT_EQ(e.eventFlags & EDL_EVENT_DROP_FRAME, 0u) << c.line;
    }
}

TEST(EventLine, RecordTimesFollowTheRecordPosition) {
    ListFile file(kHeader + "001  AX  V1  C  01:00:00:00 01:00:10:00\n" +
                  "002  AX  V1  C  02:00:00:00 02:00:05:00\n" +
                  "003  AX  V1  C  02:00:05:00 02:00:00:00\n");
    Event event;
    ASSERT_EQ(file.Read(event), EDL_OK);
    EXPECT_EQ(event.line.recIn, 0u);
    EXPECT_EQ(event.line.recOut, Frames(0, 0, 10, 0));
    ASSERT_EQ(file.Read(event), EDL_OK);
    EXPECT_EQ(event.line.recIn, Frames(0, 0, 10, 0));
    EXPECT_EQ(event.line.recOut, Frames(0, 0, 15, 0));
    // An out point in front of the in point still gives a forward length.
    ASSERT_EQ(file.Read(event), EDL_OK);
    EXPECT_EQ(event.line.recIn, Frames(0, 0, 15, 0));
    EXPECT_EQ(event.line.recOut, Frames(0, 0, 20, 0));
}

struct FlagCase {
    uint32_t flags;
    uint32_t srcIn, srcOut, recIn, recOut;
    uint32_t timeBits;
};

TEST(EventLine, ListFlagsForTimes) {
    const uint32_t s1 = Frames(1, 0, 0, 0), s2 = Frames(1, 0, 10, 0);
    const uint32_t r1 = Frames(10, 0, 0, 0), r2 = Frames(10, 0, 10, 0);
    const FlagCase cases[] = {
        {0, s1, s2, r1, r2, kTimeBits},
        // Source times not stored: the record times stay.
        {EDL_LIST_SKIP_SRC_TIMES, 0, 0, r1, r2, EDL_COL_REC_IN | EDL_COL_REC_OUT},
        // Record times not stored: placed at the record position with the source length.
        {EDL_LIST_SKIP_REC_TIMES, s1, s2, 0, Frames(0, 0, 10, 0), EDL_COL_SRC_IN | EDL_COL_SRC_OUT},
        // The first pair is the record pair.
        {EDL_LIST_SWAP_SRC_REC, r1, r2, s1, s2, kTimeBits},
    };
    for (const FlagCase& c : cases) {
        ListFile file(kHeader + "001  AX  V1  C  01:00:00:00 01:00:10:00 10:00:00:00 10:00:10:00\n",
                      c.flags);
        Event event;
        ASSERT_EQ(file.Read(event), EDL_OK) << c.flags;
        EXPECT_EQ(event.line.srcIn, c.srcIn) << c.flags;
        EXPECT_EQ(event.line.srcOut, c.srcOut) << c.flags;
        EXPECT_EQ(event.line.recIn, c.recIn) << c.flags;
        EXPECT_EQ(event.line.recOut, c.recOut) << c.flags;
        EXPECT_EQ(event.line.fieldMask & kTimeBits, c.timeBits) << c.flags;
    }
}

TEST(EventLine, BlackEventsRefusedUnderFlag0x2000) {
    const std::string text =
        kHeader + "001  BL  V1  C  00:00:00:00 00:00:05:00\n002  AX  V1  C  " + kTimes + "\n";
    {
        ListFile file(text);
        EXPECT_EQ(file.CountEvents(), 2u);
    }
    ListFile file(text, EDL_LIST_REFUSE_BLACK);
    Event event;
    ASSERT_EQ(file.Read(event), EDL_OK);
    EXPECT_EQ(event.line.clipNumber, 2u);
    EXPECT_STREQ(event.line.comment, "");
    EXPECT_EQ(file.Read(event), EDL_ERR_END_OF_FILE);
}

TEST(EventLine, CommentBehindTheTimes) {
    ListFile file(kHeader + "001  AX  V1  C  " + kTimes + " ; fine  cut\n" + "002  AX  V1  C  " +
                  kTimes + " ;take\n");
    Event event;
    ASSERT_EQ(file.Read(event), EDL_OK);
    // The marker alone: the comment is the rest of the line with its blanks.
    EXPECT_STREQ(event.line.comment, "fine  cut");
    ASSERT_EQ(file.Read(event), EDL_OK);
    EXPECT_STREQ(event.line.comment, "");
    EXPECT_STREQ(event.line.name, "take");
}

// ---- Lines between events ---------------------------------------------------------------------

TEST(EventLines, CommentAndNoteLines) {
    ListFile file(kHeader + "001  AX  V1  C  " + kTimes + "\n" + "* one\n" + "REM two\n" +
                  "plain words\n" + "AUD  3    4\n" + "002  BX  V1  C  " + kTimes + "\n" +
                  "M2   BX       050.0      01:00:00:00\n" + "* for the third\n" +
                  "003  CX  V1  C  " + kTimes + "\n");
    Event event;
    ASSERT_EQ(file.Read(event), EDL_OK);
    EXPECT_STREQ(event.line.reelName, "AX");
    // Comment lines run together, without a separator; the AUD line ends the event.
    EXPECT_STREQ(event.line.comment, "oneREM twoplain words");
    ASSERT_EQ(file.Read(event), EDL_OK);
    EXPECT_STREQ(event.line.reelName, "BX");
    EXPECT_STREQ(event.line.comment, "");
    ASSERT_EQ(file.Read(event), EDL_OK);
    EXPECT_STREQ(event.line.reelName, "CX");
    EXPECT_STREQ(event.line.comment, "for the third");
    EXPECT_EQ(file.Read(event), EDL_ERR_END_OF_FILE);
}

TEST(EventLines, CommentsBeforeTheFirstEventBelongToIt) {
    // A "*DS" list is read from its first line on, so its leading comments reach the reader.
    ListFile file("TITLE: ds\n*DS type=header major=1 minor=0\n* intro\n"
                  "000 AX VA1A2  C        01:00:00:00 01:00:10:00 01:00:00:00 01:00:10:00\n"
                  "* behind\n");
    ASSERT_EQ(file.list().format, static_cast<uint32_t>(EDL_FORMAT_DS));
    Event event;
    ASSERT_EQ(file.Read(event), EDL_OK);
    EXPECT_STREQ(event.line.reelName, "AX");
    EXPECT_STREQ(event.line.comment, "introbehind");
}

TEST(EventLines, DsListWithByteOrderMarkReadsItsTitleLineAsTitle) {
    // The "*DS" parser rewinds to the start of the file; the mark must not turn the title line
    // into the first event's comment.
    ListFile file("\xEF\xBB\xBFTITLE: ds\r\n*DS type=header major=1 minor=0\r\n"
                  "000 AX VA1A2  C        01:00:00:00 01:00:10:00 01:00:00:00 01:00:10:00\r\n");
    ASSERT_EQ(file.list().format, static_cast<uint32_t>(EDL_FORMAT_DS));
    Event event;
    ASSERT_EQ(file.Read(event), EDL_OK);
    EXPECT_STREQ(event.line.reelName, "AX");
    EXPECT_STREQ(event.line.comment, "");
}

TEST(EventLines, ClipNameLineJoinsTheEventBeforeIt) {
    ListFile file(kHeader + "001  AX  V1  C  " + kTimes + "\n* FROM CLIP NAME: interview\n" +
                  "* TO CLIP NAME: other\n" + "002  BX  V1  C  " + kTimes + "\n");
    Event event;
    ASSERT_EQ(file.Read(event), EDL_OK);
    EXPECT_STREQ(event.line.reelName, "AX");
    EXPECT_STREQ(event.line.comment, "FROM CLIP NAME: interviewTO CLIP NAME: other");
    ASSERT_EQ(file.Read(event), EDL_OK);
    EXPECT_STREQ(event.line.reelName, "BX");
    EXPECT_EQ(file.Read(event), EDL_ERR_END_OF_FILE);
}

TEST(EventLines, CommentBehindALongRunOfBlanksKeepsItsBlanks) {
    // The comment starts past the 772 characters that the file name keeps of the line.
    ListFile file(kHeader + "001  AX  V1  C  " + kTimes + std::string(780, ' ') +
                  "; hello world\n");
    Event event;
    ASSERT_EQ(file.Read(event), EDL_OK);
    EXPECT_STREQ(event.line.comment, "hello world");
}

TEST(EventLines, FrameCodeModeLineBetweenEvents) {
    ListFile file(kHeader + "001  AX  V1  C  01:00:00:00 01:00:10:00\n" + "FCM: DROP FRAME\n" +
                  "002  BX  V1  C  01:00:00;00 01:00:10;00\n" + "FCM: NON-DROP FRAME\n" +
                  "003  CX  V1  C  01:00:00:00 01:00:10:00\n");
    Event event;
    ASSERT_EQ(file.Read(event), EDL_OK);
    EXPECT_EQ(event.line.srcIn, Frames(1, 0, 0, 0));
    // Read in non-drop frame, so not marked drop frame, though the next line changes the mode.
    EXPECT_EQ(event.line.eventFlags & EDL_EVENT_DROP_FRAME, 0u);
    ASSERT_EQ(file.Read(event), EDL_OK);
    EXPECT_EQ(event.line.srcIn, DropFrames(1, 0, 0, 0));
    EXPECT_EQ(event.line.srcOut, DropFrames(1, 0, 10, 0));
    EXPECT_EQ(event.line.eventFlags & EDL_EVENT_DROP_FRAME, EDL_EVENT_DROP_FRAME);
    EXPECT_EQ(file.handle()->list.fileTcMode, static_cast<uint32_t>(EDL_TC_DF));
    ASSERT_EQ(file.Read(event), EDL_OK);
    EXPECT_EQ(event.line.srcIn, Frames(1, 0, 0, 0));
    EXPECT_EQ(event.line.eventFlags & EDL_EVENT_DROP_FRAME, 0u);
}

TEST(EventLines, TitleLineBetweenEvents) {
    ListFile file(kHeader + "001  AX  V1  C  " + kTimes + "\n* shot 1\n" + "TITLE: second\n" +
                  "002  BX  V1  C  " + kTimes + "\n* shot 2\n");
    Event event;
    ASSERT_EQ(file.Read(event), EDL_OK);
    EXPECT_STREQ(event.line.comment, "shot 1");
    // The title line is stored as it ends the event, and names the clip of the event before it.
    EXPECT_STREQ(file.handle()->list.title, "second");
    EXPECT_STREQ(event.line.clipName, "second\\v1");
    ASSERT_EQ(file.Read(event), EDL_OK);
    EXPECT_STREQ(event.line.reelName, "BX");
    EXPECT_STREQ(event.line.clipName, "second\\v2");
}

TEST(EventLines, EndOfFile) {
    uint32_t end = 0;
    {
        ListFile file(kHeader + "* only\n; comments\n");
        EXPECT_EQ(file.CountEvents(&end), 0u);
        EXPECT_TRUE(end == EDL_ERR_END_OF_FILE || end == EDL_ERR_NO_MORE_LINES) << end;
    }
    // The last event ends with the file; the next call reports the end.
    ListFile file(kHeader + "001  AX  V1  C  " + kTimes);
    Event event;
    EXPECT_EQ(file.Read(event), EDL_OK);
    EXPECT_EQ(file.Read(event), EDL_ERR_END_OF_FILE);
    EXPECT_EQ(file.Read(event), EDL_ERR_END_OF_FILE);
}

TEST(EventLines, LongCommentsStayInTheirField) {
    std::string text = kHeader + "001  AX  V1  C  " + kTimes + " ; " + std::string(900, 'a') + "\n";
    for (int i = 0; i < 5; ++i) text += "* " + std::string(300, 'b') + "\n";
    ListFile file(text);
    Event event;
    ASSERT_EQ(file.Read(event), EDL_OK);
    const std::string comment = event.line.comment;
    EXPECT_LT(comment.size(), static_cast<size_t>(EDL_COMMENT_SIZE));
    // The line's comment, as far as the whole-line copy holds it, then the comment lines.
    EXPECT_EQ(comment.substr(0, 700), std::string(700, 'a'));
    EXPECT_EQ(file.Read(event), EDL_ERR_END_OF_FILE);
}

TEST(EventLines, FinalCutProReelInTheComment) {
    // A line the comment test leaves out (here an empty one) looks the reel up in the comment.
    const std::string text = "TITLE: t\r\nFCM: NON-DROP FRAME\r\n001  AX  V1  C  " +
                             std::string(kTimes) +
                             "\r\n* FINAL CUT PRO REEL: 006-I REPLACED BY: 006I\r\n\r\n";
    ListFile file(text);
    Event event;
    ASSERT_EQ(file.Read(event), EDL_OK);
    EXPECT_STREQ(event.line.reelName, "006-I");
    EXPECT_STREQ(event.line.clipName, "006-I REPLACED BY: 006I");
    EXPECT_EQ(event.line.fieldMask & (EDL_COL_TAPE | EDL_COL_FRAMEGRAB),
              EDL_COL_TAPE | EDL_COL_FRAMEGRAB);

    // A reel longer than the field is cut to 64 characters.
    const std::string longReel(100, 'R');
    ListFile longFile("TITLE: t\r\nFCM: NON-DROP FRAME\r\n001  AX  V1  C  " + std::string(kTimes) +
                      "\r\n* final cut pro reel: " + longReel + " X\r\n\r\n");
    ASSERT_EQ(longFile.Read(event), EDL_OK);
    EXPECT_EQ(std::string(event.line.reelName), longReel.substr(0, 64));
}

// ---- Clip lines -------------------------------------------------------------------------------

struct ClipCase {
    const char* line;
    const char* name;
    uint32_t srcIn, srcOut;
    const char* comment;
    const char* clipName;
};

TEST(ClipLine, NamesTimesAndComments) {
    const ClipCase cases[] = {
        {"* Clip: 'My Clip' 01:00:00:00 01:00:05:00 ; note", "My Clip", Frames(1, 0, 0, 0),
         Frames(1, 0, 5, 0), "; note", ""},
        {"* Clip: CLIP1 01:00:00:00 01:00:05:00", "CLIP1", Frames(1, 0, 0, 0), Frames(1, 0, 5, 0),
         "", ""},
        {"clip: \"Two words\" 01:00:01:00 01:00:02:00", "Two words", Frames(1, 0, 1, 0),
         Frames(1, 0, 2, 0), "", ""},
        // The writer's form: comment behind ";", then the clip name.
        {"* Clip: 'take1' 01:00:00:00 01:00:05:00 ;good ; D:\\media\\a.mov", "take1",
         Frames(1, 0, 0, 0), Frames(1, 0, 5, 0), ";good", "D:\\media\\a.mov"},
        // A name of more than ten characters keeps ten.
        {"; clip: LONGCLIPNAME12 01:00:00:00 01:00:05:00", "LONGCLIPNA", Frames(1, 0, 0, 0),
         Frames(1, 0, 5, 0), "", ""},
    };
    for (const ClipCase& c : cases) {
        ListFile file(kHeader + c.line + "\n");
        Event event;
        ASSERT_EQ(file.Read(event), EDL_OK) << c.line;
        const EdlLineStruct& e = event.line;
        EXPECT_STREQ(e.name, c.name) << c.line;
        EXPECT_EQ(e.srcIn, c.srcIn) << c.line;
        EXPECT_EQ(e.srcOut, c.srcOut) << c.line;
        EXPECT_STREQ(e.comment, c.comment) << c.line;
        EXPECT_STREQ(e.clipName, c.clipName) << c.line;
        EXPECT_STREQ(e.fileName, c.line) << c.line;
        EXPECT_EQ(e.fieldMask &
                      (EDL_COL_CLIP_ENTRY | EDL_COL_NAME | EDL_COL_SRC_IN | EDL_COL_SRC_OUT),
                  EDL_COL_CLIP_ENTRY | EDL_COL_NAME | EDL_COL_SRC_IN | EDL_COL_SRC_OUT)
            << c.line;
    }
}

TEST(ClipLine, IsAnEventOfItsOwn) {
    ListFile file(kHeader + "001  AX  V1  C  " + kTimes +
                  "\n* Clip: 'A' 01:00:00:00 01:00:01:00\n" +
                  "* Clip: 'B' 01:00:01:00 01:00:02:00\n* about B\n");
    Event event;
    ASSERT_EQ(file.Read(event), EDL_OK);
    EXPECT_STREQ(event.line.reelName, "AX");
    ASSERT_EQ(file.Read(event), EDL_OK);
    EXPECT_STREQ(event.line.name, "A");
    ASSERT_EQ(file.Read(event), EDL_OK);
    EXPECT_STREQ(event.line.name, "B");
    // Comment lines behind a clip line open the next call, which finds no event.
    EXPECT_NE(file.Read(event), EDL_OK);
}

// ---- Names from the comment -------------------------------------------------------------------

struct NameCase {
    const char* commentLine;
    const char* name;
    const char* clipName;
    const char* comment;
    uint32_t bits; // of EDL_COL_NAME and EDL_COL_FRAMEGRAB
};

TEST(NamesFromComment, Table) {
    const NameCase cases[] = {
        {"* good ; take5", "take5", "", "good", EDL_COL_NAME},
        {"* ; take5", "take5", "", "", EDL_COL_NAME},
        {"* good ; D:\\media\\a.mov", "01000000", "D:\\media\\a.mov", "good", EDL_COL_FRAMEGRAB},
        // Only ":" and "\\" mark a path.
        {"* good ; media/a", "media/a", "", "good", EDL_COL_NAME},
        {"* good ; scene.1", "01000000", "scene.1", "good", EDL_COL_FRAMEGRAB},
        {"* good ;  verylongname", "01000000", "verylongname", "good", EDL_COL_FRAMEGRAB},
        // "shot": the ten characters behind it, the first one replaced by the track letter.
        {"* the shot 12 here", "v12 here", "t\\v12 here", "the shot 12 here",
         EDL_COL_NAME | EDL_COL_FRAMEGRAB},
        // "FROM CLIP NAME:": the clip name, and the last nine characters as the name.
        {"* FROM CLIP NAME:  interview", "vnterview", "interview", "FROM CLIP NAME:  interview",
         EDL_COL_NAME | EDL_COL_FRAMEGRAB},
        {"* from clip name: a", "v name: a", "a", "from clip name: a",
         EDL_COL_NAME | EDL_COL_FRAMEGRAB},
        // Both end with the keyword's own line, not with the lines joined behind it.
        {"* FROM CLIP NAME: gulls_close.mov\n* TO CLIP NAME: pier_pan.mov", "vlose.mov",
         "gulls_close.mov", "FROM CLIP NAME: gulls_close.movTO CLIP NAME: pier_pan.mov",
         EDL_COL_NAME | EDL_COL_FRAMEGRAB},
        {"* note first\n* FROM CLIP NAME: a.mov\n* later note", "vE: a.mov", "a.mov",
         "note firstFROM CLIP NAME: a.movlater note", EDL_COL_NAME | EDL_COL_FRAMEGRAB},
        // A line start noted behind the cut of step one does not stretch the name past it.
        {"* FROM CLIP NAME: x ;\n* D:\\a.mov", "v NAME: x", "x", "FROM CLIP NAME: x",
         EDL_COL_NAME | EDL_COL_FRAMEGRAB},
        {"* nothing to name", "01000000", "", "nothing to name", 0},
    };
    for (const NameCase& c : cases) {
        ListFile file(kHeader + "001  AX  V1  C  " + kTimes + "\n" + c.commentLine + "\n");
        Event event;
        ASSERT_EQ(file.Read(event), EDL_OK) << c.commentLine;
        EXPECT_STREQ(event.line.name, c.name) << c.commentLine;
        EXPECT_STREQ(event.line.clipName, c.clipName) << c.commentLine;
        EXPECT_STREQ(event.line.comment, c.comment) << c.commentLine;
        EXPECT_EQ(event.line.fieldMask & (EDL_COL_NAME | EDL_COL_FRAMEGRAB), c.bits)
            << c.commentLine;
    }
}

TEST(NamesFromComment, TrackLetterAndFlag0x1000) {
    ListFile audio(kHeader + "001  AX  A1  C  " + kTimes + "\n* shot 7\n002  AX  C  " + kTimes +
                   "\n* shot 8\n");
    Event event;
    ASSERT_EQ(audio.Read(event), EDL_OK);
    EXPECT_STREQ(event.line.name, "a7");
    ASSERT_EQ(audio.Read(event), EDL_OK);
    // No track token: the letter of both kinds, then the default tracks.
    EXPECT_STREQ(event.line.name, "s8");
    EXPECT_EQ(event.line.videoTracks, 1u);
    EXPECT_EQ(event.line.audioTracks, 3u);

    ListFile plain(kHeader + "001  AX  V1  C  " + kTimes + "\n* good ; take5\n",
                   EDL_LIST_NO_COMMENT_NAMES);
    ASSERT_EQ(plain.Read(event), EDL_OK);
    EXPECT_STREQ(event.line.name, "");
    EXPECT_STREQ(event.line.comment, "good ; take5");
    EXPECT_EQ(event.line.fieldMask & (EDL_COL_NAME | EDL_COL_FRAMEGRAB), 0u);
}

TEST(NamesFromComment, NameOfTheLineIsKept) {
    // A clip line's quoted name is not replaced by the text behind the comment's ";".
    ListFile file(kHeader + "* Clip: 'My Clip' 01:00:00:00 01:00:05:00 ;short\n");
    Event event;
    ASSERT_EQ(file.Read(event), EDL_OK);
    EXPECT_STREQ(event.line.name, "My Clip");
    EXPECT_STREQ(event.line.comment, ";short");
}

// ---- Source lists of "*DS" lists --------------------------------------------------------------

TEST(SourceList, ReelNamesTheSource) {
    ListFile file("TITLE: ds\nFCM: NON-DROP FRAME\n*DS type=header major=1 minor=0\n"
                  "000 interv VA1A2  C        01:00:00:00 01:00:10:00 01:00:00:00 01:00:10:00\n"
                  "001 other1 VA1A2  C        01:00:10:00 01:00:20:00 01:00:10:00 01:00:20:00\n"
                  "*DS type=source interv=D:\\media\\interview_take.mov\n");
    ASSERT_NE(file.handle(), nullptr);
    ASSERT_EQ(file.list().format, static_cast<uint32_t>(EDL_FORMAT_DS));
    Event event;
    ASSERT_EQ(file.Read(event), EDL_OK);
    EXPECT_STREQ(event.line.name, "interv");
    EXPECT_STREQ(event.line.reelName, "001");
    EXPECT_STREQ(event.line.clipName, "D:\\media\\interview_take.mov");
    EXPECT_STREQ(event.line.comment, "FileName: D:\\media\\interview_take.mov");
    EXPECT_EQ(event.line.fieldMask & EDL_COL_NAME, EDL_COL_NAME);
    EXPECT_EQ(event.line.videoTracks, 1u);
    EXPECT_EQ(event.line.audioTracks, 3u);
    // A source the list does not hold keeps its name and gets no clip name.
    ASSERT_EQ(file.Read(event), EDL_OK);
    EXPECT_STREQ(event.line.name, "other1");
    EXPECT_STREQ(event.line.clipName, "");
    EXPECT_EQ(file.CountEvents(), 0u);
}

// ---- Refusals ---------------------------------------------------------------------------------

TEST(EdlReadLine, Refusals) {
    Event event;
    EXPECT_EQ(edlReadLine(nullptr, &event.line), EDL_ERR_NULL_HANDLE);

    ListFile file(kHeader + "001  AX  V1  C  " + kTimes + "\n");
    EXPECT_EQ(edlReadLine(file.handle(), nullptr), EDL_ERR_NO_HANDLE);

    EdlListStruct list{};
    edlInitEdlListStruct(&list);
    list.format = EDL_FORMAT_CMX3600;
    EdlHandle* writer = edlOpen(TempPath("written.edl").c_str(), nullptr, 1, &list);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(edlReadLine(writer, &event.line), EDL_ERR_WRONG_DIRECTION);
    // A refused read leaves the record as it was.
    EXPECT_EQ(event.line.editType, 0);
    EXPECT_EQ(event.line.readerWord, 0u);
    edlClose(writer);
}

TEST(EdlReadLine, RecordWithoutBuffersGetsTheDefaults) {
    ListFile file(kHeader + "001  AX  V1  C  " + kTimes + "\n");
    EdlLineStruct line{};
    ASSERT_EQ(edlReadLine(file.handle(), &line), EDL_OK);
    const char* reel = line.reelName; // a copy: the packed record's pointers are unaligned
    ASSERT_NE(reel, nullptr);
    EXPECT_STREQ(reel, "AX");
}

TEST(EdlReadLine, DefaultReelUnderTheTapeColumn) {
    const std::string path =
        WriteFile(TempPath("reel.edl"), kHeader + "001 01:00:00:00 01:00:10:00\n");
    EdlListStruct list{};
    edlInitEdlListStruct(&list);
    list.columnMask = EDL_COL_TAPE;
    strcpy(list.defaultReel, "HOUSE");
    list.listNumber = 7;
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
    ASSERT_NE(handle, nullptr);
    Event event;
    ASSERT_EQ(edlReadLine(handle, &event.line), EDL_OK);
    EXPECT_STREQ(event.line.reelName, "HOUSE");
    EXPECT_EQ(event.line.listNumber, 7u);
    edlClose(handle);
}

} // namespace
