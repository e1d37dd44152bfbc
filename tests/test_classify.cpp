// Line classifiers and field parsers of the event reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/handle.h"
#include "host/timecode.h"
#include "read/line_tests.h"

namespace {

// A handle with a fresh list record; no file is needed by these tests.
struct ListHandle {
    // The flags go in after the list init, so that whatever the init writes into the record cannot
    // replace the flags a case asks for.
    explicit ListHandle(uint32_t flags = 0) {
        edlInitEdlListStruct(&handle.list);
        handle.list.flags = flags;
    }
    // Value-initialised before the constructor body runs, so members outside the list record are
    // zero or null. The tests can hand this handle to the parsers without edlOpen, and no edlClose
    // is due.
    EdlHandle handle{};
};

// Each row fixes the answer of all five classifiers, so a line that one of them takes is also
// shown to be refused by the other four. A prefix must stand at the very start: "AUD" matches even
// with nothing behind it, " AUD" does not.
TEST(NoteLineTests, PrefixesWithoutRegardToCase) {
    struct Case {
        const char* line;
        // Exact return values, in the order in which the loop calls the classifiers. They are
        // compared with 1 and 0, so returning some other nonzero value for a match would fail.
        int aud, gpi, m2, ms, swm;
    };
    const Case cases[] = {
        {"AUD  3 4", 1, 0, 0, 0, 0},    {"aud", 1, 0, 0, 0, 0},   {"au", 0, 0, 0, 0, 0},
        {"GPI 1 00:00", 0, 1, 0, 0, 0}, {"Gpi", 0, 1, 0, 0, 0},   {"M2   AX", 0, 0, 1, 0, 0},
        {"m2", 0, 0, 1, 0, 0},          {"M/S", 0, 0, 0, 1, 0},   {"m/s 1", 0, 0, 0, 1, 0},
        {"m/x", 0, 0, 0, 0, 0},         {"SWM 1", 0, 0, 0, 0, 1}, {"swm", 0, 0, 0, 0, 1},
        {" AUD", 0, 0, 0, 0, 0},        {"", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(IsAudLine(c.line), c.aud);
        EXPECT_EQ(IsGpiLine(c.line), c.gpi);
        EXPECT_EQ(IsM2Line(c.line), c.m2);
        EXPECT_EQ(IsMsLine(c.line), c.ms);
        EXPECT_EQ(IsSwmLine(c.line), c.swm);
    }
    EXPECT_EQ(IsAudLine(nullptr), 0);
}

struct CommentLineCase {
    const char* line;
    uint32_t flags;
    int comment;
};

// The order of the rules matters here. "any other line" counts as a comment with flags 0 and as
// none with EDL_LIST_REFUSE_BLACK, while "; hello" stays a comment under that flag, so a marker
// outranks it. Clip-name and reel lines are excluded although some start with "*", because they
// carry data.
TEST(IsCommentLine, MarkersNotesAndOtherLines) {
    const CommentLineCase cases[] = {
        {"", 0, 0},
        {"*DS type=source name=A", 0, 0},
        {"*ds type=header", 0, 0},
        {"*DS", 0, 1}, // the annotation is "*DS " with its blank
        {"* from Clip Name: X", 0, 0},
        {"* FROM CLIP NAME: X", 0, 0},
        {"* from clip name: X", 0, 0},
        {"FINAL CUT PRO REEL: A001", 0, 0},
        {"final cut pro reel: A001", 0, 0},
        {"* TO CLIP NAME: X", 0, 0},
        {"* a comment", 0, 1},
        {"*", 0, 1},
        {"; hello", 0, 1},
        {";", 0, 1},
        {"REM hello", 0, 1},
        {"rem", 0, 1},
        {"NOTE: later", 0, 1},
        {"*FCM: PAL", 0, 1}, // the marker decides before the frame-code-mode test
        {"AUD  3 4", 0, 0},
        {"FCM: NON-DROP FRAME", 0, 0},
        {"fcm: whatever", 0, 0},
        {"GPI 1", 0, 0},
        {"M2   AX  030.0", 0, 0},
        {"M/S", 0, 0},
        {"SWM 1", 0, 0},
        {"any other line", 0, 1},
        {"any other line", EDL_LIST_REFUSE_BLACK, 0},
        {"; hello", EDL_LIST_REFUSE_BLACK, 1},
    };
    for (const CommentLineCase& c : cases) {
        SCOPED_TRACE(c.line);
        // A new handle for each row, since IsCommentLine can write to it: a title line is stored
        // in the list record. Sharing one would also carry the flags of a row into the next.
        ListHandle list(c.flags);
        EXPECT_EQ(IsCommentLine(&list.handle, c.line), c.comment);
    }
    ListHandle list;
    EXPECT_EQ(IsCommentLine(&list.handle, nullptr), 0);
}

// Classifying has a side effect: the title line is answered with 0 and its text, without "TITLE:
// ", lands in the list record. A caller that tests the same line twice stores the title twice.
TEST(IsCommentLine, TitleAndEventLinesAreNoComments) {
    ListHandle list;
    EXPECT_EQ(IsCommentLine(&list.handle, "TITLE: my list"), 0);
    EXPECT_STREQ(list.handle.list.title, "my list");
    // With flags 0 an unrecognised line would give 1, as "any other line" does above. The 0
    // therefore shows that the complete event was recognised as one.
    EXPECT_EQ(IsCommentLine(&list.handle,
                            "001  AX  V  C  01:00:00:00 01:00:10:00 01:00:00:00 01:00:10:00"),
              0);
}

// A marker counts only as the first character, so "x;" is no comment. Behind the markers, "clip:"
// in either case takes the token out again, and the colon is what decides: "*clip" gives 1, "*
// clip:" gives 0.
TEST(IsCommentToken, MarkersExceptClipNames) {
    struct Case {
        const char* token;
        int comment;
    };
    const Case cases[] = {
        {";", 1},       {"*", 1},      {"'", 1},       {";hello", 1},  {"*clip", 1},
        {"*;clip", 1},  {";clip:", 0}, {"* clip:", 0}, {";CLIP:x", 0}, {"'Clip:", 0},
        {"**clip:", 0}, {"x;", 0},     {"clip:", 0},   {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        EXPECT_EQ(IsCommentToken(c.token), c.comment);
    }
    EXPECT_EQ(IsCommentToken(nullptr), 0);
}

TEST(ParseNumberToken, DigitsOnlyOrDigitsBeforeABlank) {
    // Differs from the value of each accepted row, so finding it afterwards proves that a refused
    // token left the output alone.
    constexpr uint32_t UNTOUCHED = 777;
    struct Case {
        const char* token;
        int accepted;
        uint32_t value;
    };
    // An empty token is accepted as 0, which callers must tell from a written "0" themselves. A
    // blank may end the digits in "12 " but not in "0 ", and a tab does not end them at all.
    const Case cases[] = {
        {"", 1, 0},
        {"12", 1, 12},
        {"0", 1, 0},
        {"001", 1, 1},
        {"12 ", 1, 12},
        {"12 rest", 1, 12},
        {"4294967295", 1, 4294967295u},
        {"4294967296", 1, 0},            // 32-bit accumulation wraps
        {"99999999999", 1, 1215752191u}, // 99999999999 mod 2^32
        {"12a", 0, UNTOUCHED},
        {"0A", 0, UNTOUCHED},
        {"0 ", 0, UNTOUCHED},
        {" 12", 0, UNTOUCHED},
        {"-1", 0, UNTOUCHED},
        {"1\t", 0, UNTOUCHED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        // Set again for each row. Otherwise a refused token would be compared with the number the
        // row before it had stored.
        uint32_t value = UNTOUCHED;
        EXPECT_EQ(ParseNumberToken(c.token, &value), c.accepted);
        EXPECT_EQ(value, c.value);
    }
}

// Stands for "no frame count was written". It is far above the count of any token used here: one
// hour at 30 frames is only 108000.
constexpr uint32_t NOT_CONVERTED = 0xDEADBEEF;

// Acceptance and conversion are recorded apart because they can differ: "0110" is refused as a
// timecode, yet a frame count is stored for it. A caller must go by the return value, not by a
// changed output.
struct TimecodeCase {
    const char* token;
    uint32_t flags;
    uint32_t modeIn;
    int accepted;
    uint32_t modeOut;
    bool converted;
};

TEST(ParseTimecodeToken, ResultAndModeFromTheSeparators) {
    const uint32_t word = 0x30104; // a mode word as edlOpen builds it
    // A separator that names a mode replaces the whole mode word, as the row with word and "."
    // shows, while a list flag against it keeps the word unchanged. Mode 0 becomes non-drop once
    // the token is converted, even if it is then refused. In "01;00.00:00" the ";" chooses drop
    // frame, "." changes that to PAL and ":" changes nothing.
    const TimecodeCase cases[] = {
        {"01:00:00;00", 0, 0, 1, EDL_TC_DF, true},
        {"01.00.00.00", 0, 0, 1, EDL_TC_PAL, true},
        {"01:00:00:00", 0, 0, 1, EDL_TC_NDF, true},
        {"01:00:00:00", 0, EDL_TC_DF, 1, EDL_TC_DF, true},
        {"01:00:00-00", 0, 0, 1, EDL_TC_FILM, true},
        {"01:00:00+00", 0, 0, 1, EDL_TC_NTSC_FILM, true},
        {"01:00:00,00", 0, 0, 1, EDL_TC_5994, true},
        {"01:00:00=00", 0, 0, 1, EDL_TC_60, true},
        {"01;00.00:00", 0, 0, 1, EDL_TC_PAL, true}, // the last separator naming a mode wins
        {"01.00;00:00", 0, 0, 1, EDL_TC_DF, true},  // ":" names none
        {"01.00.00.00", 0, word, 1, EDL_TC_PAL, true},
        {"1:", 0, 0, 1, EDL_TC_NDF, true},
        // A list in PAL or film timecode keeps its mode.
        {"01:00:00;00", 0, EDL_TC_PAL, 1, EDL_TC_PAL, true},
        {"01.00.00-00", 0, EDL_TC_FILM, 1, EDL_TC_FILM, true},
        // List flags 0x1 and 0x2 each keep the separators from changing the mode.
        {"01:00:00;00", EDL_LIST_NO_TC_SEPARATOR_MODE, 0, 1, EDL_TC_NDF, true},
        {"01:00:00;00", EDL_LIST_NO_TC_SEPARATORS, 0, 1, EDL_TC_NDF, true},
        {"01.00.00.00", EDL_LIST_NO_TC_SEPARATORS, word, 1, word, true},
        // No timecodes.
        {":10", 0, 0, 0, 0, false}, // a separator before any digit: not converted
        {"-1", 0, EDL_TC_DF, 0, EDL_TC_DF, false},
        {"0110", 0, 0, 0, EDL_TC_NDF, true}, // no separator, but converted
        {"", 0, 0, 0, EDL_TC_NDF, true},
        {"12a", 0, 0, 0, EDL_TC_NDF, true},
        {"01:00:00:00x", 0, 0, 0, EDL_TC_NDF, true},
        {"V1", 0, EDL_TC_DF, 0, EDL_TC_DF, true},
    };
    for (const TimecodeCase& c : cases) {
        SCOPED_TRACE(c.token);
        ListHandle list(c.flags);
        uint32_t frames = NOT_CONVERTED;
        uint32_t mode = c.modeIn;
        EXPECT_EQ(ParseTimecodeToken(&list.handle, c.token, &frames, &mode), c.accepted);
        EXPECT_EQ(mode, c.modeOut);
        // Only whether a count was stored is checked here; the next test checks its value.
        EXPECT_EQ(frames != NOT_CONVERTED, c.converted);
    }
}

// Each token is one second, so the result is the frame rate itself: 30, 25 or 24. All three start
// with mode 0, so a conversion done before the separator had settled the mode could not tell them
// apart.
TEST(ParseTimecodeToken, ConvertsWithTheResultingMode) {
    struct Case {
        const char* token;
        uint32_t frames;
    };
    const Case cases[] = {
        {"00:00:01:00", 30}, // mode 0 becomes non-drop
        {"00:00:01.00", 25}, // "." names PAL
        {"00:00:01-00", 24}, // "-" names film
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        ListHandle list;
        uint32_t frames = NOT_CONVERTED;
        uint32_t mode = 0;
        EXPECT_EQ(ParseTimecodeToken(&list.handle, c.token, &frames, &mode), 1);
        EXPECT_EQ(frames, c.frames);
    }
}

// Both masks give track n the bit n - 1: A10 is 1 << 9 = 0x200, and A1A2 is 0x1 | 0x2 = 0x3.
struct TrackCase {
    const char* token;
    int accepted;
    uint32_t video;
    uint32_t audio;
};

TEST(ParseTrackToken, AcceptedAndRefusedForms) {
    constexpr uint32_t UNTOUCHED = 0xAAAA;
    // Video comes before audio, so "V1A1A2" is accepted and "A1V" is not. Numbers end at V8 and
    // A16. An accepted token writes both masks, with 0 for the kind it does not name; a refused
    // one writes neither, even when it begins well, as "V1xyz" does.
    const TrackCase cases[] = {
        {"V1", 1, 0x1, 0},
        {"V2", 1, 0x2, 0},
        {"V8", 1, 0x80, 0},
        {"v", 1, 0x1, 0},
        {"A1", 1, 0, 0x1},
        {"A2", 1, 0, 0x2},
        {"A9", 1, 0, 0x100},
        {"A10", 1, 0, 0x200},
        {"A12", 1, 0, 0x800},
        {"A16", 1, 0, 0x8000},
        {"a1", 1, 0, 0x1},
        {"A1A2", 1, 0, 0x3},
        {"V1A1A2", 1, 0x1, 0x3},
        {"V2A16", 1, 0x2, 0x8000},
        {"VA1", 1, 0x1, 0x1}, // video without number before the audio part is V1
        {"V", 0, UNTOUCHED, UNTOUCHED},
        {"V9", 0, UNTOUCHED, UNTOUCHED},
        {"A", 0, UNTOUCHED, UNTOUCHED},
        {"AA", 0, UNTOUCHED, UNTOUCHED},
        {"VA", 0, UNTOUCHED, UNTOUCHED},
        {"A1V", 0, UNTOUCHED, UNTOUCHED},
        {"A1/V", 0, UNTOUCHED, UNTOUCHED},
        {"AA/V", 0, UNTOUCHED, UNTOUCHED},
        {"A0", 0, UNTOUCHED, UNTOUCHED},
        {"A17", 0, UNTOUCHED, UNTOUCHED},
        {"A1-", 0, UNTOUCHED, UNTOUCHED},
        {"V1xyz", 0, UNTOUCHED, UNTOUCHED}, // more characters than the track names account for
        {"B", 0, UNTOUCHED, UNTOUCHED},
        {"001", 0, UNTOUCHED, UNTOUCHED},
        {"AX", 0, UNTOUCHED, UNTOUCHED},
        {"", 0, UNTOUCHED, UNTOUCHED},
    };
    for (const TrackCase& c : cases) {
        SCOPED_TRACE(c.token);
        uint32_t video = UNTOUCHED;
        uint32_t audio = UNTOUCHED;
        EXPECT_EQ(ParseTrackToken(c.token, &video, &audio), c.accepted);
        EXPECT_EQ(video, c.video);
        EXPECT_EQ(audio, c.audio);
    }
}

// The input is a pointer pair into a line that the tokenizer has already cut up with zeros, so a
// zero behind the letter does not mean that the line is over. lineLength says where it really
// ends.
struct EditTypeCase {
    const char* bytes; // the line buffer as the tokenizer left it; "|" stands for a zero
    size_t lineLength; // where the line ends in it
    int accepted;
    char type;
    // All ones for a cut, where digits behind the letter are ignored, and 0 for a key or for a
    // dissolve without a number.
    uint32_t number;
    int dissolveOrWipe;
    int key;
};

TEST(ParseEditType, LettersAndTheirNumbers) {
    // In "w|012 020|" the number starts at index 2, behind the zero, and stops at the blank,
    // giving 12. The line end has to be checked before that zero is stepped over: "D|123|" with
    // length 1 must give 0, not 123.
    const EditTypeCase cases[] = {
        {"C|", 1, 1, 'C', 0xFFFFFFFFu, 0, 0},
        {"c|", 1, 1, 'C', 0xFFFFFFFFu, 0, 0},
        {"C 5|", 3, 1, 'C', 0xFFFFFFFFu, 0, 0},
        {"D|030|", 5, 1, 'D', 30, 1, 0},
        {"w|012 020|", 9, 1, 'W', 12, 1, 0},
        {"D 030|", 5, 1, 'D', 30, 1, 0}, // not split into tokens
        {"D|", 1, 1, 'D', 0, 1, 0},      // the line ends behind the letter
        {"D|123|", 1, 1, 'D', 0, 1, 0},  // stale bytes of an earlier, longer line
        {"D|12", 4, 1, 'D', 12, 1, 0},   // the line end bounds the number, not only a zero
        {"D|x|", 3, 1, 'D', 0, 1, 0},
        {"D| 7|", 4, 1, 'D', 0, 1, 0}, // the number is behind one separator only
        {"K|", 1, 1, 'K', 0, 0, 1},
        {"k|5|", 3, 1, 'K', 0, 0, 1},
        {"CX|", 2, 0, '?', 7, 9, 9},
        {"DX|", 2, 0, '?', 7, 9, 9},
        {"X|", 1, 0, '?', 7, 9, 9},
        {"|", 0, 0, '?', 7, 9, 9},
    };
    for (const EditTypeCase& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Exactly the bytes of the case, so that a read beyond them shows under the sanitizer.
        std::vector<char> buffer(c.bytes, c.bytes + strlen(c.bytes));
        // Replaced only after the copy, because a real zero in the literal would have ended strlen
        // early and cut off the bytes behind it.
        std::replace(buffer.begin(), buffer.end(), '|', '\0');
        // The four start values match the refused rows, which thereby check that a refusal leaves
        // every output as it was.
        char type = '?';
        uint32_t number = 7;
        int dissolveOrWipe = 9;
        int key = 9;
        // The second pointer is one past the last character of the line. For "D|12" that is also
        // the end of the buffer, with no zero there to stop a scan.
        EXPECT_EQ(ParseEditType(buffer.data(), buffer.data() + c.lineLength, &type, &number,
                                &dissolveOrWipe, &key),
                  c.accepted);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(dissolveOrWipe, c.dissolveOrWipe);
        EXPECT_EQ(key, c.key);
    }
}

} // namespace
