// Event lines as they reach the file: each layout, the comment lines, the flags that change
// them, and the limits that keep caller texts inside their buffers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/handle.h"
#include "host/kx_util.h"
#include "pellago/pellago.h"
#include "support.h"

using testing_support::ReadFile;
using testing_support::TempPath;

namespace {

// 30 fps non-drop: 108000 = 01:00:00:00. The standard event's four times, in print order.
#define TIMES "01:00:00:00 01:00:10:00 02:00:00:00 02:00:10:00"
// Differs from TIMES by a second blank between the source pair and the record pair, the spacing
// that formats 20 and 21 print.
#define TIMES_FOUR_DIGIT "01:00:00:00 01:00:10:00  02:00:00:00 02:00:10:00"

// An event with buffers of its own, at their real capacities.
struct TestEvent {
    // The arrays belong to the event itself and line points into them, so the writer can change
    // the texts in place without touching a literal.
    char name[EDL_NAME_SIZE] = {};
    char clipName[EDL_CLIP_NAME_SIZE] = {};
    char comment[EDL_COMMENT_SIZE] = {};
    char reel[EDL_REEL_NAME_SIZE] = {};
    // Zeroed here, so fieldMask, eventFlags and the wipe fields stay 0 unless a test sets them.
    EdlLineStruct line = {};

    // Gives an event that is complete for the cut layouts. At 30 frames a second srcOut is 108000
    // + 300, ten seconds after srcIn, and the record pair starts at 216000, two hours. Name, clip
    // name and comment start empty.
    TestEvent() {
        line.name = name;
        line.clipName = clipName;
        line.comment = comment;
        line.reelName = reel;
        line.srcIn = 108000;
        line.srcOut = 108300;
        line.recIn = 216000;
        line.recOut = 216300;
        // Bit 0 stands for the first track of its kind: 0x1 with audio 0x3 prints as V1A1A2 in
        // format 1, as AA/V in format 7 and as A12V in format 20.
        line.videoTracks = 0x1;
        line.audioTracks = 0x3;
        line.editType = 'C';
        snprintf(reel, sizeof reel, "%s", "REEL01");
    }
    // A copied line would still point into the buffers of the first object.
    TestEvent(const TestEvent&) = delete;

    // Copies the four texts, cutting each to its buffer and ending it with a zero. Null is not
    // accepted here: a test that needs a null text passes "" and clears the pointer in line
    // afterwards. The reference returned allows chaining.
    TestEvent& Texts(const char* newReel, const char* newComment, const char* newClip,
                     const char* newName) {
        snprintf(reel, sizeof reel, "%s", newReel);
        snprintf(comment, sizeof comment, "%s", newComment);
        snprintf(clipName, sizeof clipName, "%s", newClip);
        snprintf(name, sizeof name, "%s", newName);
        return *this;
    }
};

// A list written without a header, so the file holds only what the events (and the trailer)
// give.
class ListFile {
  public:
    // The serial number gives each list in this process a path of its own, so no test reads what
    // another wrote. The init call comes before the assignments because it fills the whole struct.
    // A failed open leaves handle_ null, which IsOpen reports.
    explicit ListFile(uint32_t format, uint32_t flags = 0, uint32_t tcMode = EDL_TC_NDF) {
        static int serial = 0;
        path_ = TempPath("events" + std::to_string(++serial) + ".edl");
        edlInitEdlListStruct(&list_);
        list_.format = format;
        list_.flags = flags | EDL_LIST_NO_HEADER;
        list_.tcMode = tcMode;
        handle_ = edlOpen(path_.c_str(), nullptr, 1, &list_);
    }
    // Closes a list whose test left early, for example through a failed ASSERT. After Close the
    // handle is null and nothing is closed twice.
    ~ListFile() {
        if (handle_) edlClose(handle_);
    }
    // Two copies would close the same handle.
    ListFile(const ListFile&) = delete;

    // Null once Close has run, so counts and source entries must be read before it.
    EdlHandle* Handle() const { return handle_; }
    bool IsOpen() const { return handle_ != nullptr; }
    uint32_t Write(EdlLineStruct* event) { return edlWriteLine(handle_, event); }
    uint32_t Write(TestEvent& event) { return Write(&event.line); }
    // Closes before reading, because output may still sit in the stream and formats 44 and 45 add
    // their last lines after the final event. The handle is cleared so that the destructor leaves
    // it alone.
    std::string Close() {
        closeResult_ = edlClose(handle_);
        handle_ = nullptr;
        return ReadFile(path_);
    }
    uint32_t CloseResult() const { return closeResult_; }

  private:
    std::string path_;
    // A member rather than a local of the constructor, so the struct handed to edlOpen lives until
    // after the destructor has closed the handle.
    EdlListStruct list_;
    EdlHandle* handle_ = nullptr;
    uint32_t closeResult_ = 0;
};

// Writes the same event count times and returns the bytes of the finished file. The event is taken
// by non-const reference because writing can change it: durations become out points and overlong
// texts are cut.
std::string WriteEvents(uint32_t format, TestEvent& event, int count, uint32_t flags = 0,
                        uint32_t tcMode = EDL_TC_NDF) {
    ListFile file(format, flags, tcMode);
    // Does not stop the run: with a null handle each write returns EDL_ERR_NO_HANDLE and fails its
    // own expectation.
    EXPECT_TRUE(file.IsOpen());
    for (int i = 0; i < count; ++i) EXPECT_EQ(file.Write(event), EDL_OK);
    return file.Close();
}

// What format 44 writes after its last event, and all it writes when there is none. The last line
// has no line end.
const std::string trailer44 = std::string(81, '\x1a') +
                              "\r\n\r\n\r\n; comments by Vantrel:\r\n"
                              ";Event Tapename Track Cuttype Timecodes...";

struct LayoutCase {
    uint32_t format;
    std::string expected; // two events
};

// Two events per format show both the first number and the step. Numbers start at 000, 1 or 0001
// depending on the layout, and at Edit 0 in formats 42 and 43.
TEST(EventWriter, EachLayoutWritesTwoEvents) {
    // The reel REEL01 is cut to REE in formats 3, 5, 12, 19, 22, 41 and 44 and kept whole in the
    // other layouts that print it. Formats 42 to 45 have no comment line. Format 45 prints the
    // clip's base name where the others have the reel and lists the clips after the last event.
    const LayoutCase cases[] = {
        {1, "000  REEL01 V1A1A2 C        " TIMES "\r\n; note ; clip.mov\r\n"
            "001  REEL01 V1A1A2 C        " TIMES "\r\n; note ; clip.mov\r\n"},
        {3, "000  REE  C        " TIMES "\r\n; note ; clip.mov\r\n"
            "001  REE  C        " TIMES "\r\n; note ; clip.mov\r\n"},
        {5, "000  REE VA1A2 C        " TIMES "\r\n; note ; clip.mov\r\n"
            "001  REE VA1A2 C        " TIMES "\r\n; note ; clip.mov\r\n"},
        {12, "000  REE AV C        " TIMES "\r\n; note ; clip.mov\r\n"
             "001  REE AV C        " TIMES "\r\n; note ; clip.mov\r\n"},
        {19, "000  REE AA/V C        " TIMES "\r\n; note ; clip.mov\r\n"
             "001  REE AA/V C        " TIMES "\r\n; note ; clip.mov\r\n"},
        {22, "000  REE V1A1A2 C        " TIMES "\r\n; note ; clip.mov\r\n"
             "001  REE V1A1A2 C        " TIMES "\r\n; note ; clip.mov\r\n"},
        {41, "000  REE VA1A2 C        " TIMES "\r\n; note ; clip.mov\r\n"
             "001  REE VA1A2 C        " TIMES "\r\n; note ; clip.mov\r\n"},
        {46, "000  REEL01 VA1A2 C        " TIMES "\r\n; note ; clip.mov\r\n"
             "001  REEL01 VA1A2 C        " TIMES "\r\n; note ; clip.mov\r\n"},
        {0, "000  REEL01 VA1A2 C        " TIMES "\r\n; note ; clip.mov\r\n"
            "001  REEL01 VA1A2 C        " TIMES "\r\n; note ; clip.mov\r\n"},
        {251, "000  REEL01 VA1A2 C        " TIMES "\r\n; note ; clip.mov\r\n"
              "001  REEL01 VA1A2 C        " TIMES "\r\n; note ; clip.mov\r\n"},
        {256, "000  REEL01 VA1A2 C        " TIMES "\r\n; note ; clip.mov\r\n"
              "001  REEL01 VA1A2 C        " TIMES "\r\n; note ; clip.mov\r\n"},
        {7, "1  REEL01   AA/V  C        " TIMES "  \r\n* note ; clip.mov\r\n\r\n"
            "2  REEL01   AA/V  C        " TIMES "  \r\n* note ; clip.mov\r\n\r\n"},
        {11, "1  REEL01   AA/V  C        " TIMES "  \r\n* note ; clip.mov\r\n\r\n"
             "2  REEL01   AA/V  C        " TIMES "  \r\n* note ; clip.mov\r\n\r\n"},
        {20, "0001 REEL01 A12V   C        " TIMES_FOUR_DIGIT "  \r\n* note ; clip.mov\r\n\r\n"
             "0002 REEL01 A12V   C        " TIMES_FOUR_DIGIT "  \r\n* note ; clip.mov\r\n\r\n"},
        {21, "0001 REEL01 A12V   C        " TIMES_FOUR_DIGIT "  \r\n* note ; clip.mov\r\n\r\n"
             "0002 REEL01 A12V   C        " TIMES_FOUR_DIGIT "  \r\n* note ; clip.mov\r\n\r\n"},
        {42, "100 Edit 0                Field A1  NTSC\r\n"
             "100 Edit 1                Field A1  NTSC\r\n"},
        {43, "100 Edit 0                Field A1  NTSC\r\n"
             "100 Edit 1                Field A1  NTSC\r\n"},
        {44, "000  REE      AA/V  C        " TIMES " \r\n"
             "001  REE      AA/V  C        " TIMES " \r\n" +
                 trailer44},
        {45, "000 clip   VA1A2  C        " TIMES "\r\n"
             "001 clip   VA1A2  C        " TIMES "\r\n"
             "*DS type=source clip=clip.mov\r\n"
             "*DS type=source clip=clip.mov\r\n"
             "\r\n"},
    };
    for (const LayoutCase& c : cases) {
        // Adds the format to a failure message, since all cases share one expectation.
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        TestEvent event;
        // N1 appears in none of the expected texts: the clip name takes its place in the comment
        // line.
        event.Texts("REEL01", "note", "clip.mov", "N1");
        EXPECT_EQ(WriteEvents(c.format, event, 2), c.expected);
    }
}

// In drop frame, formats 7 and 9 print a colon before the frames where formats 1 and 20 keep the
// semicolon. The hundred-hour case is 100 * 107892 = 10789200 frames and checks that the separator
// is still found when the hours take three digits.
TEST(EventWriter, WideReelFormatsWriteColonBeforeTheFrames) {
    struct Case {
        uint32_t format;
        uint32_t flags;
        uint32_t tcMode;
        uint32_t frames;
        std::string expected;
    };
    const Case cases[] = {
        // 29.97 drop frame: 107892 = 01:00:00;00
        {1, 0, EDL_TC_DF, 107892,
         "000  REEL01 V1 C        01:00:00;00 01:00:00;00 01:00:00;00 01:00:00;00\r\n"},
        {7, 0, EDL_TC_DF, 107892,
         "1  REEL01   V     C        01:00:00:00 01:00:00:00 01:00:00:00 01:00:00:00  \r\n\r\n"},
        {20, 0, EDL_TC_DF, 107892,
         "0001 REEL01 V      C        01:00:00;00 01:00:00;00  01:00:00;00 01:00:00;00  "
         "\r\n\r\n"},
        // hours beyond 99 keep their digits
        {9, 0, EDL_TC_DF, 10789200,
         "1  REEL01   V     C        100:00:00:00 100:00:00:00 100:00:00:00 100:00:00:00  "
         "\r\n\r\n"},
        // digits only: nothing to replace, nothing appended
        {8, EDL_LIST_NO_TC_SEPARATORS, EDL_TC_NDF, 108000,
         "1  REEL01   V     C        01000000 01000000 01000000 01000000  \r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " frames " << c.frames);
        TestEvent event;
        // Equal in and out points are left as they are, so one frame number yields four equal
        // times.
        event.line.srcIn = event.line.srcOut = event.line.recIn = event.line.recOut = c.frames;
        // Leaves the video track alone, which prints as V1 in format 1 and as V in formats 7, 8, 9
        // and 20.
        event.line.audioTracks = 0;
        EXPECT_EQ(WriteEvents(c.format, event, 1, c.flags | EDL_LIST_NO_COMMENT_LINES, c.tcMode),
                  c.expected);
    }
}

TEST(EventWriter, CommentPrefixFollowsTheFormatsRule) {
    // Each comment is written twice: semicolonLine is what format 1 gives and asteriskLine what
    // format 7 gives.
    struct Case {
        const char* comment; // null: no comment buffer
        const char* semicolonLine;
        const char* asteriskLine;
    };
    // A comment that starts with "rem" in any case, or with a semicolon, goes out without a prefix
    // in both formats; no blank is needed after it, as Remark shows. A leading asterisk is
    // accepted by format 7 alone. "re" is too short and " rem" starts with a blank, so both get
    // the prefix. The percent signs show that the text is never used as a format string. A null
    // comment keeps the prefix in format 1 but leaves a bare line end in format 7.
    const Case cases[] = {
        {"rem note", "rem note \r\n", "rem note \r\n"},
        {"REM note", "REM note \r\n", "REM note \r\n"},
        {"Remark", "Remark \r\n", "Remark \r\n"},
        {";note", ";note \r\n", ";note \r\n"},
        {"*note", "; *note \r\n", "*note \r\n"},
        {"other", "; other \r\n", "* other \r\n"},
        {"re", "; re \r\n", "* re \r\n"},
        {"50% %s%n", "; 50% %s%n \r\n", "* 50% %s%n \r\n"},
        {" rem", ";  rem \r\n", "*  rem \r\n"},
        {"", "; \r\n", "* \r\n"},
        {nullptr, "; \r\n", "\r\n"},
    };
    const std::string cmxLine = "000  REEL01 V1A1A2 C        " TIMES "\r\n";
    const std::string wideLine = "1  REEL01   AA/V  C        " TIMES "  \r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "comment " << (c.comment ? c.comment : "(null)"));
        TestEvent cmx;
        cmx.Texts("REEL01", c.comment ? c.comment : "", "", "");
        // Cleared after Texts, which needs real strings and fills the buffer, not the pointer.
        if (!c.comment) cmx.line.comment = nullptr;
        EXPECT_EQ(WriteEvents(1, cmx, 1), cmxLine + c.semicolonLine);

        TestEvent wide;
        wide.Texts("REEL01", c.comment ? c.comment : "", "", "");
        if (!c.comment) wide.line.comment = nullptr;
        // The added line end is the empty line that closes an event in format 7, apart from the
        // comment line before it.
        EXPECT_EQ(WriteEvents(7, wide, 1), wideLine + c.asteriskLine + "\r\n");
    }
}

TEST(EventWriter, CommentLineNamesTheClipOrElseTheEvent) {
    struct Case {
        const char* comment;
        const char* clipName; // null: no buffer
        const char* name;     // null: no buffer
        const char* expected;
    };
    // The clip name wins over the event name, and with neither the line ends after the comment. An
    // empty text and a null pointer count alike as missing. A comment that brings its own prefix
    // is still followed by the clip: "rem x ; clip".
    const Case cases[] = {
        {"c", "clip", "nm", "; c ; clip\r\n"},
        {"c", "", "nm", "; c ; nm\r\n"},
        {"", "", "nm", "; ; nm\r\n"},
        {"", "clip", "", "; ; clip\r\n"},
        {"rem x", "clip", "", "rem x ; clip\r\n"},
        {"c", nullptr, nullptr, "; c \r\n"},
        {"c", nullptr, "nm", "; c ; nm\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "comment " << c.comment);
        TestEvent event;
        event.Texts("REEL01", c.comment, c.clipName ? c.clipName : "", c.name ? c.name : "");
        if (!c.clipName) event.line.clipName = nullptr;
        if (!c.name) event.line.name = nullptr;
        EXPECT_EQ(WriteEvents(1, event, 1),
                  std::string("000  REEL01 V1A1A2 C        " TIMES "\r\n") + c.expected);
    }
}

// The flag removes the comment line alone. In formats 7 and 20 the second line end belongs to the
// event itself and stays, while formats 1 and 3 end right after the times.
TEST(EventWriter, NoCommentLinesFlagKeepsTheEmptyLineOfWideFormats) {
    const struct {
        uint32_t format;
        const char* expected;
    } cases[] = {
        {1, "000  REEL01 V1A1A2 C        " TIMES "\r\n"},
        {3, "000  REE  C        " TIMES "\r\n"},
        {7, "1  REEL01   AA/V  C        " TIMES "  \r\n\r\n"},
        {20, "0001 REEL01 A12V   C        " TIMES_FOUR_DIGIT "  \r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        TestEvent event;
        event.Texts("REEL01", "note", "clip.mov", "N1");
        EXPECT_EQ(WriteEvents(c.format, event, 1, EDL_LIST_NO_COMMENT_LINES), c.expected);
    }
}

TEST(EventWriter, SwapFlagPrintsRecordTimesFirst) {
    // The default source starts at one hour and the record at two, so the exchanged pairs can be
    // told apart in the output.
    TestEvent event;
    EXPECT_EQ(WriteEvents(1, event, 1, EDL_LIST_SWAP_SRC_REC | EDL_LIST_NO_COMMENT_LINES),
              "000  REEL01 V1A1A2 C        02:00:00:00 02:00:10:00 01:00:00:00 01:00:10:00\r\n");
}

TEST(EventWriter, OutPointsBelowTheirInPointsAreDurations) {
    TestEvent event;
    // 300 lies below srcIn, so it is read as a length: 108000 + 300 = 108300, and for the record
    // side 216000 + 300 = 216300.
    event.line.srcOut = 300;
    event.line.recOut = 300;
    EXPECT_EQ(WriteEvents(1, event, 1, EDL_LIST_NO_COMMENT_LINES),
              "000  REEL01 V1A1A2 C        " TIMES "\r\n");
    // The sum is stored in the caller's event. Writing that event again then finds an ordinary out
    // point and adds nothing more.
    EXPECT_EQ(event.line.srcOut, 108300u);
    EXPECT_EQ(event.line.recOut, 216300u);

    // An out point equal to its in point is not below it, so it stays an out point and the event
    // has no length, instead of becoming a duration of 108000 frames.
    TestEvent still;
    still.line.srcOut = still.line.srcIn;
    still.line.recOut = still.line.recIn;
    EXPECT_EQ(WriteEvents(1, still, 1, EDL_LIST_NO_COMMENT_LINES),
              "000  REEL01 V1A1A2 C        01:00:00:00 01:00:00:00 02:00:00:00 02:00:00:00\r\n");
    EXPECT_EQ(still.line.srcOut, 108000u);
    EXPECT_EQ(still.line.recOut, 216000u);
}

TEST(EventWriter, ReelNamesByLayout) {
    struct Case {
        uint32_t format;
        const char* reel; // null: no reel buffer
        std::string expected;
    };
    // A null reel and an empty one differ. Null prints two blanks in formats 1 and 3 and 000 in
    // formats 7, 20 and 44; empty prints nothing in the reel's place. Format 7 pads the reel to
    // eight characters and adds a blank, so REEL01 is followed by three blanks, while the ten
    // characters of LONGREEL99 push the tracks to the right rather than being cut.
    const Case cases[] = {
        {3, "ABCDEF", "000  ABC  C        " TIMES "\r\n"},
        {3, nullptr, "000      C        " TIMES "\r\n"},
        {3, "", "000    C        " TIMES "\r\n"},
        {1, "ABCDEF", "000  ABCDEF V1A1A2 C        " TIMES "\r\n"},
        {1, nullptr, "000     V1A1A2 C        " TIMES "\r\n"},
        {1, "", "000   V1A1A2 C        " TIMES "\r\n"},
        {7, nullptr, "1  000      AA/V  C        " TIMES "  \r\n\r\n"},
        {7, "", "1           AA/V  C        " TIMES "  \r\n\r\n"},
        {7, "LONGREEL99", "1  LONGREEL99 AA/V  C        " TIMES "  \r\n\r\n"},
        {20, nullptr, "0001 000 A12V   C        " TIMES_FOUR_DIGIT "  \r\n\r\n"},
        {20, "", "0001  A12V   C        " TIMES_FOUR_DIGIT "  \r\n\r\n"},
        {44, nullptr, "000  000      AA/V  C        " TIMES " \r\n" + trailer44},
        {44, "", "000        AA/V  C        " TIMES " \r\n" + trailer44},
        {44, "ABCDEF", "000  ABC      AA/V  C        " TIMES " \r\n" + trailer44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "format " << c.format << " reel " << (c.reel ? c.reel : "(null)"));
        TestEvent event;
        event.Texts(c.reel ? c.reel : "", "", "", "");
        // Replaces the pointer to the event's own buffer, which Texts has just filled with an
        // empty string.
        if (!c.reel) event.line.reelName = nullptr;
        EXPECT_EQ(WriteEvents(c.format, event, 1, EDL_LIST_NO_COMMENT_LINES), c.expected);
    }
}

TEST(EventWriter, OnlyCmxLinesCarryWipes) {
    struct Case {
        uint32_t format;
        char editType;
        int32_t wipeNumber;
        int32_t wipeDuration;
        std::string expected;
    };
    // An uppercase W prints its number and duration in formats 1 and 3, with the sign kept as in
    // "W -2 0". D, K and a lowercase w come out as a plain C without numbers, and so does W in
    // formats 7, 20 and 44.
    const Case cases[] = {
        {1, 'W', 1, 30, "000  REEL01 V1A1A2 W 1 30        " TIMES "\r\n"},
        {3, 'W', 1, 30, "000  REE  W 1 30        " TIMES "\r\n"},
        {1, 'W', -2, 0, "000  REEL01 V1A1A2 W -2 0        " TIMES "\r\n"},
        {1, 'D', 1, 30, "000  REEL01 V1A1A2 C        " TIMES "\r\n"},
        {1, 'K', 1, 30, "000  REEL01 V1A1A2 C        " TIMES "\r\n"},
        {1, 'w', 1, 30, "000  REEL01 V1A1A2 C        " TIMES "\r\n"},
        {7, 'W', 1, 30, "1  REEL01   AA/V  C        " TIMES "  \r\n\r\n"},
        {20, 'W', 1, 30, "0001 REEL01 A12V   C        " TIMES_FOUR_DIGIT "  \r\n\r\n"},
        {44, 'W', 1, 30, "000  REE      AA/V  C        " TIMES " \r\n" + trailer44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " type " << c.editType);
        TestEvent event;
        event.line.editType = c.editType;
        event.line.wipeNumber = c.wipeNumber;
        event.line.wipeDuration = c.wipeDuration;
        EXPECT_EQ(WriteEvents(c.format, event, 1, EDL_LIST_NO_COMMENT_LINES), c.expected);
    }
}

TEST(EventWriter, ClipLinesOfFormatTwo) {
    struct Case {
        uint32_t fieldMask;
        uint32_t eventFlags;
        const char* comment;
        const char* clipName;
        std::string expected;
    };
    // Either the column bit in fieldMask or EDL_EVENT_CLIP_ENTRY in the event flags asks for the
    // line; without them nothing is written and the call still succeeds. The line starts with its
    // line end and has none after it. It carries the event name, quoted unless the flag says
    // otherwise, and the source times alone. The comment follows a semicolon without the usual
    // blank, so "rem c" becomes ";rem c ".
    const Case cases[] = {
        {0, 0, "a comment", "/x/clip.mov", ""},
        {0, 0x200, "a comment", "/x/clip.mov", ""},
        {EDL_COL_CLIP_ENTRY, 0, "a comment", "/x/clip.mov",
         "\r\n* Clip: 'CLIP1' 01:00:00:00 01:00:10:00 ;a comment ; /x/clip.mov"},
        {0, EDL_EVENT_CLIP_ENTRY, "", "", "\r\n* Clip: 'CLIP1' 01:00:00:00 01:00:10:00 ; "},
        {0, EDL_EVENT_CLIP_ENTRY | EDL_EVENT_NAME_UNQUOTED, "rem c", "",
         "\r\n* Clip: CLIP1 01:00:00:00 01:00:10:00 ;rem c "},
        {EDL_COL_CLIP_ENTRY, EDL_EVENT_NAME_UNQUOTED, "", "clip",
         "\r\n* Clip: CLIP1 01:00:00:00 01:00:10:00 ; ; clip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mask 0x" << std::hex << c.fieldMask << " flags 0x" << c.eventFlags);
        TestEvent event;
        event.Texts("REEL01", c.comment, c.clipName, "CLIP1");
        event.line.fieldMask = c.fieldMask;
        event.line.eventFlags = c.eventFlags;
        // Comment lines are a matter of the other layouts; clip lines keep their comment.
        EXPECT_EQ(WriteEvents(2, event, 1, EDL_LIST_NO_COMMENT_LINES), c.expected);
    }
}

TEST(EventWriter, ClipLinesFollowEachOtherWithoutEventNumbers) {
    ListFile file(2);
    TestEvent first;
    first.Texts("", "", "", "ONE");
    first.line.fieldMask = EDL_COL_CLIP_ENTRY;
    // Asks for no clip line, so it must leave no trace between the other two, yet its write
    // returns EDL_OK.
    TestEvent skipped;
    TestEvent second;
    second.Texts("", "", "", "TWO");
    second.line.eventFlags = EDL_EVENT_CLIP_ENTRY;
    // A null name prints as empty quotes, and null comment and clip pointers give the same ending
    // as the empty texts of the first event.
    second.line.name = nullptr;
    second.line.comment = nullptr;
    second.line.clipName = nullptr;
    EXPECT_EQ(file.Write(first), EDL_OK);
    EXPECT_EQ(file.Write(skipped), EDL_OK);
    EXPECT_EQ(file.Write(second), EDL_OK);
    // Clip lines do not advance the count. It is read here because Close gives up the handle.
    EXPECT_EQ(file.Handle()->eventCount, 0u);
    EXPECT_EQ(file.Close(), "\r\n* Clip: 'ONE' 01:00:00:00 01:00:10:00 ; "
                            "\r\n* Clip: '' 01:00:00:00 01:00:10:00 ; ");
}

TEST(EventWriter, FlexLineNamesTheRateOfTheList) {
    struct Case {
        uint32_t tcMode;
        const char* label;
    };
    // Both 23.98 modes share one label. Modes without a label of their own, such as 0 and 77, fall
    // back to NTSC, and 0x201 still selects FILM.
    const Case cases[] = {
        {EDL_TC_FILM, "FILM"},
        {EDL_TC_PAL, "PAL"},
        {EDL_TC_50, "50"},
        {EDL_TC_5994, "5994"},
        {EDL_TC_60, "60"},
        {EDL_TC_100THS, "100"},
        {EDL_TC_NTSC_FILM, "2398"},
        {EDL_TC_2398DF, "2398"},
        {EDL_TC_NDF, "NTSC"},
        {EDL_TC_DF, "NTSC"},
        {0, "NTSC"},
        {0x201, "FILM"},
        {77, "NTSC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.tcMode);
        TestEvent event;
        // None of these texts reaches the file: this layout prints the edit number and the rate,
        // and the rest is fixed.
        event.Texts("REEL01", "note", "clip", "name");
        const std::string label = c.label;
        EXPECT_EQ(WriteEvents(43, event, 2, 0, c.tcMode),
                  "100 Edit 0                Field A1  " + label + "\r\n" +
                      "100 Edit 1                Field A1  " + label + "\r\n");
    }
}

// Each text may hold one character less than its capacity: 10 for the name, 262 for the clip name
// and 772 for the comment. The cut is made by writing a zero into the caller's memory, so the test
// uses writable buffers that are longer than the limits.
TEST(EventWriter, OverlongTextsAreCutInTheCallersBuffers) {
    char name[16] = "ABCDEFGHIJKL";
    std::string longClip(270, 'c');
    std::string longComment(800, 'm');
    TestEvent event;
    event.line.name = name;
    event.line.clipName = longClip.data();
    event.line.comment = longComment.data();
    EXPECT_EQ(WriteEvents(1, event, 1), "000  REEL01 V1A1A2 C        " TIMES "\r\n; " +
                                            std::string(772, 'm') + " ; " + std::string(262, 'c') +
                                            "\r\n");
    // The name is cut although the line shows the clip name instead of it.
    EXPECT_STREQ(name, "ABCDEFGHIJ");
    // Measured up to the first zero, since the string object itself still has its 270 characters.
    EXPECT_EQ(strlen(longClip.c_str()), 262u);
    EXPECT_EQ(strlen(longComment.c_str()), 772u);

    // Without a clip name the event name is printed, so the cut also shows in the file.
    TestEvent named;
    char twelve[16] = "ABCDEFGHIJKL";
    named.line.name = twelve;
    EXPECT_EQ(WriteEvents(1, named, 1),
              "000  REEL01 V1A1A2 C        " TIMES "\r\n; ; ABCDEFGHIJ\r\n");
    EXPECT_STREQ(twelve, "ABCDEFGHIJ");
}

// Buffers of exactly their capacity, filled to the end without a terminating zero.
std::unique_ptr<char[]> Unterminated(size_t capacity, char fill) {
    // Allocated at exactly the capacity, so that a read beyond it leaves the allocation and a
    // memory checker can see it. A std::string would add a terminating zero of its own.
    std::unique_ptr<char[]> buffer(new char[capacity]);
    memset(buffer.get(), fill, capacity);
    return buffer;
}

TEST(EventWriter, UnterminatedTextsAreNotReadPastTheirCapacity) {
    struct Case {
        uint32_t format;
        std::string expected;
    };
    // As long as the whole reel buffer: the reel is printed to its last character, unlike the
    // other texts, which lose one to the terminating zero.
    const std::string reel(64, 'r');
    // Format 45 shows two further limits: six characters for the name in the event line and in the
    // list, and 259 for the clip text kept in the source entry. Format 44 takes the first three
    // characters of the reel.
    const Case cases[] = {
        {1, "000  " + reel + " V1A1A2 C        " TIMES "\r\n; " + std::string(772, 'm') + " ; " +
                std::string(262, 'c') + "\r\n"},
        {7, "1  " + reel + " AA/V  C        " TIMES "  \r\n* " + std::string(772, 'm') + " ; " +
                std::string(262, 'c') + "\r\n\r\n"},
        {20, "0001 " + reel + " A12V   C        " TIMES_FOUR_DIGIT "  \r\n* " +
                 std::string(772, 'm') + " ; " + std::string(262, 'c') + "\r\n\r\n"},
        {2, "\r\n* Clip: 'nnnnnnnnnn' 01:00:00:00 01:00:10:00 ;" + std::string(772, 'm') + " ; " +
                std::string(262, 'c')},
        {44, "000  rrr      AA/V  C        " TIMES " \r\n" + trailer44},
        {45, "000 cccccc VA1A2  C        " TIMES "\r\n*DS type=source cccccc=" +
                 std::string(259, 'c') + "\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        // Made anew for each case, because a write puts zeros into the buffers and a reused one
        // would no longer be unterminated.
        auto name = Unterminated(EDL_NAME_SIZE, 'n');
        auto clipName = Unterminated(EDL_CLIP_NAME_SIZE, 'c');
        auto comment = Unterminated(EDL_COMMENT_SIZE, 'm');
        auto reelName = Unterminated(EDL_REEL_NAME_SIZE, 'r');
        TestEvent event;
        event.line.name = name.get();
        event.line.clipName = clipName.get();
        event.line.comment = comment.get();
        event.line.reelName = reelName.get();
        // Format 2 writes nothing without this bit; the other layouts come out the same with it
        // set.
        event.line.fieldMask = EDL_COL_CLIP_ENTRY;
        EXPECT_EQ(WriteEvents(c.format, event, 1), c.expected);
        // Checked for each format, including format 44, which prints none of these three texts:
        // the cut comes with the write and not with the printing.
        EXPECT_EQ(name[EDL_NAME_SIZE - 1], 0);
        EXPECT_EQ(clipName[EDL_CLIP_NAME_SIZE - 1], 0);
        EXPECT_EQ(comment[EDL_COMMENT_SIZE - 1], 0);
        EXPECT_EQ(reelName[EDL_REEL_NAME_SIZE - 1], 'r'); // never cut, only read bounded
    }
}

// Walks index links from the head and gives null when the list ends sooner. The cast needs the
// link to stand at the very start of SourceEntry.
SourceEntry* EntryAt(EdlHandle* handle, int index) {
    KxLink* link = kx_ListHead(&handle->sources);
    for (int i = 0; i < index && link; ++i) link = kx_ListNext(link);
    return reinterpret_cast<SourceEntry*>(link);
}

TEST(EventWriter, SourceEventsCollectTheirSources) {
    ListFile file(45);
    TestEvent take;
    // The entry's name is the last part of the path without its extension, cut to six characters:
    // interview_take becomes interv. Backslashes separate path parts as well, so the Windows path
    // below gives ab.
    take.Texts("", "", "/media/interview_take.mov", "");
    EXPECT_EQ(file.Write(take), EDL_OK);
    // A source used twice is entered twice; entries are not merged.
    EXPECT_EQ(file.Write(take), EDL_OK);
    TestEvent windows;
    windows.Texts("", "", "C:\\media\\ab.mxf", "");
    EXPECT_EQ(file.Write(windows), EDL_OK);
    // A null clip name still adds an entry, with both texts empty, which is printed as a lone
    // equals sign.
    TestEvent none;
    none.line.clipName = nullptr;
    EXPECT_EQ(file.Write(none), EDL_OK);

    // Stops the test if the count is wrong, before entries are looked up, and runs while the
    // handle is still open.
    ASSERT_EQ(kx_ListCount(&file.Handle()->sources), 4u);
    const struct {
        const char* name;
        const char* value;
    } expected[] = {
        {"interv", "/media/interview_take.mov"},
        {"interv", "/media/interview_take.mov"},
        {"ab", "C:\\media\\ab.mxf"},
        {"", ""},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << "entry " << i);
        const SourceEntry* entry = EntryAt(file.Handle(), i);
        ASSERT_NE(entry, nullptr);
        EXPECT_STREQ(entry->name, expected[i].name);
        EXPECT_STREQ(entry->value, expected[i].value);
    }
    // The list holds the entries in the order of writing, but closing prints them from the last to
    // the first. In the event lines the name is padded to six characters to keep the columns
    // aligned.
    EXPECT_EQ(file.Close(), "000 interv VA1A2  C        " TIMES "\r\n"
                            "001 interv VA1A2  C        " TIMES "\r\n"
                            "002 ab     VA1A2  C        " TIMES "\r\n"
                            "003        VA1A2  C        " TIMES "\r\n"
                            "*DS type=source =\r\n"
                            "*DS type=source ab=C:\\media\\ab.mxf\r\n"
                            "*DS type=source interv=/media/interview_take.mov\r\n"
                            "*DS type=source interv=/media/interview_take.mov\r\n"
                            "\r\n");
}

TEST(EventWriter, SourceEventWithoutMemoryForItsEntryIsStillWritten) {
    ListFile file(45);
    TestEvent event;
    event.Texts("", "", "take.mov", "");
    // Set after the list is open, so that the first allocation to fail is the one for the source
    // entry, and switched off again before closing.
    kxTestFailNthHeapAlloc(1);
    EXPECT_EQ(file.Write(event), EDL_OK);
    kxTestFailNthHeapAlloc(0);
    EXPECT_EQ(kx_ListCount(&file.Handle()->sources), 0u);
    // The event line keeps its name, since that does not depend on the entry. The source list is
    // empty, and just the closing line end follows.
    EXPECT_EQ(file.Close(), "000 take   VA1A2  C        " TIMES "\r\n\r\n");
}

TEST(EventWriter, RefusesWithoutHandleOrEventAndOnReadingHandles) {
    TestEvent event;
    // Below recIn, so an accepted write would turn it into 216005. That makes it a marker for
    // whether a refused call has touched the event.
    event.line.recOut = 5;
    EXPECT_EQ(edlWriteLine(nullptr, &event.line), EDL_ERR_NO_HANDLE);

    char line[LINE_BUFFER_SIZE];
    EdlHandle reading = {};
    reading.reading = 1;
    // With a line buffer in place the direction is the only thing left to refuse; a handle without
    // one is answered with EDL_ERR_NO_HANDLE, as the next handle shows.
    reading.line = line;
    EXPECT_EQ(edlWriteLine(&reading, &event.line), EDL_ERR_WRONG_DIRECTION);

    EdlHandle noBuffer = {};
    EXPECT_EQ(edlWriteLine(&noBuffer, &event.line), EDL_ERR_NO_HANDLE);
    EXPECT_EQ(event.line.recOut, 5u); // untouched when refused

    const uint32_t formats[] = {1, 2, 7, 20, 42, 44, 45};
    for (uint32_t format : formats) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        ListFile file(format);
        // A null event gets the same code as a missing handle in each layout and must not use up a
        // number or add a source.
        EXPECT_EQ(file.Write(nullptr), EDL_ERR_NO_HANDLE);
        EXPECT_EQ(file.Handle()->eventCount, 0u);
        EXPECT_EQ(kx_ListCount(&file.Handle()->sources), 0u);
        // What remains is what closing itself writes: the trailer in format 44, one line end in
        // format 45 and nothing in the rest.
        const std::string bytes = file.Close();
        if (format == 44)
            EXPECT_EQ(bytes, trailer44);
        else if (format == 45)
            EXPECT_EQ(bytes, "\r\n");
        else
            EXPECT_EQ(bytes, "");
    }
}

TEST(EventWriter, RefusedWritesAreReported) {
    EdlListStruct list;
    edlInitEdlListStruct(&list);
    list.format = 1;
    list.flags = EDL_LIST_NO_HEADER;
    // This Linux device can be opened but fails writes for lack of space. ListFile would choose a
    // path of its own, so the handle is opened and closed by hand.
    EdlHandle* handle = edlOpen("/dev/full", nullptr, 1, &list);
    ASSERT_NE(handle, nullptr);
    TestEvent event;
    // 700 characters stay below the comment limit of 772, so each event keeps its full length and
    // fills the stream's buffer quickly.
    event.Texts("REEL01", std::string(700, 'm').c_str(), "", "");
    uint32_t result = EDL_OK;
    // The stream holds a few kilobytes before it hands them to the device.
    for (int i = 0; i < 1000 && result == EDL_OK; ++i) result = edlWriteLine(handle, &event.line);
    EXPECT_EQ(result, EDL_ERR_WRITE_FAILED);
    // The handle is closed after the failed write too, and closing reports the failure with a
    // nonzero result.
    EXPECT_NE(edlClose(handle), 0u);
}

} // namespace

// A line end inside a caller's text would end the line and could start a line that reads as
// another event; it is written as a blank.
TEST(EventWriter, LineEndsInTextsStayInsideTheLine) {
    TestEvent event;
    // Each text carries a line end, and the comment is shaped so that its second half would read
    // as an event of its own.
    event.Texts("R\nX", "one\r\n002  AX V1 C " TIMES, "a\rb.mov", "n\n");
    // Each character becomes one blank, so the pair in the comment leaves two: "one  002".
    EXPECT_EQ(WriteEvents(1, event, 1),
              "000  R X V1A1A2 C        " TIMES "\r\n; one  002  AX V1 C " TIMES " ; a b.mov\r\n");
    // The clip text passes through the source entry here, and both its name and its value have the
    // blank.
    EXPECT_EQ(WriteEvents(45, event, 1),
              "000 a b    VA1A2  C        " TIMES "\r\n*DS type=source a b=a b.mov\r\n\r\n");
    // Needed for format 2 to print a line, which brings in the event name and its trailing line
    // end.
    event.line.fieldMask = EDL_COL_CLIP_ENTRY;
    EXPECT_EQ(WriteEvents(2, event, 1), "\r\n* Clip: 'n ' 01:00:00:00 01:00:10:00 ;one  002  AX V1 C " TIMES
                                        " ; a b.mov");
}
