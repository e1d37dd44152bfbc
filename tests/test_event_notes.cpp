// edlGetEventNotes and edlGetEventMarker: markers, ASC CDL grades, speed changes, source files
// and effect names of each record, in both dialects, with the halves of a transition pair
// apart; their refusals; and every such line of the corpus read as data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "standard_cmx.h"

using testing_support::EventRecord;
using testing_support::TempPath;
using testing_support::WriteFile;

namespace {

constexpr uint32_t STANDARD = EDL_LIST_STANDARD_CMX;

struct Marker {
    uint32_t frames = 0, duration = 0, flags = 0;
    std::string color, colorName, name, comment;
    bool operator==(const Marker&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Marker& m) {
    return out << "{" << m.frames << " +" << m.duration << " flags " << m.flags << " " << m.color
               << "/" << m.colorName << " '" << m.name << "' '" << m.comment << "'}";
}

// A record with what its lines say.
struct Noted {
    uint32_t number = 0;
    std::string reel;
    uint32_t srcIn = 0, recIn = 0;
    std::string comment;
    EdlEventNotes notes{};
    std::vector<Marker> markers;
    uint64_t skippedLines = 0;
};

EdlEventNotes NotesOf(const EdlHandle* handle) {
    EdlEventNotes notes{};
    notes.size = sizeof notes;
    EXPECT_EQ(edlGetEventNotes(handle, &notes), EDL_OK);
    return notes;
}

std::vector<Marker> MarkersOf(const EdlHandle* handle, uint32_t count) {
    std::vector<Marker> markers;
    for (uint32_t i = 0; i < count; ++i) {
        EdlMarker m{};
        m.size = sizeof m;
        EXPECT_EQ(edlGetEventMarker(handle, i, &m), EDL_OK);
        markers.push_back({m.frames, m.duration, m.flags, m.color, m.colorName, m.name, m.comment});
    }
    EdlMarker past{};
    past.size = sizeof past;
    EXPECT_EQ(edlGetEventMarker(handle, count, &past), EDL_ERR_UNKNOWN_FIELD);
    return markers;
}

// The records of a list with their notes; ahead, when given, receives the notes before the
// first read (those of the lines in front of the first event).
std::vector<Noted> ReadNotes(const std::string& path, uint32_t flags, uint32_t tcMode,
                             EdlEventNotes* ahead = nullptr) {
    EdlListStruct list;
    edlInitEdlListStruct(&list);
    list.flags = flags;
    list.tcMode = tcMode;
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
    EXPECT_NE(handle, nullptr) << path;
    if (!handle) return {};
    if (ahead) *ahead = NotesOf(handle);
    std::vector<Noted> read;
    EventRecord event;
    while (edlReadLine(handle, &event.line) == EDL_OK) {
        Noted& noted = read.emplace_back();
        noted.number = event.line.clipNumber;
        noted.reel = event.line.reelName;
        noted.srcIn = event.line.srcIn;
        noted.recIn = event.line.recIn;
        noted.comment = event.line.comment;
        noted.notes = NotesOf(handle);
        noted.markers = MarkersOf(handle, noted.notes.markerCount);
        EdlEventPlace place{};
        place.size = sizeof place;
        edlGetEventPlace(handle, &place);
        noted.skippedLines = place.skippedLines;
    }
    // After the end no record has notes.
    EXPECT_EQ(NotesOf(handle).have, 0u);
    EXPECT_EQ(NotesOf(handle).lines, 0u);
    edlClose(handle);
    return read;
}

std::vector<Noted> ReadNotesText(const std::string& text, uint32_t flags,
                                 uint32_t tcMode = EDL_TC_FILM) {
    static int serial = 0;
    return ReadNotes(WriteFile(TempPath("notes" + std::to_string(++serial) + ".edl"), text), flags,
                     tcMode);
}

constexpr uint32_t Tc(uint32_t h, uint32_t m, uint32_t s, uint32_t f) {
    return ((h * 60 + m) * 60 + s) * 24 + f;
}

// Every shape at once: an Avid list with locators, a grade and its source file, a retimed
// event, a dissolve whose halves are each retimed, and a Resolve marker line.
const char* const NOTED_LIST = "TITLE: NOTES\r\n"
                               "FCM: NON-DROP FRAME\r\n"
                               "001  A001C001 V     C        01:00:00:00 01:00:02:00 "
                               "01:00:00:00 01:00:02:00\r\n"
                               "* FROM CLIP NAME:  shot_a\r\n"
                               "* LOC: 01:00:00:12 YELLOW  first marker\r\n"
                               "*LOC: 01:00:01:00 RED\r\n"
                               "* ASC_SOP (1.1 1.0 0.9)(0.01 0.0 -0.02)(1.0 1.0 1.0)\r\n"
                               "* SOURCE FILE: A001C001_220101_ABCD\r\n"
                               "002  A002C001 V     C        02:00:00:00 02:00:01:00 "
                               "01:00:02:00 01:00:04:00\r\n"
                               "M2   A002C001       012.0                02:00:00:00\r\n"
                               "*ASC_SAT 0.8\r\n"
                               "003  A003     V     C        03:00:00:00 03:00:00:00 "
                               "01:00:04:00 01:00:04:00\r\n"
                               "003  A004     V     D    012 04:00:00:00 04:00:01:00 "
                               "01:00:04:00 01:00:05:00\r\n"
                               "EFFECTS NAME IS CROSS DISSOLVE\r\n"
                               "M2   A003           048.0                03:00:00:00\r\n"
                               "M2   A004          -024.0                04:00:00:00\r\n"
                               "* FROM CLIP NAME:  out\r\n"
                               "* TO CLIP NAME:  in\r\n"
                               "* LOC: 01:00:04:12 CYAN    in the dissolve\r\n"
                               "004  R1       V     C        05:00:00:00 05:00:01:00 "
                               "01:00:05:00 01:00:06:00\r\n"
                               "@Erick Geisler, Apr 22 3:08am\r\n"
                               "new hawk jet?\r\n"
                               "needs a fix |C:ResolveColorBlue |M:Marker 1 |D:5\r\n"
                               "LOC: 01:00:05:06 GREEN   no star\r\n"
                               "titles missing |C:ResolveColorPurple |M:Erick |D:1\r\n";

TEST(EventNotes, EveryShapeInTheStandardDialect) {
    const std::vector<Noted> read = ReadNotesText(NOTED_LIST, STANDARD);
    ASSERT_EQ(read.size(), 5u);

    const Noted& graded = read[0];
    EXPECT_EQ(graded.notes.have, EDL_NOTES_MARKERS | EDL_NOTES_SLOPE | EDL_NOTES_OFFSET |
                                     EDL_NOTES_POWER | EDL_NOTES_SOURCE_FILE);
    EXPECT_EQ(graded.notes.lines, 4u);
    EXPECT_EQ(graded.notes.slope[0], 1.1);
    EXPECT_EQ(graded.notes.slope[2], 0.9);
    EXPECT_EQ(graded.notes.offset[2], -0.02);
    EXPECT_EQ(graded.notes.power[1], 1.0);
    EXPECT_EQ(graded.notes.saturation, 0.0);
    EXPECT_STREQ(graded.notes.sourceFile, "A001C001_220101_ABCD");
    const std::vector<Marker> locators = {
        {Tc(1, 0, 0, 12), 0, 0, "YELLOW", "yellow", "first marker", ""},
        {Tc(1, 0, 1, 0), 0, 0, "RED", "red", "", ""},
    };
    EXPECT_EQ(graded.markers, locators);
    // The comment keeps every line as it stood.
    EXPECT_EQ(graded.comment, "FROM CLIP NAME:  shot_a\nLOC: 01:00:00:12 YELLOW  first marker\n"
                              "LOC: 01:00:01:00 RED\n"
                              "ASC_SOP (1.1 1.0 0.9)(0.01 0.0 -0.02)(1.0 1.0 1.0)\n"
                              "SOURCE FILE: A001C001_220101_ABCD");

    // A saturation without slope, offset and power; a slow motion.
    const Noted& retimed = read[1];
    EXPECT_EQ(retimed.notes.have, EDL_NOTES_SATURATION | EDL_NOTES_SPEED);
    EXPECT_EQ(retimed.notes.saturation, 0.8);
    EXPECT_EQ(retimed.notes.speedFps, 12.0);
    EXPECT_EQ(retimed.notes.speedRatio, 0.5);
    EXPECT_EQ(retimed.notes.speedEntry, Tc(2, 0, 0, 0));
    EXPECT_EQ(retimed.notes.speedFlags, 0u);
    EXPECT_STREQ(retimed.notes.speedReel, "A002C001");

    // Each half of the dissolve has the M2 line of its reel; the effect and the marker go with
    // the comment lines, to the incoming half.
    const Noted& outgoing = read[2];
    const Noted& incoming = read[3];
    EXPECT_EQ(outgoing.notes.have, EDL_NOTES_SPEED);
    EXPECT_EQ(outgoing.notes.speedRatio, 2.0);
    EXPECT_STREQ(outgoing.notes.speedReel, "A003");
    EXPECT_EQ(incoming.notes.have, EDL_NOTES_SPEED | EDL_NOTES_EFFECT | EDL_NOTES_MARKERS);
    EXPECT_EQ(incoming.notes.speedRatio, -1.0);
    EXPECT_EQ(incoming.notes.speedFlags, EDL_SPEED_REVERSE);
    EXPECT_EQ(incoming.notes.speedEntry, Tc(4, 0, 0, 0));
    EXPECT_STREQ(incoming.notes.effectName, "CROSS DISSOLVE");
    ASSERT_EQ(incoming.markers.size(), 1u);
    EXPECT_EQ(incoming.markers[0].name, "in the dissolve");
    EXPECT_EQ(outgoing.notes.lines + incoming.notes.lines, 4u);

    // A Resolve marker stands at the event's record in, its note on the lines in front of it.
    // Neither it nor a LOC line without a comment marker is a line not understood, and a line
    // that begins with "titles" is no title line.
    const Noted& resolve = read[4];
    const std::vector<Marker> markers = {
        {Tc(1, 0, 5, 0), 5, EDL_MARKER_RESOLVE | EDL_MARKER_DURATION, "ResolveColorBlue", "blue",
         "Marker 1", "@Erick Geisler, Apr 22 3:08am\nnew hawk jet?\nneeds a fix"},
        {Tc(1, 0, 5, 6), 0, 0, "GREEN", "green", "no star", ""},
        {Tc(1, 0, 5, 0), 1, EDL_MARKER_RESOLVE | EDL_MARKER_DURATION, "ResolveColorPurple",
         "purple", "Erick", "titles missing"},
    };
    EXPECT_EQ(resolve.markers, markers);
    EXPECT_NE(resolve.comment.find("\ntitles missing |C:"), std::string::npos);
}

// Dailies logs carry each clip's grade and media file in columns: the standard dialect gives
// them as the notes that the same lines under an event give, a row's own and no other's, and
// counts no note lines for them. The default dialect reads the columns as it always has.
TEST(EventNotes, LogColumnsGiveGradesAndSourceFiles) {
    const std::string tabLog =
        "Heading\r\nFIELD_DELIM\tTABS\r\nFPS\t24\r\n\r\nColumn\r\n"
        "Name\tStart\tEnd\tASC_SOP\tASC_SAT\tSource File\r\n\r\nData\r\n"
        "A001\t01:00:00:00\t01:00:01:00\t(1.1 1.0 0.9)(0.01 0.0 -0.02)(1.0 1.0 1.0)\t 0.8 \t"
        "A001C001.R3D\r\n"
        "\t\t\t(2.0 2.0 2.0)(0 0 0)(1 1 1)\t0.5\t\r\n" // no row: nothing of its own carries over
        "A002\t02:00:00:00\t02:00:01:00\t\t\t(NULL)\r\n"
        "A003\t03:00:00:00\t03:00:01:00\t(1.0 1.0)(0 0 0)(1 1 1)\tnone\t\r\n";
    const std::string commaLog = "Name,Start,End,ASC_SOP,ASC_SAT,Source File\n"
                                 "A001,01:00:00:00,01:00:01:00,\"(1.1, 1.0, 0.9)(0.01, 0.0, "
                                 "-0.02)(1.0, 1.0, 1.0)\",0.8,A001C001.R3D\n"
                                 "A002,02:00:00:00,02:00:01:00,,,\n"
                                 "A003,03:00:00:00,03:00:01:00,(1.0 1.0)(0 0 0)(1 1 1),none,\n";
    constexpr uint32_t GRADE = EDL_NOTES_SLOPE | EDL_NOTES_OFFSET | EDL_NOTES_POWER;
    const struct {
        const char* extension;
        const std::string& text;
    } logs[] = {{"ale", tabLog}, {"csv", commaLog}};
    for (const auto& log : logs) {
        SCOPED_TRACE(log.extension);
        const std::string path =
            WriteFile(TempPath(std::string("graded.") + log.extension), log.text);
        const std::vector<Noted> read = ReadNotes(path, STANDARD, EDL_TC_FILM);
        ASSERT_EQ(read.size(), 3u);
        const EdlEventNotes& graded = read[0].notes;
        EXPECT_EQ(graded.have, GRADE | EDL_NOTES_SATURATION | EDL_NOTES_SOURCE_FILE);
        EXPECT_EQ(graded.slope[0], 1.1);
        EXPECT_EQ(graded.offset[2], -0.02);
        EXPECT_EQ(graded.power[1], 1.0);
        EXPECT_EQ(graded.saturation, 0.8);
        EXPECT_STREQ(graded.sourceFile, "A001C001.R3D");
        EXPECT_EQ(graded.lines, 0u);
        EXPECT_EQ(read[1].notes.have, 0u);
        EXPECT_EQ(read[2].notes.have, EDL_NOTES_BAD_CDL);
        EXPECT_EQ(read[2].notes.lines, 0u);
        for (const Noted& noted : ReadNotes(path, 0, EDL_TC_FILM)) EXPECT_EQ(noted.notes.have, 0u);
    }
}

// Marker lines without a comment marker are understood lines of the standard dialect.
TEST(EventNotes, MarkerLinesAreUnderstood) {
    const std::vector<Noted> read =
        ReadNotesText("TITLE: T\r\n001  R1       V     C        01:00:00:00 01:00:01:00 "
                      "01:00:00:00 01:00:01:00\r\n"
                      " |C:ResolveColorBlue |M:Marker 1 |D:5\r\n"
                      "note |C:ResolveColorRed |M:Marker 2 |D:1\r\n"
                      "LOC: 01:00:00:06 GREEN   no star\r\n",
                      STANDARD);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].markers.size(), 3u);
    EXPECT_EQ(read[0].skippedLines, 0u);
}

// The default dialect's notes follow its comment lines: an M2 line ends an event there, and the
// comment lines behind it belong to the next event.
TEST(EventNotes, DefaultDialectNotesFollowItsComments) {
    const std::vector<Noted> read = ReadNotesText(NOTED_LIST, 0);
    ASSERT_EQ(read.size(), 5u);
    EXPECT_EQ(read[0].notes.have, EDL_NOTES_MARKERS | EDL_NOTES_SLOPE | EDL_NOTES_OFFSET |
                                      EDL_NOTES_POWER | EDL_NOTES_SOURCE_FILE);
    EXPECT_EQ(read[0].markers.size(), 2u);
    EXPECT_EQ(read[1].notes.have, 0u);
    EXPECT_EQ(read[2].notes.have, EDL_NOTES_SATURATION);
    EXPECT_EQ(read[3].notes.have, EDL_NOTES_EFFECT);
    const Noted& resolve = read[4];
    ASSERT_EQ(resolve.markers.size(), 3u);
    EXPECT_EQ(resolve.markers[0].name, "in the dissolve");
    EXPECT_EQ(resolve.markers[1].frames, resolve.recIn);
    EXPECT_EQ(resolve.markers[1].comment, "needs a fix");
    EXPECT_EQ(resolve.markers[2].name, "no star");
}

// Markers in front of the first event line belong to no record: they are the notes before the
// first read, also of a list that is only markers.
TEST(EventNotes, MarkersAheadOfTheEvents) {
    const char* const ahead = "TITLE: MARKERS\r\nFCM: NON-DROP FRAME\r\n"
                              "* LOC: 00:00:01:00 magenta   Recap 1\r\n"
                              "* LOC: 00:00:02:00 magenta   Recap 2\r\n";
    const std::string withEvent = std::string(ahead) +
                                  "001  Bars     V     C        00:58:00:00 00:58:30:00 "
                                  "00:58:00:00 00:58:30:00\r\n"
                                  "* LOC: 00:58:20:00 green   bars\r\n";
    for (uint32_t flags : {STANDARD, 0u}) {
        for (const std::string& text : {std::string(ahead), withEvent}) {
            SCOPED_TRACE(text.size());
            const std::string path = WriteFile(TempPath("ahead.edl"), text);
            EdlListStruct list;
            edlInitEdlListStruct(&list);
            list.flags = flags;
            list.tcMode = EDL_TC_FILM;
            EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
            ASSERT_NE(handle, nullptr);
            const EdlEventNotes before = NotesOf(handle);
            EXPECT_EQ(before.lines, 2u);
            const std::vector<Marker> markers = MarkersOf(handle, before.markerCount);
            ASSERT_EQ(markers.size(), 2u);
            EXPECT_EQ(markers[1].name, "Recap 2");
            // The default dialect's FCM line names 30 frames a second, the standard one's only
            // non-drop frame of the rate opened with.
            EXPECT_EQ(markers[1].frames, flags == STANDARD ? 48u : 60u);
            EventRecord event;
            if (text == withEvent) {
                ASSERT_EQ(edlReadLine(handle, &event.line), EDL_OK);
                const std::vector<Marker> own = MarkersOf(handle, NotesOf(handle).markerCount);
                ASSERT_EQ(own.size(), 1u);
                EXPECT_EQ(own[0].name, "bars");
            }
            EXPECT_NE(edlReadLine(handle, &event.line), EDL_OK);
            EXPECT_EQ(NotesOf(handle).markerCount, 0u);
            edlClose(handle);
        }
    }
}

// Every line counts, also those that no longer fit the record's comment, and any number of
// markers.
TEST(EventNotes, LinesBeyondTheCommentAndManyMarkers) {
    std::string text = "TITLE: LONG\r\n001  R1       V     C        01:00:00:00 01:00:10:00 "
                       "01:00:00:00 01:00:10:00\r\n";
    for (int i = 0; i < 40; ++i) text += "* " + std::string(60, 'x') + "\r\n";
    for (int i = 0; i < 500; ++i)
        text += "* LOC: 01:00:0" + std::to_string(i % 10) + ":00 BLUE    marker " +
                std::to_string(i) + "\r\n";
    text += "* ASC_SOP (2 2 2)(0 0 0)(1 1 1)\r\n";
    for (uint32_t flags : {STANDARD, 0u}) {
        SCOPED_TRACE(flags);
        const std::vector<Noted> read = ReadNotesText(text, flags);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_LT(read[0].comment.size(), size_t{EDL_COMMENT_SIZE});
        EXPECT_EQ(read[0].comment.find("marker 499"), std::string::npos);
        EXPECT_EQ(read[0].notes.markerCount, 500u);
        EXPECT_EQ(read[0].notes.lines, 501u);
        EXPECT_EQ(read[0].notes.slope[0], 2.0);
        EXPECT_EQ(read[0].markers[499].name, "marker 499");
        EXPECT_EQ(read[0].markers[499].frames, Tc(1, 0, 9, 0));
    }
}

// The comment keeps the lines, so that a list written back says the same.
TEST(EventNotes, WrittenBackTheLinesSayTheSame) {
    const std::string path = WriteFile(TempPath("noted.edl"), NOTED_LIST);
    const testing_support::ReadList first =
        testing_support::ReadRecords(path, STANDARD, EDL_TC_FILM);
    const std::string written =
        WriteFile(TempPath("noted_again.edl"),
                  testing_support::WriteRecords(first.records, EDL_FORMAT_CMX3600, STANDARD,
                                                EDL_TC_FILM, "NOTES"));
    const std::vector<Noted> before = ReadNotes(path, STANDARD, EDL_TC_FILM);
    const std::vector<Noted> after = ReadNotes(written, STANDARD, EDL_TC_FILM);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after[i].markers, before[i].markers);
        const EdlEventNotes& a = after[i].notes;
        const EdlEventNotes& b = before[i].notes;
        EXPECT_EQ(a.have, b.have);
        EXPECT_EQ(a.lines, b.lines);
        EXPECT_EQ(memcmp(a.slope, b.slope, 3 * sizeof(double)), 0);
        EXPECT_EQ(memcmp(a.offset, b.offset, 3 * sizeof(double)), 0);
        EXPECT_EQ(memcmp(a.power, b.power, 3 * sizeof(double)), 0);
        EXPECT_EQ(a.saturation, b.saturation);
        EXPECT_EQ(a.speedRatio, b.speedRatio);
        EXPECT_EQ(a.speedEntry, b.speedEntry);
        EXPECT_STREQ(a.speedReel, b.speedReel);
        EXPECT_STREQ(a.sourceFile, b.sourceFile);
        EXPECT_STREQ(a.effectName, b.effectName);
    }
}

TEST(EventNotes, Refusals) {
    const std::string path = WriteFile(TempPath("refusals.edl"), NOTED_LIST);
    EdlListStruct list;
    edlInitEdlListStruct(&list);
    list.flags = STANDARD;
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
    ASSERT_NE(handle, nullptr);
    EdlEventNotes notes{};
    notes.size = sizeof notes;
    EdlMarker marker{};
    marker.size = sizeof marker;
    EXPECT_EQ(edlGetEventNotes(nullptr, &notes), EDL_ERR_NULL_HANDLE);
    EXPECT_EQ(edlGetEventNotes(handle, nullptr), EDL_ERR_NO_HANDLE);
    EXPECT_EQ(edlGetEventMarker(nullptr, 0, &marker), EDL_ERR_NULL_HANDLE);
    EXPECT_EQ(edlGetEventMarker(handle, 0, nullptr), EDL_ERR_NO_HANDLE);
    // Before the first read there is no record, and so no notes.
    EXPECT_EQ(edlGetEventNotes(handle, &notes), EDL_OK);
    EXPECT_EQ(notes.have | notes.markerCount | notes.lines, 0u);
    EXPECT_EQ(edlGetEventMarker(handle, 0, &marker), EDL_ERR_UNKNOWN_FIELD);

    EventRecord event;
    ASSERT_EQ(edlReadLine(handle, &event.line), EDL_OK);
    // A record smaller than the library's is refused and left as it was.
    EdlEventNotes small{};
    small.size = sizeof small - 1;
    EXPECT_EQ(edlGetEventNotes(handle, &small), EDL_ERR_RECORD_SIZE);
    EXPECT_EQ(small.have, 0u);
    EdlMarker smallMarker{};
    smallMarker.size = sizeof smallMarker - 1;
    EXPECT_EQ(edlGetEventMarker(handle, 0, &smallMarker), EDL_ERR_RECORD_SIZE);
    EXPECT_EQ(smallMarker.frames, 0u);
    // A larger one (a newer header) keeps its size and the bytes behind the fields known here.
    struct Newer {
        EdlEventNotes notes;
        char more[16];
    } newer;
    memset(&newer, 0x5A, sizeof newer);
    newer.notes.size = sizeof newer;
    EXPECT_EQ(edlGetEventNotes(handle, &newer.notes), EDL_OK);
    EXPECT_EQ(newer.notes.size, sizeof newer);
    EXPECT_EQ(newer.notes.markerCount, 2u);
    EXPECT_EQ(newer.more[0], 0x5A);
    EXPECT_EQ(newer.more[15], 0x5A);
    edlClose(handle);

    // A writing handle has no notes.
    EdlListStruct written;
    edlInitEdlListStruct(&written);
    written.format = EDL_FORMAT_CMX3600;
    EdlHandle* writer = edlOpen(TempPath("notes_written.edl").c_str(), nullptr, 1, &written);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(edlGetEventNotes(writer, &notes), EDL_ERR_WRONG_DIRECTION);
    EXPECT_EQ(edlGetEventMarker(writer, 0, &marker), EDL_ERR_WRONG_DIRECTION);
    edlClose(writer);
}

// ---- The corpus ---------------------------------------------------------------------------

// The lines of a file, split at CR, LF and CR LF as the line reader splits them.
std::vector<std::string> FileLines(const std::string& path) {
    const std::string bytes = testing_support::ReadFile(path);
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The note lines of a list by their shape alone, apart from the library's parser.
struct LineCounts {
    size_t markers = 0, cdl = 0, speed = 0, sourceFile = 0, effect = 0;
    size_t Total() const { return markers + cdl + speed + sourceFile + effect; }
};

LineCounts CountNoteLines(const std::string& path) {
    static const std::regex comment(R"(^[*;]?\s*)");
    static const std::regex locator(R"(^LOC:\s+\d{1,2}:\d\d:\d\d[:;]\d\d\b.*)", std::regex::icase);
    static const std::regex resolve(R"(.*\|C:\S+.*\|M:.*)");
    static const std::regex cdl(R"(^ASC_(SOP|SAT)\b.*)", std::regex::icase);
    static const std::regex speed(R"(^M2\s.*)", std::regex::icase);
    static const std::regex source(R"(^SOURCE FILE:.*)", std::regex::icase);
    static const std::regex effect(R"(^(EFFECTS NAME IS|EFF2?_).*)", std::regex::icase);
    LineCounts counts;
    for (const std::string& line : FileLines(path)) {
        const std::string text =
            std::regex_replace(line, comment, "", std::regex_constants::format_first_only);
        if (std::regex_match(text, locator) || std::regex_match(text, resolve))
            ++counts.markers;
        else if (std::regex_match(text, cdl))
            ++counts.cdl;
        else if (std::regex_match(line, speed))
            ++counts.speed;
        else if (std::regex_match(text, source))
            ++counts.sourceFile;
        else if (std::regex_match(text, effect))
            ++counts.effect;
    }
    return counts;
}

bool IsEventList(const std::string& path) {
    EdlListStruct list;
    edlInitEdlListStruct(&list);
    list.flags = STANDARD;
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
    if (!handle) return false;
    edlClose(handle);
    EdlFormatInfo info;
    return edlGetFormatInfoFlags(list.format, STANDARD, &info) &&
           info.trackStyle == EDL_TRACKS_STANDARD;
}

TEST(EventNotesCorpus, EveryNoteLineIsReadAsData) {
    PELLAGO_NEED_CORPUS();
    LineCounts all;
    size_t graded = 0, retimed = 0, unreadable = 0;
    std::map<std::string, size_t> badCdl;
    for (const std::string& path : testing_support::CorpusFiles()) {
        if (!IsEventList(path)) continue;
        SCOPED_TRACE(path);
        const LineCounts counts = CountNoteLines(path);
        EdlEventNotes ahead{};
        const std::vector<Noted> records = ReadNotes(path, STANDARD, EDL_TC_FILM, &ahead);
        size_t lines = ahead.lines, fileMarkers = ahead.markerCount;
        for (const Noted& noted : records) {
            lines += noted.notes.lines;
            fileMarkers += noted.notes.markerCount;
            if (noted.notes.have & EDL_NOTES_SLOPE) ++graded;
            if (noted.notes.have & EDL_NOTES_SPEED) ++retimed;
            if (noted.notes.have & EDL_NOTES_BAD_CDL) {
                ++unreadable;
                ++badCdl[std::filesystem::path(path).filename().string()];
            }
            for (const Marker& marker : noted.markers) EXPECT_FALSE(marker.color.empty());
        }
        EXPECT_EQ(lines, counts.Total());
        EXPECT_EQ(fileMarkers, counts.markers);
        all.markers += counts.markers;
        all.cdl += counts.cdl;
        all.speed += counts.speed;
        all.sourceFile += counts.sourceFile;
    }
    // The corpus has every kind, many times over.
    EXPECT_GT(all.markers, 1000u);
    EXPECT_GT(all.cdl, 1000u);
    EXPECT_GT(all.speed, 500u);
    EXPECT_GT(all.sourceFile, 5000u);
    EXPECT_GT(graded, 500u);
    EXPECT_GT(retimed, 500u);
    // The only grades that do not read: placeholders ("ASC_SOP: asop1") and lines cut short
    // at 90 characters by their exporter.
    const std::map<std::string, size_t> expected = {
        {"PNK_VFX_Turnover_Skulley_20201229_EDL.edl", 22}, {"scan_request_test.edl", 4}};
    EXPECT_EQ(badCdl, expected);
    EXPECT_EQ(unreadable, 26u);
}

// The grades of the corpus's tab logs: each row whose ASC_SOP column holds three bracketed
// triples of numbers, split here apart from the library, gives those numbers as its notes.
TEST(EventNotesCorpus, EveryLogGradeIsReadAsData) {
    PELLAGO_NEED_CORPUS();
    static const std::regex triples(R"(\s*\(([^()]*)\)\s*\(([^()]*)\)\s*\(([^()]*)\)\s*)");
    size_t logs = 0, grades = 0;
    for (const std::string& path : testing_support::CorpusFiles()) {
        const std::vector<std::string> lines = FileLines(path);
        const auto column = std::find(lines.begin(), lines.end(), "Column");
        if (column == lines.end() || column + 1 == lines.end()) continue;
        std::vector<std::string> titles;
        std::stringstream row(*(column + 1));
        for (std::string title; std::getline(row, title, '\t');) titles.push_back(title);
        const auto sop = std::find(titles.begin(), titles.end(), "ASC_SOP");
        const auto data = std::find(column, lines.end(), "Data");
        if (sop == titles.end() || data == lines.end()) continue;
        SCOPED_TRACE(path);
        ++logs;
        // The slope, offset and power of each row, in the order the rows are read.
        std::vector<std::vector<double>> expected;
        for (auto line = data + 1; line != lines.end(); ++line) {
            std::vector<std::string> fields;
            std::stringstream cells(*line);
            for (std::string field; std::getline(cells, field, '\t');) fields.push_back(field);
            if (line->find_first_not_of(" \t") == std::string::npos) continue; // no row
            const size_t at = static_cast<size_t>(sop - titles.begin());
            std::smatch match;
            std::vector<double> values;
            if (at < fields.size() && std::regex_match(fields[at], match, triples))
                for (size_t group = 1; group <= 3; ++group) {
                    std::stringstream numbers(match[group].str());
                    for (double value; numbers >> value;) values.push_back(value);
                }
            expected.push_back(values);
        }
        const std::vector<Noted> records = ReadNotes(path, STANDARD, EDL_TC_FILM);
        ASSERT_EQ(records.size(), expected.size());
        for (size_t i = 0; i < records.size(); ++i) {
            const EdlEventNotes& notes = records[i].notes;
            if (expected[i].size() != 9) {
                EXPECT_FALSE(notes.have & EDL_NOTES_SLOPE) << "row " << i;
                continue;
            }
            ++grades;
            ASSERT_TRUE(notes.have & EDL_NOTES_SLOPE) << "row " << i;
            const std::vector<double> read = {notes.slope[0],  notes.slope[1],  notes.slope[2],
                                              notes.offset[0], notes.offset[1], notes.offset[2],
                                              notes.power[0],  notes.power[1],  notes.power[2]};
            EXPECT_EQ(read, expected[i]) << "row " << i;
        }
    }
    EXPECT_GE(logs, 6u);
    EXPECT_GT(grades, 20u);
}

} // namespace
