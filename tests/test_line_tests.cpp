// Line tests shared by format detection and the event readers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/handle.h"
#include "read/line_tests.h"

namespace {

// No file is opened and edlOpen does not run: the handle starts value-initialised and gets just a
// format and flags. Flags that edlOpen would add, such as EDL_LIST_NO_TC_SEPARATOR_MODE, are
// therefore absent unless a test passes them.
EdlHandle HandleWith(uint32_t format, uint32_t flags) {
    EdlHandle handle{};
    handle.list.format = format;
    handle.list.flags = flags;
    return handle;
}

// Both line tests run on each row, so a row also pins the answer of the test it is not aimed at;
// no row expects 1 from both.
struct TypeLineCase {
    const char* line;
    int clipType;
    int listType;
};

// Two case rules meet here. The keyword with its colon may be in any case but must start at the
// first byte; the mark may stand anywhere behind it, yet is found only in certain spellings:
// VantrelKVXClip, vantrelkvxclip and VANTRELKVXCLIP pass, VantrelKvxClip does not. The word "list"
// in a clip line does not make it a list line.
TEST(TypeLines, MarkAfterTypeKeyword) {
    const TypeLineCase cases[] = {
        {"type: VantrelKVXClip", 1, 0},
        {"TYPE: vantrelkvxclip", 1, 0},
        {"Type:VANTRELKVXCLIP trailing", 1, 0},
        {"type: list of VantrelKVXClip entries", 1, 0},
        {"type: VantrelKVXList", 0, 1},
        {"tYpE: vantrelkvxlist", 0, 1},
        {"type: VANTRELKVXLIST", 0, 1},
        // Marks are searched exactly as written; the keyword must open the line.
        {"type: VantrelKvxClip", 0, 0},
        {"type: Vantrelkvxlist", 0, 0},
        {"* type: VantrelKVXClip", 0, 0},
        {" type: VantrelKVXList", 0, 0},
        {"type VantrelKVXClip", 0, 0},
        {"VantrelKVXList", 0, 0},
        {"type:", 0, 0},
        {"", 0, 0},
    };
    EdlHandle handle = HandleWith(EDL_FORMAT_UNKNOWN, 0);
    for (const TypeLineCase& c : cases) {
        EXPECT_EQ(IsClipTypeLine(&handle, c.line), c.clipType) << c.line;
        EXPECT_EQ(IsListTypeLine(&handle, c.line), c.listType) << c.line;
    }
}

struct TitleCase {
    const char* line;
    int result;
    const char* title; // what the list holds afterwards
};

// The keyword is five letters in any case, then at most one colon, then blanks and tabs are
// skipped: "TITLES" leaves "S" and "TITLE::x" leaves ":x". The control byte literal is split
// because a hex escape swallows following hex digits, and "c" and "d" are such digits.
TEST(ReadTitleLine, StoresTextBehindKeyword) {
    const TitleCase cases[] = {
        {"TITLE: x", 1, "x"},
        {"TITLE:   My list", 1, "My list"},
        {"Title My list", 1, "My list"},
        {"title:\t \tTabbed", 1, "Tabbed"},
        {"TITLES", 1, "S"},
        {"TITLE::x", 1, ":x"},
        {"TITLE:", 1, ""},
        {"TITLE: keeps trailing  ", 1, "keeps trailing  "},
        // Control bytes and 255 inside the title become "!".
        {"TITLE: a\tb\x01"
         "c\xFF"
         "d",
         1, "a!b!c!d"},
        {"TITLE: caf\xE9", 1, "caf\xE9"},
        // Refused: nothing is stored.
        {" TITLE: x", 0, "before"},
        {"TITL", 0, "before"},
        {"* TITLE: x", 0, "before"},
        {"", 0, "before"},
    };
    for (const TitleCase& c : cases) {
        EdlHandle handle = HandleWith(EDL_FORMAT_UNKNOWN, 0);
        // The sentinel tells a refused line, which must leave "before" standing, from an accepted
        // empty title, which must replace it with "".
        strcpy(handle.list.title, "before");
        EXPECT_EQ(ReadTitleLine(&handle, c.line), c.result) << c.line;
        EXPECT_STREQ(handle.list.title, c.title) << c.line;
    }
}

TEST(ReadTitleLine, LongTitleIsCutTo285Characters) {
    EdlHandle handle = HandleWith(EDL_FORMAT_UNKNOWN, 0);
    // The field is filled to its last byte without a terminator, so the comparison below holds
    // only if the reader writes its own zero behind the 285th character.
    memset(handle.list.title, 'z', sizeof handle.list.title);
    const std::string line = "TITLE: " + std::string(400, 'a');
    EXPECT_EQ(ReadTitleLine(&handle, line.c_str()), 1);
    EXPECT_EQ(std::string(handle.list.title), std::string(285, 'a'));
}

struct EventLineCase {
    const char* line;
    int blackAllowed; // list flag 0x2000 clear
    int blackRefused; // list flag 0x2000 set
};

// Digits without a separator, as in "0100", are numbers and no times, and a trailing letter as in
// "01:00:00:0x" spoils a time. A semicolon as first or second byte refuses the line whatever
// follows, even in "0;1 2". The two columns differ where a token begins with "bl" in any case; it
// may stand behind the times, but "ABL" and "B" do not count.
TEST(IsEventLine, NeedsTwoTimecodesAndANumber) {
    const EventLineCase cases[] = {
        {"001  AX  V  C  01:00:00:00 01:00:10:00 01:00:00:00 01:00:10:00", 1, 1},
        {"001 AX V C 01:00:00:00 01:00:10:00", 1, 1},
        {"001\tAX\tV\tC\t01:00:00:00\t01:00:10:00\r\n", 1, 1},
        {"12 1:2 3;4", 1, 1},
        {"7 01.00.00.00 01-00-00-00 01+00+00+00 01,00,00,00 01=00=00=00", 1, 1},
        {"001 BL V C 00:00:00:00 00:00:05:00", 1, 0},
        {"001 bl V C 00:00:00:00 00:00:05:00", 1, 0},
        {"001 BLACK V C 00:00:00:00 00:00:05:00", 1, 0},
        {"001 AX V C 00:00:00:00 00:00:05:00 bl", 1, 0},
        {"001 ABL V C 00:00:00:00 00:00:05:00", 1, 1},
        {"001 B V C 00:00:00:00 00:00:05:00", 1, 1},
        // A track designation that happens to begin with "bl" is no black source.
        {"001 AX blA1v C 00:00:00:00 00:00:05:00", 1, 1},
        {"001 BL V C 00:00:00:00", 0, 0},
        {"AX V C 01:00:00:00 01:00:10:00", 0, 0},
        {"001 AX V C 01'00'00'00 01'00'10'00", 0, 0},
        {"001 AX V C :00:00:00 :00:10:00", 0, 0},
        {"001 AX V C 0100 0110", 0, 0},
        {"001 AX V C 01:00:00:0x 01:00:10:0x", 0, 0},
        {"; 001 AX V C 01:00:00:00 01:00:10:00", 0, 0},
        {"*;001 AX V C 01:00:00:00 01:00:10:00", 0, 0},
        {"0;1 2 01:00:00:00 01:00:10:00", 0, 0},
        {"* FROM CLIP NAME: A", 0, 0},
        {"", 0, 0},
    };
    EdlHandle allowing = HandleWith(EDL_FORMAT_UNKNOWN, 0);
    EdlHandle refusing = HandleWith(EDL_FORMAT_UNKNOWN, EDL_LIST_REFUSE_BLACK);
    for (const EventLineCase& c : cases) {
        EXPECT_EQ(IsEventLine(&allowing, c.line), c.blackAllowed) << c.line;
        EXPECT_EQ(IsEventLine(&refusing, c.line), c.blackRefused) << c.line;
    }
    // One handle serves all the rows, so a test that cleared the flag on its way would change the
    // answers of the rows after it.
    EXPECT_EQ(refusing.list.flags, EDL_LIST_REFUSE_BLACK);
}

TEST(IsEventLine, LeavesTheLineAsItWas) {
    // A writable array, so that a tokenizer cutting the line in place, as strtok does with zero
    // bytes, would show up as a shorter string.
    char line[] = "001 BL V C 00:00:00:00 00:00:05:00";
    const std::string before = line;
    EdlHandle refusing = HandleWith(EDL_FORMAT_UNKNOWN, EDL_LIST_REFUSE_BLACK);
    EXPECT_EQ(IsEventLine(&refusing, line), 0);
    EXPECT_EQ(std::string(line), before);
}

TEST(IsEventLine, BlackTokenLongerThanALineIsRefused) {
    // Far longer than any line the reader returns: no working copy of it can be had.
    const std::string line = "001 AX V C 00:00:00:00 00:00:05:00 BL" + std::string(6000, 'x');
    // The number and both times are in place, so the allowing handle accepts the line; the
    // 6002-byte token alone makes the refusing one say 0.
    EdlHandle allowing = HandleWith(EDL_FORMAT_UNKNOWN, 0);
    EdlHandle refusing = HandleWith(EDL_FORMAT_UNKNOWN, EDL_LIST_REFUSE_BLACK);
    EXPECT_EQ(IsEventLine(&allowing, line.c_str()), 1);
    EXPECT_EQ(IsEventLine(&refusing, line.c_str()), 0);
}

struct ClipLineCase {
    const char* line;
    int format5;
    int otherFormat;
};

// For tab logs the rows sit on the edges of the first bytes taken as a name: "A" is in and "@",
// the byte before it, is out; "y" is in and "z" is out; "[" between the two letter cases is in. A
// blank counts but a tab does not, and a byte above 127, negative where char is signed, is out.
// The star or semicolon needs a blank before "clip:".
TEST(IsClipLine, ClipKeywordsAndNameLinesOfTabLogs) {
    const ClipLineCase cases[] = {
        {"* clip: A001", 1, 1},
        {"* CLIP: A001", 1, 1},
        {"clip:A001", 1, 1},
        {"Clip: A001", 1, 1},
        {"; clip: A001", 1, 1},
        {"; CLIP:", 1, 1},
        // Lines that start like a name open a clip entry of a tab log only.
        {"A001 take 1", 1, 0},
        {" indented", 1, 0},
        {"[bracket", 1, 0},
        {"y", 1, 0},
        {"*clip: A001", 0, 0},
        {";clip: A001", 0, 0},
        {"zebra", 0, 0},
        {"@ sign", 0, 0},
        {"\xC4rger", 0, 0},
        {"001 AX V C", 0, 0},
        {"\tA001", 0, 0},
        {"", 0, 0},
    };
    EdlHandle tabLog = HandleWith(EDL_FORMAT_HEADING_LOG, 0);
    EdlHandle other = HandleWith(EDL_FORMAT_UNKNOWN, 0);
    for (const ClipLineCase& c : cases) {
        EXPECT_EQ(IsClipLine(&tabLog, c.line), c.format5) << c.line;
        EXPECT_EQ(IsClipLine(&other, c.line), c.otherFormat) << c.line;
    }
}

} // namespace
