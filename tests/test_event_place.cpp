// edlGetEventPlace: where each record read stood in the file, in both dialects and for every
// reader: line numbers, lines not understood, labels that do not exist, frame-code-mode lines.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "event_record.h"
#include "pellago/pellago.h"
#include "support.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempPath;
using testing_support::WriteFile;
using Record = testing_support::EventRecord;

// The fields of a place that a case names; the size is the caller's and fcmLines has its own
// test.
struct Place {
    uint64_t firstLine, lastLine, skippedLines, firstSkippedLine;
    uint32_t problems = 0;
    bool operator==(const Place&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Place& p) {
    return out << "{lines " << p.firstLine << "-" << p.lastLine << ", skipped " << p.skippedLines
               << " from " << p.firstSkippedLine << ", problems " << p.problems << "}";
}

EdlEventPlace QueryPlace(const EdlHandle* handle) {
    EdlEventPlace place{};
    place.size = sizeof place;
    EXPECT_EQ(edlGetEventPlace(handle, &place), EDL_OK);
    return place;
}

struct Opened {
    EdlListStruct list{};
    EdlHandle* handle = nullptr;
    Opened(const std::string& path, uint32_t flags, uint32_t tcMode = EDL_TC_NDF) {
        edlInitEdlListStruct(&list);
        list.flags = flags;
        list.tcMode = tcMode;
        handle = edlOpen(path.c_str(), nullptr, 0, &list);
    }
    ~Opened() {
        if (handle) edlClose(handle);
    }
    Opened(const Opened&) = delete;
};

// The place after every read up to the one that ended the list, that one included.
std::vector<Place> PlacesOf(const std::string& path, uint32_t flags) {
    Opened opened(path, flags);
    EXPECT_NE(opened.handle, nullptr);
    if (!opened.handle) return {};
    std::vector<Place> places;
    Record record;
    for (uint32_t result = EDL_OK; result == EDL_OK;) {
        result = edlReadLine(opened.handle, &record.line);
        const EdlEventPlace p = QueryPlace(opened.handle);
        places.push_back({p.firstLine, p.lastLine, p.skippedLines, p.firstSkippedLine, p.problems});
        if (places.size() > 100) break;
    }
    return places;
}

std::string NewPath(const char* extension) {
    static int counter = 0;
    return TempPath("place" + std::to_string(++counter) + extension);
}

constexpr uint32_t DEFAULT = 0;
constexpr uint32_t STANDARD = EDL_LIST_STANDARD_CMX;

struct PlaceCase {
    const char* label;
    const char* extension;
    std::string bytes;
    uint32_t flags;
    std::vector<Place> places; // one per record, then the end's
};

// The lines joined, each behind its line end; a case's line numbers are their places here.
std::string Lines(std::initializer_list<const char*> lines, const char* lineEnd = "\n") {
    std::string bytes;
    for (const char* line : lines) bytes.append(line).append(lineEnd);
    return bytes;
}

const char* const kEvent1 = "001  AX  V  C  01:00:00:00 01:00:01:00 01:00:00:00 01:00:01:00";
const char* const kEvent2 = "002  BX  V  C  01:00:01:00 01:00:02:00 01:00:01:00 01:00:02:00";

const std::string kCrLfList =
    Lines({"TITLE: Places", "FCM: NON-DROP FRAME", "words before the first event", kEvent1,
           "* FROM CLIP NAME: a.mov", "stray words", "", kEvent2, "; note"},
          "\r\n");

// Lines 1 to 8: a CR alone, LF alone, two empty lines, CR LF, a CR, an empty CR LF line, and a
// last line without its line end.
const std::string kMixedEnds =
    std::string("TITLE: Ends\r") + kEvent1 + "\n\n\n* c\r\n" + kEvent2 + "\r\r\n* d";

// The last event ends at a frame-code-mode line; what stands behind it belongs to no record.
const std::string kTrailingLines = Lines({"FCM: NON-DROP FRAME", kEvent1, "FCM: NON-DROP FRAME",
                                          "trailing words", "more trailing words"});

// An Avid source table, then the end-of-file mark that old systems pad a list with.
const std::string kAvidTail =
    Lines({kEvent1, "* FROM CLIP NAME: a.mov", ">>> SOURCE AX AX 0a1b2c3d", "\x1a\x1a"}, "\r\n");

// A transition pair: both records end with the pair's last comment line.
const std::string kPair = Lines(
    {"FCM: NON-DROP FRAME", "001  AX  V  C        01:00:00:00 01:00:00:00 01:00:00:00 01:00:00:00",
     "001  BX  V  D 030    02:00:00:00 02:00:01:00 01:00:00:00 01:00:01:00", "odd words",
     "* FROM CLIP NAME: a.mov", "* TO CLIP NAME: b.mov", "", "",
     "002  CX  V  C        03:00:00:00 03:00:01:00 01:00:01:00 01:00:02:00"});

// A tab log: a row of only separators (9) and a row of text only in a column no reader takes
// (10).
const std::string kTabLog =
    Lines({"Heading", "FIELD_DELIM\tTABS", "VIDEO_FORMAT\tNTSC", "FPS\t30", "Column",
           "Name\tStart\tEnd\tOther", "Data", "a\t01:00:00:00\t01:00:01:00\tx", "\t\t\t",
           "\t\t\tjunk", "b\t01:00:01:00\t01:00:02:45\tx"});

// A comma-separated export that keeps its column order in both dialects; its first row (8)
// names a time that 30 frames a second do not have.
const std::string kXFile3 = Lines({"Storyboard EVS XFile3", "XFile3 version 1", "places", "", "",
                                   "", "Clip ID,Clip Name,TC In,TC Out",
                                   "1,a,01:00:00:30,01:00:01:00", "2,b,01:00:01:00,01:00:02:00"},
                                  "\r\n");

// A comma-separated log whose third row (4 and 5) has a quoted field over two lines.
const std::string kCsvLog = Lines(
    {"Name,Start,End", "a,01:00:00:00,01:00:01:00", ",,", "\"b", "c\",01:00:01:00,01:00:02:00"},
    "\r\n");

TEST(EventPlace, LinesOfEachRecordInBothDialects) {
    const PlaceCase cases[] = {
        {"CR LF list, default",
         ".edl",
         kCrLfList,
         DEFAULT,
         {{4, 6, 2, 3}, {8, 9, 0, 0}, {0, 0, 0, 0}}},
        // The standard dialect keeps "stray words" in the comment, so only the line in front of
        // the first event, which no record holds, is not understood.
        {"CR LF list, standard",
         ".edl",
         kCrLfList,
         STANDARD,
         {{4, 6, 1, 3}, {8, 9, 0, 0}, {0, 0, 0, 0}}},
        {"mixed line ends, default",
         ".edl",
         kMixedEnds,
         DEFAULT,
         {{2, 5, 0, 0}, {6, 8, 0, 0}, {0, 0, 0, 0}}},
        {"mixed line ends, standard",
         ".edl",
         kMixedEnds,
         STANDARD,
         {{2, 5, 0, 0}, {6, 8, 0, 0}, {0, 0, 0, 0}}},
        {"lines behind the last event, default",
         ".edl",
         kTrailingLines,
         DEFAULT,
         {{2, 2, 0, 0}, {0, 0, 2, 4}}},
        {"source table and end-of-file mark, default",
         ".edl",
         kAvidTail,
         DEFAULT,
         {{1, 3, 0, 0}, {0, 0, 0, 0}}},
        {"source table and end-of-file mark, standard",
         ".edl",
         kAvidTail,
         STANDARD,
         {{1, 3, 0, 0}, {0, 0, 0, 0}}},
        {"transition pair, standard",
         ".edl",
         kPair,
         STANDARD,
         {{2, 6, 0, 0}, {3, 6, 0, 0}, {9, 9, 0, 0}, {0, 0, 0, 0}}},
        {"transition pair, default",
         ".edl",
         kPair,
         DEFAULT,
         {{2, 2, 0, 0}, {3, 6, 1, 4}, {9, 9, 0, 0}, {0, 0, 0, 0}}},
        // The default reader takes every data line as a row, also one of tabs only.
        {"tab log, default",
         ".ale",
         kTabLog,
         DEFAULT,
         {{8, 8, 0, 0},
          {9, 9, 0, 0},
          {10, 10, 0, 0},
          {11, 11, 0, 0, EDL_PLACE_BAD_SRC_OUT},
          {0, 0, 0, 0}}},
        {"tab log, standard",
         ".ale",
         kTabLog,
         STANDARD,
         {{8, 8, 0, 0}, {11, 11, 1, 10, EDL_PLACE_BAD_SRC_OUT}, {0, 0, 0, 0}}},
        {"comma-separated export, default",
         ".csv",
         kXFile3,
         DEFAULT,
         {{8, 8, 0, 0, EDL_PLACE_BAD_SRC_IN}, {9, 9, 0, 0}, {0, 0, 0, 0}}},
        {"comma-separated export, standard",
         ".csv",
         kXFile3,
         STANDARD,
         {{8, 8, 0, 0, EDL_PLACE_BAD_SRC_IN}, {9, 9, 0, 0}, {0, 0, 0, 0}}},
        {"comma-separated log, standard",
         ".csv",
         kCsvLog,
         STANDARD,
         {{2, 2, 0, 0}, {4, 5, 0, 0}, {0, 0, 0, 0}}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(PlacesOf(WriteFile(NewPath(c.extension), c.bytes), c.flags), c.places);
    }
}

TEST(EventPlace, LabelsThatDoNotExistInTheirMode) {
    struct Case {
        const char* label;
        const char* fcm;
        const char* times;
        uint32_t flags;
        uint32_t problems;
    } cases[] = {
        {"frames at the rate, seconds past 59", "NON-DROP FRAME",
         "01:00:00:30 01:00:60:00 01:00:00:00 01:00:01:00", 0,
         EDL_PLACE_BAD_SRC_IN | EDL_PLACE_BAD_SRC_OUT},
        {"minutes past 59, record out", "NON-DROP FRAME",
         "01:00:00:00 01:00:01:00 01:60:00:00 01:00:01:45", 0,
         EDL_PLACE_BAD_REC_IN | EDL_PLACE_BAD_REC_OUT},
        {"times swapped", "NON-DROP FRAME", "01:00:00:30 01:00:01:00 01:00:00:00 01:00:01:00",
         EDL_LIST_SWAP_SRC_REC, EDL_PLACE_BAD_REC_IN},
        {"times not stored", "NON-DROP FRAME", "01:00:00:30 01:00:01:00 01:00:00:00 01:00:01:00",
         EDL_LIST_SKIP_SRC_TIMES, 0},
        {"a label drop frame skips", "DROP FRAME",
         "00:01:00;00 00:01:00;02 00:10:00;00 00:10:00;01", 0, EDL_PLACE_BAD_SRC_IN},
        {"the same label without drop frame", "NON-DROP FRAME",
         "00:01:00:00 00:01:00:02 00:10:00:00 00:10:00:01", 0, 0},
    };
    for (const Case& c : cases) {
        for (const uint32_t dialect : {DEFAULT, STANDARD}) {
            SCOPED_TRACE(std::string(c.label) + (dialect ? ", standard" : ", default"));
            const std::string bytes = std::string("FCM: ") + c.fcm + "\n001  AX  V  C  " + c.times +
                                      "\n* FROM CLIP NAME: a.mov\n";
            const std::vector<Place> places =
                PlacesOf(WriteFile(NewPath(".edl"), bytes), c.flags | dialect);
            ASSERT_EQ(places.size(), 2u);
            EXPECT_EQ(places[0].problems, c.problems);
            EXPECT_EQ(places[0].firstLine, 2u);
        }
    }
}

// The readers put record in plus the source's length in place of a record out in front of its
// in; the place keeps what the line said. A reversed source stays in the record as it is.
TEST(EventPlace, RecordOutInFrontOfItsIn) {
    struct Case {
        const char* label;
        const char* times;
        uint32_t flags;
        uint32_t problems;
    } cases[] = {
        {"record out before in", "01:00:00:00 01:00:01:00 01:00:05:00 01:00:04:00", 0,
         EDL_PLACE_REC_OUT_BEFORE_IN},
        {"times swapped", "01:00:05:00 01:00:04:00 01:00:00:00 01:00:01:00", EDL_LIST_SWAP_SRC_REC,
         EDL_PLACE_REC_OUT_BEFORE_IN},
        {"record out at its in", "01:00:00:00 01:00:01:00 01:00:05:00 01:00:05:00", 0, 0},
        {"a label that does not exist", "01:00:00:00 01:00:01:00 01:00:05:00 01:00:03:45", 0,
         EDL_PLACE_BAD_REC_OUT},
        {"source reversed", "01:00:01:00 01:00:00:00 01:00:05:00 01:00:06:00", 0, 0},
        {"no record times", "01:00:00:00 01:00:01:00", 0, 0},
    };
    for (const Case& c : cases) {
        for (const uint32_t dialect : {DEFAULT, STANDARD}) {
            SCOPED_TRACE(std::string(c.label) + (dialect ? ", standard" : ", default"));
            const std::string bytes =
                std::string("FCM: NON-DROP FRAME\n001  AX  V  C  ") + c.times + "\n";
            const std::vector<Place> places =
                PlacesOf(WriteFile(NewPath(".edl"), bytes), c.flags | dialect);
            ASSERT_EQ(places.size(), 2u);
            EXPECT_EQ(places[0].problems, c.problems);
        }
    }
}

TEST(EventPlace, ClipLineIsTheRecordsOwnLine) {
    const std::string path = WriteFile(NewPath(".edl"), "; clips\n"
                                                        "* Clip: 'One' 01:00:00:00 01:00:05:40\n"
                                                        "* more\n"
                                                        "* Clip: 'Two' 01:00:10:00 01:00:15:00\n");
    EXPECT_EQ(
        PlacesOf(path, DEFAULT),
        (std::vector<Place>{{2, 2, 0, 0, EDL_PLACE_BAD_SRC_OUT}, {4, 4, 0, 0}, {0, 0, 0, 0}}));
}

TEST(EventPlace, FrameCodeModeLinesCountOnceFromTheStartOfTheFile) {
    const std::string path = WriteFile(
        NewPath(".edl"), "FCM: NON-DROP FRAME\n"
                         "001  AX  V  C  01:00:00:00 01:00:01:00 01:00:00:00 01:00:01:00\n"
                         "FCM: DROP FRAME\n"
                         "002  BX  V  C  01:00:01:00 01:00:02:00 01:00:01:00 01:00:02:00\n"
                         "FCM: NON-DROP FRAME\n");
    struct Case {
        uint32_t flags;
        std::vector<uint64_t> fcmLines; // before the first read, then after each read
    } cases[] = {
        // The default reader leaves a frame-code-mode line behind an event to the next one.
        {DEFAULT, {1, 1, 2, 3}},
        {STANDARD, {1, 2, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        Opened opened(path, c.flags);
        ASSERT_NE(opened.handle, nullptr);
        std::vector<uint64_t> counts = {QueryPlace(opened.handle).fcmLines};
        Record record;
        while (edlReadLine(opened.handle, &record.line) == EDL_OK)
            counts.push_back(QueryPlace(opened.handle).fcmLines);
        counts.push_back(QueryPlace(opened.handle).fcmLines);
        EXPECT_EQ(counts, c.fcmLines);
    }
}

TEST(EventPlace, RefusalsLeaveThePlaceAlone) {
    const std::string path = WriteFile(NewPath(".edl"), kCrLfList);
    Opened reader(path, DEFAULT);
    ASSERT_NE(reader.handle, nullptr);
    EdlListStruct writeList;
    edlInitEdlListStruct(&writeList);
    writeList.format = EDL_FORMAT_CMX_TXT;
    EdlHandle* writer = edlOpen(NewPath(".edl").c_str(), nullptr, 1, &writeList);
    ASSERT_NE(writer, nullptr);

    struct Case {
        const EdlHandle* handle;
        bool withPlace;
        uint32_t size;
        uint32_t expected;
    } cases[] = {
        {nullptr, true, sizeof(EdlEventPlace), EDL_ERR_NULL_HANDLE},
        {reader.handle, false, sizeof(EdlEventPlace), EDL_ERR_NO_HANDLE},
        {writer, true, sizeof(EdlEventPlace), EDL_ERR_WRONG_DIRECTION},
        {reader.handle, true, sizeof(EdlEventPlace) - 8, EDL_ERR_RECORD_SIZE},
        {reader.handle, true, 0, EDL_ERR_RECORD_SIZE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EdlEventPlace place;
        memset(&place, 0x5A, sizeof place);
        place.size = c.size;
        EdlEventPlace before = place;
        EXPECT_EQ(edlGetEventPlace(c.handle, c.withPlace ? &place : nullptr), c.expected);
        EXPECT_EQ(memcmp(&place, &before, sizeof place), 0);
    }
    EXPECT_EQ(edlClose(writer), EDL_OK);

    // A newer caller's larger record gets the known fields; its own bytes stay.
    struct Larger {
        EdlEventPlace place;
        uint64_t newer;
    } larger;
    memset(&larger, 0x5A, sizeof larger);
    larger.place.size = sizeof larger;
    Record record;
    ASSERT_EQ(edlReadLine(reader.handle, &record.line), EDL_OK);
    ASSERT_EQ(edlGetEventPlace(reader.handle, &larger.place), EDL_OK);
    EXPECT_EQ(larger.place.size, sizeof larger);
    EXPECT_EQ(larger.place.firstLine, 4u);
    EXPECT_EQ(larger.place.fcmLines, 1u);
    EXPECT_EQ(larger.newer, 0x5A5A5A5A5A5A5A5Au);
}

// The lines of a file as a text editor numbers them.
std::vector<std::string> EditorLines(const std::string& bytes) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    if (lines.back().empty()) lines.pop_back();
    return lines;
}

// In every list of the corpus, in both dialects, the line a record names as its own holds the
// text the record keeps of its line, and the places follow each other through the file.
TEST(EventPlace, CorpusRecordsNameTheirOwnLines) {
    PELLAGO_NEED_CORPUS();
    size_t checked = 0;
    for (const std::string& path : testing_support::CorpusFiles()) {
        const std::vector<std::string> lines = EditorLines(ReadFile(path));
        for (const uint32_t dialect : {DEFAULT, STANDARD}) {
            SCOPED_TRACE(path + (dialect ? ", standard" : ", default"));
            Opened opened(path, dialect);
            if (!opened.handle) continue;
            Record record;
            uint64_t previousFirst = 0;
            uint64_t skipped = 0;
            uint32_t result;
            while ((result = edlReadLine(opened.handle, &record.line)) == EDL_OK) {
                const EdlEventPlace p = QueryPlace(opened.handle);
                ASSERT_GE(p.firstLine, 1u);
                ASSERT_LE(p.firstLine, p.lastLine);
                ASSERT_LE(p.lastLine, lines.size());
                EXPECT_GT(p.firstLine, previousFirst);
                previousFirst = p.firstLine;
                if (p.skippedLines) {
                    EXPECT_GE(p.firstSkippedLine, 1u);
                    EXPECT_LE(p.firstSkippedLine, p.lastLine);
                }
                skipped += p.skippedLines;
                const std::string& own = lines[p.firstLine - 1];
                const std::string kept = record.line.fileName;
                // The first line of a file may carry a byte-order mark in front of its text.
                EXPECT_NE(own.find(kept), std::string::npos) << "line " << p.firstLine;
                ++checked;
            }
            EXPECT_LE(skipped + QueryPlace(opened.handle).skippedLines, lines.size());
        }
    }
    EXPECT_GT(checked, 0u);
}

} // namespace
