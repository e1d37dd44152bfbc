// Tab logs and comma-separated logs under EDL_LIST_STANDARD_CMX: their rates, columns and
// quoting on reading, their bytes on writing, and lists that go through them and come back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "event_record.h"
#include "pellago/pellago.h"
#include "read/log_columns.h"
#include "support.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempPath;
using testing_support::WriteFile;
using Record = testing_support::EventRecord;

// The counter is shared by all extensions and raised before use, so the names run log1, log2 and
// so on, and no two calls in one run give the same name. A test that writes a file must keep the
// returned path, because a second call names another file.
std::string NewPath(const std::string& extension) {
    static int counter = 0;
    return TempPath("log" + std::to_string(++counter) + "." + extension);
}

// The fields of an event that a log carries.
struct Fields {
    // Record times and the auxiliary time are not among these fields, so a comparison of Fields
    // says nothing about them. Tests that care about recIn and recOut look at the record itself.
    std::string name, clipName, reel, comment;
    uint32_t video = 0, audio = 0, srcIn = 0, srcOut = 0;

    // The texts are copied into strings of their own. ReadAll relies on this, as it reads each
    // event into the same record and the earlier texts would otherwise change with it.
    static Fields Of(const EdlLineStruct& e) {
        return {e.name,        e.clipName,    e.reelName, e.comment,
                e.videoTracks, e.audioTracks, e.srcIn,    e.srcOut};
    }
    // The defaulted comparison covers every member in order, so a field added to this struct is
    // compared in the column and round-trip tests without further changes there.
    bool operator==(const Fields&) const = default;
};

// GoogleTest prints a value through this operator when an EXPECT_EQ on Fields or on a vector of
// them fails. The bars between the texts show where an empty field stands.
std::ostream& operator<<(std::ostream& out, const Fields& f) {
    return out << "{" << f.name << "|" << f.clipName << "|" << f.reel << "|" << f.comment << "|V"
               << f.video << "|A" << f.audio << "|" << f.srcIn << "-" << f.srcOut << "}";
}

// Owns the handle of an open log and closes it when the test leaves its scope, also when an ASSERT
// returns early. The list stays beside it because tests look up the format, rate and timecode mode
// that opening the log put there.
struct Opened {
    EdlListStruct list{};
    EdlHandle* handle = nullptr;
    ~Opened() {
        if (handle) edlClose(handle);
    }
};

// Opens path for reading with the flag (and the caller's timecode mode).
std::unique_ptr<Opened> OpenLog(const std::string& path, uint32_t tcMode = EDL_TC_DF,
                                uint32_t flags = EDL_LIST_STANDARD_CMX) {
    // The mode and flags are set after edlInitEdlListStruct, which would otherwise be free to
    // overwrite them. The third argument of edlOpen is 0 for reading, where the writing helpers
    // pass 1. If the open fails, the object still comes back with a null handle, so callers assert
    // on the handle first.
    auto opened = std::make_unique<Opened>();
    edlInitEdlListStruct(&opened->list);
    opened->list.tcMode = tcMode;
    opened->list.flags = flags;
    opened->handle = edlOpen(path.c_str(), nullptr, 0, &opened->list);
    return opened;
}

// Reading starts wherever the handle stands, so events taken before the call are not in the
// result. The loop ends at the first result other than EDL_OK and does not tell an error from the
// end of the list; callers therefore check the number of events.
std::vector<Fields> ReadAll(EdlHandle* handle) {
    std::vector<Fields> events;
    Record record;
    while (edlReadLine(handle, &record.line) == EDL_OK) events.push_back(Fields::Of(record.line));
    return events;
}

// A plain count at a whole number of frames a second, without skipped drop-frame labels:
// Frames(30, 1, 0, 0, 0) is 108000. For 23.976 the tests pass 24. Drop-frame expectations are
// written out as numbers instead, such as 17982 for 00:10:00;00, which is 18000 less 2 labels for
// 9 of the 10 minutes.
uint32_t Frames(uint32_t fps, uint32_t h, uint32_t m, uint32_t s, uint32_t f) {
    return ((h * 60 + m) * 60 + s) * fps + f;
}

// ---- Reading: Heading blocks -------------------------------------------------------------------

struct HeadingCase {
    const char* label;
    // May hold several settings parted by line feeds; the test adds the last line end itself.
    const char* settings; // the lines between "Heading" and "Column"
    // Its separators matter as much as its digits: a semicolon before the frames makes the
    // expected mode the drop-frame one of the same rate.
    const char* start;    // the first row's Start field
    uint32_t tcMode;
    // The rate times 100, so 23.976 and 23.98 both give 2398. Where FPS is missing or names an
    // unknown rate it is expected to stay 2997, even when VIDEO_FORMAT turns the mode to PAL or
    // FILM.
    uint32_t frameRate;
    uint32_t srcIn;
};

// OpenLog passes EDL_TC_DF here, so a non-drop or film result can only come from the log. The
// start times are chosen to show the rate used: 00:00:01:05 is 29 frames at 24, 30 at 25, 35 at 30
// and 55 at 50. At 59.94 drop, ten minutes are 36000 less 4 labels for 9 minutes, 35964, while
// 23.98 drop counts one hour as the full 86400.
TEST(LogHeading, FpsChoosesTheRateAndSemicolonsDropFrame) {
    const HeadingCase cases[] = {
        {"23.976", "FPS\t23.976", "01:00:00:00", EDL_TC_NTSC_FILM, 2398, Frames(24, 1, 0, 0, 0)},
        {"23.98 drop", "FPS\t23.98", "01:00:00;00", EDL_TC_2398DF, 2398, Frames(24, 1, 0, 0, 0)},
        {"24", "FPS\t24", "00:00:01:05", EDL_TC_FILM, 2400, 29},
        {"25 over NTSC", "VIDEO_FORMAT\tNTSC\nFPS\t25", "00:00:01:05", EDL_TC_PAL, 2500, 30},
        {"29.97", "FPS\t29.97", "00:10:00:00", EDL_TC_NDF, 2997, 18000},
        {"29.97 drop", "FPS\t29.97", "00:10:00;00", EDL_TC_DF, 2997, 17982},
        {"30", "FPS 30", "00:00:01:05", EDL_TC_NDF, 3000, 35},
        {"50", "FPS\t50", "00:00:01:05", EDL_TC_50, 5000, 55},
        {"59.94", "FPS\t59.94", "00:10:00:00", EDL_TC_60, 5994, 36000},
        {"59.94 drop", "FPS\t59.94", "00:10:00;00", EDL_TC_5994, 5994, 35964},
        {"60", "FPS\t60", "00:00:01:05", EDL_TC_60, 6000, 65},
        {"settings on one line",
         "FIELD_DELIM\tTABS\tVIDEO_FORMAT\t1080\tAUDIO_FORMAT\t48Khz\tFPS\t23.98", "00:00:01:05",
         EDL_TC_NTSC_FILM, 2398, 29},
        // VIDEO_FORMAT decides only where FPS names no rate.
        {"PAL only", "VIDEO_FORMAT\tPAL", "00:00:01:05", EDL_TC_PAL, 2997, 30},
        {"NTSC only", "VIDEO_FORMAT\tNTSC", "00:10:00:00", EDL_TC_NDF, 2997, 18000},
        {"NTSC only, drop", "VIDEO_FORMAT\tNTSC", "00:10:00;00", EDL_TC_DF, 2997, 17982},
        {"FILM only", "VIDEO_FORMAT\tFILM", "00:00:01:05", EDL_TC_FILM, 2997, 29},
        {"unknown rate", "VIDEO_FORMAT\tPAL\nFPS\t48", "00:00:01:05", EDL_TC_PAL, 2997, 30},
        {"nothing", "VIDEO_FORMAT\t1080", "00:00:01:05", EDL_TC_NDF, 2997, 35},
    };
    for (const HeadingCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The start time is in the first data row, behind the settings, so the expected mode
        // depends on opening looking as far as the rows and not just at the heading.
        const std::string path = WriteFile(
            NewPath("ale"), std::string("Heading\n") + c.settings +
                                "\n\nColumn\nName\tStart\n\nData\nA001\t" + c.start + "\n");
        auto log = OpenLog(path);
        ASSERT_NE(log->handle, nullptr);
        // The braces give the constant the type of the list's field, so both sides are compared as
        // the same unsigned type.
        EXPECT_EQ(log->list.format, uint32_t{EDL_FORMAT_HEADING_LOG});
        EXPECT_EQ(log->list.tcMode, c.tcMode);
        EXPECT_EQ(log->list.frameRate, c.frameRate);
        Record record;
        ASSERT_EQ(edlReadLine(log->handle, &record.line), EDL_OK);
        EXPECT_EQ(record.line.srcIn, c.srcIn);
        EXPECT_STREQ(record.line.name, "A001");
    }
}

// Rows without times (clips logged without them) say nothing of drop frame: the first row that
// has times decides, in a tab log and in a comma-separated log, also behind a quoted field of
// several lines.
TEST(LogHeading, TheFirstRowWithTimesTellsDropFrame) {
    // The semicolons in "none;x" and "two;" are part of a name and must not count as drop frame.
    // In the last case a quoted name even holds a line that begins with 01:00:00;00, yet the real
    // time field behind it has colons. One hour is 108000 frames non-drop and 107892 drop, as 54
    // of its 60 minutes skip 2 labels.
    const struct {
        const char* label;
        const char* extension;
        std::string text;
        uint32_t tcMode;
        uint32_t srcIn;
    } cases[] = {
        {"tab log", "ale",
         "Heading\nFPS\t29.97\n\nColumn\nName\tStart\tEnd\n\nData\nnone\t\t\n\t\t\n"
         "b\t01:00:00;00\t01:00:01;00\nc\t01:00:01;00\t01:00:02;00\n",
         EDL_TC_DF, 107892},
        {"tab log, non-drop", "ale",
         "Heading\nFPS\t29.97\n\nColumn\nName\tStart\tEnd\n\nData\nnone;x\t\t\n"
         "b\t01:00:00:00\t01:00:01:00\n",
         EDL_TC_NDF, 108000},
        {"comma-separated log", "csv",
         "Name,Start,End\nnone,,\n\"two;\nlines\",,\nb,01:00:00;00,01:00:01;00\n", EDL_TC_DF,
         107892},
        {"comma-separated log, a quoted line end before the times", "csv",
         "Name,Start,End\n\"a\n01:00:00;00\",01:00:00:00,01:00:01:00\n", EDL_TC_NDF, 108000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto log = OpenLog(WriteFile(NewPath(c.extension), c.text), EDL_TC_NDF);
        ASSERT_NE(log->handle, nullptr);
        EXPECT_EQ(log->list.tcMode, c.tcMode);
        Record record;
        // Starting at 0 makes the final check fail if no row with a source time ever comes, since
        // both expected values are above 0.
        uint32_t srcIn = 0;
        // Rows such as "none" have a name and may come back as events without a time. The field
        // mask tells those from an event whose source really begins at 0, so the loop goes on to
        // the first one that has the time.
        while (edlReadLine(log->handle, &record.line) == EDL_OK)
            if (record.line.fieldMask & EDL_COL_SRC_IN) {
                srcIn = record.line.srcIn;
                break;
            }
        EXPECT_EQ(srcIn, c.srcIn);
    }
}

// ---- Reading: columns --------------------------------------------------------------------------

struct ColumnCase {
    const char* label;
    // The title row as it stands in the file, separators included; the row below it has to use the
    // same separator.
    const char* titles;
    const char* row;
    Fields fields;
};

// The cases pair titles that compete for one field. Tape wins over Reel and Reel over ReelName,
// but an empty Tape lets the next one in. Name fills both names, cut to ten characters in the
// short one: test_017056 becomes test_01705. A Clip Name or SoundFile column takes over the whole
// name, and Log# the short one. End wins over Duration when the two disagree, and "soon" leaves
// srcIn at 0 while End is still read.
TEST(LogColumns, TabLogFieldsByTitle) {
    const uint32_t in = Frames(30, 1, 0, 0, 0);
    const uint32_t out = Frames(30, 1, 0, 10, 0);
    const ColumnCase cases[] = {
        {"whole clip name",
         "Name\tTracks\tStart\tEnd\tTape\tComments",
         "test_017056\tVA1A2\t01:00:00:00\t01:00:10:00\tA001\tgood take",
         {"test_01705", "test_017056", "A001", "good take", 1, 3, in, out}},
        {"tape before reel", "Reel\tTape", "R9\tT1", {"", "", "T1", "", 0, 0, 0, 0}},
        {"reel without tape", "Tape\tReelName\tReel", "\tRN\tR9", {"", "", "R9", "", 0, 0, 0, 0}},
        {"source", "Source", "S7", {"", "", "S7", "", 0, 0, 0, 0}},
        {"sound file first",
         "Name\tSoundFile",
         "A\ttake.wav",
         {"A", "take.wav", "", "", 0, 0, 0, 0}},
        {"columns of their own",
         "Name\tClip Name\tLog#",
         "shown\tclip.mov\tn1",
         {"n1", "clip.mov", "", "", 0, 0, 0, 0}},
        {"empty clip name column",
         "Name\tClip Name\tLog#",
         "n1\t\tn1",
         {"n1", "", "", "", 0, 0, 0, 0}},
        {"description after comments", "Comments\tDESCRIPT", "c\td", {"", "", "", "c", 0, 0, 0, 0}},
        {"description alone", "Description", "d", {"", "", "", "d", 0, 0, 0, 0}},
        {"duration without end",
         "Start\tDuration",
         "01:00:00:00\t00:00:10:00",
         {"", "", "", "", 0, 0, in, out}},
        {"end before duration",
         "Start\tEnd\tDuration",
         "01:00:00:00\t01:00:10:00\t00:00:01:00",
         {"", "", "", "", 0, 0, in, out}},
        // An empty title keeps its place; fields behind the last title are not read.
        {"places", "Name\t\tTape", "A\tskipped\tT\tbehind", {"A", "A", "T", "", 0, 0, 0, 0}},
        {"not a time", "Start\tEnd", "soon\t01:00:10:00", {"", "", "", "", 0, 0, 0, out}},
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The sections follow each other here without the blank lines that the heading test puts
        // between them, so these cases also show that the blank lines are not needed. FPS 30
        // matches the rate that in and out are counted with.
        const std::string path =
            WriteFile(NewPath("ale"), std::string("Heading\nFPS\t30\nColumn\n") + c.titles +
                                          "\nData\n" + c.row + "\n");
        auto log = OpenLog(path);
        ASSERT_NE(log->handle, nullptr);
        const std::vector<Fields> events = ReadAll(log->handle);
        // This has to be an ASSERT, as the next check indexes the first event and an empty result
        // must stop the test before it.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0], c.fields);
    }
}

// Several titles lead to the same field: Source In, tc in, Start TC and Start all give srcIn, for
// example. Case, quotes and blanks around a title make no difference. A title that is not known
// still takes up its place, so in "3,a,12,R" the name is the second field and the reel the fourth.
// Where no end is given, Duration is added to the start.
TEST(LogColumns, CommaSeparatedTitleRows) {
    const uint32_t in = Frames(30, 1, 0, 0, 0);
    const uint32_t out = Frames(30, 1, 0, 10, 0);
    const ColumnCase cases[] = {
        {"editing system export",
         "Clip Name,Reel,Source In,Source Out,Duration,Comment",
         "interview_take_02,A001,01:00:00:00,01:00:10:00,00:00:10:00,good",
         {"interview_", "interview_take_02", "A001", "good", 0, 0, in, out}},
        {"other titles, case ignored",
         "name,TAPE,tc in,Tc Out,NOTES,channels",
         "a,T,01:00:00:00,01:00:10:00,n,VA1",
         {"a", "a", "T", "n", 1, 1, in, out}},
        {"start and duration",
         "Name,Start TC,Duration,Description",
         "a,01:00:00:00,00:00:10:00,d",
         {"a", "a", "", "d", 0, 0, in, out}},
        {"end tc",
         "Start,End TC,Comments",
         "01:00:00:00,01:00:10:00,c",
         {"", "", "", "c", 0, 0, in, out}},
        {"unknown titles passed over",
         "Take,Name,Scene,Reel",
         "3,a,12,R",
         {"a", "a", "R", "", 0, 0, 0, 0}},
        {"quoted titles with blanks",
         "\"Clip Name\", Reel ,\"Tracks\"",
         "a,R,A1A2",
         {"a", "a", "R", "", 0, 3, 0, 0}},
        {"more fields than titles",
         "Name,Reel",
         "a,R,extra,\"more, still\"",
         {"a", "a", "R", "", 0, 0, 0, 0}},
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path =
            WriteFile(NewPath("csv"), std::string(c.titles) + "\r\n" + c.row + "\r\n");
        // None of these logs has an FPS column, so the caller's mode supplies the 30 frames a
        // second that in and out are counted with.
        auto log = OpenLog(path, EDL_TC_NDF);
        ASSERT_NE(log->handle, nullptr);
        EXPECT_EQ(log->list.format, uint32_t{EDL_FORMAT_CSV});
        const std::vector<Fields> events = ReadAll(log->handle);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0], c.fields);
    }
}

// Track n sets bit n - 1, so A12 gives 0x800 and A16 gives 0x8000, and a bare V means V1. An A
// needs a number, which is why "VA" is refused as a whole although its V alone would do. A17 and
// V9 are past the range taken.
TEST(LogColumns, TracksValues) {
    struct TracksCase {
        const char* text;
        bool read;
        uint32_t video, audio;
    };
    const TracksCase cases[] = {
        {"V", true, 1, 0},       {"VA1A2", true, 1, 3},    {"A1A2A3A4", true, 0, 0xF},
        {"V1A1", true, 1, 1},    {"va1a2", true, 1, 3},    {"VA1A2A3A4A5", true, 1, 0x1F},
        {"A12", true, 0, 0x800}, {"A16", true, 0, 0x8000}, {"V2A10", true, 2, 0x200},
        {"V1V2A1", true, 3, 1},  {"A", false, 0, 0},       {"VA", false, 0, 0},
        {"A17", false, 0, 0},    {"V9", false, 0, 0},      {"AA/V", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const TracksCase& c : cases) {
        // 77 is not an expected result of any case, so it shows whether a refused text left both
        // outputs as they were. A parser that stored the video track of "VA" before refusing would
        // be caught here.
        uint32_t video = 77, audio = 77;
        EXPECT_EQ(ParseLogTracks(c.text, strlen(c.text), &video, &audio), c.read) << c.text;
        EXPECT_EQ(video, c.read ? c.video : 77u) << c.text;
        EXPECT_EQ(audio, c.read ? c.audio : 77u) << c.text;
    }
}

// ---- Reading: quoting and rows -----------------------------------------------------------------

TEST(LogRows, CommaSeparatedQuoting) {
    // The cases fix where a quote has a meaning. At the start of a field it opens a quoted part,
    // in which blanks and commas count as text and two quotes stand for one. Inside a plain field,
    // as in 12" reel, it is an ordinary character. Text behind the closing quote is added to the
    // field.
    struct QuoteCase {
        const char* label;
        const char* field; // as it stands in the file, between "a," and ",R"
        const char* comment;
    };
    const QuoteCase cases[] = {
        {"comma", "\"wide, calm\"", "wide, calm"},
        {"doubled quote", "\"the \"\"pier\"\" shot\"", "the \"pier\" shot"},
        {"line ends inside", "\"first\r\nsecond\r\n\r\nfourth\"", "first\nsecond\n\nfourth"},
        {"blanks inside quotes", "\"  padded  \"", "  padded  "},
        {"blanks outside", "  plain text  ", "plain text"},
        {"quote inside a plain field", "12\" reel", "12\" reel"},
        {"text behind the closing quote", "\"quoted\" tail", "quoted tail"},
        {"empty quotes", "\"\"", ""},
    };
    for (const QuoteCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The tested field stands between a name and a reel, with a second row behind it. If the
        // field ended too early or too late, R would land in the wrong column or row b would be
        // swallowed, so the checks on those two find errors that the comment alone might not show.
        const std::string path = WriteFile(NewPath("csv"), std::string("Name,Comment,Reel\r\na,") +
                                                               c.field + ",R\r\nb,,S\r\n");
        auto log = OpenLog(path);
        ASSERT_NE(log->handle, nullptr);
        const std::vector<Fields> events = ReadAll(log->handle);
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].comment, c.comment);
        EXPECT_EQ(events[0].reel, "R");
        EXPECT_EQ(events[1].name, "b");
    }
}

// Inside quotes every line end is kept, empty lines too, whatever ends the file's lines.
TEST(LogRows, QuotedLineEndsStayWhateverTheFileEndsLinesWith) {
    // ReadNextLine passes over part of the empty lines in files that end lines with LF or CR
    // alone, as tests/test_line_reader.cpp shows. Inside quotes they are text and must come back,
    // so each style has to give the same events.
    for (const char* lineEnd : {"\n", "\r\n", "\r"}) {
        // PrintToString writes control characters as escapes, so the trace shows which line end
        // failed instead of breaking the output.
        SCOPED_TRACE(testing::PrintToString(std::string(lineEnd)));
        // Each part gets one line end behind it, the empty ones too. Thus "b,\"x", "", "", "y\",S"
        // puts three line ends between x and y, and the comment must read x, three line feeds, y.
        const auto lines = [&](std::initializer_list<const char*> parts) {
            std::string text;
            for (const char* part : parts) text += std::string(part) + lineEnd;
            return text;
        };
        const std::string path = WriteFile(
            NewPath("csv"), lines({"Name,Comment,Reel", "a,\"first", "", "after a blank line\",R",
                                   "b,\"x", "", "", "y\",S", "c,\"", "\",T"}));
        auto log = OpenLog(path);
        ASSERT_NE(log->handle, nullptr);
        const std::vector<Fields> events = ReadAll(log->handle);
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(events[0].comment, "first\n\nafter a blank line");
        EXPECT_EQ(events[0].reel, "R");
        EXPECT_EQ(events[1].comment, "x\n\n\ny");
        EXPECT_EQ(events[1].reel, "S");
        EXPECT_EQ(events[2].comment, "\n");
        EXPECT_EQ(events[2].reel, "T");
    }
}

// A quoted field runs to its closing quote however long its line: the rows behind it are read,
// the record keeps what its capacity holds and edlGetEventText the whole field. The line comes
// in pieces, and a doubled quote may stand on the seam of two.
TEST(LogRows, AQuotedFieldLongerThanALine) {
    // This text is 28 characters long, and before is made of quoteAt less that length, so a place
    // below 28 would wrap the unsigned subtraction.
    const std::string head = "a1,01:00:00:00,01:00:01:00,\"";
    constexpr size_t PIECE = 4195; // characters of a line read at once
    // With characters counted from 0, the first piece ends at 4194. PIECE - 1 therefore splits the
    // doubled quote between two pieces, PIECE - 2 lets it end a piece and PIECE lets it begin one.
    // 2 * PIECE - 1 splits it at the second seam, and 100 keeps it far from any seam. A new place
    // must not be above 9000, the figure that after is counted down from.
    for (const size_t quoteAt : {PIECE - 1, PIECE - 2, PIECE, 2 * PIECE - 1, size_t{100}}) {
        SCOPED_TRACE(quoteAt);
        // The doubled quote stands at quoteAt and quoteAt + 1 of the line, a comma behind it.
        const std::string before(quoteAt - head.size(), 'x');
        const std::string after(9000 - quoteAt, 'y');
        std::string text =
            "Name,Start,End,Comments,Tape\n" + head + before + "\"\"," + after + "\",TAPE1\n";
        // The short rows prove that reading picks up again right behind the long field. Their
        // seconds are built from single digits behind a written 0, up to row + 1 = 6, so the row
        // number has to stay below 9.
        for (int row = 2; row <= 5; ++row)
            text += "a" + std::to_string(row) + ",01:00:0" + std::to_string(row) + ":00,01:00:0" +
                    std::to_string(row + 1) + ":00,c" + std::to_string(row) + ",TAPE" +
                    std::to_string(row) + "\n";
        auto log = OpenLog(WriteFile(NewPath("csv"), text));
        ASSERT_NE(log->handle, nullptr);
        // The whole field, through edlGetEventText.
        Record first;
        // One event is read by hand first, because edlGetEventText speaks of the event read last;
        // after ReadAll the long field would no longer be the current one.
        ASSERT_EQ(edlReadLine(log->handle, &first.line), EDL_OK);
        // The doubled quote counts as one character here. The length comes to 8974 for every
        // quoteAt: quoteAt - 28 before it, the quote and the comma, and 9000 - quoteAt behind.
        const std::string whole = before + "\"," + after;
        // One place more than the text, for the terminating zero. The returned length leaves that
        // zero out, which is why the string is then cut to it before the comparison.
        std::string comment(whole.size() + 1, '?');
        uint32_t length = 0;
        ASSERT_EQ(edlGetEventText(log->handle, EDL_TEXT_COMMENT, comment.data(),
                                  static_cast<uint32_t>(comment.size()), &length),
                  EDL_OK);
        EXPECT_EQ(length, whole.size());
        comment.resize(length);
        EXPECT_EQ(comment, whole);
        // The event already read is put in front, so that the indexes below match the rows of the
        // file.
        std::vector<Fields> events = {Fields::Of(first.line)};
        for (const Fields& event : ReadAll(log->handle)) events.push_back(event);
        ASSERT_EQ(events.size(), 5u);
        // The record gives the beginning of the field up to its capacity, less one place for the
        // zero. The overlong text must not spill into the reel either, hence the check that
        // follows.
        EXPECT_EQ(events[0].comment, whole.substr(0, EDL_COMMENT_SIZE - 1));
        EXPECT_EQ(events[0].reel, "TAPE1");
        for (size_t row = 1; row < 5; ++row) {
            EXPECT_EQ(events[row].name, "a" + std::to_string(row + 1));
            EXPECT_EQ(events[row].comment, "c" + std::to_string(row + 1));
            EXPECT_EQ(events[row].reel, "TAPE" + std::to_string(row + 1));
        }
    }
}

// Names, reels and comments longer than the record holds are whole through edlGetEventText, in
// both kinds of log; the row behind has its own, shorter texts.
TEST(LogRows, WholeTextsOfLongFields) {
    // In the comma-separated file the name and comment are quoted and the reel is not, so both
    // ways of reading a field are taken past the record's capacity.
    const std::string name(300, 'n'), reel(100, 'r'), comment(2000, 'c');
    const auto text = [](EdlHandle* handle, uint32_t field) {
        // The buffer is filled with question marks and cut to the reported length, so a length
        // that is too large shows up as extra characters in the comparison.
        std::string whole(EDL_WHOLE_TEXT_SIZE, '?');
        uint32_t length = 0;
        EXPECT_EQ(edlGetEventText(handle, field, whole.data(), EDL_WHOLE_TEXT_SIZE, &length),
                  EDL_OK);
        whole.resize(length);
        return whole;
    };
    const std::string files[] = {
        WriteFile(NewPath("csv"), "Name,Tape,Comments\n\"" + name + "\"," + reel + ",\"" + comment +
                                      "\"\nshort,R2,c2\n"),
        WriteFile(NewPath("ale"), "Heading\nFPS\t25\n\nColumn\nName\tTape\tComments\n\nData\n" +
                                      name + "\t" + reel + "\t" + comment + "\nshort\tR2\tc2\n"),
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        auto log = OpenLog(file);
        ASSERT_NE(log->handle, nullptr);
        Record record;
        ASSERT_EQ(edlReadLine(log->handle, &record.line), EDL_OK);
        EXPECT_EQ(text(log->handle, EDL_TEXT_CLIP_NAME), name);
        EXPECT_EQ(text(log->handle, EDL_TEXT_REEL), reel);
        EXPECT_EQ(text(log->handle, EDL_TEXT_COMMENT), comment);
        EXPECT_EQ(std::string(record.line.comment), comment.substr(0, EDL_COMMENT_SIZE - 1));
        // Reading on must replace the whole texts. If those of the first row were kept where the
        // new ones fit the record, the checks below would get the long texts again.
        ASSERT_EQ(edlReadLine(log->handle, &record.line), EDL_OK);
        EXPECT_EQ(text(log->handle, EDL_TEXT_CLIP_NAME), "short");
        EXPECT_EQ(text(log->handle, EDL_TEXT_REEL), "R2");
        EXPECT_EQ(text(log->handle, EDL_TEXT_COMMENT), "c2");
    }
}

// A quote that never closes takes the rest of the file into its field: the rows before it read
// as they stand, and the place of its row says so.
TEST(LogRows, AQuoteLeftOpenAtTheEndOfTheFile) {
    const std::string path = WriteFile(NewPath("csv"), "Name,Start,End,Comments\n"
                                                       "a1,01:00:00:00,01:00:01:00,ok\n"
                                                       "a2,01:00:01:00,01:00:02:00,\"open\n"
                                                       "a3,01:00:02:00,01:00:03:00,c3\n");
    auto log = OpenLog(path);
    ASSERT_NE(log->handle, nullptr);
    Record record;
    EdlEventPlace place{};
    // The caller states the size of its structure before the first call; the same place is then
    // filled anew for each event.
    place.size = sizeof place;
    ASSERT_EQ(edlReadLine(log->handle, &record.line), EDL_OK);
    EXPECT_STREQ(record.line.comment, "ok");
    ASSERT_EQ(edlGetEventPlace(log->handle, &place), EDL_OK);
    EXPECT_EQ(place.problems, 0u);
    ASSERT_EQ(edlReadLine(log->handle, &record.line), EDL_OK);
    EXPECT_STREQ(record.line.name, "a2");
    // The row a3 has become text of the field, commas and all, joined by a line feed. The line end
    // that closes the file is not part of it.
    EXPECT_STREQ(record.line.comment, "open\na3,01:00:02:00,01:00:03:00,c3");
    ASSERT_EQ(edlGetEventPlace(log->handle, &place), EDL_OK);
    EXPECT_EQ(place.problems, EDL_PLACE_OPEN_QUOTE);
    EXPECT_EQ(place.firstLine, 3u);
    EXPECT_EQ(place.lastLine, 4u);
    // The swallowed row must not come a second time as an event of its own.
    EXPECT_EQ(edlReadLine(log->handle, &record.line), EDL_ERR_NO_MORE_LINES);
}

// The tab log mixes an empty line, a line of blanks, a second Data line, a row with a value only
// under the unknown title Color, and a row whose time is a question mark. The comma-separated one
// has rows of bare commas and one with only a Take. None of them fills a field of an event, so
// each file gives exactly two.
TEST(LogRows, RowsThatGiveNothingArePassedOver) {
    const std::string tab = WriteFile(
        NewPath("ale"), "Heading\nFPS\t25\nColumn\nName\tStart\tColor\n\nData\n\nA\t01:00:00:00\n"
                        "  \t \t\nData\n\t\tblue\n\t?\nB\t01:00:01:00\n");
    auto log = OpenLog(tab);
    ASSERT_NE(log->handle, nullptr);
    std::vector<Fields> events = ReadAll(log->handle);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "A");
    EXPECT_EQ(events[1].name, "B");
    EXPECT_EQ(events[1].srcIn, Frames(25, 1, 0, 1, 0));

    const std::string csv =
        WriteFile(NewPath("csv"), "Name,Reel,Take\n,,\na,R,1\n\n,,3\n   \nb,S,2\n");
    auto comma = OpenLog(csv);
    ASSERT_NE(comma->handle, nullptr);
    events = ReadAll(comma->handle);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].reel, "R");
    EXPECT_EQ(events[1].reel, "S");
}

// Drop frame is seen from the start times: 00:10:00;00 is frame 17982, where non-drop would give
// 18000. The source lasts one second without a skipped label, so the first event takes record
// frames 0 to 30 and the second begins at 30.
TEST(LogRows, CommaSeparatedRateFromTheFpsColumnAndTheTimes) {
    const std::string path = WriteFile(NewPath("csv"), "Name,Start,End,FPS\n"
                                                       "a,00:10:00;00,00:10:01;00,29.97\n"
                                                       "b,00:20:00;00,00:20:01;00,29.97\n");
    // The caller's mode is film; the log's own column wins.
    auto log = OpenLog(path, EDL_TC_FILM);
    ASSERT_NE(log->handle, nullptr);
    EXPECT_EQ(log->list.tcMode, uint32_t{EDL_TC_DF});
    Record record;
    ASSERT_EQ(edlReadLine(log->handle, &record.line), EDL_OK);
    EXPECT_EQ(record.line.srcIn, 17982u);
    EXPECT_EQ(record.line.recIn, 0u); // events follow each other from the record position
    EXPECT_EQ(record.line.recOut, 30u);
    ASSERT_EQ(edlReadLine(log->handle, &record.line), EDL_OK);
    EXPECT_EQ(record.line.recIn, 30u);

    // Without an FPS column the caller's rate counts, its drop or non-drop twin by the times.
    const std::string plain = WriteFile(NewPath("csv"), "Name,Start\na,00:10:00:00\n");
    // The caller asks for drop frame, but the time is written with colons, so the non-drop mode of
    // the same rate is used.
    auto ndf = OpenLog(plain, EDL_TC_DF);
    ASSERT_NE(ndf->handle, nullptr);
    EXPECT_EQ(ndf->list.tcMode, uint32_t{EDL_TC_NDF});
}

// A tab log has no record times: its rows follow each other from 00:00:00:00 by the length of
// their sources, as comma-separated rows do. The library's default reading keeps them at 0.
TEST(LogRows, TabRowsFollowEachOtherOnTheRecord) {
    // At 25 frames a second, a lasts 50 frames and d lasts 25. Row b has no times and takes up no
    // room, so c begins where b did. The source of c runs from frame 10 back to frame 0 of its
    // second and counts as 10 frames, giving 50 to 60.
    const std::string path =
        WriteFile(NewPath("ale"), "Heading\nFPS\t25\n\nColumn\nName\tStart\tEnd\n\nData\n"
                                  "a\t10:00:00:00\t10:00:02:00\n"
                                  "b\t\t\n"
                                  "c\t11:00:00:10\t11:00:00:00\n"
                                  "d\t12:00:00:00\t12:00:01:00\n");
    struct Placed {
        std::string name;
        uint32_t recIn, recOut;
        bool operator==(const Placed&) const = default;
    };
    for (const uint32_t flags : {EDL_LIST_STANDARD_CMX, 0u}) {
        SCOPED_TRACE(flags);
        auto log = OpenLog(path, EDL_TC_PAL, flags);
        ASSERT_NE(log->handle, nullptr);
        std::vector<Placed> placed;
        Record record;
        // Rows without a name are left out, so the same four rows are compared under both flags.
        while (edlReadLine(log->handle, &record.line) == EDL_OK)
            if (record.line.name[0])
                placed.push_back({record.line.name, record.line.recIn, record.line.recOut});
        if (flags) {
            // A source that runs backwards counts by its length.
            EXPECT_EQ(placed, (std::vector<Placed>{
                                  {"a", 0, 50}, {"b", 50, 50}, {"c", 50, 60}, {"d", 60, 85}}));
        } else {
            ASSERT_EQ(placed.size(), 4u);
            for (const Placed& row : placed) EXPECT_EQ(row.recIn + row.recOut, 0u) << row.name;
        }
    }
}

TEST(LogRows, XFile3ExportsKeepTheirReading) {
    // The title row is the seventh line, behind the line that names the export and five others.
    // Without its own reading, Clip Name would have given the clip name in full, as in the
    // title-row test above.
    const std::string path = WriteFile(NewPath("csv"), "Storyboard EVS XFile3\n2\n3\n4\n5\n6\n"
                                                       "Clip Name,Reel Name\nLongerName12,R1\n");
    auto log = OpenLog(path);
    ASSERT_NE(log->handle, nullptr);
    const std::vector<Fields> events = ReadAll(log->handle);
    ASSERT_EQ(events.size(), 1u);
    // Eight characters of the name, every audio track, as without the flag.
    EXPECT_EQ(events[0], (Fields{"LongerNa", "", "R1", "", 1, 0xFFFF, 0, 0}));
}

// Corpus logs: whole clip names, reels from Tape, rates from FPS, every track.
TEST(LogRows, CorpusSpotChecks) {
    PELLAGO_NEED_CORPUS();
    auto sample = OpenLog(testing_support::CorpusDir() + "/otio-ale/sample.ale");
    ASSERT_NE(sample->handle, nullptr);
    const std::vector<Fields> clips = ReadAll(sample->handle);
    ASSERT_EQ(clips.size(), 4u);
    // The name has eleven characters, one more than the short name keeps, so it can be whole only
    // in clipName.
    EXPECT_EQ(clips[0].clipName, "test_017056");
    EXPECT_EQ(clips[1].clipName, "test_017057");
    EXPECT_EQ(clips[0].srcOut, Frames(24, 1, 0, 4, 3)); // FPS 24

    auto noBlanks = OpenLog(testing_support::CorpusDir() + "/otio-ale/sample_no_blanks.ale");
    ASSERT_NE(noBlanks->handle, nullptr);
    const std::vector<Fields> takes = ReadAll(noBlanks->handle);
    ASSERT_EQ(takes.size(), 6u);
    EXPECT_EQ(takes[0].reel, "A_0076C001_230511_184122_h1CTJ");
    EXPECT_EQ(takes[0].audio, 0xFu);  // VA1A2A3A4
    EXPECT_EQ(takes[3].audio, 0x1Fu); // VA1A2A3A4A5
    EXPECT_EQ(takes[0].srcIn, Frames(25, 19, 42, 28, 17));
}

// ---- Writing -----------------------------------------------------------------------------------

struct Event {
    // Input for WriteLog, in the order in which the lists below are written. Times are frame
    // counts, so the same event shows other timecodes in another mode.
    const char* name;
    const char* clipName;
    const char* reel;
    const char* comment;
    uint32_t video, audio, srcIn, srcOut;
    // Signed, as an auxiliary time may lie before zero: -15 is written as -00:00:00;15 in drop
    // frame. In the logs below 0 leaves the field empty.
    int32_t aux;
};

// Taking the array by reference lets the compiler find its size, and a plain pointer is refused. A
// text that does not fit is cut to N - 1 characters. strncpy writes no zero in that case, so the
// last place is set by hand.
template <size_t N> void CopyText(char (&field)[N], const char* text) {
    strncpy(field, text, N - 1);
    field[N - 1] = 0;
}

// The events written in format with the flag, in timecode mode tcMode.
std::string WriteLog(uint32_t format, uint32_t tcMode, uint32_t columnMask,
                     const std::vector<Event>& events) {
    const std::string path = NewPath(format == EDL_FORMAT_CSV ? "csv" : "ale");
    EdlListStruct list{};
    // Defaults come first and the chosen values after them; the other way round the initialisation
    // could undo the choices.
    edlInitEdlListStruct(&list);
    list.format = format;
    list.flags = EDL_LIST_STANDARD_CMX;
    list.tcMode = tcMode;
    list.audioRate = 48;
    // A mask of 0 gives the further columns Duration, Clip Name, Log# and Auxiliary TC1 in the
    // tests below; a mask with bits set picks from them. The columns from Name to the comment are
    // written in either case.
    list.columnMask = columnMask;
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 1, &list);
    // ASSERT macros return without a value and so cannot stand in a function that returns a
    // string. The check is an EXPECT, and the line below leaves by hand before the null handle is
    // used.
    EXPECT_NE(handle, nullptr);
    if (!handle) return path;
    for (const Event& e : events) {
        // A fresh record for each event keeps fields of the one before from being written again.
        Record record;
        CopyText(record.name, e.name);
        CopyText(record.clipName, e.clipName);
        CopyText(record.reelName, e.reel);
        CopyText(record.comment, e.comment);
        record.line.videoTracks = e.video;
        record.line.audioTracks = e.audio;
        record.line.srcIn = e.srcIn;
        record.line.srcOut = e.srcOut;
        record.line.auxTime = e.aux;
        EXPECT_EQ(edlWriteLine(handle, &record.line), EDL_OK);
    }
    // The log is closed before its path goes back, since callers read the bytes or open the file
    // at once and need everything written out. A result of 0 means that closing succeeded.
    EXPECT_EQ(edlClose(handle), 0u);
    return path;
}

// The three events cover what the two formats write differently: a comma with quotes, a tab with a
// line feed, and an empty comment. They also have a clip name or none, video or sound alone, and
// an auxiliary time of zero, below zero and above it.
const std::vector<Event> kSmallList = {
    {"vwide", "harbour_wide.mov", "HBR01", "opening wide, sea \"calm\"", 1, 0, 107892, 108012, 0},
    {"gulls", "", "HBR02", "two\tlines\nof notes", 1, 3, 215784, 215844, -15},
    {"amb", "waves.wav", "AMB01", "", 0, 0xF, 600, 840, 30},
};

// Tab logs have no quoting, so the tab and line feed in the second comment each become a blank,
// while quotes and commas stay as they are. The Name column carries the clip name if there is one
// and otherwise the short name, which also goes to Log#. Frame 107892 reads 01:00:00;00 here.
TEST(LogWriting, TabLogBytes) {
    const std::string path = WriteLog(EDL_FORMAT_HEADING_LOG, EDL_TC_DF, 0, kSmallList);
    EXPECT_EQ(
        ReadFile(path),
        "Heading\r\n"
        "FIELD_DELIM\tTABS\r\n"
        "VIDEO_FORMAT\tNTSC\r\n"
        "AUDIO_FORMAT\t48kHz\r\n"
        "FPS\t29.97\r\n"
        "\r\n"
        "Column\r\n"
        "Name\tTracks\tStart\tEnd\tTape\tComments\tDuration\tClip Name\tLog#\tAuxiliary TC1\r\n"
        "\r\n"
        "Data\r\n"
        "harbour_wide.mov\tV\t01:00:00;00\t01:00:04;00\tHBR01\topening wide, sea \"calm\"\t"
        "00:00:04;00\tharbour_wide.mov\tvwide\t\r\n"
        "gulls\tVA1A2\t02:00:00;00\t02:00:02;00\tHBR02\ttwo lines of notes\t00:00:02;00\t\t"
        "gulls\t-00:00:00;15\r\n"
        "waves.wav\tA1A2A3A4\t00:00:20;00\t00:00:28;00\tAMB01\t\t00:00:08;00\twaves.wav\t"
        "amb\t00:00:01;00\r\n");
}

// With no heading to hold the rate, it is repeated in an FPS column. Only fields that need it are
// quoted: quotes inside are doubled, the tab stays and the line feed is written as CR LF. The same
// frames now count at 25: 107892 is 4315 seconds and 17 frames, 01:11:55:17, and a length of 120
// frames is 00:00:04:20.
TEST(LogWriting, CommaSeparatedLogBytes) {
    const std::string path = WriteLog(EDL_FORMAT_CSV, EDL_TC_PAL, 0, kSmallList);
    EXPECT_EQ(
        ReadFile(path),
        "Name,Tracks,Source In,Source Out,Reel,Comment,FPS,Duration,Clip Name,Log#,"
        "Auxiliary TC1\r\n"
        "harbour_wide.mov,V,01:11:55:17,01:12:00:12,HBR01,\"opening wide, sea \"\"calm\"\"\","
        "25,00:00:04:20,harbour_wide.mov,vwide,\r\n"
        "gulls,VA1A2,02:23:51:09,02:23:53:19,HBR02,\"two\tlines\r\nof notes\",25,00:00:02:10,,"
        "gulls,-00:00:00:15\r\n"
        "waves.wav,A1A2A3A4,00:00:24:00,00:00:33:15,AMB01,,25,00:00:09:15,waves.wav,amb,"
        "00:00:01:05\r\n");
}

TEST(LogWriting, ColumnMaskChoosesTheFurtherColumns) {
    const std::string path =
        WriteLog(EDL_FORMAT_HEADING_LOG, EDL_TC_FILM, EDL_COL_DURATION, {kSmallList[0]});
    const std::string bytes = ReadFile(path);
    // The searched text runs on from the title row into the Data line, so a further column behind
    // Duration would break the match.
    EXPECT_NE(bytes.find("FPS\t24\r\n\r\nColumn\r\nName\tTracks\tStart\tEnd\tTape\tComments\t"
                         "Duration\r\n\r\nData\r\n"),
              std::string::npos)
        << bytes;
}

// ---- Round trips -------------------------------------------------------------------------------

// Writes the events of source (read with sourceFlags) as format with the flag and reads them
// back; both readings must give the same fields.
void ExpectRoundTrip(const std::string& source, uint32_t sourceFlags, uint32_t format) {
    SCOPED_TRACE(source + " as format " + std::to_string(format));
    auto in = OpenLog(source, EDL_TC_DF, sourceFlags);
    // An ASSERT in this helper ends only the helper; the calling test goes on with its next format
    // or file.
    ASSERT_NE(in->handle, nullptr);
    // The list as reading left it, as a converting caller takes it.
    EdlListStruct list = in->list;
    // Only the format and flags of the copy change. The timecode mode and rate that reading found
    // stay in it, so the new log states the rate of the source, and the list of the open source is
    // left alone.
    list.format = format;
    list.flags = EDL_LIST_STANDARD_CMX;
    const std::string written = NewPath(format == EDL_FORMAT_CSV ? "csv" : "ale");
    EdlHandle* out = edlOpen(written.c_str(), nullptr, 1, &list);
    ASSERT_NE(out, nullptr);
    std::vector<Fields> first;
    Record record;
    while (edlReadLine(in->handle, &record.line) == EDL_OK) {
        first.push_back(Fields::Of(record.line));
        ASSERT_EQ(edlWriteLine(out, &record.line), EDL_OK);
    }
    // The new log has to be closed before it is opened again below.
    ASSERT_EQ(edlClose(out), 0u);
    // Two empty lists would compare equal, so a source that gives no events has to fail here.
    ASSERT_FALSE(first.empty());

    // Read back with another caller mode: the log names its own rate.
    auto back = OpenLog(written, EDL_TC_FILM);
    ASSERT_NE(back->handle, nullptr);
    // Just the low byte of the mode has to survive the trip; bits above it may differ between the
    // two lists.
    EXPECT_EQ(back->list.tcMode & 0xFF, in->list.tcMode & 0xFF);
    // Fields leaves out the record times, so the trip is held to names, reel, comment, tracks and
    // source times.
    EXPECT_EQ(ReadAll(back->handle), first);
}

TEST(LogRoundTrip, CorpusTabLogs) {
    PELLAGO_NEED_CORPUS();
    // Counts the logs that were tried, so that a directory without any does not pass as a success.
    int logs = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(testing_support::CorpusDir() + "/otio-ale")) {
        if (entry.path().extension() != ".ale") continue;
        ++logs;
        for (uint32_t format : {EDL_FORMAT_HEADING_LOG, EDL_FORMAT_CSV})
            ExpectRoundTrip(entry.path().string(), EDL_LIST_STANDARD_CMX, format);
    }
    EXPECT_GT(logs, 0);
}

// Line ends and tabs inside texts included; the list read from it carries the comma-separated
// mark in its column mask.
TEST(LogRoundTrip, CommaSeparatedLogWrittenAgain) {
    // The comment of the second event has a tab and a line feed. Both survive, because the quoted
    // field is written with CR LF inside and read back with a plain line feed; a tab log would
    // have turned them into blanks.
    const std::string first = WriteLog(EDL_FORMAT_CSV, EDL_TC_DF, 0, kSmallList);
    ExpectRoundTrip(first, EDL_LIST_STANDARD_CMX, EDL_FORMAT_CSV);
}

// A tab log's comment as long as a comment holds goes through CMX 3600 whole: the clip-name
// line, which would not fit the record's comment with it, is written behind it, so that reading
// back keeps the comment, and the clip name still comes from that line. A shorter comment has
// the line in front, where editing systems write it.
TEST(LogRoundTrip, ALongCommentThroughCmx3600) {
    const std::string comment(753, 'c');
    std::string path = WriteFile(NewPath("ale"), "Heading\nFPS\t25\n\nColumn\nName\tStart\tEnd\t"
                                                 "Comments\n\nData\nshot1\t10:00:00:00\t"
                                                 "10:00:01:00\t" +
                                                     comment + "\n");
    // The first pass goes from the tab log to a CMX 3600 list, the second from that list to
    // another one. The second shows that the order of the two lines, once read back, is written
    // the same way again.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        auto in = OpenLog(path, EDL_TC_PAL);
        ASSERT_NE(in->handle, nullptr);
        EdlListStruct list = in->list;
        list.format = EDL_FORMAT_CMX3600;
        list.flags = EDL_LIST_STANDARD_CMX;
        const std::string written = NewPath("edl");
        EdlHandle* out = edlOpen(written.c_str(), nullptr, 1, &list);
        ASSERT_NE(out, nullptr);
        Record record;
        ASSERT_EQ(edlReadLine(in->handle, &record.line), EDL_OK);
        ASSERT_EQ(edlWriteLine(out, &record.line), EDL_OK);
        ASSERT_EQ(edlClose(out), 0u);
        // Comment and clip-name line are searched for as one text, so both their order and the
        // absence of anything between them are checked.
        EXPECT_NE(ReadFile(written).find("\r\n* " + comment + "\r\n* FROM CLIP NAME: shot1\r\n"),
                  std::string::npos);

        auto back = OpenLog(written, EDL_TC_PAL);
        ASSERT_NE(back->handle, nullptr);
        Record read;
        ASSERT_EQ(edlReadLine(back->handle, &read.line), EDL_OK);
        EXPECT_EQ(std::string(read.line.comment), comment);
        EXPECT_STREQ(read.line.clipName, "shot1");
        // The file stays on disk after its handle was closed, so the next pass can open it by
        // name.
        path = written; // and once more from the list itself
    }
    const std::string shorter(740, 'c');
    auto in = OpenLog(WriteFile(NewPath("ale"), "Heading\nFPS\t25\n\nColumn\nName\tStart\t"
                                                "Comments\n\nData\nshot1\t10:00:00:00\t" +
                                                    shorter + "\n"),
                      EDL_TC_PAL);
    ASSERT_NE(in->handle, nullptr);
    EdlListStruct list = in->list;
    list.format = EDL_FORMAT_CMX3600;
    list.flags = EDL_LIST_STANDARD_CMX;
    const std::string written = NewPath("edl");
    EdlHandle* out = edlOpen(written.c_str(), nullptr, 1, &list);
    ASSERT_NE(out, nullptr);
    Record record;
    ASSERT_EQ(edlReadLine(in->handle, &record.line), EDL_OK);
    ASSERT_EQ(edlWriteLine(out, &record.line), EDL_OK);
    ASSERT_EQ(edlClose(out), 0u);
    // The order is the reverse of the one in the loop above: the clip name first, then the
    // comment, again with nothing between them.
    EXPECT_NE(ReadFile(written).find("* FROM CLIP NAME: shot1\r\n* " + shorter + "\r\n"),
              std::string::npos);
}

// The source is read with no flags and the written log with EDL_LIST_STANDARD_CMX, so the fields
// compared must mean the same under both readings.
TEST(LogRoundTrip, CmxListReadInTheDefaultMode) {
    const std::string sample = std::string(PELLAGO_EXAMPLE_DIR) + "/sample.edl";
    for (uint32_t format : {EDL_FORMAT_HEADING_LOG, EDL_FORMAT_CSV})
        ExpectRoundTrip(sample, 0, format);
}

} // namespace
