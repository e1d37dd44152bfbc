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
    // 01:00:10:00 at the default rate is 3610 * 30 = 108300. Drop-frame labels skip numbers, so
    // the tests give those counts as literals instead.
    return ((h * 60 + m) * 60 + s) * rate + f;
}

const std::string CRLF = "\r\n";

std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    // The last line gets its line end too, so lists built here never stop in the middle of a line.
    for (const char* line : lines) text += std::string(line) + CRLF;
    return text;
}

std::string Fixture(const char* name) {
    return std::string(PELLAGO_FIXTURE_DIR) + "/standard_cmx/" + name;
}

Record Expect(uint32_t clip, const char* reel, uint32_t video, uint32_t audio, char type,
              int32_t wipe, int32_t duration, const char* extra, uint32_t srcIn, uint32_t srcOut,
              uint32_t recIn, uint32_t recOut, const char* name, const char* clipName,
              const char* comment) {
    // The event flags are not among the parameters and keep the default of Record. Video and audio
    // are bit masks with track 1 in bit 0, so 0xF means A1 to A4.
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
    // The name is the first ten characters of the clip name (harbour_wide.mov gives harbour_wi).
    // Without a clip name it is the digits of the source in: 04:00:12:10 gives 04001210. A
    // dissolve reports its duration as the wipe number as well, hence 30 twice for HBR03. Event 3
    // gives two records, a cut of no length at frame 180 and the dissolve that starts there.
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
               360, "04001210", "", ""),
        Expect(5, "BL", 0, 0, 'K', 0, 0, "B", 0, 30, 360, 390, "00000000", "", ""),
        Expect(1000, "15.01", 0, 2, 'C', 0, 0, "", Frames(5, 0, 0, 0), Frames(5, 0, 2, 0), 390, 450,
               "05000000", "", ""),
    };
    // Stops here on a wrong count, since the loop below indexes both lists by the expected size.
    ASSERT_EQ(read.records.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.records[i], expected[i]);
    }
    // The list has to end by reaching the end of the file, not by an error that happened to come
    // after the last expected event.
    EXPECT_EQ(read.end, EDL_ERR_END_OF_FILE);
}

TEST(StandardReader, ChannelCodes) {
    struct Case {
        const char* code;
        uint32_t video;
        uint32_t audio;
    };
    // Track n is bit n - 1, so A10 is the single bit 0x200 and not tracks 1 and 0. Other runs of
    // digits name one track per digit: V12A1A5 is video 1 | 2 = 3 and audio 0x1 | 0x10 = 0x11, and
    // A1234V is 0xF with V1. A bare A is A1. Letter case makes no difference.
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
        // The code must not be drawn into the reel in front of it.
        EXPECT_EQ(read.records[0].reel, "AX");
        // A code with digits must not shift the reading of the times behind it.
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
    // For a dissolve the one number fills both fields; a wipe has its own number in front of the
    // duration. The letter behind K ends up in the extra text as a capital, with or without a
    // blank between them, and a key without a duration gives 0. At 30 frames, 00:00:01:00 as a
    // duration is 30.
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
        const ReadList read = ReadText("001  AX       V     " + std::string(c.edit) +
                                       " 01:00:00:00 01:00:01:00 00:00:10:00 00:00:11:00" + CRLF);
        ASSERT_EQ(read.records.size(), 1u);
        const Record& r = read.records[0];
        EXPECT_EQ(r.editType, c.type);
        EXPECT_EQ(r.wipeNumber, c.wipeNumber);
        EXPECT_EQ(r.wipeDuration, c.wipeDuration);
        EXPECT_EQ(r.extraText, c.extra);
        EXPECT_EQ(r.video, 1u);
        // The B of a key is also a channel code. Taken for one, it would set A1 here.
        EXPECT_EQ(r.audio, 0u);
        EXPECT_EQ(r.srcIn, Frames(1, 0, 0, 0));
        // Finding 00:00:11:00 last shows that a duration written as a timecode is not counted as
        // one of the four times.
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
    // The channel code is the one directly in front of the edit type, so whatever comes earlier
    // may look like a code (V, or the A of TAPE A), look like a timecode, or contain a blank.
    // Reading from the left would split these reels in the wrong place.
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
        // Leading zeros do not make the number octal: 000017 is 17.
        EXPECT_EQ(r.clipNumber, c.clipNumber);
        EXPECT_EQ(r.reel, c.reel);
        // For the reel 01:02:03:04 all four times would move by one place if the reel were taken
        // for the source in.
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
    // One place of the array is for the closing zero, so 64 of the 70 characters remain.
    EXPECT_EQ(read.records[0].reel, longReel.substr(0, EDL_REEL_NAME_SIZE - 1));
}

// Lines without a channel code followed by an edit type are read by the default rules, which
// give a line without tracks V1, A1 and A2.
TEST(StandardReader, LineOfAnotherShapeReadsByDefaultRules) {
    const ReadList read = ReadText(Lines({
        "005  EVL1_HEI V      008 00:01:01:10 00:01:01:20 01:00:03:01 01:00:03:11",
        "006  AX       V     D    A 00:01:01:10 00:01:01:20 01:00:03:11 01:00:03:21",
    }));
    ASSERT_EQ(read.records.size(), 2u);
    for (const Record& r : read.records) {
        EXPECT_EQ(r.video, 1u);
        // A1 and A2 are set here although the line names only V, which shows that the default
        // rules were used.
        EXPECT_EQ(r.audio, 3u);
        EXPECT_EQ(r.srcIn, Frames(0, 1, 1, 10));
    }
    EXPECT_EQ(read.records[0].reel, "EVL1_HEI");
    EXPECT_EQ(read.records[0].editType, 'C');
    // The 008 is dropped and does not turn up as a wipe number.
    EXPECT_EQ(read.records[0].wipeNumber, 0);
}

TEST(StandardReader, StarLinesAreCommentsNeverEvents) {
    // The LOC line has a timecode and several numbers, enough to look like an event to a reader
    // that does not check for the star first.
    const std::string text = Lines({
        "001  AX       V     C        01:00:00:00 01:00:05:00 00:00:00:00 00:00:05:00",
        "* LOC: 00:00:02:19 YELLOW  check the flare 997 // 8-8",
        "002  AX       V     C        01:00:05:00 01:00:06:00 00:00:05:00 00:00:06:00",
    });
    const ReadList read = ReadText(text);
    ASSERT_EQ(read.records.size(), 2u);
    EXPECT_EQ(read.records[0].comment, "LOC: 00:00:02:19 YELLOW  check the flare 997 // 8-8");
    // The comment belongs to the event in front of it and must not reach the one behind.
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
    ASSERT_EQ(read.records.size(), 2u);
    // The clip name is trimmed at both ends, while the comment below keeps the blanks of the same
    // line.
    EXPECT_EQ(read.records[0].clipName, "V1A-6A");
    EXPECT_EQ(read.records[0].name, "V1A-6A");
    // The star is taken off the lines that have one; M2, SPLIT and EFFECTS lines stay whole. All
    // of them keep the order of the file, joined by a line break without one at the end.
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
    // The AA of the event gives 0x3 and the AUD line adds to it: track 3 is 0x4, track 4 is 0x8.
    // The number decides, not the column it stands in. AUDIO LEVEL begins with the same three
    // letters but must add nothing.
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
        // The AUD line stands behind a comment line and still has to reach its event.
        EXPECT_EQ(read.records[0].audio, c.audio);
        EXPECT_EQ(read.records[0].clipName, "clip -3");
        // The added channels end with their event; the next one starts from its own code.
        EXPECT_EQ(read.records[1].audio, 0u);
    }
}

TEST(StandardReader, TransitionPairSharesItsCommentLines) {
    // The two lines numbered 003 form a pair because the second is a transition, and the
    // frame-code-mode line between them does not part them. The lines behind the second are then
    // divided: FROM CLIP NAME goes to the outgoing record, the others to the incoming one.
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
    // AUD goes with the event line directly in front of it, so the outgoing side of the pair gets
    // no track.
    EXPECT_EQ(out.audio, 0u);
    EXPECT_EQ(out.clipName, "BL");
    EXPECT_EQ(out.comment, "FROM CLIP NAME: BL");
    EXPECT_EQ(in.clipNumber, 3u);
    EXPECT_EQ(in.reel, "230104");
    EXPECT_EQ(in.editType, 'W');
    EXPECT_EQ(in.wipeNumber, 1);
    EXPECT_EQ(in.wipeDuration, 43);
    EXPECT_EQ(in.video, 0u);
    // NONE gives no track of its own, so track 3 from the AUD line is the only bit.
    EXPECT_EQ(in.audio, 0x4u);
    EXPECT_EQ(in.clipName, "1-21T01.WAV");
    // Cut to ten characters, while the clip name above keeps its full length.
    EXPECT_EQ(in.name, "1-21T01.WA");
    EXPECT_EQ(
        in.comment,
        "EFFECTS NAME IS Constant Power\nTO CLIP NAME: 1-21T01.WAV\nfade under the door slam");
    EXPECT_EQ(read.records[2].clipNumber, 4u);
    EXPECT_EQ(read.records[2].comment, "");
}

TEST(StandardReader, OnlyTheNextLineWithTheSameNumberAndATransitionPairs) {
    // The lines numbered 001 are both cuts and make no pair, so each keeps its own comment. The
    // first two lines numbered 002 are a cut and a dissolve and make one. The third line has the
    // same number and is a transition too, but the pair is already complete.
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
    // Outside a pair a TO CLIP NAME line is only a comment and gives the record no clip name.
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
    // Set after the initialiser, so that nothing it fills in can replace the flag.
    list.flags = EDL_LIST_STANDARD_CMX;
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
    ASSERT_NE(handle, nullptr);
    testing_support::EventRecord event;
    ASSERT_EQ(edlReadLine(handle, &event.line), EDL_OK);
    // The first read already has the name, although that line stands behind the second event line.
    // The reader has to go past both event lines and their comments before it returns the first
    // record, and keep the second for the next call.
    EXPECT_STREQ(event.clipName, "under");
    EdlLineStructVB inline_{};
    // The second half is fetched through the other read function on purpose: the record kept back
    // must come out of either one, here with its texts inside the struct instead of in separate
    // buffers.
    ASSERT_EQ(edlReadLineVB(handle, &inline_), EDL_OK);
    EXPECT_STREQ(inline_.reelNameText, "BX");
    EXPECT_STREQ(inline_.clipNameText, "over");
    EXPECT_STREQ(inline_.line.extraText, "B");
    EXPECT_EQ(inline_.line.wipeDuration, 5);
    const uint32_t end = edlReadLine(handle, &event.line);
    // The first read past the last event may give either code; the read after it must give the end
    // of the file.
    EXPECT_TRUE(end == EDL_ERR_END_OF_FILE || end == EDL_ERR_NO_MORE_LINES) << end;
    EXPECT_EQ(edlReadLine(handle, &event.line), EDL_ERR_END_OF_FILE);
    EXPECT_EQ(edlClose(handle), 0u);
}

// Comment lines are kept one per line; when the comment is full, a line that does not fit is
// left out whole and a shorter one behind it still comes in.
TEST(StandardReader, CommentLinesOnePerLineAndWholeLinesOnly) {
    const std::string long700(700, 'x');
    const std::string long80(80, 'y');
    // A lone star adds no empty line, and a semicolon opens a comment as a star does. The first
    // two lines and the 700 characters make 8 + 1 + 5 + 1 + 700 = 715; a line break and 80 more
    // would make 796, which does not fit, while the short last line ends at 719.
    const ReadList read =
        ReadText("001  AX       V     C        01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00" +
                 CRLF + "* sea calm" + CRLF + ";   gulls" + CRLF + "*" + CRLF + "* " + long700 +
                 CRLF + "* " + long80 + CRLF + "* end" + CRLF);
    ASSERT_EQ(read.records.size(), 1u);
    EXPECT_EQ(read.records[0].comment, "sea calm\ngulls\n" + long700 + "\nend");
}

TEST(StandardReader, TimesAndExtraTextAsWritten) {
    // Event 3 has a record out of zero behind its in, and event 4 has no record times at all, so
    // the result of each is built on what comes before it.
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
    // The event in front of this one is a key with text; nothing of it may be left over.
    EXPECT_EQ(read.records[1].extraText, "");
    // An out point in front of its in point is no time the record can hold: in + length.
    EXPECT_EQ(read.records[2].recIn, Frames(0, 0, 14, 6));
    // The source runs from 0 to 00:00:01:19, which is 49 frames, so the out is 426 + 49 = 475.
    EXPECT_EQ(read.records[2].recOut, Frames(0, 0, 14, 6) + 49);
    // Missing record times follow the event before.
    EXPECT_EQ(read.records[3].recIn, read.records[2].recOut);
    // One second of source gives the length: 475 + 30 = 505.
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
    // Only the drop-frame half of the mode follows the line: 30 frames switches between EDL_TC_NDF
    // and EDL_TC_DF, EDL_TC_5994 goes to EDL_TC_60, and PAL and film have no drop form to go to.
    // Drop frame skips two labels in 54 of the 60 minutes of an hour, so 01:00:00:00 is 108000 -
    // 108 = 107892. A line that says neither, such as FCM: PAL, changes nothing.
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
        EXPECT_EQ(read.list.tcMode, c.mode);
        // A zero in the table means that the count is not checked for that mode.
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
    // 3600 * 25 + 10 = 90010, the same count as for the first event.
    EXPECT_EQ(pal.records[1].srcIn, Frames(1, 0, 0, 10, 25));
    EXPECT_EQ(pal.records[1].eventFlags & EDL_EVENT_DROP_FRAME, 0u);
    const ReadList ntsc = ReadText(toggling, EDL_LIST_STANDARD_CMX, EDL_TC_NDF);
    ASSERT_EQ(ntsc.records.size(), 2u);
    // The list is drop frame by the end, but a record read before the change keeps its non-drop
    // count of 108010.
    EXPECT_EQ(ntsc.records[0].srcIn, Frames(1, 0, 0, 10));
    EXPECT_EQ(ntsc.records[0].eventFlags & EDL_EVENT_DROP_FRAME, 0u);
    EXPECT_EQ(ntsc.records[1].srcIn, 107892u + 10);
    // The flag is kept per event, so that a list with both kinds can still tell which count
    // belongs to which.
    EXPECT_EQ(ntsc.records[1].eventFlags & EDL_EVENT_DROP_FRAME, EDL_EVENT_DROP_FRAME);
}

} // namespace
