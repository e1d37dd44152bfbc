// Reading with EDL_LIST_STANDARD_CMX: event lines by position, channel codes, edit types, AUD,
// M2 and comment lines, transition pairs and frame-code-mode lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standard_cmx.h"

using testing_support::ReadList;
using testing_support::ReadRecords;
using testing_support::ReadText;
using testing_support::Record;

namespace {

// Frames of a label at a whole-frame rate without dropped labels.
constexpr uint32_t Frames(uint32_t h, uint32_t m, uint32_t s, uint32_t f, uint32_t rate = 30) {
    // Frames(1, 0, 10, 0) is 3610 seconds times 30, 108300. The frame part is added without a
    // check against the rate. Expected drop-frame counts cannot come from here and stand in the
    // tests as literals.
    return ((h * 60 + m) * 60 + s) * rate + f;
}

const std::string CRLF = "\r\n";

// The last line gets its line end too, and an empty string in the list becomes an empty line of
// the file.
std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) text += std::string(line) + CRLF;
    return text;
}

std::string Fixture(const char* name) {
    return std::string(PELLAGO_FIXTURE_DIR) + "/standard_cmx/" + name;
}

// Builds the record a line should give, with the arguments in the order of the fields on the line:
// number, reel, tracks, edit, times, then the texts. The eventFlags are not set and keep the
// default of Record, so this suits only events that carry none.
Record Expect(uint32_t clip, const char* reel, uint32_t video, uint32_t audio, char type,
              int32_t wipe, int32_t duration, const char* extra, uint32_t srcIn, uint32_t srcOut,
              uint32_t recIn, uint32_t recOut, const char* name, const char* clipName,
              const char* comment) {
    Record r;
    r.clipNumber = clip;
    r.reel = reel;
    r.video = video;
    r.audio = audio;
    r.editType = type;
    r.wipeNumber = wipe;
    r.wipeDuration = duration;
    r.extraText = extra;
    r.srcIn = srcIn;
    r.srcOut = srcOut;
    r.recIn = recIn;
    r.recOut = recOut;
    r.name = name;
    r.clipName = clipName;
    r.comment = comment;
    return r;
}

TEST(StandardReader, ExampleListGivesEveryField) {
    const ReadList read = ReadRecords(Fixture("harbour.edl"));
    ASSERT_TRUE(read.opened);
    EXPECT_EQ(read.list.tcMode, static_cast<uint32_t>(EDL_TC_NDF));
    // Event 3 gives two records with one number: the outgoing side as a cut of no length at 180,
    // then the dissolve from 180 to 270. The name field is the first ten characters of the clip
    // name, so "harbour_wide.mov" gives "harbour_wi". Record times are frames at 30, so 120 is
    // four seconds.
    const std::vector<Record> expected = {
        Expect(1, "HBR01", 1, 0, 'C', 0, 0, "", Frames(1, 0, 10, 0), Frames(1, 0, 14, 0), 0, 120,
               "harbour_wi", "harbour_wide.mov",
               "FROM CLIP NAME: harbour_wide.mov\nopening wide, sea calm"),
        Expect(2, "HBR02", 1, 0xF, 'C', 0, 0, "", Frames(2, 0, 5, 0), Frames(2, 0, 7, 0), 120, 180,
               "gulls_clos", "gulls_close.mov",
               "M2   HBR02         048.0                02:00:05:00\n"
               "FROM CLIP NAME: gulls_close.mov"),
        Expect(3, "HBR02", 1, 0, 'C', 0, 0, "", Frames(2, 0, 7, 0), Frames(2, 0, 7, 0), 180, 180,
               "gulls_clos", "gulls_close.mov", "FROM CLIP NAME: gulls_close.mov"),
        Expect(3, "HBR03", 1, 0, 'D', 30, 30, "", Frames(3, 0, 0, 0), Frames(3, 0, 3, 0), 180, 270,
               "pier_pan.m", "pier_pan.mov", "TO CLIP NAME: pier_pan.mov"),
        Expect(4, "HBR04", 1, 1, 'W', 1, 15, "", Frames(4, 0, 12, 10), Frames(4, 0, 15, 10), 270,
               360, "", "", ""),
        Expect(5, "BL", 0, 0, 'K', 0, 0, "B", 0, 30, 360, 390, "", "", ""),
        Expect(1000, "15.01", 0, 2, 'C', 0, 0, "", Frames(5, 0, 0, 0), Frames(5, 0, 2, 0), 390, 450,
               "", "", ""),
    };
    ASSERT_EQ(read.records.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.records[i], expected[i]);
    }
    // The loop of reads must have stopped at the end of the file and not at an error in some line.
    EXPECT_EQ(read.end, EDL_ERR_END_OF_FILE);
}

TEST(StandardReader, ChannelCodes) {
    struct Case {
        const char* code;
        uint32_t video;
        uint32_t audio;
    };
    // Track n is bit n - 1, so A3 gives 4 and A10 gives 0x200. Each code is read as a list of its
    // own, which matters for fields of several digits: A1234V is the set 1 to 4 and gives 0xF. In
    // V12A1A5 the video digits give tracks 1 and 2, which is 3, and the audio gives 0x1 | 0x10.
    const Case cases[] = {
        {"V", 1, 0},        {"v", 1, 0},          {"A", 0, 1},    {"A2", 0, 2},
        {"AA", 0, 3},       {"aa", 0, 3},         {"B", 1, 1},    {"A/V", 1, 1},
        {"A1/V", 1, 1},     {"AA/V", 1, 3},       {"A2/V", 1, 2}, {"NONE", 0, 0},
        {"none", 0, 0},     {"V1A1A2", 1, 3},     {"A3", 0, 4},   {"A10", 0, 0x200},
        {"A1234V", 1, 0xF}, {"V12A1A5", 3, 0x11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const ReadList read =
            ReadText("001  AX       " + std::string(c.code) +
                     "  C        01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00" + CRLF);
        ASSERT_EQ(read.records.size(), 1u);
        EXPECT_EQ(read.records[0].video, c.video);
        EXPECT_EQ(read.records[0].audio, c.audio);
        // The reel and the source time show that the code was taken as the channel field and did
        // not run into its neighbours.
        EXPECT_EQ(read.records[0].reel, "AX");
        EXPECT_EQ(read.records[0].srcIn, Frames(1, 0, 0, 0));
    }
}

TEST(StandardReader, EditTypeShapes) {
    struct Case {
        const char* edit;
        char type;
        int32_t wipeNumber;
        int32_t wipeDuration;
        const char* extra;
    };
    // For a dissolve the one number goes into both wipeNumber and wipeDuration. A wipe has its
    // number first and its duration second. A key has no number: its letter B or O goes into
    // extraText in upper case, with or without a space before it, and a number behind it is the
    // duration.
    const Case cases[] = {
        {"C       ", 'C', 0, 0, ""},
        {"c", 'C', 0, 0, ""},
        {"D    030", 'D', 30, 30, ""},
        {"D 00:00:01:00", 'D', 30, 30, ""}, // a duration written as a timecode
        {"W001 015", 'W', 1, 15, ""},
        {"W 002 020", 'W', 2, 20, ""},
        {"W001 00:00:00:15", 'W', 1, 15, ""},
        {"K", 'K', 0, 0, ""},
        {"K    000", 'K', 0, 0, ""},
        {"K B", 'K', 0, 0, "B"},
        {"k b", 'K', 0, 0, "B"},
        {"KB 010", 'K', 0, 10, "B"},
        {"K O 012", 'K', 0, 12, "O"},
        {"KO", 'K', 0, 0, "O"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        // The edit is followed directly by the four times of the line. An edit without a duration
        // must not take the first of them for one, and a duration written as a timecode makes five
        // in a row, of which only the first belongs to the edit. The checks on srcIn and recOut
        // catch a shift by one.
        const ReadList read = ReadText("001  AX       V     " + std::string(c.edit) +
                                       " 01:00:00:00 01:00:01:00 00:00:10:00 00:00:11:00" + CRLF);
        ASSERT_EQ(read.records.size(), 1u);
        const Record& r = read.records[0];
        EXPECT_EQ(r.editType, c.type);
        EXPECT_EQ(r.wipeNumber, c.wipeNumber);
        EXPECT_EQ(r.wipeDuration, c.wipeDuration);
        EXPECT_EQ(r.extraText, c.extra);
        EXPECT_EQ(r.video, 1u);
        EXPECT_EQ(r.audio, 0u);
        EXPECT_EQ(r.srcIn, Frames(1, 0, 0, 0));
        EXPECT_EQ(r.recOut, Frames(0, 0, 11, 0));
    }
}

// The reel is whatever stands between the event number and the channels.
TEST(StandardReader, ReelsAndEventNumbersByPosition) {
    struct Case {
        const char* line;
        uint32_t clipNumber;
        const char* reel;
    };
    // Spaces inside a reel are kept while the padding around it is dropped. A reel may look like a
    // timecode or like a channel code: in "V        V" the first is the reel because a channel
    // code still follows it. Leading zeros of the event number carry no value, so 000017 is 17.
    const Case cases[] = {
        {"004  15.01    A2    C        05:00:00:00 05:00:02:00 00:00:13:00 00:00:15:00", 4,
         "15.01"},
        {"004  0415     V     C        05:00:00:00 05:00:02:00 00:00:13:00 00:00:15:00", 4, "0415"},
        {"004  01:02:03:04 V  C        05:00:00:00 05:00:02:00 00:00:13:00 00:00:15:00", 4,
         "01:02:03:04"},
        {"004  Head Leader  V C        05:00:00:00 05:00:02:00 00:00:13:00 00:00:15:00", 4,
         "Head Leader"},
        {"004  V        V     C        05:00:00:00 05:00:02:00 00:00:13:00 00:00:15:00", 4, "V"},
        {"004  TAPE A   V     C        05:00:00:00 05:00:02:00 00:00:13:00 00:00:15:00", 4,
         "TAPE A"},
        {"000017  BL   NONE  C         05:00:00:00 05:00:02:00 00:00:13:00 00:00:15:00", 17, "BL"},
        {"12345 AX V C 05:00:00:00 05:00:02:00 00:00:13:00 00:00:15:00", 12345, "AX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ReadList read = ReadText(std::string(c.line) + CRLF);
        ASSERT_EQ(read.records.size(), 1u);
        const Record& r = read.records[0];
        EXPECT_EQ(r.clipNumber, c.clipNumber);
        EXPECT_EQ(r.reel, c.reel);
        // All four times are checked, because the reel 01:02:03:04 would push each of them one
        // place on if it were counted as a time.
        EXPECT_EQ(r.srcIn, Frames(5, 0, 0, 0));
        EXPECT_EQ(r.srcOut, Frames(5, 0, 2, 0));
        EXPECT_EQ(r.recIn, Frames(0, 0, 13, 0));
        EXPECT_EQ(r.recOut, Frames(0, 0, 15, 0));
    }

    // A reel longer than the record holds keeps its first 64 characters.
    const std::string longReel(70, 'R');
    const ReadList read = ReadText("001  " + longReel +
                                   " V C 01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00" + CRLF);
    ASSERT_EQ(read.records.size(), 1u);
    // One place of EDL_REEL_NAME_SIZE is left for the terminating zero, so 64 of the 70 characters
    // remain.
    EXPECT_EQ(read.records[0].reel, longReel.substr(0, EDL_REEL_NAME_SIZE - 1));
}

// Lines without a channel code followed by an edit type are read by the default rules, which
// give a line without tracks V1, A1 and A2.
TEST(StandardReader, LineOfAnotherShapeReadsByDefaultRules) {
    // The first line has a bare number where the edit type belongs, the second a letter where the
    // dissolve needs its duration. Either is enough to hand the whole line to the default rules,
    // so even the V that does stand there no longer decides the tracks.
    const ReadList read = ReadText(Lines({
        "005  EVL1_HEI V      008 00:01:01:10 00:01:01:20 01:00:03:01 01:00:03:11",
        "006  AX       V     D    A 00:01:01:10 00:01:01:20 01:00:03:11 01:00:03:21",
    }));
    ASSERT_EQ(read.records.size(), 2u);
    for (const Record& r : read.records) {
        EXPECT_EQ(r.video, 1u);
        EXPECT_EQ(r.audio, 3u);
        EXPECT_EQ(r.srcIn, Frames(0, 1, 1, 10));
    }
    EXPECT_EQ(read.records[0].reel, "EVL1_HEI");
    EXPECT_EQ(read.records[0].editType, 'C');
    // The 008 of the first line must not turn up as a wipe number.
    EXPECT_EQ(read.records[0].wipeNumber, 0);
}

TEST(StandardReader, StarLinesAreCommentsNeverEvents) {
    // The marker line holds a timecode and further numbers, so it can be mistaken for an event by
    // a reader that looks for numbers instead of the star in front.
    const std::string text = Lines({
        "001  AX       V     C        01:00:00:00 01:00:05:00 00:00:00:00 00:00:05:00",
        "* LOC: 00:00:02:19 YELLOW  check the flare 997 // 8-8",
        "002  AX       V     C        01:00:05:00 01:00:06:00 00:00:05:00 00:00:06:00",
    });
    const ReadList read = ReadText(text);
    ASSERT_EQ(read.records.size(), 2u);
    // The star and the space behind it are taken off; the rest is kept as written, with its double
    // space.
    EXPECT_EQ(read.records[0].comment, "LOC: 00:00:02:19 YELLOW  check the flare 997 // 8-8");
    EXPECT_EQ(read.records[1].comment, "");
    // The library's own dialect takes that line for an event.
    EXPECT_EQ(ReadText(text, 0).records.size(), 3u);
}

// M2 and other note lines stay with their event, and so do the lines behind them.
TEST(StandardReader, NoteLinesKeepTheirEvent) {
    const ReadList read = ReadText(Lines({
        "001  A192C008 V     C        19:26:32:20 19:26:32:21 01:00:50:18 01:00:51:23",
        "M2   A192C008       000.0                19:26:32:20",
        "*FROM CLIP NAME:  V1A-6A ",
        "*ASC_SOP (0.98 0.97 0.98)(-0.0008 0.0026 -0.0026)(0.97 0.97 0.97)",
        "SPLIT:    AUDIO DELAY=  00:00:00:10",
        "EFFECTS NAME IS Constant Power",
        "002  A056C007 V     C        19:56:27:14 19:56:41:00 01:00:51:23 01:01:05:09",
        "*FROM CLIP NAME:  2G-3",
    }));
    // Six lines follow or precede the second event without starting one, although the M2 line and
    // the SPLIT line both contain a timecode.
    ASSERT_EQ(read.records.size(), 2u);
    EXPECT_EQ(read.records[0].clipName, "V1A-6A");
    // The clip name has only six characters, so the ten of the name field hold it whole. Its
    // trailing space is dropped here but stays in the comment text below.
    EXPECT_EQ(read.records[0].name, "V1A-6A");
    // Lines without a star are kept from their first character. A star line loses the star and the
    // spaces directly behind it, and spaces further in or at the end remain.
    EXPECT_EQ(read.records[0].comment,
              "M2   A192C008       000.0                19:26:32:20\n"
              "FROM CLIP NAME:  V1A-6A \n"
              "ASC_SOP (0.98 0.97 0.98)(-0.0008 0.0026 -0.0026)(0.97 0.97 0.97)\n"
              "SPLIT:    AUDIO DELAY=  00:00:00:10\n"
              "EFFECTS NAME IS Constant Power");
    EXPECT_EQ(read.records[1].clipName, "2G-3");
    EXPECT_EQ(read.records[1].comment, "FROM CLIP NAME:  2G-3");
}

TEST(StandardReader, AudLinesAddTheThirdAndFourthChannel) {
    struct Case {
        const char* line;
        uint32_t audio;
    };
    // The channels of AUD are added to those of the event line and do not replace them: AA gives
    // 0x3, and AUD 3 makes it 0x7. The keyword is matched in either case and may be followed by a
    // tab, but it must end after its three letters, or AUDIO LEVEL would count as one.
    const Case cases[] = {
        {"AUD  3", 0x4 | 0x3}, {"AUD       4", 0x8 | 0x3},
        {"AUD  3    4", 0xF},  {"AUD 3 4", 0xF},
        {"aud\t4", 0x8 | 0x3}, {"AUDIO LEVEL AT 00:00:00:00", 0x3}, // no AUD line: a comment
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ReadList read = ReadText(Lines({
            "001  AX       AA    C        01:00:00:00 01:00:05:00 00:00:00:00 00:00:05:00",
            "* FROM CLIP NAME: clip -3",
            c.line,
            "002  AX       V     C        01:00:05:00 01:00:06:00 00:00:05:00 00:00:06:00",
        }));
        ASSERT_EQ(read.records.size(), 2u);
        EXPECT_EQ(read.records[0].audio, c.audio);
        // The AUD line stands behind the clip name, so reading it must not disturb what the
        // comment line before it has set.
        EXPECT_EQ(read.records[0].clipName, "clip -3");
        // The added channels belong to the event in front of the AUD line and must not leak into
        // the next one.
        EXPECT_EQ(read.records[1].audio, 0u);
    }
}

TEST(StandardReader, TransitionPairSharesItsCommentLines) {
    // Both event lines come first and their note lines after them, so the first record cannot be
    // completed before the lines behind the second have been read. The frame-code-mode line
    // between the two does not break the pair.
    const ReadList read = ReadText(Lines({
        "003  BL       NONE  C        00:00:00:00 00:00:00:00 00:00:16:00 00:00:16:00",
        "FCM: NON-DROP FRAME",
        "003  230104   NONE  W001 043 19:48:59:21 19:49:04:21 00:00:16:00 00:00:21:00",
        "AUD  3",
        "EFFECTS NAME IS Constant Power",
        "* FROM CLIP NAME: BL",
        "* TO CLIP NAME: 1-21T01.WAV",
        "* fade under the door slam",
        "",
        "004  230104   A2    C        21:04:14:22 21:04:17:04 00:00:21:00 00:00:23:12",
    }));
    ASSERT_EQ(read.records.size(), 3u);
    const Record& out = read.records[0];
    const Record& in = read.records[1];
    EXPECT_EQ(out.clipNumber, 3u);
    EXPECT_EQ(out.reel, "BL");
    EXPECT_EQ(out.editType, 'C');
    // The AUD line counts for the incoming side alone, so the outgoing side stays without audio.
    EXPECT_EQ(out.audio, 0u);
    EXPECT_EQ(out.clipName, "BL");
    // Of the shared lines only FROM CLIP NAME goes to the outgoing record. The effect name, TO
    // CLIP NAME and the free comment go to the incoming one, in the order of the file.
    EXPECT_EQ(out.comment, "FROM CLIP NAME: BL");
    EXPECT_EQ(in.clipNumber, 3u);
    EXPECT_EQ(in.reel, "230104");
    EXPECT_EQ(in.editType, 'W');
    EXPECT_EQ(in.wipeNumber, 1);
    EXPECT_EQ(in.wipeDuration, 43);
    EXPECT_EQ(in.video, 0u);
    EXPECT_EQ(in.audio, 0x4u);
    EXPECT_EQ(in.clipName, "1-21T01.WAV");
    EXPECT_EQ(in.name, "1-21T01.WA");
    EXPECT_EQ(
        in.comment,
        "EFFECTS NAME IS Constant Power\nTO CLIP NAME: 1-21T01.WAV\nfade under the door slam");
    EXPECT_EQ(read.records[2].clipNumber, 4u);
    // The empty line and the next event number end the pair, so nothing of its comments reaches
    // event 4.
    EXPECT_EQ(read.records[2].comment, "");
}

TEST(StandardReader, OnlyTheNextLineWithTheSameNumberAndATransitionPairs) {
    // Event 001 stands twice but its second line is a cut, so the two are separate events and the
    // comment between them belongs to the first. Event 002 is a cut and a dissolve, which pair up,
    // followed by a second dissolve that stands alone.
    const ReadList read = ReadText(Lines({
        "001  AX       V     C        01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00",
        "* FROM CLIP NAME: a",
        "001  AX       V     C        01:00:01:00 01:00:02:00 00:00:01:00 00:00:02:00",
        "002  AX       V     C        01:00:02:00 01:00:02:00 00:00:02:00 00:00:02:00",
        "002  AX       V     D    010 01:00:03:00 01:00:04:00 00:00:02:00 00:00:03:00",
        "002  AX       V     D    010 01:00:04:00 01:00:05:00 00:00:03:00 00:00:04:00",
        "* TO CLIP NAME: c",
    }));
    ASSERT_EQ(read.records.size(), 5u);
    EXPECT_EQ(read.records[0].comment, "FROM CLIP NAME: a");
    EXPECT_EQ(read.records[0].clipName, "a");
    EXPECT_EQ(read.records[1].comment, "");
    EXPECT_EQ(read.records[3].editType, 'D');
    // A third line is no part of the pair: the comment behind it is its own.
    EXPECT_EQ(read.records[3].comment, "");
    EXPECT_EQ(read.records[4].comment, "TO CLIP NAME: c");
    // TO CLIP NAME names the incoming clip of a pair. On an event that is in no pair the line is
    // kept as a comment and the clip name stays empty.
    EXPECT_EQ(read.records[4].clipName, "");
}

TEST(StandardReader, PairAtTheEndOfTheFileGivesBothRecordsThenTheEnd) {
    const std::string path = testing_support::WriteFile(
        testing_support::TempPath("pair_at_end.edl"),
        Lines({
            "001  AX       V     C        01:00:00:00 01:00:00:00 00:00:00:00 00:00:00:00",
            "001  BX       V     K B  005 01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00",
            "* FROM CLIP NAME: under",
            "* TO CLIP NAME: over",
        }));
    EdlListStruct list{};
    edlInitEdlListStruct(&list);
    list.flags = EDL_LIST_STANDARD_CMX;
    // Opened by hand and not through ReadText, because the test needs the result of each single
    // call, also of those after the last record.
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
    ASSERT_NE(handle, nullptr);
    testing_support::EventRecord event;
    ASSERT_EQ(edlReadLine(handle, &event.line), EDL_OK);
    // The first call already knows a name that stands behind the second event line. The reader has
    // therefore gone on to the end of the file, and must still hand out the second record
    // afterwards.
    EXPECT_STREQ(event.clipName, "under");
    EdlLineStructVB inline_{};
    // The held record is fetched through the other reading call, so a pair must come out whole
    // even when the caller changes between the two.
    ASSERT_EQ(edlReadLineVB(handle, &inline_), EDL_OK);
    EXPECT_STREQ(inline_.reelNameText, "BX");
    EXPECT_STREQ(inline_.clipNameText, "over");
    EXPECT_STREQ(inline_.line.extraText, "B");
    EXPECT_EQ(inline_.line.wipeDuration, 5);
    const uint32_t end = edlReadLine(handle, &event.line);
    // The first call past the last record may report either code. From the next one on it must be
    // the end of the file.
    EXPECT_TRUE(end == EDL_ERR_END_OF_FILE || end == EDL_ERR_NO_MORE_LINES) << end;
    EXPECT_EQ(edlReadLine(handle, &event.line), EDL_ERR_END_OF_FILE);
    EXPECT_EQ(edlClose(handle), 0u);
}

// Comment lines are kept one per line; when the comment is full, a line that does not fit is
// left out whole and a shorter one behind it still comes in.
TEST(StandardReader, CommentLinesOnePerLineAndWholeLinesOnly) {
    const std::string long700(700, 'x');
    const std::string long80(80, 'y');
    const ReadList read =
        ReadText("001  AX       V     C        01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00" +
                 CRLF + "* sea calm" + CRLF + ";   gulls" + CRLF + "*" + CRLF + "* " + long700 +
                 CRLF + "* " + long80 + CRLF + "* end" + CRLF);
    ASSERT_EQ(read.records.size(), 1u);
    // The two short lines with their line breaks take 15 characters, and the 700 bring it to 715.
    // The 80 would need 796 with their break and are left out, while the break and "end" reach
    // only 719 and still fit.
    EXPECT_EQ(read.records[0].comment, "sea calm\ngulls\n" + long700 + "\nend");
}

TEST(StandardReader, TimesAndExtraTextAsWritten) {
    // Each line tries one thing that could be taken for a missing or wrong time: a key's letter
    // before the times, a record in of zero, a record out of zero, and a line that has only its
    // two source times.
    const ReadList read = ReadText(Lines({
        "001  AX       V     K B      01:00:00:00 01:00:10:00 00:00:20:00 00:00:30:00",
        "002  AX       V     C        01:00:00:00 01:00:10:00 00:00:00:00 00:00:10:00",
        "003  BL       A     C        00:00:00:00 00:00:01:19 00:00:14:06 00:00:00:00",
        "004  AX       V     C        01:00:00:00 01:00:01:00",
    }));
    ASSERT_EQ(read.records.size(), 4u);
    EXPECT_EQ(read.records[0].extraText, "B");
    // A record in of 00:00:00:00 is no missing time, and a key's text stays with its key.
    EXPECT_EQ(read.records[1].recIn, 0u);
    EXPECT_EQ(read.records[1].extraText, "");
    // A record out in front of its in point stays as written.
    EXPECT_EQ(read.records[2].recIn, Frames(0, 0, 14, 6));
    EXPECT_EQ(read.records[2].recOut, 0u);
    // Missing record times follow the event before.
    EXPECT_EQ(read.records[3].recIn, read.records[2].recOut);
    // The missing times start at the record out before them, which is 0, and take their length
    // from the source: one second, so 30 frames.
    EXPECT_EQ(read.records[3].recOut, read.records[2].recOut + 30);
}

// Frame-code-mode lines say drop or non-drop frame; the rate stays the one the list was
// opened in.
TEST(StandardReader, FcmLinesKeepTheRateOfTheList) {
    struct Case {
        uint32_t opened;
        const char* fcm;
        uint32_t mode;
        uint32_t srcIn; // of 01:00:00:10
    };
    // A drop-frame hour has 108 labels fewer than 108000, so 01:00:00:10 is 107892 + 10. At 25 and
    // 24 frames the line changes nothing, and neither does one that names something other than
    // drop or non-drop. A list opened with mode 0 takes the mode from its line. Where srcIn is 0,
    // only the mode is checked.
    const Case cases[] = {
        {EDL_TC_PAL, "FCM: NON-DROP FRAME", EDL_TC_PAL, Frames(1, 0, 0, 10, 25)},
        {EDL_TC_PAL, "FCM: DROP FRAME", EDL_TC_PAL, Frames(1, 0, 0, 10, 25)},
        {EDL_TC_FILM, "FCM: DROP FRAME", EDL_TC_FILM, Frames(1, 0, 0, 10, 24)},
        {EDL_TC_DF, "FCM: NON-DROP FRAME", EDL_TC_NDF, Frames(1, 0, 0, 10)},
        {EDL_TC_NDF, "FCM: DROP FRAME", EDL_TC_DF, 107892 + 10},
        {0, "FCM: NON-DROP FRAME", EDL_TC_NDF, Frames(1, 0, 0, 10)},
        {EDL_TC_NDF, "FCM: PAL", EDL_TC_NDF, Frames(1, 0, 0, 10)},
        {EDL_TC_5994, "FCM: NON-DROP FRAME", EDL_TC_60, Frames(1, 0, 0, 10, 60)},
        {EDL_TC_NTSC_FILM, "FCM: DROP FRAME", EDL_TC_2398DF, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.opened << " " << c.fcm);
        const ReadList read =
            ReadText(Lines({c.fcm, "001  AX       V     C        01:00:00:10 01:00:01:00 "
                                   "00:00:00:00 00:00:01:00"}),
                     EDL_LIST_STANDARD_CMX, c.opened);
        ASSERT_EQ(read.records.size(), 1u);
        // The mode is the one reported for the list after reading, so it already reflects the line
        // in front of the event.
        EXPECT_EQ(read.list.tcMode, c.mode);
        if (c.srcIn) {
            EXPECT_EQ(read.records[0].srcIn, c.srcIn);
        }
    }

    // Between events too: the second event of a 25-frame list stays at 25, the second of a
    // 30-frame list is drop frame.
    const std::string toggling = Lines({
        "FCM: NON-DROP FRAME",
        "001  AX       V     C        01:00:00:10 01:00:01:00 00:00:00:00 00:00:01:00",
        "FCM: DROP FRAME",
        "002  AX       V     C        01:00:00:10 01:00:01:00 00:00:01:00 00:00:02:00",
    });
    const ReadList pal = ReadText(toggling, EDL_LIST_STANDARD_CMX, EDL_TC_PAL);
    ASSERT_EQ(pal.records.size(), 2u);
    EXPECT_EQ(pal.records[1].srcIn, Frames(1, 0, 0, 10, 25));
    // There is no drop-frame counting at 25 frames, so the event is not marked although a DROP
    // FRAME line stands before it.
    EXPECT_EQ(pal.records[1].eventFlags & EDL_EVENT_DROP_FRAME, 0u);
    const ReadList ntsc = ReadText(toggling, EDL_LIST_STANDARD_CMX, EDL_TC_NDF);
    ASSERT_EQ(ntsc.records.size(), 2u);
    EXPECT_EQ(ntsc.records[0].srcIn, Frames(1, 0, 0, 10));
    EXPECT_EQ(ntsc.records[0].eventFlags & EDL_EVENT_DROP_FRAME, 0u);
    // The same label as in the first event, but counted after the switch: 107902 instead of
    // 108010. The flag on the event is what tells the two ways of counting apart later.
    EXPECT_EQ(ntsc.records[1].srcIn, 107892u + 10);
    EXPECT_EQ(ntsc.records[1].eventFlags & EDL_EVENT_DROP_FRAME, EDL_EVENT_DROP_FRAME);
}

} // namespace

namespace {

// The place of each event of a list read with the flags.
std::vector<uint32_t> ProblemsOf(const std::string& text) {
    // Opens the list itself because the problem bits are asked from the open handle, event by
    // event. The result has one mask for each event that was read, 0 where nothing was noted.
    const std::string path =
        testing_support::WriteFile(testing_support::TempPath("problems.edl"), text);
    EdlListStruct list{};
    edlInitEdlListStruct(&list);
    list.flags = EDL_LIST_STANDARD_CMX;
    list.tcMode = EDL_TC_NDF;
    std::vector<uint32_t> problems;
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
    // A list that does not open gives an empty result, which fails the comparison of a caller that
    // expects at least one event.
    if (!handle) return problems;
    testing_support::EventRecord event;
    while (edlReadLine(handle, &event.line) == EDL_OK) {
        // The call names no event, so it has to stand between the read of an event and the next
        // read. The structure is new in each pass, with its size filled in before the call, so no
        // bits carry over from the event before.
        EdlEventPlace place{};
        place.size = sizeof place;
        edlGetEventPlace(handle, &place);
        problems.push_back(place.problems);
    }
    edlClose(handle);
    return problems;
}

// A number too long for its field takes the field's largest value; the channels, the edit and
// the times of its line read as written.
TEST(StandardReader, NumbersPastThirtyTwoBits) {
    struct Case {
        const char* line;
        uint32_t number;
        char type;
        int32_t wipeNumber;
        int32_t wipeDuration;
        bool tooLarge;
    };
    const std::string times = " 01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00";
    // The event number is unsigned and holds up to 4294967295, while the wipe fields are signed
    // and stop at 2147483647. The same 2147483648 is therefore an ordinary event number but too
    // large as a duration. In a wipe the two numbers are limited separately: one past its range
    // leaves the 015 beside it intact.
    const Case cases[] = {
        {"2147483647  AX V D    030", 2147483647u, 'D', 30, 30, false},
        {"2147483648  AX V D    030", 2147483648u, 'D', 30, 30, false},
        {"4294967295  AX V D    030", 4294967295u, 'D', 30, 30, false},
        {"12345678901234567890  AX V D    030", 0xFFFFFFFFu, 'D', 30, 30, true},
        {"001  AX V K B 4294967296", 1, 'K', 0, INT32_MAX, true},
        {"001  AX V W99999999999 015", 1, 'W', INT32_MAX, 15, true},
        {"001  AX V W001 2147483648", 1, 'W', 1, INT32_MAX, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The long number and the times share one line, so the later checks on srcIn and recOut
        // show that reading went on behind it.
        const std::string text = c.line + times + CRLF;
        const ReadList read = ReadText(text);
        ASSERT_EQ(read.records.size(), 1u);
        const Record& r = read.records[0];
        EXPECT_EQ(r.clipNumber, c.number);
        EXPECT_EQ(r.reel, "AX");
        EXPECT_EQ(r.video, 1u);
        EXPECT_EQ(r.audio, 0u);
        EXPECT_EQ(r.editType, c.type);
        EXPECT_EQ(r.wipeNumber, c.wipeNumber);
        EXPECT_EQ(r.wipeDuration, c.wipeDuration);
        EXPECT_EQ(r.srcIn, Frames(1, 0, 0, 0));
        EXPECT_EQ(r.recOut, Frames(0, 0, 1, 0));
        // The limited value alone cannot be told from one that was written that way, so the place
        // must carry the bit, and only in the cases where a number did not fit.
        EXPECT_EQ(ProblemsOf(text),
                  std::vector<uint32_t>{c.tooLarge ? EDL_PLACE_NUMBER_TOO_LARGE : 0u});
    }
}

// A line without a reel has its channel field behind the number: the reel reads back empty.
TEST(StandardReader, EmptyReelKeepsTheTracks) {
    // The first two lines have only one field between the number and the edit, and it is a channel
    // code. The third has two equal ones, of which the last before the edit gives the tracks.
    const ReadList read = ReadText(Lines({
        "001           V     C        01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00",
        "002           AA/V  C        01:00:01:00 01:00:02:00 00:00:01:00 00:00:02:00",
        "003  A        A     D    010 01:00:02:00 01:00:03:00 00:00:02:00 00:00:03:00",
    }));
    ASSERT_EQ(read.records.size(), 3u);
    EXPECT_EQ(read.records[0].reel, "");
    EXPECT_EQ(read.records[0].video, 1u);
    EXPECT_EQ(read.records[0].audio, 0u);
    EXPECT_EQ(read.records[1].reel, "");
    EXPECT_EQ(read.records[1].video, 1u);
    EXPECT_EQ(read.records[1].audio, 3u);
    // A reel that looks like a channel code is still a reel when the channels follow it.
    EXPECT_EQ(read.records[2].reel, "A");
    EXPECT_EQ(read.records[2].audio, 1u);
    EXPECT_EQ(read.records[2].editType, 'D');
}

// Source times written as frame numbers are frame counts; the rest of the line reads as on any
// event line.
TEST(StandardReader, SourceFrameNumbers) {
    const ReadList read = ReadText(Lines({
        "001  AX       V     C        1009        1064        00:00:00:00 00:00:02:07",
        "002  AX       AA/V  D    012 1009 1041 00:00:02:07 00:00:03:15",
        "003  AX       V     C        01:00:00:00 01:00:01:00 00:00:03:15 00:00:04:15",
    }));
    ASSERT_EQ(read.records.size(), 3u);
    const Record& first = read.records[0];
    // The number is taken as it stands and not multiplied by a rate, while the record times of the
    // same line are still labels.
    EXPECT_EQ(first.srcIn, 1009u);
    EXPECT_EQ(first.srcOut, 1064u);
    EXPECT_EQ(first.recIn, 0u);
    EXPECT_EQ(first.recOut, Frames(0, 0, 2, 7));
    EXPECT_EQ(first.video, 1u);
    EXPECT_EQ(first.audio, 0u);
    EXPECT_EQ(first.eventFlags & EDL_EVENT_SOURCE_FRAMES, EDL_EVENT_SOURCE_FRAMES);
    const Record& dissolve = read.records[1];
    EXPECT_EQ(dissolve.editType, 'D');
    EXPECT_EQ(dissolve.wipeDuration, 12);
    EXPECT_EQ(dissolve.audio, 3u);
    EXPECT_EQ(dissolve.srcIn, 1009u);
    EXPECT_EQ(dissolve.srcOut, 1041u);
    EXPECT_EQ(dissolve.eventFlags & EDL_EVENT_SOURCE_FRAMES, EDL_EVENT_SOURCE_FRAMES);
    // The mark is set for each event from its own line: two events with frame numbers do not
    // change how the timecodes of the third are read.
    EXPECT_EQ(read.records[2].eventFlags & EDL_EVENT_SOURCE_FRAMES, 0u);
    EXPECT_EQ(read.records[2].srcIn, Frames(1, 0, 0, 0));
}

// A record out in front of its record in (out of order, or across midnight) stays as written,
// and the place says so.
TEST(StandardReader, RecordOutInFrontOfItsIn) {
    // The second event runs across midnight. Its record out is the plain count of 00:00:06:09,
    // which is 189, with no day added to bring it behind its in point.
    const std::string text = Lines({
        "001  AX       V     C        00:00:57:20 00:00:57:21 00:02:38:22 00:00:00:00",
        "002  AX       V     C        01:00:00:00 01:00:07:08 23:59:59:01 00:00:06:09",
        "003  AX       V     C        01:00:00:00 01:00:01:00 00:00:06:09 00:00:07:09",
    });
    const ReadList read = ReadText(text);
    ASSERT_EQ(read.records.size(), 3u);
    EXPECT_EQ(read.records[0].recIn, Frames(0, 2, 38, 22));
    EXPECT_EQ(read.records[0].recOut, 0u);
    EXPECT_EQ(read.records[1].recIn, Frames(23, 59, 59, 1));
    EXPECT_EQ(read.records[1].recOut, Frames(0, 0, 6, 9));
    // The inner parentheses keep the commas of the list from being taken as separators of macro
    // arguments. The third event starts where the second ends and has nothing to note, so the bits
    // do not stick.
    EXPECT_EQ(ProblemsOf(text),
              (std::vector<uint32_t>{EDL_PLACE_REC_OUT_BEFORE_IN, EDL_PLACE_REC_OUT_BEFORE_IN, 0}));
}

// "A" fields of several digits name the set of their digits, unless some field of the list is
// no rising set of 1 to 4: then each names one track, in every line of the list, also those in
// front of that field.
TEST(StandardReader, ChannelFieldsOfSeveralDigits) {
    // Each event starts two frames after the one before and lasts two, so the record times join
    // up. The frame part must stay below 30, which limits this to 13 events in a list.
    const auto line = [](const char* channels, int event) {
        char text[128];
        snprintf(text, sizeof text,
                 "%03d  EP_107   %-6s C        01:00:00:00 01:00:00:02 01:00:00:%02d "
                 "01:00:00:%02d",
                 event, channels, event * 2, event * 2 + 2);
        return std::string(text) + "\r\n";
    };
    struct Case {
        std::vector<const char*> fields;
        std::vector<std::pair<uint32_t, uint32_t>> tracks; // video, audio of each
    };
    // In the first list the digits of each field rise within 1 to 4, so A12 is tracks 1 and 2, and
    // A24V gives 0xA. In the second A9, A10 and A11 are no such sets, and A12 becomes track 12,
    // bit 11. In the third A21 falls instead of rising, which is enough to make the A12 behind it
    // track 12 as well.
    const Case cases[] = {
        {{"A12", "A34", "A1234", "A3", "a12/v", "VA34", "A24V"},
         {{0, 0x3}, {0, 0xC}, {0, 0xF}, {0, 0x4}, {1, 0x3}, {1, 0xC}, {1, 0xA}}},
        // A10 comes last and still decides for the lines before it.
        {{"A12", "A3", "A9", "A11/V", "A10"},
         {{0, 1u << 11}, {0, 0x4}, {0, 0x100}, {1, 1u << 10}, {0, 1u << 9}}},
        {{"A21", "A12"}, {{0, 0}, {0, 1u << 11}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields[0]);
        // The whole list is built before it is read, because the meaning of a field depends on the
        // other lines and could not be tested one line at a time.
        std::string text;
        for (size_t i = 0; i < c.fields.size(); ++i)
            text += line(c.fields[i], static_cast<int>(i + 1));
        const ReadList read = ReadText(text);
        ASSERT_EQ(read.records.size(), c.fields.size());
        for (size_t i = 0; i < c.fields.size(); ++i) {
            SCOPED_TRACE(c.fields[i]);
            // In this table a pair of zeros stands for a line that the channel rules do not
            // accept, not for an event without tracks.
            if (c.tracks[i] == std::pair<uint32_t, uint32_t>{0, 0}) {
                // No track 21: the line is read by the default rules.
                EXPECT_EQ(read.records[i].audio, 3u);
                continue;
            }
            EXPECT_EQ(read.records[i].reel, "EP_107");
            EXPECT_EQ(read.records[i].video, c.tracks[i].first);
            EXPECT_EQ(read.records[i].audio, c.tracks[i].second);
        }
    }
}

// Every channel field the writer makes, however long, reads back with the reel and the edit of
// its line.
TEST(StandardReader, WideChannelFieldsKeepTheirLine) {
    // The last two are the delicate ones. A plain A12 as the only field of a list reads as tracks
    // 1 and 2, and A13 as 1 and 3, so the writer must put a single track 12 or 13 in a form that
    // comes back as one track. The others give fields far wider than the usual column.
    for (const auto& [video, audio] : std::vector<std::pair<uint32_t, uint32_t>>{
             {1, 0x7FF}, {0xFF, 0xFFFF}, {0x80, 0x8000}, {0, 1u << 11}, {3, 1u << 12}}) {
        SCOPED_TRACE(testing::Message() << video << " " << audio);
        Record r;
        r.clipNumber = 1;
        // A reel with spaces has no clear end of its own; it is found only if the channel field
        // behind it is recognised in full.
        r.reel = "DAY 1 CAM";
        r.video = video;
        r.audio = audio;
        r.editType = 'W';
        r.wipeNumber = 1;
        r.wipeDuration = 15;
        r.srcIn = Frames(1, 0, 0, 0);
        r.srcOut = Frames(1, 0, 1, 0);
        r.recOut = 30;
        const std::string written = testing_support::WriteRecords(
            {r}, EDL_FORMAT_CMX3600, EDL_LIST_STANDARD_CMX | EDL_LIST_NO_HEADER, EDL_TC_NDF);
        const ReadList read = ReadText(written);
        // The written text is added to each message, since the field that failed cannot be seen
        // from the masks.
        ASSERT_EQ(read.records.size(), 1u) << written;
        EXPECT_EQ(read.records[0].reel, "DAY 1 CAM") << written;
        EXPECT_EQ(read.records[0].video, video) << written;
        EXPECT_EQ(read.records[0].audio, audio) << written;
        EXPECT_EQ(read.records[0].editType, 'W') << written;
        EXPECT_EQ(read.records[0].wipeDuration, 15) << written;
    }
}

} // namespace

namespace {

// The look for the numbering reads the whole file, a piece at a time: the field that decides
// may stand far behind the first one, with or without the look over the rate at open.
TEST(StandardReader, ChannelNumberingLooksAtTheWholeFile) {
    std::string text;
    // The clip names run from 0 to 60 characters, so the event lines do not fall at regular
    // distances and may be cut anywhere by the borders of the pieces. At 200000 characters the
    // list has well over a thousand events.
    for (int i = 0; text.size() < 200000; ++i)
        text += "001  AX       A12   C        01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00\r\n"
                "* FROM CLIP NAME: " +
                std::string(static_cast<size_t>(i % 61), 'c') + "\r\n";
    // A copy taken before the deciding line is added. The two lists differ only in that last
    // event, so a difference in the first record can come from nothing else.
    const std::string sets = text;
    text += "002  AX       A10   C        01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00\r\n";
    for (uint32_t flags : {0u, EDL_LIST_INFER_RATE}) {
        SCOPED_TRACE(flags);
        const ReadList tracks = ReadText(text, EDL_LIST_STANDARD_CMX | flags);
        ASSERT_GT(tracks.records.size(), 1000u);
        // The first event is already read as track 12, although the A10 that decides it is the
        // last event of the list.
        EXPECT_EQ(tracks.records.front().audio, 1u << 11);
        EXPECT_EQ(tracks.records.back().audio, 1u << 9);
        const ReadList digits = ReadText(sets, EDL_LIST_STANDARD_CMX | flags);
        ASSERT_GT(digits.records.size(), 1000u);
        // Without the A10 the same first line names tracks 1 and 2.
        EXPECT_EQ(digits.records.front().audio, 3u);
        EXPECT_EQ(digits.records.back().audio, 3u);
    }
}

} // namespace

namespace {

// A list of every shape that the dialect reads as written comes back the same through the
// writer: frame numbers, an empty reel, wide and digit channel fields, numbers too long, record
// outs in front of their ins, labels the rate does not have, a switch of counting.
TEST(StandardReader, ListOfEveryShapeRoundTrips) {
    const ReadList first =
        ReadRecords(Fixture("lists_kept.edl"), EDL_LIST_STANDARD_CMX, EDL_TC_NDF);
    // The count comes first because the checks below use fixed places up to 12.
    ASSERT_EQ(first.records.size(), 13u);
    EXPECT_EQ(first.records[1].reel, "");
    EXPECT_EQ(first.records[2].reel, "DAY 1 CAM");
    EXPECT_EQ(first.records[3].audio, 1u << 11); // A10 further down: track numbers
    // If A10 were missed in the look over the list, this field would be read as a set of digits
    // and give 3.
    EXPECT_EQ(first.records[7].clipNumber, 0xFFFFFFFFu);
    // The event carries the switch of counting itself, which is how the writer can put it back at
    // the same place in the list.
    EXPECT_EQ(first.records[12].eventFlags & EDL_EVENT_COUNTING, EDL_EVENT_COUNTING);
    const std::string written = testing_support::WriteRecords(
        first.records, EDL_FORMAT_CMX3600, EDL_LIST_STANDARD_CMX, EDL_TC_NDF, "again");
    // The text is read in the mode it was written in, so that equal labels give equal counts.
    const ReadList again = ReadText(written, EDL_LIST_STANDARD_CMX, EDL_TC_NDF);
    ASSERT_EQ(again.records.size(), first.records.size()) << written;
    for (size_t i = 0; i < first.records.size(); ++i) {
        SCOPED_TRACE(i);
        // Whole records are compared, with the name and the event flags. These flags hold the
        // frame-number mark and the switch of counting, so blanking them would hide the loss of
        // either.
        EXPECT_EQ(again.records[i], first.records[i]) << written;
    }
}

} // namespace
