// What the public header offers beyond reading and writing: timecodes in any mode, the format
// catalogue, and where a reading handle stands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pellago/pellago.h"
#include "support.h"
#include "write/writers.h"

using testing_support::TempPath;
using testing_support::WriteFile;

namespace {

// These bits go on top of a timecode mode to form a mode word. Without the separator bit the
// digits run together, 01000000, and without the semicolon bit drop-frame text has a colon before
// the frames.
constexpr uint32_t SHOWN = EDL_TCW_ALWAYS | EDL_TCW_SEPARATORS | EDL_TCW_DROP_SEMICOLON;

// One hour is 3600 * 30 = 108000 frames in non-drop and 3600 * 25 = 90000 in PAL. Drop-frame skips
// two labels in each minute not divisible by ten, 54 minutes an hour, so 108000 - 108 = 107892.
// Blanks around the text and missing separators still count as well-formed; 75 seconds give 75 *
// 30 = 2250 frames but the verdict 0.
TEST(PublicTimecode, ParseGivesTheCountAndWhetherTheTextIsWellFormed) {
    struct Case {
        const char* text;
        uint32_t modeWord;
        uint32_t frames;
        uint32_t wellFormed;
    } cases[] = {
        {"01:00:00:00", EDL_TC_NDF, 108000, 1},
        {"01:00:00;00", SHOWN | EDL_TC_DF, 107892, 1},
        {" 01000000 ", EDL_TC_PAL, 90000, 1},
        {"00:00:75:00", EDL_TC_NDF, 2250, 0}, // counted, but not well-formed
        {"", EDL_TC_NDF, 0, 0},
        {nullptr, EDL_TC_NDF, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        // 12345 is none of the expected counts, so the call has to store a count for malformed,
        // empty and null text too.
        uint32_t frames = 12345;
        EXPECT_EQ(edlParseTimecode(c.text, c.modeWord, &frames), c.wellFormed);
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(edlParseTimecode(c.text, c.modeWord, nullptr), c.wellFormed);
    }
}

TEST(PublicTimecode, FormatFollowsTheModeWordBits) {
    // 25 * 3600 * 25 frames are 25 hours in PAL; the wrap bit takes the hours modulo 24 and leaves
    // 01. The largest count, 4294967295 at 100 frames a second, is 42949672 seconds and 95 frames:
    // 11930 hours, 27 minutes, 52 seconds. The hours field grows past two digits, and that text
    // needs 15 bytes with its terminator.
    struct Case {
        uint32_t frames;
        uint32_t modeWord;
        const char* text;
    } cases[] = {
        {107892, SHOWN | EDL_TC_DF, "01:00:00;00"},
        {107892, (SHOWN & ~EDL_TCW_DROP_SEMICOLON) | EDL_TC_DF, "01:00:00:00"},
        {107892, EDL_TCW_ALWAYS | EDL_TC_DF, "01000000"},
        {25 * 3600 * 25, SHOWN | EDL_TC_PAL, "25:00:00:00"},
        {25 * 3600 * 25, SHOWN | EDL_TCW_WRAP_24H | EDL_TC_PAL, "01:00:00:00"},
        {0xFFFFFFFFu, SHOWN | EDL_TC_100THS, "11930:27:52:95"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char text[EDL_TIMECODE_TEXT_SIZE];
        memset(text, 'x', sizeof text);
        EXPECT_EQ(edlFormatTimecode(c.frames, c.modeWord, text, sizeof text), strlen(c.text));
        EXPECT_STREQ(text, c.text);
    }
}

TEST(PublicTimecode, FormatStaysInsideTheCallersBuffer) {
    char text[8];
    memset(text, 'x', sizeof text);
    // A size of 6 holds five characters and the terminator. The result is the full length of 11
    // all the same, as with snprintf, so a result not below the size tells the caller the text was
    // cut.
    EXPECT_EQ(edlFormatTimecode(108000, SHOWN | EDL_TC_NDF, text, 6), 11u);
    EXPECT_STREQ(text, "01:00");
    EXPECT_EQ(text[6], 'x');
    // Size 0 writes nothing, not even a terminator, so the text of the call before is still there.
    EXPECT_EQ(edlFormatTimecode(108000, SHOWN | EDL_TC_NDF, text, 0), 11u);
    EXPECT_STREQ(text, "01:00");
    EXPECT_EQ(edlFormatTimecode(108000, SHOWN | EDL_TC_NDF, nullptr, 16), 11u);
}

TEST(PublicTimecode, RateAndDropFrameOfEveryMode) {
    // The rate is the whole number of frame labels in a second, so EDL_TC_5994 has 60. Only the
    // low byte of a mode word counts: 0x00032104 is taken as 0x04, EDL_TC_DF. The unknown mode
    // 0x99 falls back to 30 without drop.
    struct Case {
        uint32_t mode;
        uint32_t rate;
        uint32_t drop;
    } cases[] = {
        {EDL_TC_FILM, 24, 0},   {EDL_TC_NDF, 30, 0},     {EDL_TC_DF, 30, 1},
        {EDL_TC_PAL, 25, 0},    {EDL_TC_50, 50, 0},      {EDL_TC_5994, 60, 1},
        {EDL_TC_60, 60, 0},     {EDL_TC_100THS, 100, 0}, {EDL_TC_NTSC_FILM, 24, 0},
        {EDL_TC_2398DF, 24, 1}, {0x99, 30, 0},           {0x00032104u, 30, 1}, // a mode word
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(edlGetTimecodeRate(c.mode), c.rate);
        EXPECT_EQ(edlIsDropFrame(c.mode), c.drop);
    }
}

TEST(PublicCatalogue, EntriesInCodeOrderThenNothing) {
    EdlFormatInfo info;
    uint32_t count = 0;
    uint32_t lastCode = 0;
    // The 0 returned behind the last entry ends the loop and leaves count as the first index
    // without an entry, which is used again below.
    for (; edlGetFormatInfoAt(count, &info); ++count) {
        // Strictly rising from 0, so no code comes twice and none is 0.
        EXPECT_GT(info.code, lastCode);
        EXPECT_NE(info.name[0], 0) << info.code;
        lastCode = info.code;
    }
    EXPECT_EQ(count, 49u); // 1 to 46, 250, 251 and 256
    EXPECT_EQ(lastCode, uint32_t{EDL_FORMAT_UNKNOWN});
    memset(&info, 0x5A, sizeof info);
    EXPECT_EQ(edlGetFormatInfoAt(count, &info), 0u);
    const EdlFormatInfo zero = {};
    EXPECT_EQ(memcmp(&info, &zero, sizeof info), 0);
    EXPECT_EQ(edlGetFormatInfoAt(0, nullptr), 0u);
}

TEST(PublicCatalogue, EntriesOfCodes) {
    // 47 and 249, the two ends of the gap before 250, get the entry of code 46, and the record
    // then says 46, not the code asked for. A code outside the catalogue returns 0 but still fills
    // the record, with the asked code in it; edlGetFormatInfoAt clears the record instead.
    struct Case {
        uint32_t asked;
        uint32_t found;
        EdlFormatInfo info;
    } cases[] = {
        {7, 1, {7, 251, EDL_TRACKS_SLASH, 0, "CMX 3600", "edl", "log", ""}},
        {2, 1, {2, 251, EDL_TRACKS_NOT_USED, 0, "KVX clip log", "edl", "log", ""}},
        {6, 1, {6, 1, EDL_TRACKS_SHORT_NUMBERED, 0, "frame-grab log", "cbi", "", ""}},
        {22, 1, {22, 0, EDL_TRACKS_NUMBERED, 0, "OLEDB text", "odb", "", "refused when read"}},
        {42, 1, {42, 0, EDL_TRACKS_NONE, 0, "FLEx", "flx", "flex", "edit lines carry no times"}},
        {46,
         1,
         {46, 251, EDL_TRACKS_SHORT_NUMBERED, 0, "CSV", "edl", "log",
          "written with a CMX 340 header"}},
        {47,
         1,
         {46, 251, EDL_TRACKS_SHORT_NUMBERED, 0, "CSV", "edl", "log",
          "written with a CMX 340 header"}},
        {249,
         1,
         {46, 251, EDL_TRACKS_SHORT_NUMBERED, 0, "CSV", "edl", "log",
          "written with a CMX 340 header"}},
        {256, 1, {256, 251, EDL_TRACKS_FIXED_WIDTH, 0, "not determined", "edl", "log", ""}},
        // Outside the catalogue: what the writer would do with the code, and no entry.
        {0, 0, {0, 0, EDL_TRACKS_SHORT_NUMBERED, 0, "", "edl", "log", ""}},
        {252, 0, {252, 0, EDL_TRACKS_SHORT_NUMBERED, 0, "", "edl", "log", ""}},
        {0xFFFFFFFFu, 0, {0xFFFFFFFFu, 0, EDL_TRACKS_SHORT_NUMBERED, 0, "", "edl", "log", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        EdlFormatInfo info;
        memset(&info, 0x5A, sizeof info);
        EXPECT_EQ(edlGetFormatInfo(c.asked, &info), c.found);
        // memcmp covers each byte of the record, so one that the call left at 0x5A fails the test
        // even where the visible texts agree.
        EXPECT_EQ(memcmp(&info, &c.info, sizeof info), 0) << info.name << " " << info.readNote;
    }
    EXPECT_EQ(edlGetFormatInfo(7, nullptr), 0u);
}

// The track style of each entry is the one the writer formats its event lines with.
TEST(PublicCatalogue, TrackStyleIsTheWritersStyle) {
    // Video V1 with audio A2 tells every style apart.
    const char* const textOfStyle[] = {
        nullptr, "V1A2", "A2/V", "AV", "A2V", "V  A2", "", "VA2", nullptr,
    };
    EdlFormatInfo info;
    for (uint32_t index = 0; edlGetFormatInfoAt(index, &info); ++index) {
        SCOPED_TRACE(info.code);
        // Both bounds are asserted before trackStyle serves as an index; ASSERT leaves the test
        // instead of reading outside textOfStyle. The slot number is the value of the style, so
        // the texts have to stay in the order of the constants.
        ASSERT_GE(info.trackStyle, uint32_t{EDL_TRACKS_NUMBERED});
        ASSERT_LE(info.trackStyle, uint32_t{EDL_TRACKS_NOT_USED});
        if (info.trackStyle == EDL_TRACKS_NOT_USED) {
            EXPECT_EQ(info.code, uint32_t{EDL_FORMAT_KVX_CLIP});
            continue;
        }
        // Bit 0 of the first mask is track V1 and bit 1 of the second is A2.
        EXPECT_STREQ(FormatTrackText(static_cast<int32_t>(info.code), 0x1, 0x2),
                     textOfStyle[info.trackStyle]);
    }
}

// Two events; a frame-code-mode line between them changes the mode of the second.
const char* const MODE_CHANGE_LIST = "TITLE: Two modes\r\n"                        // 18
                                     "FCM: DROP FRAME\r\n"                         // 17
                                     "001  AX  V  C  01:00:00;00 01:00:01;00\r\n"  // 40
                                     "* first\r\n"                                 // 9
                                     "FCM: NON-DROP FRAME\r\n"                     // 21
                                     "002  BX  V  C  02:00:00:00 02:00:01:00\r\n"; // 40

TEST(PublicReadingState, PositionIsWhereTheNextReadBegins) {
    const std::string path = WriteFile(TempPath("position.edl"), MODE_CHANGE_LIST);
    EdlListStruct list;
    edlInitEdlListStruct(&list);
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
    ASSERT_NE(handle, nullptr);
    uint64_t position = 0;
    ASSERT_EQ(edlGetReadPosition(handle, &position), EDL_OK);
    // edlOpen has already taken the title and mode lines, 18 + 17 = 35 bytes.
    EXPECT_EQ(position, 35u); // the first event line
    EdlLineStructVB event{};
    ASSERT_EQ(edlReadLineVB(handle, &event), EDL_OK);
    ASSERT_EQ(edlGetReadPosition(handle, &position), EDL_OK);
    // 35 + 40 for the event line + 9 for the comment line = 84. The comment goes with the event
    // before it, the mode line with the event behind it.
    EXPECT_EQ(position, 84u); // the mode line that belongs to the second event
    ASSERT_EQ(edlReadLineVB(handle, &event), EDL_OK);
    uint64_t last = 0;
    ASSERT_EQ(edlGetReadPosition(handle, &last), EDL_OK);
    EXPECT_GT(last, position);
    EXPECT_LE(last, strlen(MODE_CHANGE_LIST));
    EXPECT_EQ(edlClose(handle), EDL_OK);
}

TEST(PublicReadingState, ModeOfTheEventReadLast) {
    const std::string path = WriteFile(TempPath("modes.edl"), MODE_CHANGE_LIST);
    EdlListStruct list;
    edlInitEdlListStruct(&list);
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
    ASSERT_NE(handle, nullptr);
    uint32_t mode = 0;
    // Asked before any read, the handle gives the mode the list starts in.
    ASSERT_EQ(edlGetEventTcMode(handle, &mode), EDL_OK);
    EXPECT_EQ(mode, uint32_t{EDL_TC_DF});
    EdlLineStructVB event{};
    ASSERT_EQ(edlReadLineVB(handle, &event), EDL_OK);
    ASSERT_EQ(edlGetEventTcMode(handle, &mode), EDL_OK);
    EXPECT_EQ(mode, uint32_t{EDL_TC_DF});
    EXPECT_EQ(event.line.srcIn, 107892u);
    ASSERT_EQ(edlReadLineVB(handle, &event), EDL_OK);
    ASSERT_EQ(edlGetEventTcMode(handle, &mode), EDL_OK);
    EXPECT_EQ(mode, uint32_t{EDL_TC_NDF});
    // Two hours without drop are 7200 * 30 = 216000. In drop-frame the same text would be 215784,
    // so the new mode has to be in force before the event's times are counted.
    EXPECT_EQ(event.line.srcIn, 216000u);
    EXPECT_EQ(list.tcMode, uint32_t{EDL_TC_DF}); // the list record keeps the mode it starts in
    EXPECT_EQ(edlClose(handle), EDL_OK);
}

// The standard dialect gathers an event's lines up to the next event line, so it takes the FCM
// line behind an event before it returns the event; each record still tells its own mode, also
// the two halves of a transition pair with an FCM line between them.
TEST(PublicReadingState, ModeOfTheEventReadLastUnderTheStandardDialect) {
    const std::string path =
        WriteFile(TempPath("standard-modes.edl"),
                  "TITLE: Three modes\n"
                  "FCM: NON-DROP FRAME\n"
                  "001  AX       V     C        01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00\n"
                  "FCM: DROP FRAME\n"
                  "002  BX       V     C        01:00:00;00 01:00:00;00 00:00:01;00 00:00:01;00\n"
                  "FCM: NON-DROP FRAME\n"
                  "002  CX       V     D    010 01:00:00:00 01:00:01:00 00:00:01:00 00:00:02:00\n"
                  "003  DX       V     C        02:00:00:00 02:00:01:00 00:00:02:00 00:00:03:00\n");
    EdlListStruct list;
    edlInitEdlListStruct(&list);
    list.flags = EDL_LIST_STANDARD_CMX;
    list.tcMode = EDL_TC_NDF;
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
    ASSERT_NE(handle, nullptr);
    struct Expected {
        uint32_t mode;
        uint32_t srcIn;
    } expected[] = {
        {EDL_TC_NDF, 108000},
        {EDL_TC_DF, 107892},
        {EDL_TC_NDF, 108000},
        {EDL_TC_NDF, 216000},
    };
    for (const Expected& record : expected) {
        EdlLineStructVB event{};
        ASSERT_EQ(edlReadLineVB(handle, &event), EDL_OK);
        uint32_t mode = 0;
        ASSERT_EQ(edlGetEventTcMode(handle, &mode), EDL_OK);
        EXPECT_EQ(mode, record.mode) << event.line.reelName;
        EXPECT_EQ(event.line.srcIn, record.srcIn) << event.line.reelName;
        // No clip name, so no name: the dialect makes up none from the source in.
        EXPECT_STREQ(event.line.name, "") << event.line.reelName;
    }
    EXPECT_EQ(edlClose(handle), EDL_OK);
}

// The standard dialect reads the lines behind an event line with it, frame-code-mode lines among
// them; those switch the mode of the events behind them only, a pair's incoming half included,
// and neither the mode reported of the event nor the name made of its source in.
TEST(PublicReadingState, ModeOfTheEventReadLastInBothDialects) {
    const std::string path =
        WriteFile(TempPath("modes_pair.edl"),
                  "FCM: NON-DROP FRAME\n"
                  "001  AX  V  C        01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00\n"
                  "* the first\n"
                  "FCM: DROP FRAME\n"
                  "002  BX  V  C        01:00:01;00 01:00:01;00 00:00:01;00 00:00:01;00\n"
                  "FCM: NON-DROP FRAME\n"
                  "002  CX  V  D 030    02:00:00:00 02:00:01:00 00:00:01:00 00:00:02:00\n");
    const uint32_t modes[] = {EDL_TC_NDF, EDL_TC_DF, EDL_TC_NDF};
    const uint32_t sourceIns[] = {108000, 107922, 216000};
    // The default dialect names an event without a clip name by its source in's label.
    const char* const names[] = {"01000000", "01000100", "02000000"};
    for (const uint32_t flags : {0u, EDL_LIST_STANDARD_CMX}) {
        SCOPED_TRACE(flags);
        EdlListStruct list;
        edlInitEdlListStruct(&list);
        list.flags = flags;
        EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
        ASSERT_NE(handle, nullptr);
        for (size_t i = 0; i < 3; ++i) {
            EdlLineStructVB event{};
            ASSERT_EQ(edlReadLineVB(handle, &event), EDL_OK);
            uint32_t mode = 0;
            ASSERT_EQ(edlGetEventTcMode(handle, &mode), EDL_OK);
            EXPECT_EQ(mode, modes[i]) << "record " << i;
            EXPECT_EQ(event.line.srcIn, sourceIns[i]) << "record " << i;
            EXPECT_STREQ(event.line.name, flags ? "" : names[i]) << "record " << i;
        }
        EXPECT_EQ(edlClose(handle), EDL_OK);
    }
}

} // namespace
