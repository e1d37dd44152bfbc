// One comment or note line read as data: the shapes that editing systems write markers, ASC CDL
// lines, M2 speed changes, source files and effect names in, and the lines that are none of them.
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>
#include <string>

#include "core/event_notes.h"
#include "core/handle.h"
#include "read/note_lines.h"

namespace {

const uint32_t FILM = ModeWordFor(EDL_TC_FILM, 0, false); // 24 labels a second
const uint32_t PAL = ModeWordFor(EDL_TC_PAL, 0, false);
const uint32_t DROP = ModeWordFor(EDL_TC_DF, 0, false);

std::string Text(const TextRange& range) {
    return range.text ? std::string(range.text, range.length) : std::string();
}

constexpr uint32_t HOUR_24 = 3600 * 24;

struct MarkerCase {
    const char* line; // behind its comment marker and blanks, as the readers pass it
    uint32_t mode;
    uint32_t frames;
    const char* color;
    const char* name;
    const char* comment;
    uint32_t duration;
    uint32_t flags;
};

TEST(NoteLines, Markers) {
    const MarkerCase cases[] = {
        {"LOC: 01:01:03:00 YELLOW  YA0010 shot note", FILM, HOUR_24 + 63 * 24, "YELLOW",
         "YA0010 shot note", "", 0, 0},
        // Blanks around the text are not its own; a LOC without a name.
        {"LOC: 01:00:40:05 MAGENTA ", FILM, HOUR_24 + 40 * 24 + 5, "MAGENTA", "", "", 0, 0},
        {"LOC: 00:58:20:00 green   These are bars", FILM, (58 * 60 + 20) * 24, "green",
         "These are bars", "", 0, 0},
        // Hours of one digit; any case of the keyword.
        {"loc: 1:00:05:00  YELLOW  DRA_001_0003", FILM, HOUR_24 + 5 * 24, "YELLOW", "DRA_001_0003",
         "", 0, 0},
        // A word that is no colour begins the name.
        {"LOC: 00:00:01:00 Shot 12 needs a fix", FILM, 24, "", "Shot 12 needs a fix", "", 0, 0},
        // A duration behind the name, as Resolve writes it into a LOC line.
        {"LOC: 00:00:01:00 YELLOW DD509_0010|D:464", FILM, 24, "YELLOW", "DD509_0010", "", 464,
         EDL_MARKER_DURATION},
        // The timecode in the list's own mode: a drop-frame label.
        {"LOC: 00:01:00;02 RED   x", DROP, 1800, "RED", "x", "", 0, 0},
        {"LOC: 00:00:01:00 RED   x", PAL, 25, "RED", "x", "", 0, 0},
        // Resolve: the time is the event's record in (filled in by the reader), the text in
        // front of "|C:" is the marker's note.
        {"|C:ResolveColorBlue |M:Marker 1 |D:1", FILM, 0, "ResolveColorBlue", "Marker 1", "", 1,
         EDL_MARKER_RESOLVE | EDL_MARKER_DURATION},
        {"new hawk jet |C:ResolveColorPurple |M:Erick Geisler |D:1", FILM, 0, "ResolveColorPurple",
         "Erick Geisler", "new hawk jet", 1, EDL_MARKER_RESOLVE | EDL_MARKER_DURATION},
        {"|C:ResolveColorRed |M:Chapter 2 (Red) |D:2000", FILM, 0, "ResolveColorRed",
         "Chapter 2 (Red)", "", 2000, EDL_MARKER_RESOLVE | EDL_MARKER_DURATION},
        {"|C:ResolveColorCream |M:no length", FILM, 0, "ResolveColorCream", "no length", "", 0,
         EDL_MARKER_RESOLVE},
    };
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(c.line);
        ParsedNote note;
        ASSERT_EQ(ReadNoteLine(c.line, c.mode, &note), NoteKind::Marker);
        EXPECT_EQ(note.frames, c.frames);
        EXPECT_EQ(Text(note.color), c.color);
        EXPECT_EQ(Text(note.name), c.name);
        EXPECT_EQ(Text(note.comment), c.comment);
        EXPECT_EQ(note.duration, c.duration);
        EXPECT_EQ(note.markerFlags, c.flags);
    }
}

struct CdlCase {
    const char* line;
    NoteKind kind;
    bool readable;
    double values[9];
};

TEST(NoteLines, AscCdl) {
    const CdlCase cases[] = {
        {"ASC_SOP (1.0247 0.9782 1.0000)(-0.0010 0.0040 0.0000)(1.0000 1.0000 1.0000)",
         NoteKind::Sop,
         true,
         {1.0247, 0.9782, 1, -0.001, 0.004, 0, 1, 1, 1}},
        // A colon, blanks around the brackets, trailing blanks.
        {"ASC_SOP: (0.9 1.0 1.1) (0.0 -0.0001 0.0000) (1.0 1.0 1.0) ",
         NoteKind::Sop,
         true,
         {0.9, 1, 1.1, 0, -0.0001, 0, 1, 1, 1}},
        {"ASC_SOP ( 1 1 1 ) ( 0 0 0 ) ( 1 1 1 )", NoteKind::Sop, true, {1, 1, 1, 0, 0, 0, 1, 1, 1}},
        {"ASC_SAT 0.9500", NoteKind::Sat, true, {0.95}},
        {"ASC_SAT: 0.9 ", NoteKind::Sat, true, {0.9}},
        {"asc_sat 1", NoteKind::Sat, true, {1}},
        // What does not read is still an ASC line, one that gives nothing: a placeholder, a line
        // cut short, two numbers, text behind the brackets, a saturation of two words.
        {"ASC_SOP: asop1", NoteKind::Sop, false, {}},
        {"ASC_SOP (0.638699 0.627552 0.623699)(0.090300 0.101447 0.105300)(1.000000 1.00",
         NoteKind::Sop,
         false,
         {}},
        {"ASC_SOP (1 1)(0 0 0)(1 1 1)", NoteKind::Sop, false, {}},
        {"ASC_SOP (1 1 1)(0 0 0)(1 1 1) extra", NoteKind::Sop, false, {}},
        {"ASC_SOP (1 1 1)(0 0 0)(1 1 nan)", NoteKind::Sop, false, {}},
        {"ASC_SAT: asat1", NoteKind::Sat, false, {}},
        {"ASC_SAT 0.9 1.0", NoteKind::Sat, false, {}},
        {"ASC_SAT", NoteKind::Sat, false, {}},
    };
    for (const CdlCase& c : cases) {
        SCOPED_TRACE(c.line);
        ParsedNote note;
        ASSERT_EQ(ReadNoteLine(c.line, FILM, &note), c.kind);
        EXPECT_EQ(note.readable, c.readable);
        if (!c.readable) continue;
        const int count = c.kind == NoteKind::Sop ? 9 : 1;
        // The nearest double to each number as written, the same as a C++ literal of it.
        for (int i = 0; i < count; ++i) EXPECT_EQ(note.values[i], c.values[i]) << i;
    }
}

// Every number as the standard reading gives it (the nearest double), whatever way it is read:
// numbers of the shapes lists write, and longer ones.
TEST(NoteLines, NumbersReadAsTheStandardReadsThem) {
    std::mt19937 random(20);
    const auto digits = [&](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
        return text;
    };
    for (int i = 0; i < 20000; ++i) {
        std::string number = (random() % 4 == 0 ? "-" : "") + digits(1 + random() % 9);
        if (random() % 8) number += "." + digits(static_cast<int>(random() % 24));
        if (random() % 16 == 0) number += "e-" + std::to_string(random() % 30);
        double expected = 0;
        std::from_chars(number.data(), number.data() + number.size(), expected);
        ParsedNote note;
        const std::string line = "ASC_SAT " + number;
        ASSERT_EQ(ReadNoteLine(line.c_str(), FILM, &note), NoteKind::Sat) << number;
        ASSERT_TRUE(note.readable) << number;
        EXPECT_EQ(memcmp(&note.values[0], &expected, sizeof expected), 0) << number;
    }
}

struct SpeedCase {
    const char* line;
    uint32_t mode;
    bool readable;
    const char* reel;
    double fps;
    uint32_t entry;
    bool signedEntry;
};

TEST(NoteLines, SpeedChanges) {
    const SpeedCase cases[] = {
        {"M2   OAM2960_       048.0                00:00:43:09", FILM, true, "OAM2960_", 48,
         43 * 24 + 9, false},
        {"M2   AX       -25.0                      00:00:10:00", PAL, true, "AX", -25, 250, false},
        {"M2   EVL1_HEI       000.0                01:00:00:00 ", FILM, true, "EVL1_HEI", 0,
         HOUR_24, false},
        // A reel wider than the column, the speed pushed right.
        {"M2      A012C007_180808_R1BY                      072.0 10:46:26:22", FILM, true,
         "A012C007_180808_R1BY", 72, ((10 * 60 + 46) * 60 + 26) * 24 + 22, false},
        // More words before the entry, which is written as an offset.
        {"M2   CYAN           000.0    MSTR     I +00:00:00:10", FILM, true, "CYAN", 0, 10, true},
        // No reel.
        {"M2   048.0   00:00:01:00", FILM, true, "", 48, 24, false},
        // Lines that name no speed: no entry, a speed that is no number.
        {"M2   AX   048.0", FILM, false, "", 0, 0, false},
        {"M2   AX   fast   00:00:01:00", FILM, false, "", 0, 0, false},
    };
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(c.line);
        ParsedNote note;
        ASSERT_EQ(ReadNoteLine(c.line, c.mode, &note), NoteKind::Speed);
        EXPECT_EQ(note.readable, c.readable);
        if (!c.readable) continue;
        EXPECT_EQ(Text(note.reel), c.reel);
        EXPECT_EQ(note.fps, c.fps);
        EXPECT_EQ(note.entry, c.entry);
        EXPECT_EQ(note.signedEntry, c.signedEntry);
    }
}

struct TextCase {
    const char* line;
    NoteKind kind;
    const char* text;
};

TEST(NoteLines, SourceFilesEffectsAndOtherLines) {
    const TextCase cases[] = {
        {"SOURCE FILE: A502_C014_0327NX", NoteKind::SourceFile, "A502_C014_0327NX"},
        {"SOURCE FILE:   TOA_1234_S001_A0001_CMP_V01.MOV  ", NoteKind::SourceFile,
         "TOA_1234_S001_A0001_CMP_V01.MOV"},
        // Avid's word for a clip without a file names none.
        {"SOURCE FILE: (NULL)", NoteKind::SourceFile, ""},
        {"EFFECTS NAME IS CROSS DISSOLVE", NoteKind::Effect, "CROSS DISSOLVE"},
        {"EFF2_BLEND_DISSOLVE ", NoteKind::Effect, "EFF2_BLEND_DISSOLVE"},
        {"EFF_PAINT", NoteKind::Effect, "EFF_PAINT"},
        // Lines that say nothing as data.
        {"FROM CLIP NAME:  VYD31C-3", NoteKind::None, ""},
        {"LOCATION: harbour", NoteKind::None, ""},
        {"LOC: soon", NoteKind::None, ""},
        {"ASC_SOPHIE was here", NoteKind::None, ""},
        {"SOURCE: tape 4", NoteKind::None, ""},
        {"M21 is a galaxy", NoteKind::None, ""},
        {"a | b | c", NoteKind::None, ""},
        {"colour |C: without a name", NoteKind::None, ""},
        {"|C: |M:no colour", NoteKind::None, ""},
        {"", NoteKind::None, ""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.line);
        ParsedNote note;
        ASSERT_EQ(ReadNoteLine(c.line, FILM, &note), c.kind);
        if (c.kind != NoteKind::None) {
            EXPECT_EQ(Text(note.text), c.text);
        }
    }
}

TEST(NoteLines, ColourNames) {
    const struct {
        const char* written;
        const char* plain; // null: no colour
    } cases[] = {
        {"YELLOW", "yellow"}, {"magenta", "magenta"},        {"White", "white"},
        {"PINK", "pink"},     {"ResolveColorBlue", "blue"},  {"ResolveColorFuchsia", "fuchsia"},
        {"Shot", nullptr},    {"ResolveColorTeal", nullptr}, {"ResolveColor", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const char* plain = PlainColorName(c.written, strlen(c.written));
        EXPECT_STREQ(plain, c.plain) << c.written;
    }
}

// What the lines of one record add up to: the first line of a kind gives its values, every
// marker is kept, every note line counts.
TEST(NoteLines, FirstLineOfAKindGivesItsValues) {
    EventNotes notes{};
    const char* lines[] = {
        "LOC: 00:00:01:00 RED     first",
        "ASC_SOP (2 2 2)(0 0 0)(1 1 1)",
        "ASC_SOP: unreadable",
        "ASC_SOP (3 3 3)(0 0 0)(1 1 1)",
        "SOURCE FILE: (NULL)",
        "SOURCE FILE: A001C001",
        "SOURCE FILE: A001C002",
        "M2   R1   048.0   00:00:01:00",
        "M2   R1   012.0   00:00:01:00",
        "LOC: 00:00:02:00 GREEN   second",
        "FROM CLIP NAME: not a note",
    };
    uint64_t lineNumber = 100;
    for (const char* line : lines) TakeNoteLine(notes, line, FILM, ++lineNumber);
    EXPECT_EQ(notes.lines, 10u);
    // Each field points at the first line that gave it.
    EdlEventNotes out{};
    CopyNotesOut(notes, &out);
    EXPECT_EQ(out.cdlLine, 102u);
    EXPECT_EQ(out.badCdlLine, 103u);
    EXPECT_EQ(out.speedLine, 108u);
    EXPECT_EQ(notes.have, EDL_NOTES_SLOPE | EDL_NOTES_OFFSET | EDL_NOTES_POWER | EDL_NOTES_BAD_CDL |
                              EDL_NOTES_SOURCE_FILE | EDL_NOTES_SPEED);
    EXPECT_EQ(notes.slope[0], 2.0);
    EXPECT_STREQ(notes.sourceFile, "A001C001");
    EXPECT_EQ(notes.speedFps, 48.0);
    EXPECT_EQ(notes.speedRatio, 2.0);
    ASSERT_EQ(notes.markerCount, 2u);

    EdlMarker marker{};
    CopyMarkerOut(notes, 1, &marker);
    EXPECT_EQ(marker.frames, 48u);
    EXPECT_STREQ(marker.color, "GREEN");
    EXPECT_STREQ(marker.colorName, "green");
    EXPECT_STREQ(marker.name, "second");
    EXPECT_EQ(marker.line, 110u);

    // A freeze and a reverse at 25 labels a second; a marker of a very long line is cut to
    // its field and still kept.
    ResetNotes(notes);
    TakeNoteLine(notes, "M2   R1   -25.0   00:00:01:00", PAL, 1);
    EXPECT_EQ(notes.speedRatio, -1.0);
    EXPECT_EQ(notes.speedFlags, EDL_SPEED_REVERSE);
    ResetNotes(notes);
    TakeNoteLine(notes, "M2   R1   000.0   00:00:01:00", PAL, 1);
    EXPECT_EQ(notes.speedFlags, EDL_SPEED_FREEZE);
    const std::string longName = "LOC: 00:00:01:00 RED " + std::string(3000, 'n');
    TakeNoteLine(notes, longName.c_str(), PAL, 2);
    ASSERT_EQ(notes.markerCount, 1u);
    CopyMarkerOut(notes, 0, &marker);
    EXPECT_EQ(std::string(marker.name), std::string(EDL_NOTE_TEXT_SIZE - 1, 'n'));
    ReleaseNotes(notes);
}

} // namespace
