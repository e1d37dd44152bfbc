// Writing with EDL_LIST_STANDARD_CMX: the standard columns, channel codes and AUD lines, edit
// types, comment lines and transition pairs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cmx_dialect.h"
#include "read/standard_event_line.h"
#include "standard_cmx.h"

using testing_support::ReadRecords;
using testing_support::Record;
using testing_support::WriteRecords;

namespace {

constexpr uint32_t STANDARD = EDL_LIST_STANDARD_CMX;
const std::string CRLF = "\r\n";
// 30 fps non-drop: 108000 = 01:00:00:00.
const std::string TIMES = "01:00:00:00 01:00:10:00 00:00:00:00 00:00:10:00";

// Source and record both run for 300 frames, ten seconds, which gives the times in TIMES. The
// tests change single fields of this plain cut, so what differs in the written text comes from
// those fields.
Record Event(uint32_t clip = 1) {
    Record r;
    r.clipNumber = clip;
    r.reel = "AX";
    r.video = 1;
    r.srcIn = 108000;
    r.srcOut = 108300;
    r.recIn = 0;
    r.recOut = 300;
    return r;
}

std::string Headless(const std::vector<Record>& records, uint32_t format = EDL_FORMAT_CMX3600,
                     uint32_t flags = 0) {
    // The dialect flag and the missing header are fixed here, so the expected text begins with the
    // first event line. Other flags are added to these two.
    return WriteRecords(records, format, STANDARD | EDL_LIST_NO_HEADER | flags, EDL_TC_NDF);
}

TEST(StandardWriter, ExampleListBackByteForByte) {
    const std::string fixture = std::string(PELLAGO_FIXTURE_DIR) + "/standard_cmx/harbour.edl";
    const auto read = ReadRecords(fixture);
    ASSERT_EQ(read.records.size(), 7u);
    const std::string expected =
        "TITLE: Harbour Walk\r\n"
        "FCM: NON-DROP FRAME\r\n"
        "\r\n"
        "001  HBR01    V     C        01:00:10:00 01:00:14:00 00:00:00:00 00:00:04:00\r\n"
        "* FROM CLIP NAME: harbour_wide.mov\r\n"
        "* opening wide, sea calm\r\n"
        "\r\n"
        "002  HBR02    AA/V  C        02:00:05:00 02:00:07:00 00:00:04:00 00:00:06:00\r\n"
        "AUD  3    4\r\n"
        "M2   HBR02         048.0                02:00:05:00\r\n"
        "* FROM CLIP NAME: gulls_close.mov\r\n"
        "\r\n"
        "003  HBR02    V     C        02:00:07:00 02:00:07:00 00:00:06:00 00:00:06:00\r\n"
        "003  HBR03    V     D    030 03:00:00:00 03:00:03:00 00:00:06:00 00:00:09:00\r\n"
        "* FROM CLIP NAME: gulls_close.mov\r\n"
        "* TO CLIP NAME: pier_pan.mov\r\n"
        "\r\n"
        "004  HBR04    B     W001 015 04:00:12:10 04:00:15:10 00:00:09:00 00:00:12:00\r\n"
        "\r\n"
        "005  BL       NONE  K B      00:00:00:00 00:00:01:00 00:00:12:00 00:00:13:00\r\n"
        "\r\n"
        "1000  15.01    A2    C        05:00:00:00 05:00:02:00 00:00:13:00 00:00:15:00\r\n"
        "\r\n";
    EXPECT_EQ(
        WriteRecords(read.records, EDL_FORMAT_CMX3600, STANDARD, read.list.tcMode, "Harbour Walk"),
        expected);
}

TEST(StandardWriter, ChannelCodesAndAudLines) {
    struct Case {
        uint32_t video;
        uint32_t audio;
        const char* channels; // the column, padded
        const char* audLine;  // "" for none
    };
    // The low two audio bits and V1 choose the code, and bits 2 and 3 go to the AUD line: 1 with
    // 0xF is AA/V and AUD 3 4. One track beyond that reach changes the whole event to the numbered
    // form: 0x8004 is A3A16, without an AUD line for track 3. A code longer than the six columns
    // is not cut and keeps one blank behind it.
    const Case cases[] = {
        {1, 0, "V     ", ""},
        {0, 1, "A     ", ""},
        {0, 2, "A2    ", ""},
        {0, 3, "AA    ", ""},
        {1, 1, "B     ", ""},
        {1, 3, "AA/V  ", ""},
        {1, 2, "A2/V  ", ""},
        {0, 0, "NONE  ", ""},
        {1, 0x4, "V     ", "AUD  3\r\n"},
        {0, 0x8, "NONE  ", "AUD       4\r\n"},
        {1, 0xF, "AA/V  ", "AUD  3    4\r\n"},
        // Tracks that the standard codes cannot name: every track in the numbered form.
        {2, 0, "V2    ", ""},
        {3, 0x11, "V12A1A5 ", ""},
        {0, 0x8004, "A3A16 ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        Record r = Event();
        r.video = c.video;
        r.audio = c.audio;
        // The AUD line stands directly behind the event line and in front of the blank line that
        // closes the event.
        EXPECT_EQ(Headless({r}), "001  AX       " + std::string(c.channels) + "C        " + TIMES +
                                     CRLF + c.audLine + CRLF);
        // And back.
        const auto read = testing_support::ReadText(Headless({r}));
        ASSERT_EQ(read.records.size(), 1u);
        // The numbered forms have to give back the same masks as the standard ones, or a list
        // would lose tracks when it is converted.
        EXPECT_EQ(read.records[0].video, c.video);
        EXPECT_EQ(read.records[0].audio, c.audio);
    }
}

TEST(StandardWriter, EditTypes) {
    struct Case {
        char type;
        int32_t wipeNumber;
        int32_t wipeDuration;
        const char* extra;
        const char* columns; // edit type and duration columns
    };
    // A dissolve takes its duration from the duration field and, when that is zero, from the wipe
    // number: 25 with 0 gives 025. Durations have at least three digits and may grow beyond them,
    // as 1200 does. Lower-case types and key texts come out as capitals. An unknown type such as X
    // becomes a cut, and its numbers and text are left out, like the -1 of the plain cut.
    const Case cases[] = {
        {'C', -1, 0, "", "C       "}, {'D', 30, 30, "", "D    030"},
        {'D', 25, 0, "", "D    025"}, {'d', 0, 12, "", "D    012"},
        {'W', 1, 15, "", "W001 015"}, {'W', 12, 1200, "", "W012 1200"},
        {'K', 0, 0, "B", "K B     "}, {'K', 0, 10, "o", "K O  010"},
        {'K', 0, 0, "", "K       "},  {'X', 3, 3, "B", "C       "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        Record r = Event();
        r.editType = c.type;
        r.wipeNumber = c.wipeNumber;
        r.wipeDuration = c.wipeDuration;
        r.extraText = c.extra;
        EXPECT_EQ(Headless({r}),
                  "001  AX       V     " + std::string(c.columns) + " " + TIMES + CRLF + CRLF);
    }
}

TEST(StandardWriter, NumbersAndReels) {
    Record counted = Event(0);
    Record wide = Event(1000);
    wide.reel = "A036C010_191203";
    const Record again = Event(0);
    // A clip number of 0 is replaced by the place of the event in the list. The third event is
    // therefore 003, not 1001, although the one in front of it carries 1000. The long reel is
    // written whole and only moves the columns behind it.
    EXPECT_EQ(Headless({counted, wide, again}),
              "001  AX       V     C        " + TIMES + CRLF + CRLF +
                  "1000  A036C010_191203 V     C        " + TIMES + CRLF + CRLF +
                  "003  AX       V     C        " + TIMES + CRLF + CRLF);
}

// Note lines as they stand, every other comment line behind "* ", and a line for the clip
// name when no comment line names it.
TEST(StandardWriter, CommentOneLinePerLine) {
    Record r = Event();
    r.clipName = "harbour_wide.mov";
    // A carriage return inside a line becomes a blank, so it cannot break the line in the file,
    // and the empty line between the two breaks is dropped.
    r.comment = "M2   AX       048.0                01:00:00:00\nsea calm\r, gulls\n\nEFFECTS NAME "
                "IS CROSS DISSOLVE";
    const std::string eventLine = "001  AX       V     C        " + TIMES + CRLF;
    EXPECT_EQ(Headless({r}), eventLine + "* FROM CLIP NAME: harbour_wide.mov\r\n"
                                         "M2   AX       048.0                01:00:00:00\r\n"
                                         "* sea calm , gulls\r\n"
                                         "EFFECTS NAME IS CROSS DISSOLVE\r\n\r\n");

    // The match ignores case, so this line already names the clip. No second line is written from
    // the clip name, even though the two texts differ.
    r.comment = "from clip name: Harbour Wide";
    EXPECT_EQ(Headless({r}), eventLine + "* from clip name: Harbour Wide\r\n\r\n");

    // AUD is channel data and not a comment, so it is still written when comment lines are
    // switched off.
    r.audio = 0x4;
    EXPECT_EQ(Headless({r}, EDL_FORMAT_CMX3600, EDL_LIST_NO_COMMENT_LINES),
              eventLine + "AUD  3\r\n\r\n");
}

TEST(StandardWriter, TransitionPairWritesItsCommentLinesBehindBoth) {
    Record out = Event(3);
    // The two lines of this comment part ways: the FROM line goes behind the second event line,
    // the other stays behind the first.
    out.comment = "between the lines\nFROM CLIP NAME: under";
    out.audio = 0x4;
    Record in = Event(3);
    in.reel = "BX";
    in.editType = 'D';
    in.wipeNumber = 20;
    in.wipeDuration = 20;
    // For the incoming side of a pair the clip name is written as a TO line; a single event such
    // as the next one gets a FROM line.
    in.clipName = "over";
    in.comment = "BLEND, DISSOLVE";
    Record next = Event(4);
    next.clipName = "after";
    // The blank belongs to the column in front: a cut fills its eight columns with blanks, a
    // dissolve with its duration.
    const std::string times = " " + TIMES + CRLF;
    EXPECT_EQ(Headless({out, in, next}),
              "003  AX       V     C       " + times + "AUD  3\r\n* between the lines\r\n" +
                  "003  BX       V     D    020" + times + "* FROM CLIP NAME: under\r\n" +
                  "* TO CLIP NAME: over\r\n* BLEND, DISSOLVE\r\n\r\n" +
                  "004  AX       V     C       " + times + "* FROM CLIP NAME: after\r\n\r\n");

    // Read back, the records are the same.
    const auto read = testing_support::ReadText(Headless({out, in, next}));
    ASSERT_EQ(read.records.size(), 3u);
    EXPECT_EQ(read.records[0].comment, out.comment);
    // The outgoing record had no clip name when it was written; reading takes it from the FROM
    // line.
    EXPECT_EQ(read.records[0].clipName, "under");
    EXPECT_EQ(read.records[0].audio, 0x4u);
    // The TO line that was written for the clip name is now part of the comment.
    EXPECT_EQ(read.records[1].comment, "TO CLIP NAME: over\nBLEND, DISSOLVE");
    EXPECT_EQ(read.records[1].clipName, "over");
    EXPECT_EQ(read.records[2].clipName, "after");
}

TEST(StandardWriter, NoPairWithoutTheSameNumberAndATransition) {
    // The first two events share a number but the second is a cut, and the third is a transition
    // with a number of its own. Each case meets one condition for a pair and lacks the other, so
    // all three are written as single events with their own comments.
    Record first = Event(5);
    first.comment = "first";
    Record cut = Event(5);
    cut.comment = "second";
    Record dissolve = Event(6);
    dissolve.editType = 'D';
    dissolve.wipeDuration = 10;
    dissolve.comment = "third";
    const std::string times = " " + TIMES + CRLF;
    EXPECT_EQ(Headless({first, cut, dissolve}),
              "005  AX       V     C       " + times + "* first\r\n\r\n" +
                  "005  AX       V     C       " + times + "* second\r\n\r\n" +
                  "006  AX       V     D    010" + times + "* third\r\n\r\n");
}

// The comment lines of the last event are written at close. The compact list's trailer of
// end-of-file marks and ";" lines is no part of the dialect, which ends with its last event.
TEST(StandardWriter, CloseWritesTheHeldLinesAndNoTrailer) {
    Record r = Event();
    r.comment = "last words";
    const std::string expected =
        "001  AX       V     C        " + TIMES + CRLF + "* last words\r\n\r\n";
    EXPECT_EQ(Headless({r}, EDL_FORMAT_COMPACT_CMX), expected);
    EXPECT_EQ(Headless({r}), expected);
}

// Reverse motion keeps its source out in front of its in, and a record out in front of its in
// (a list across midnight) stays as it is too: the dialect writes both times as lists do.
TEST(StandardWriter, ReverseTimesAsWritten) {
    Record r = Event();
    r.srcIn = 108300;
    r.srcOut = 108000;
    r.recIn = 300;
    r.recOut = 150;
    EXPECT_EQ(Headless({r}), "001  AX       V     C        01:00:10:00 01:00:00:00 00:00:10:00 "
                             "00:00:05:00\r\n\r\n");
}

// Formats outside the CMX family keep their own lines under the flag.
TEST(StandardWriter, OtherLayoutsUnchanged) {
    const Record r = Event();
    for (uint32_t format : {1u, 20u, 42u, 45u}) {
        SCOPED_TRACE(format);
        // The two calls differ only in the dialect flag, so any difference in the text comes from
        // it. The lines themselves are not checked here.
        EXPECT_EQ(WriteRecords({r}, format, STANDARD | EDL_LIST_NO_HEADER, EDL_TC_NDF),
                  WriteRecords({r}, format, EDL_LIST_NO_HEADER, EDL_TC_NDF));
    }
}

} // namespace

namespace {

// The header every reader of the dialect takes: the title, one of the two FCM lines, an empty
// line, in every format whose events the dialect writes.
TEST(StandardWriter, HeaderOfTitleAndFcmLine) {
    struct Case {
        uint32_t mode;
        const char* fcm;
    };
    const Case cases[] = {
        {EDL_TC_FILM, "NON-DROP FRAME"},
        {EDL_TC_NDF, "NON-DROP FRAME"},
        {EDL_TC_DF, "DROP FRAME"},
        {EDL_TC_PAL, "NON-DROP FRAME"},
        {EDL_TC_50, "NON-DROP FRAME"},
        {EDL_TC_5994, "DROP FRAME"},
        {EDL_TC_60, "NON-DROP FRAME"},
        {EDL_TC_100THS, "NON-DROP FRAME"},
        {EDL_TC_NTSC_FILM, "NON-DROP FRAME"},
        {EDL_TC_2398DF, "DROP FRAME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(WriteRecords({}, EDL_FORMAT_CMX3600, STANDARD, c.mode, "  Reel 1 cut  "),
                  std::string("TITLE: Reel 1 cut\r\nFCM: ") + c.fcm + "\r\n\r\n");
    }
    for (uint32_t format : {8u, 11u, 13u, 19u, 34u, 44u, 250u, 251u}) {
        SCOPED_TRACE(format);
        EXPECT_EQ(WriteRecords({}, format, STANDARD, EDL_TC_NDF, "Cut"),
                  "TITLE: Cut\r\nFCM: NON-DROP FRAME\r\n\r\n");
    }
    EXPECT_EQ(WriteRecords({}, EDL_FORMAT_CMX3600, STANDARD, EDL_TC_DF, ""),
              "TITLE:\r\nFCM: DROP FRAME\r\n\r\n");
}

// A record that counts otherwise than the list (EDL_EVENT_COUNTING) is written in its counting,
// behind an FCM line; the list's own counting comes back the same way.
TEST(StandardWriter, FcmLineWhereTheCountingChanges) {
    Record first = Event(1);
    Record drop = Event(2);
    drop.eventFlags = EDL_EVENT_COUNTING | EDL_EVENT_DROP_FRAME;
    drop.srcIn = 107892; // 01:00:00;00
    drop.srcOut = 107892 + 30;
    Record last = Event(3);
    const std::string expected =
        "001  AX       V     C        " + TIMES + CRLF + CRLF + "FCM: DROP FRAME\r\n" +
        "002  AX       V     C        01:00:00:00 01:00:01:00 00:00:00:00 00:00:10:00\r\n\r\n" +
        "FCM: NON-DROP FRAME\r\n" + "003  AX       V     C        " + TIMES + CRLF + CRLF;
    EXPECT_EQ(Headless({first, drop, last}), expected);
    const auto read = testing_support::ReadText(Headless({first, drop, last}));
    ASSERT_EQ(read.records.size(), 3u);
    EXPECT_EQ(read.records[1].srcIn, 107892u);
    EXPECT_EQ(read.records[1].eventFlags & (EDL_EVENT_COUNTING | EDL_EVENT_DROP_FRAME),
              EDL_EVENT_COUNTING | EDL_EVENT_DROP_FRAME);
    EXPECT_EQ(read.records[2].eventFlags & EDL_EVENT_COUNTING, 0u);
    // A rate without a drop-frame counting has no other counting to switch to.
    EXPECT_EQ(WriteRecords({drop}, EDL_FORMAT_CMX3600, STANDARD | EDL_LIST_NO_HEADER, EDL_TC_PAL),
              "002  AX       V     C        01:11:55:17 01:11:56:22 00:00:00:00 00:00:12:00\r\n"
              "\r\n");
}

TEST(StandardWriter, SourceFrameNumbersBackAsNumbers) {
    Record r = Event();
    r.eventFlags = EDL_EVENT_SOURCE_FRAMES;
    r.srcIn = 1009;
    r.srcOut = 1064;
    r.recOut = 67;
    EXPECT_EQ(Headless({r}), "001  AX       V     C        1009        1064        00:00:00:00 "
                             "00:00:02:07\r\n\r\n");
}

// Every mask of V1 to V4 and A1 to A16 is written in a field (and an AUD line) that reads back
// to the same mask, whichever numbering the rest of a list gives its "A" fields with digits.
TEST(StandardWriter, EveryMaskReadsBack) {
    size_t failures = 0;
    for (uint32_t video = 0; video < 16; ++video) {
        for (uint32_t audio = 0; audio < 0x10000; ++audio) {
            char numbered[CHANNEL_FIELD_SIZE];
            const char* field = ChannelField(video, audio, numbered);
            const size_t length = strlen(field);
            AudioDigitField digits;
            const bool namesTrack =
                ReadAudioDigitField(field, field + length, &digits) && NamesTrackNumber(digits);
            for (ChannelNumbering numbering :
                 {ChannelNumbering::DigitSets, ChannelNumbering::TrackNumbers}) {
                // A field that names a track number makes the list one of track numbers.
                if (namesTrack && numbering == ChannelNumbering::DigitSets) continue;
                uint32_t readVideo = 0, readAudio = 0;
                const bool read =
                    ReadChannelField(field, field + length, numbering, &readVideo, &readAudio);
                readAudio |= AudLineTracks(video, audio);
                if (!read || readVideo != video || readAudio != audio) {
                    if (++failures < 10)
                        ADD_FAILURE() << video << " " << audio << " written " << field;
                }
            }
        }
    }
    EXPECT_EQ(failures, 0u);
}

} // namespace

namespace {

// Events written with whole texts set (edlSetEventText) before each: texts[i] for records[i].
std::string WriteWithTexts(const std::vector<Record>& records,
                           const std::vector<std::vector<std::pair<uint32_t, std::string>>>& texts,
                           uint32_t format, uint32_t flags = STANDARD | EDL_LIST_NO_HEADER,
                           uint32_t tcMode = EDL_TC_NDF) {
    static int serial = 0;
    const std::string path = testing_support::TempPath("texts" + std::to_string(++serial) + ".edl");
    EdlListStruct list{};
    edlInitEdlListStruct(&list);
    list.format = format;
    list.flags = flags;
    list.tcMode = tcMode;
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 1, &list);
    if (!handle) return "<not opened>";
    for (size_t i = 0; i < records.size(); ++i) {
        for (const auto& [field, text] : texts[i])
            EXPECT_EQ(edlSetEventText(handle, field, text.c_str()), EDL_OK);
        testing_support::EventRecord event;
        testing_support::Fill(event, records[i]);
        EXPECT_EQ(edlWriteLine(handle, &event.line), EDL_OK);
    }
    if (edlClose(handle) != EDL_OK) return "<not closed>";
    return testing_support::ReadFile(path);
}

const std::string LONG_REEL(120, 'R');

// A text set for the next event stands in place of the record's field: a reel of 120 characters
// widens its column, a clip name and a comment longer than the record's come whole, a time is
// its token; the next event has the record's fields again.
TEST(StandardWriter, WholeTextsInPlaceOfTheRecord) {
    const std::string clipName(300, 'c');
    const std::string longLine(900, 'x');
    const std::vector<Record> records = {Event(1), Event(2)};
    const std::string written =
        WriteWithTexts(records,
                       {{{EDL_TEXT_REEL, LONG_REEL},
                         {EDL_TEXT_CLIP_NAME, clipName},
                         {EDL_TEXT_COMMENT, "first " + longLine + "\nsecond"},
                         {EDL_TEXT_SRC_IN, "01:00:03:58"},
                         {EDL_TEXT_REC_OUT, "00:00:10;00"}},
                        {}},
                       EDL_FORMAT_CMX3600);
    // A comment longer than a record's stands in front of the clip-name line, so that a reader
    // of the record keeps both.
    EXPECT_EQ(written, "001  " + LONG_REEL +
                           " V     C        01:00:03:58 01:00:10:00 00:00:00:00 00:00:10;00\r\n"
                           "* first " +
                           longLine + "\r\n* second\r\n* FROM CLIP NAME: " + clipName + "\r\n\r\n" +
                           "002  AX       V     C        " + TIMES + CRLF + CRLF);

    // Read back, the whole texts are there again.
    const std::string path =
        testing_support::WriteFile(testing_support::TempPath("whole.edl"), written);
    EdlListStruct list{};
    edlInitEdlListStruct(&list);
    list.flags = STANDARD;
    list.tcMode = EDL_TC_NDF;
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
    ASSERT_NE(handle, nullptr);
    testing_support::EventRecord event;
    ASSERT_EQ(edlReadLine(handle, &event.line), EDL_OK);
    const auto text = [&](uint32_t field) {
        std::string whole(70000, '\0');
        uint32_t length = 0;
        EXPECT_EQ(edlGetEventText(handle, field, whole.data(), 70000, &length), EDL_OK);
        whole.resize(length);
        return whole;
    };
    EXPECT_EQ(text(EDL_TEXT_REEL), LONG_REEL);
    EXPECT_EQ(text(EDL_TEXT_CLIP_NAME), clipName);
    EXPECT_EQ(text(EDL_TEXT_COMMENT),
              "first " + longLine + "\nsecond\nFROM CLIP NAME: " + clipName);
    EXPECT_EQ(event.line.srcIn, (3600u + 4) * 30 + 28); // 01:00:03:58 read at 30
    edlClose(handle);
}

// The comment lines of a pair's outgoing record keep their whole texts while they are held.
TEST(StandardWriter, WholeTextsOfAHeldComment) {
    Record out = Event(3);
    Record in = Event(3);
    in.editType = 'D';
    in.wipeDuration = 10;
    const std::string comment = "between\nFROM CLIP NAME: " + std::string(400, 'u');
    const std::string written =
        WriteWithTexts({out, in}, {{{EDL_TEXT_COMMENT, comment}}, {{EDL_TEXT_CLIP_NAME, "over"}}},
                       EDL_FORMAT_CMX3600);
    const std::string times = " " + TIMES + CRLF;
    EXPECT_EQ(written, "003  AX       V     C       " + times + "* between\r\n" +
                           "003  AX       V     D    010" + times + "* FROM CLIP NAME: " +
                           std::string(400, 'u') + "\r\n* TO CLIP NAME: over\r\n\r\n");
}

// The logs take whole texts as well, in columns as wide as they need.
TEST(StandardWriter, LogsWithWholeTexts) {
    Record r = Event();
    r.clipName = "short";
    const std::vector<std::vector<std::pair<uint32_t, std::string>>> texts = {
        {{EDL_TEXT_REEL, LONG_REEL},
         {EDL_TEXT_CLIP_NAME, std::string(300, 'c')},
         {EDL_TEXT_SRC_IN, "01:00:03:58"}}};
    const std::string tab =
        WriteWithTexts({r}, texts, EDL_FORMAT_HEADING_LOG, STANDARD | EDL_LIST_NO_HEADER);
    EXPECT_EQ(tab, std::string(300, 'c') + "\tV\t01:00:03:58\t01:00:10:00\t" + LONG_REEL +
                       "\t\t00:00:10:00\t" + std::string(300, 'c') + "\t\t\r\n");
    const std::string csv =
        WriteWithTexts({r}, texts, EDL_FORMAT_CSV, STANDARD | EDL_LIST_NO_HEADER);
    EXPECT_EQ(csv, std::string(300, 'c') + ",V,01:00:03:58,01:00:10:00," + LONG_REEL + ",,29.97," +
                       "00:00:10:00," + std::string(300, 'c') + ",,\r\n");
    // A log tells drop frame by the ";" in front of the frames: a token without it gets one.
    const std::string drop =
        WriteWithTexts({r}, {{{EDL_TEXT_SRC_IN, "01:00:10:00"}}}, EDL_FORMAT_HEADING_LOG,
                       STANDARD | EDL_LIST_NO_HEADER, EDL_TC_DF);
    EXPECT_EQ(drop.substr(0, drop.find('\t', drop.find('\t', 6) + 1)), "short\tV\t01:00:10;00");
}

} // namespace
