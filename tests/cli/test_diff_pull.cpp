// pellago diff on versions of a cut that the generator made, pellago pull against tables worked
// out by hand, what Python's json and csv modules make of both, and the exit codes of diff and
// lint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cut_versions.h"
#include "pellago/pellago.h"
#include "support.h"
#include "tool_run.h"

using cut_versions::Change;
using cut_versions::Version;
using nlohmann::json;
using testing_support::LinesOf;
using testing_support::RunTool;
using testing_support::TempPath;
using testing_support::ToolRun;
using testing_support::WriteFile;

namespace {

// Hands back what WriteFile returns, which callers use as the path of the new list. Lists compared
// in one test get names of their own, such as the _a and _b pairs in DiffOf.
std::string ListFile(const std::string& name, const std::string& text) {
    return WriteFile(TempPath(name), text);
}

// Whether this library reads the notes of comment lines (markers, M2 speed): the tests of what
// the tool makes of them skip where it does not.
bool LibraryReadsNotes(uint32_t have) {
    // One event carries both an M2 line and a LOC line, so a single read of this list can answer
    // for the speed bit and for the marker bit.
    const std::string path = ListFile(
        "probe.edl", "TITLE: probe\nFCM: NON-DROP FRAME\n"
                     "001  AX  V  C        01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00\n"
                     "M2   AX       050.0                01:00:00:00\n"
                     "* LOC: 00:00:00:10 GREEN   PROBE\n");
    EdlListStruct list;
    // The structs are zeroed first and then passed to the library's init functions. The fields set
    // below come after the init call, so that it cannot overwrite them.
    memset(&list, 0, sizeof list);
    edlInitEdlListStruct(&list);
    list.flags = EDL_LIST_STANDARD_CMX;
    list.tcMode = EDL_TC_PAL;
    list.frameRate = 2500;
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
    if (!handle) return false;
    EdlLineStruct event;
    memset(&event, 0, sizeof event);
    edlInitEdlLineStruct(&event);
    EdlEventNotes notes;
    memset(&notes, 0, sizeof notes);
    // No init call is made for the notes here, so the size is filled in by hand after the memset.
    // It has to stand before edlGetEventNotes is called.
    notes.size = sizeof notes;
    // The order matters: edlGetEventNotes takes the handle and no event, so it is asked after the
    // line it is about has been read. If the read fails, && leaves the notes zeroed and the result
    // is false.
    const bool read =
        edlReadLine(handle, &event) == EDL_OK && edlGetEventNotes(handle, &notes) == EDL_OK;
    // Closed before the result is looked at, so the handle is released whether or not the read
    // worked. Only a failed edlOpen returns earlier, and then there is no handle to close.
    edlClose(handle);
    // All the bits asked for must be set. With a plain have & mask, one bit out of two would be
    // enough.
    return read && (notes.have & have) == have;
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in: inside a
// helper it would leave the helper and the test would run on. The argument what must be a string
// literal, since it is joined to the literals around it. The do-while makes the use a single
// statement that takes a semicolon.
#define NEED_NOTES(bits, what)                                                                     \
    do {                                                                                           \
        if (!LibraryReadsNotes(bits))                                                              \
            GTEST_SKIP() << "this library reads no " what                                          \
                            " from comment lines (edlGetEventNotes)";                              \
    } while (0)

// ---- diff on generated versions ---------------------------------------------------------------

struct Source {
    // Used in the traces and also in the names of temporary files, so it has to be fit for a file
    // name. Blanks occur in it; a slash would be taken for a folder.
    const char* label;
    std::string text;
    // The rate at which cut_versions::Parse counts the frames of the text. It must agree with rate
    // below, or the generator and the tool would work out different frame counts from the same
    // timecodes.
    unsigned fps;
    // The same rate as text, passed to the tool behind --rate.
    const char* rate;
};

// The synthetic list is there on every machine; the corpus list joins it if a corpus folder is
// given. Tests that loop over the result therefore have at least one list to work on, and need no
// skip when the corpus is absent.
std::vector<Source> Sources() {
    std::vector<Source> sources = {{"synthetic", cut_versions::SyntheticList(), 25, "25"}};
    const std::string corpus = testing_support::CorpusDir();
    if (!corpus.empty())
        sources.push_back(
            {"corpus VFX turnover",
             testing_support::ReadFile(corpus + "/tk-framework-editorial/"
                                                "090PC_091MJ_100TC_V05_TURNOVER_20150123.edl"),
             24, "24"});
    return sources;
}

// What diff --json says, each event named by its id in the generator.
std::vector<Change> DiffOf(const Version& version, const Source& source, const std::string& name) {
    // The tool names an event by its line in the file, the generator by an id. Write fills these
    // maps from id to line, one for each version, and idOf goes back from line to id.
    std::map<int, uint64_t> linesA, linesB;
    const std::string a = ListFile(name + "_a.edl", cut_versions::Write(version.A(), &linesA));
    const std::string b = ListFile(name + "_b.edl", cut_versions::Write(version.B(), &linesB));
    const ToolRun run = RunTool({"diff", a, b, "--json", "--rate", source.rate});
    EXPECT_EQ(run.err, "");
    // Both codes are good answers at this point, since 1 means that changes were found. Whether
    // the code fits the list is checked below, once the changes are counted.
    EXPECT_TRUE(run.code == 0 || run.code == 1) << run.code;
    // Gives -1 for a side that is null, as A is for an added event and B for a removed one. A line
    // where the generator wrote no event fails the test and gives -2, which keeps it apart from an
    // absent side.
    const auto idOf = [](const std::map<int, uint64_t>& lines, const json& event) {
        if (event.is_null()) return -1;
        for (const auto& [id, line] : lines)
            if (line == event["line"].get<uint64_t>()) return id;
        ADD_FAILURE() << "no event at line " << event["line"];
        return -2;
    };
    std::vector<Change> changes;
    // The parsed value is itself the range, so it lives until the loop ends. A loop over a part of
    // it, such as json::parse(text)["events"], would hold a reference into a temporary that is
    // gone before C++23. Output that is not JSON throws, which gtest reports as a failure.
    for (const json& entry : json::parse(run.out)) {
        Change& change = changes.emplace_back();
        change.change = entry["change"];
        // Kinds of change that count no frames carry null in the JSON; the number in Change holds
        // 0 for them. That the tool writes null there is checked by the Python test further down.
        change.frames = entry["frames"].is_null() ? 0 : entry["frames"].get<int64_t>();
        change.fields = entry["fields"].get<std::vector<std::string>>();
        change.a = idOf(linesA, entry["a"]);
        change.b = idOf(linesB, entry["b"]);
    }
    // The exit code and the list have to tell the same story: 0 with an empty list, 1 with one
    // change or more.
    EXPECT_EQ(run.code, changes.empty() ? 0 : 1);
    // Sorting takes the tool's output order out of the comparison, so Version::Changes() must come
    // in this same order to match. The order the tool prints in has a test of its own,
    // TextLinesInRecordOrder.
    std::sort(changes.begin(), changes.end());
    return changes;
}

// Makes one text of the changes, a line for each, so that a failed EXPECT_EQ shows a difference
// line by line and not two dumps of structs.
std::string Listed(const std::vector<Change>& changes) {
    std::string text;
    for (const Change& change : changes) text += cut_versions::ToString(change) + "\n";
    return text;
}

// The first dissolve of B behind index from.
size_t Dissolve(const Version& version, size_t from) {
    // The search runs over B, the edited side. When several edits are put on one version, the
    // index therefore counts the events as the earlier edits left them.
    for (size_t i = from; i < version.B().events.size(); ++i)
        if (version.B().events[i].edit[0] == 'D') return i;
    return version.PlainCut(from); // none: a cut becomes one
}

// An edit is a function on a Version, so the same table serves the test that applies one edit to a
// fresh version and the test that piles them all on one.
struct Edit {
    const char* label;
    std::function<void(Version&)> apply;
};

const std::vector<Edit>& Edits() {
    // The start indices lie at least four apart (4, 8, 12 and on to 40) to give each edit a shot
    // of its own when all are applied to one version. A new entry needs a start that keeps clear
    // of the others; SpeedChange uses 44, on a version of its own.
    static const std::vector<Edit> edits = {
        {"ripple trim of a tail", [](Version& v) { v.RippleTrimTail(v.PlainCut(4), -10); }},
        {"ripple extension of a tail", [](Version& v) { v.RippleTrimTail(v.PlainCut(8), 12); }},
        {"ripple trim of a head", [](Version& v) { v.RippleTrimHead(v.PlainCut(12), 7); }},
        {"slip", [](Version& v) { v.Slip(v.PlainCut(16), 5); }},
        {"reel swap", [](Version& v) { v.SwapReel(v.PlainCut(20), "SWAPPED7"); }},
        {"removal", [](Version& v) { v.RippleRemove(v.PlainCut(24)); }},
        {"insertion",
         [](Version& v) { v.RippleInsert(v.PlainCut(28), "NEWREEL", "inserted.mov", 90000, 40); }},
        {"dissolve of a new length", [](Version& v) { v.SetDissolve(Dissolve(v, 32), 12); }},
        {"cut made a dissolve", [](Version& v) { v.SetDissolve(v.PlainCut(40), 16); }},
    };
    return edits;
}

TEST(DiffOfVersions, EachEditGivesExactlyItsChanges) {
    // Runs on across sources and edits, so that no two rounds of the loops share file names:
    // edit1, edit2 and so on.
    int counter = 0;
    for (const Source& source : Sources()) {
        for (const Edit& edit : Edits()) {
            SCOPED_TRACE(std::string(source.label) + ": " + edit.label);
            // Parsed anew in each round, so the changes expected are those of this one edit and
            // nothing is left over from the edit before.
            Version version(cut_versions::Parse(source.text, source.fps));
            edit.apply(version);
            const std::vector<Change> expected = version.Changes();
            // Without this an edit that did nothing would pass, as an empty list equals an empty
            // list.
            ASSERT_FALSE(expected.empty());
            EXPECT_EQ(Listed(DiffOf(version, source, "edit" + std::to_string(++counter))),
                      Listed(expected));
        }
    }
}

// Every edit in one version, each on a shot of its own: the ripples add up on the shots behind
// them, edited or not.
TEST(DiffOfVersions, AllEditsInOneVersion) {
    for (const Source& source : Sources()) {
        SCOPED_TRACE(source.label);
        Version version(cut_versions::Parse(source.text, source.fps));
        // Applied in table order to the same version. Each edit looks up its shot in what the ones
        // before it have left, so the order of the table is part of what is tested.
        for (const Edit& edit : Edits()) edit.apply(version);
        const std::vector<Change> expected = version.Changes();
        EXPECT_EQ(Listed(DiffOf(version, source, std::string("all_") + source.label)),
                  Listed(expected));
    }
}

TEST(DiffOfVersions, SpeedChange) {
    NEED_NOTES(EDL_NOTES_SPEED, "M2 speed");
    for (const Source& source : Sources()) {
        SCOPED_TRACE(source.label);
        Version version(cut_versions::Parse(source.text, source.fps));
        // The speed is given in frames a second, as on an M2 line, so twice the source's rate is
        // double speed: 50 for the list at 25, 48 for the one at 24.
        version.SetSpeed(version.PlainCut(44), 2.0 * source.fps);
        EXPECT_EQ(Listed(DiffOf(version, source, std::string("speed_") + source.label)),
                  Listed(version.Changes()));
    }
}

// A version with no edit: no change, exit code 0. The corpus list and the generator's copy of
// it, written another way, hold the same cut.
TEST(DiffOfVersions, NoEditNoChange) {
    for (const Source& source : Sources()) {
        SCOPED_TRACE(source.label);
        // The text goes to the file as it is, without a pass through the generator. The comparison
        // with the copy thus also shows that Parse and Write keep what diff looks at; if they lost
        // some of it, the tests on edited versions would be built on a different cut.
        const std::string original =
            ListFile(std::string("original_") + source.label + ".edl", source.text);
        const std::string copy =
            ListFile(std::string("copy_") + source.label + ".edl",
                     cut_versions::Write(cut_versions::Parse(source.text, source.fps)));
        const ToolRun run = RunTool({"diff", original, copy, "--rate", source.rate});
        EXPECT_EQ(run.code, 0) << run.out << run.err;
        // The text form prints nothing at all when there is no change.
        EXPECT_EQ(run.out, "");
    }
}

// A ripple through a long list: one trim, every later shot moved, nothing removed or added.
TEST(DiffOfVersions, RippleThroughFiveHundredShots) {
    std::string text = "TITLE: Long cut\nFCM: NON-DROP FRAME\n";
    for (int i = 0; i < 500; ++i) {
        // At 25 frames a second 90000 frames are one hour. Shots are 100 frames long and follow
        // each other on the record without a gap, while their sources start 200 frames further on
        // each time, plus an hour for each step of the reel. Shot 8 is reel R1 with source 2 *
        // 90000 + 1600 = 181600, or 02:01:04:00, and record 90800, or 01:00:32:00. Shots of one
        // reel lie seven apart in the list, so their sources do not touch.
        const int64_t src = 90000 * (1 + i % 7) + 200 * i, rec = 90000 + 100 * i;
        text += std::to_string(1000 + i) + "  R" + std::to_string(i % 7) + "  V  C  " +
                cut_versions::Timecode(src, 25) + " " + cut_versions::Timecode(src + 100, 25) +
                " " + cut_versions::Timecode(rec, 25) + " " +
                cut_versions::Timecode(rec + 100, 25) + "\n";
    }
    const Source source{"long", text, 25, "25"};
    Version version(cut_versions::Parse(text, 25));
    // Shot 200 keeps its record in and loses 10 frames at its end. Behind it stand shots 201 to
    // 499, which makes the 299 moved ones in the summary below.
    version.RippleTrimTail(200, -10);
    // A lambda called on the spot keeps the two paths local and lets the result be const.
    const ToolRun summary = [&] {
        const std::string a = ListFile("long_a.edl", cut_versions::Write(version.A()));
        const std::string b = ListFile("long_b.edl", cut_versions::Write(version.B()));
        return RunTool({"diff", a, b, "--summary", "--rate", "25"});
    }();
    EXPECT_EQ(summary.code, 1);
    EXPECT_EQ(summary.out, "moved: 299\ntrimmed head: 0\ntrimmed tail: 1\nslipped: 0\n"
                           "changed: 0\nadded: 0\nremoved: 0\n");
    // Writes long_a.edl and long_b.edl again under the same names, with the same contents. The
    // summary run is over by then.
    EXPECT_EQ(Listed(DiffOf(version, source, "long")), Listed(version.Changes()));
}

// The text form: one line a change in B's record order, event numbers and lines of both.
TEST(DiffOfVersions, TextLinesInRecordOrder) {
    const std::string a =
        ListFile("order_a.edl", "TITLE: Order\nFCM: NON-DROP FRAME\n"
                                "001  R1  V  C  01:00:00:00 01:00:02:00 00:00:00:00 00:00:02:00\n"
                                "002  R2  V  C  02:00:00:00 02:00:02:00 00:00:02:00 00:00:04:00\n"
                                "003  R3  V  C  03:00:00:00 03:00:02:00 00:00:04:00 00:00:06:00\n"
                                "004  R4  V  C  04:00:00:00 04:00:02:00 00:00:06:00 00:00:08:00\n");
    // Against A, the head of R1 loses 10 frames and R2 with its 50 is gone, so R3 moves by -60;
    // its source also slips by 5. R9 brings in 25 frames, so R4 moves by -60 + 25 = -35. R4 also
    // gains two sound tracks.
    const std::string b = ListFile(
        "order_b.edl", "TITLE: Order\nFCM: NON-DROP FRAME\n"
                       "001  R1  V  C  01:00:00:10 01:00:02:00 00:00:00:00 00:00:01:15\n"
                       "002  R3  V  C  03:00:00:05 03:00:02:05 00:00:01:15 00:00:03:15\n"
                       "003  R9  V  C  09:00:00:00 09:00:01:00 00:00:03:15 00:00:04:15\n"
                       "004  R4  AA/V  C  04:00:00:00 04:00:02:00 00:00:04:15 00:00:06:15\n");
    const ToolRun run = RunTool({"diff", a, b, "--rate", "25"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "");
    // What was removed stands where the trim of the shot before it put it, in front of what
    // took its place.
    EXPECT_EQ(LinesOf(run.out),
              (std::vector<std::string>{
                  "trimmed head +10 00:00:00:00 V1: event 1 (line 3 of A, 3 of B): source in "
                  "01:00:00:00 -> 01:00:00:10",
                  "removed 00:00:02:00 V1: event 2 (line 4 of A): R2 C 02:00:00:00 02:00:02:00 "
                  "00:00:04:00",
                  "moved -60 00:00:01:15 V1: event 3 -> 2 (line 5 of A, 4 of B): record in "
                  "00:00:04:00 -> 00:00:01:15",
                  "slipped +5 00:00:01:15 V1: event 3 -> 2 (line 5 of A, 4 of B): source in "
                  "03:00:00:00 -> 03:00:00:05, source out 03:00:02:00 -> 03:00:02:05",
                  "added 00:00:03:15 V1: event 3 (line 5 of B): R9 C 09:00:00:00 09:00:01:00 "
                  "00:00:04:15",
                  "moved -35 00:00:04:15 V1 A1 A2: event 4 (line 6 of A, 6 of B): record in "
                  "00:00:06:00 -> 00:00:04:15",
                  "changed 00:00:04:15 V1 A1 A2: event 4 (line 6 of A, 6 of B): tracks V1 -> "
                  "\"V1 A1 A2\"",
              }));
}

// Reels longer than the record holds, told apart by their last letters.
TEST(DiffOfVersions, WholeReelsAreCompared) {
    const std::string reel(80, 'R');
    // Gives lists that are equal but for the last letter of an 81-letter reel. If the reel were
    // cut short before the comparison, the two would look the same and diff would exit with 0.
    const auto list = [&](const std::string& last) {
        return "TITLE: Long reels\nFCM: NON-DROP FRAME\n001  " + reel + last +
               "  V  C  01:00:00:00 01:00:02:00 00:00:00:00 00:00:02:00\n"
               "* FROM CLIP NAME: long.mov\n";
    };
    const ToolRun run = RunTool({"diff", ListFile("long_reel_a.edl", list("A")),
                                 ListFile("long_reel_b.edl", list("B")), "--json"});
    EXPECT_EQ(run.code, 1) << run.err;
    const json changes = json::parse(run.out);
    // Must stop the test on failure: indexing a const json array out of its range, as the next
    // lines would on an empty one, is undefined.
    ASSERT_EQ(changes.size(), 1u) << run.out;
    // One change with the single field reel: the shot is still matched as the same shot, and not
    // reported as one removed and one added.
    EXPECT_EQ(changes[0]["fields"], json::array({"reel"}));
    EXPECT_EQ(changes[0]["b"]["reel"], reel + "B");
    // pull has to give the whole reel too, not just diff.
    const ToolRun pull = RunTool({"pull", ListFile("long_reel.edl", list("A")), "--json"});
    EXPECT_EQ(json::parse(pull.out)[0]["reel"], reel + "A") << pull.out;
}

// ---- what Python makes of the outputs ---------------------------------------------------------

// Runs a Python script over files; its standard output, or the reason it failed.
std::string Python(const std::string& script, const std::vector<std::string>& files) {
    // The script and its output have fixed names and are written anew on each call, so the output
    // is read back before this returns.
    const std::string path = WriteFile(TempPath("check.py"), script);
    const std::string out = TempPath("python.out");
    std::string command = "/usr/bin/python3 " + testing_support::ShellQuoted(path);
    for (const std::string& file : files) command += " " + testing_support::ShellQuoted(file);
    // The order of the two redirections matters: standard error follows standard output into the
    // file only because it comes second. A traceback from a failed assert is then part of the
    // text.
    command += " >" + testing_support::ShellQuoted(out) + " 2>&1";
    const int status = std::system(command.c_str());
    const std::string text = testing_support::ReadFile(out);
    // The prefix keeps a failed script from matching an expected output, and the traceback behind
    // it shows up in the test's message.
    return status == 0 ? text : "python failed: " + text;
}

#ifdef _WIN32
#define NEED_PYTHON() GTEST_SKIP() << "the checks run /usr/bin/python3 through a POSIX shell"
#else
// Looks for the same fixed path that Python() runs, so that a machine without it skips the test
// and does not fail it. A macro for the same reason as NEED_NOTES.
#define NEED_PYTHON()                                                                              \
    do {                                                                                           \
        if (!std::filesystem::exists("/usr/bin/python3"))                                          \
            GTEST_SKIP() << "no /usr/bin/python3 to read the outputs with";                        \
    } while (0)
#endif

// Takes the JSON file and then the CSV file of one diff and walks them side by side. What is null
// in JSON is an empty cell in CSV, and lists such as fields and tracks are joined by blanks. There
// must be one CRLF for each row and one for the header, which holds as long as no cell contains a
// CRLF. A failed assert ends the script with an error; otherwise it prints a line for each change,
// which the test compares.
const char* const DIFF_CHECK = R"py(import csv, json, sys
changes = json.load(open(sys.argv[1], encoding="utf-8"))
rows = list(csv.DictReader(open(sys.argv[2], encoding="utf-8", newline="")))
assert open(sys.argv[2], "rb").read().count(b"\r\n") == len(rows) + 1
assert len(rows) == len(changes), (len(rows), len(changes))
for entry, row in zip(changes, rows):
    assert set(entry) == {"change", "fields", "frames", "a", "b"}, entry
    assert row["change"] == entry["change"]
    assert row["frames"] == ("" if entry["frames"] is None else str(entry["frames"]))
    assert row["fields"].split() == entry["fields"]
    for side in "ab":
        event = entry[side]
        if event is None:
            assert row[side + "Event"] == "" and row[side + "Reel"] == ""
            continue
        assert row[side + "Event"] == str(event["number"])
        assert row[side + "Line"] == str(event["line"])
        assert row[side + "Reel"] == event["reel"]
        assert row[side + "ClipName"] == event["clipName"]
        assert row[side + "Tracks"].split() == event["tracks"]
        assert row[side + "SourceOut"] == event["sourceOut"]
        assert float(row[side + "Speed"]) == event["speed"]
    a = entry["a"]["number"] if entry["a"] else "-"
    b = entry["b"]["number"] if entry["b"] else "-"
    print(entry["change"], entry["frames"], " ".join(entry["fields"]), a, b)
)py";

TEST(DiffOutputs, PythonReadsTheJsonAndTheCsvAsTheSameChanges) {
    NEED_PYTHON();
    // The clip names hold a letter outside ASCII, a comma and double quotes, so the CSV needs
    // quoting and the JSON needs escapes. In the literal the comma also ends the escape \xa9; a
    // hex digit straight behind it would be read as part of the number.
    const std::string a =
        ListFile("py_a.edl", "TITLE: Python\nFCM: NON-DROP FRAME\n"
                             "001  R1  V  C  01:00:00:00 01:00:02:00 00:00:00:00 00:00:02:00\n"
                             "* FROM CLIP NAME: caf\xc3\xa9, \"wide\".mov\n"
                             "002  R2  V  C  02:00:00:00 02:00:02:00 00:00:02:00 00:00:04:00\n"
                             "003  R3  A  C  03:00:00:00 03:00:02:00 00:00:04:00 00:00:06:00\n");
    // Event 1 ends 5 frames earlier, 50 down to 45, and has another clip name; event 2 moves up by
    // those 5 frames; event 3, the only sound event, is gone.
    const std::string b =
        ListFile("py_b.edl", "TITLE: Python\nFCM: NON-DROP FRAME\n"
                             "001  R1  V  C  01:00:00:00 01:00:01:20 00:00:00:00 00:00:01:20\n"
                             "* FROM CLIP NAME: caf\xc3\xa9, \"close\".mov\n"
                             "002  R2  V  C  02:00:00:00 02:00:02:00 00:00:01:20 00:00:03:20\n");
    const ToolRun asJson = RunTool({"diff", a, b, "--json", "--rate", "25"});
    const ToolRun asCsv = RunTool({"diff", a, b, "--csv", "--rate", "25"});
    EXPECT_EQ(asJson.code, 1);
    EXPECT_EQ(asCsv.code, 1);
    const std::string jsonFile = WriteFile(TempPath("diff.json"), asJson.out);
    const std::string csvFile = WriteFile(TempPath("diff.csv"), asCsv.out);
    // The two blanks in a row come from an empty list of fields between two printed values, and
    // None is a null number of frames.
    EXPECT_EQ(Python(DIFF_CHECK, {jsonFile, csvFile}), "trimmed tail -5  1 1\n"
                                                       "changed None clipName 1 1\n"
                                                       "moved -5  2 2\n"
                                                       "removed None  3 -\n");
}

// ---- pull ----------------------------------------------------------------------------------

// At 25 frames a second: a shot with a dissolve out of it through an empty half (with the sound
// under the shot between the two in the list), the shot it dissolves to, black (not pulled), two
// shots of one reel and shot name, and a source near frame 0.
const char* const PULL_FIXTURE =
    "TITLE: Pull fixture\n"
    "FCM: NON-DROP FRAME\n"
    "001  A001     V     C        01:00:00:00 01:00:02:00 00:00:00:00 00:00:02:00\n"
    "* FROM CLIP NAME: SH010_plate.mov\n"
    "002  S01      AA    C        05:00:00:00 05:00:02:00 00:00:00:00 00:00:02:00\n"
    "003  A001     V     C        01:00:02:00 01:00:02:00 00:00:02:00 00:00:02:00\n"
    "003  B001     V     D    010 02:00:00:00 02:00:03:00 00:00:02:00 00:00:05:00\n"
    "* FROM CLIP NAME: SH010_plate.mov\n"
    "* TO CLIP NAME: SH020_plate.mov\n"
    "004  BL       V     C        00:00:00:00 00:00:01:00 00:00:05:00 00:00:06:00\n"
    "005  C001     V     C        03:00:10:00 03:00:12:00 00:00:06:00 00:00:08:00\n"
    "* FROM CLIP NAME: SH030_a.mov\n"
    "006  C001     V     C        03:00:20:00 03:00:21:00 00:00:08:00 00:00:09:00\n"
    "* FROM CLIP NAME: SH030_b.mov\n"
    "007  Z001     V     C        00:00:00:03 00:00:01:00 00:00:09:00 00:00:09:22\n"
    "* FROM CLIP NAME: SH040.mov\n";

// The column names in their order, expected as the first line of CSV output. PULL_CHECK holds the
// same names as a list, so a change to the columns has to be made in both.
const char* const PULL_HEADER =
    "shot,reel,clipName,sourceIn,sourceOut,first,last,length,recordIn,recordOut,speed,handles,"
    "events";

// Checks that every line ends in CRLF and takes the CR off, so that the tables below can be
// written without it. EXPECT is used because the ASSERT macros work only in functions that return
// void; the test on the line after it is therefore needed, as the loop goes on after a failure.
std::vector<std::string> CsvLines(const std::string& text) {
    std::vector<std::string> lines = LinesOf(text);
    for (std::string& line : lines) {
        EXPECT_TRUE(!line.empty() && line.back() == '\r') << line;
        if (!line.empty() && line.back() == '\r') line.pop_back();
    }
    return lines;
}

TEST(Pull, RowsAgainstHandWorkedTables) {
    const std::string path = ListFile("pull.edl", PULL_FIXTURE);
    // The lengths can be worked out from the fixture. Event 1 has 50 frames, runs 10 more through
    // the dissolve and gets 8 on either side: 76, so frames 1001 to 1076. Z001 starts at source
    // frame 3, so its front handle stops at frame 0: 3 + 22 + 8 = 33. The handles column still
    // shows the 8 asked for. Events 2 (sound) and 4 (black) have no row.
    const struct {
        const char* label;
        std::vector<std::string> options;
        // The expected lines without the header. A joined shot spans from its first source in to
        // its last source out, with the unused part between them: SH030 runs from 03:00:10:00 to
        // 03:00:21:00, 11 seconds or 275 frames, although its two events use only 75. It takes its
        // clip name from the first of them.
        std::vector<std::string> rows;
    } cases[] = {
        // Handles of 8; shot 1 runs on through the dissolve for its 10 frames; shot 6 has 3
        // frames in front of it.
        {"an event a pull",
         {},
         {"1,A001,SH010_plate.mov,00:59:59:17,01:00:02:18,1001,1076,76,00:00:00:00,00:00:02:00,1,"
          "8,1 3",
          "3,B001,SH020_plate.mov,01:59:59:17,02:00:03:08,1001,1091,91,00:00:02:00,00:00:05:00,1,"
          "8,3",
          "5,C001,SH030_a.mov,03:00:09:17,03:00:12:08,1001,1066,66,00:00:06:00,00:00:08:00,1,8,5",
          "6,C001,SH030_b.mov,03:00:19:17,03:00:21:08,1001,1041,41,00:00:08:00,00:00:09:00,1,8,6",
          "7,Z001,SH040.mov,00:00:00:00,00:00:01:08,1001,1033,33,00:00:09:00,00:00:09:22,1,8,7"}},
        // Shots named by a pattern over the clip name; 5 and 6 are one shot of one reel.
        {"shots joined by name, no handles, head-in 1",
         {"--shot-from", "(SH[0-9]+)", "--handles", "0", "--head-in", "1"},
         {"SH010,A001,SH010_plate.mov,01:00:00:00,01:00:02:10,1,60,60,00:00:00:00,00:00:02:00,1,0,"
          "1 3",
          "SH020,B001,SH020_plate.mov,02:00:00:00,02:00:03:00,1,75,75,00:00:02:00,00:00:05:00,1,0,"
          "3",
          "SH030,C001,SH030_a.mov,03:00:10:00,03:00:21:00,1,275,275,00:00:06:00,00:00:09:00,1,0,5 "
          "6",
          "SH040,Z001,SH040.mov,00:00:00:03,00:00:01:00,1,22,22,00:00:09:00,00:00:09:22,1,0,7"}},
        {"clip names, handles of 12",
         {"--shot-from", "clip", "--handles", "12"},
         {"SH010_plate.mov,A001,SH010_plate.mov,00:59:59:13,01:00:02:22,1001,1084,84,00:00:00:00,"
          "00:00:02:00,1,12,1 3",
          "SH020_plate.mov,B001,SH020_plate.mov,01:59:59:13,02:00:03:12,1001,1099,99,00:00:02:00,"
          "00:00:05:00,1,12,3",
          "SH030_a.mov,C001,SH030_a.mov,03:00:09:13,03:00:12:12,1001,1074,74,00:00:06:00,"
          "00:00:08:00,1,12,5",
          "SH030_b.mov,C001,SH030_b.mov,03:00:19:13,03:00:21:12,1001,1049,49,00:00:08:00,"
          "00:00:09:00,1,12,6",
          "SH040.mov,Z001,SH040.mov,00:00:00:00,00:00:01:12,1001,1037,37,00:00:09:00,00:00:09:22,"
          "1,12,7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> args = {"pull", path, "--rate", "25"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.code, 0) << run.err;
        // Sound and black are left out without a message, unlike the events that lack a locator
        // name in ShotNamesFromLocators.
        EXPECT_EQ(run.err, "");
        std::vector<std::string> expected = {PULL_HEADER};
        expected.insert(expected.end(), c.rows.begin(), c.rows.end());
        EXPECT_EQ(CsvLines(run.out), expected);
    }
}

// M2 lines at 25 frames a second, each event written with its record length as its source, as
// some editing systems write them.
const char* const SPEED_FIXTURE =
    "TITLE: Speeds\n"
    "FCM: NON-DROP FRAME\n"
    "001  M001     V     C        01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00\n"
    "M2   M001       050.0                01:00:00:00\n"
    "002  M002     V     C        02:00:10:00 02:00:11:00 00:00:01:00 00:00:02:00\n"
    "M2   M002       -025.0               02:00:10:00\n"
    "003  M003     V     C        03:00:00:00 03:00:00:01 00:00:02:00 00:00:04:00\n"
    "M2   M003       000.0                03:00:00:00\n"
    "004  M004     V     C        04:00:00:00 04:00:01:00 00:00:04:00 00:00:05:00\n"
    "M2   M004       037.5                04:00:00:00\n";

TEST(Pull, SpeedsForwardBackwardAndFrozen) {
    NEED_NOTES(EDL_NOTES_SPEED, "M2 speed");
    const ToolRun run = RunTool({"pull", ListFile("speeds.edl", SPEED_FIXTURE), "--rate", "25"});
    EXPECT_EQ(run.code, 0) << run.err;
    // Without handles a length is the record frames less one, times the speed without its sign,
    // plus one. For M001 that is 24 * 2 + 1 = 49, and 65 with 8 on either side. The source out is
    // the frame after the last one used. The clip name is empty because the fixture has no clip
    // name comments.
    EXPECT_EQ(CsvLines(run.out),
              (std::vector<std::string>{
                  PULL_HEADER,
                  // 25 record frames at twice the speed run through source frames 0 to 48.
                  "1,M001,,00:59:59:17,01:00:02:07,1001,1065,65,00:00:00:00,00:00:01:00,2,8,1",
                  // Backwards from the source in: 24 frames before it and itself.
                  "2,M002,,02:00:08:18,02:00:10:09,1001,1041,41,00:00:01:00,00:00:02:00,-1,8,2",
                  // A freeze holds one frame.
                  "3,M003,,02:59:59:17,03:00:00:09,1001,1017,17,00:00:02:00,00:00:04:00,0,8,3",
                  // 1.5: 24 * 1.5 = 36 frames after the source in.
                  "4,M004,,03:59:59:17,04:00:01:20,1001,1053,53,00:00:04:00,00:00:05:00,1.5,8,4",
              }));
}

// Locator names: the first word of the first marker with text; an event without one is not
// pulled, and one name on two reels makes a pull of each.
TEST(Pull, ShotNamesFromLocators) {
    NEED_NOTES(EDL_NOTES_MARKERS, "markers");
    // The first and third events carry the same name on different reels, and the second has no
    // marker. The word behind the marker's time is its colour and does not count as the name.
    const std::string path =
        ListFile("locators.edl",
                 "TITLE: Locators\nFCM: NON-DROP FRAME\n"
                 "001  L001     V     C        01:00:00:00 01:00:02:00 00:00:00:00 00:00:02:00\n"
                 "* LOC: 00:00:01:00 GREEN   VFX_010 fix the sky\n"
                 "002  L002     V     C        02:00:00:00 02:00:02:00 00:00:02:00 00:00:04:00\n"
                 "003  L003     V     C        03:00:00:00 03:00:01:00 00:00:04:00 00:00:05:00\n"
                 "* LOC: 00:00:04:10 GREEN   VFX_010 the same sky\n");
    const ToolRun run = RunTool({"pull", path, "--rate", "25", "--shot-from", "locator"});
    EXPECT_EQ(run.code, 0) << run.err;
    // The skipped event is told on standard error and the exit code stays 0, so the CSV on
    // standard output can still be piped on.
    EXPECT_EQ(run.err, "pellago: " + path +
                           ": 1 event without a shot name from --shot-from locator, not pulled\n");
    // The two VFX_010 rows stay apart because the reel is part of what joins events; compare SH030
    // above, where both the name and the reel agree.
    EXPECT_EQ(
        CsvLines(run.out),
        (std::vector<std::string>{
            PULL_HEADER,
            "VFX_010,L001,,00:59:59:17,01:00:02:08,1001,1066,66,00:00:00:00,00:00:02:00,1,8,1",
            "VFX_010,L003,,02:59:59:17,03:00:01:08,1001,1041,41,00:00:04:00,00:00:05:00,1,8,3",
        }));
}

// Compares the JSON and the CSV of one pull cell by cell. The order of the keys is checked as
// well, which Python can do because its dicts keep the order of the document; nlohmann's json type
// sorts them by name. Taking type(...) is int, and not equality, rules out a number written as
// 1001.0.
const char* const PULL_CHECK = R"py(import csv, json, sys
pulls = json.load(open(sys.argv[1], encoding="utf-8"))
rows = list(csv.DictReader(open(sys.argv[2], encoding="utf-8", newline="")))
assert len(rows) == len(pulls)
keys = ["shot", "reel", "clipName", "sourceIn", "sourceOut", "first", "last", "length",
        "recordIn", "recordOut", "speed", "handles", "events"]
for pull, row in zip(pulls, rows):
    assert list(pull) == keys, list(pull)
    assert list(row) == keys, list(row)
    for key in ["first", "last", "length", "handles"]:
        assert type(pull[key]) is int and row[key] == str(pull[key]), key
    assert pull["last"] - pull["first"] + 1 == pull["length"]
    assert row["events"].split() == [str(e) for e in pull["events"]]
    for key in ["shot", "reel", "clipName", "sourceIn", "sourceOut", "recordIn", "recordOut"]:
        assert row[key] == pull[key], key
    print(pull["shot"], pull["first"], pull["last"], pull["events"])
)py";

TEST(Pull, PythonReadsTheJsonAndTheCsvAsTheSamePulls) {
    NEED_PYTHON();
    const std::string path = ListFile("pull_py.edl", PULL_FIXTURE);
    const std::vector<std::string> options = {"--rate", "25", "--shot-from", "(SH[0-9]+)"};
    // The local named json hides the nlohmann type until the end of this test, so the type cannot
    // be used by its short name in here.
    std::vector<std::string> json = {"pull", path, "--json"}, csv = {"pull", path, "--csv"};
    json.insert(json.end(), options.begin(), options.end());
    csv.insert(csv.end(), options.begin(), options.end());
    const ToolRun asJson = RunTool(json), asCsv = RunTool(csv);
    EXPECT_EQ(asJson.code, 0) << asJson.err;
    EXPECT_EQ(asCsv.code, 0) << asCsv.err;
    // The handles are the default 8 here, so SH030 has its 275 frames plus 16, which makes 291 and
    // a last frame of 1291.
    EXPECT_EQ(Python(PULL_CHECK, {WriteFile(TempPath("pull.json"), asJson.out),
                                  WriteFile(TempPath("pull.csv"), asCsv.out)}),
              "SH010 1001 1076 [1, 3]\nSH020 1001 1091 [3]\nSH030 1001 1291 [5, 6]\n"
              "SH040 1001 1033 [7]\n");
}

// --to writes each pull as an event of its widened source, end to end on the record from one
// hour; the list reads back with those times.
TEST(Pull, AsACmxListForTheLab) {
    const std::string path = ListFile("pull_list.edl", PULL_FIXTURE);
    const std::string out = TempPath("pulls.edl");
    const ToolRun run = RunTool({"pull", path, "--rate", "25", "--shot-from", "(SH[0-9]+)",
                                 "--handles", "4", "--to", "cmx3600", out});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "4 pulls written to " + out + " (format 7, CMX 3600)\n");
    const std::string list = testing_support::ReadFile(out);
    const std::vector<std::string> lines = LinesOf(list);
    // With handles of 4 the lengths are 68, 83, 283 and 29 frames, and each record in is the
    // record out before it. For the second event 00:00:02:18 plus 83 frames, or 3 seconds and 8,
    // gives 00:00:06:01 behind the hour. Z001 again has just 3 frames in front of it: 3 + 22 + 4 =
    // 29.
    const std::vector<std::string> events = {
        "001  A001     V     C        00:59:59:21 01:00:02:14 01:00:00:00 01:00:02:18",
        "002  B001     V     C        01:59:59:21 02:00:03:04 01:00:02:18 01:00:06:01",
        "003  C001     V     C        03:00:09:21 03:00:21:04 01:00:06:01 01:00:17:09",
        "004  Z001     V     C        00:00:00:00 00:00:01:04 01:00:17:09 01:00:18:13",
    };
    // Searched for in the whole text, so the comment lines between the events are free to change,
    // while the columns and blanks of an event line must match exactly.
    for (const std::string& event : events)
        EXPECT_NE(list.find(event), std::string::npos) << event << "\n" << list;
    // The event line has no column for the shot name, so it travels in a comment line.
    EXPECT_NE(list.find("* SHOT: SH030"), std::string::npos) << list;
    // And it is a list: read back, the events are these.
    const ToolRun back = RunTool({"events", out, "--json", "--rate", "25"});
    EXPECT_EQ(back.code, 0) << back.err;
    // The events are copied out of the parsed value, which is gone at the end of this statement; a
    // reference here would dangle.
    const json read = json::parse(back.out)["events"];
    ASSERT_EQ(read.size(), 4u);
    // Index 2 is the pull joined from two events. Its clip name, checked below, is that of the
    // first one.
    EXPECT_EQ(read[2]["sourceIn"], "03:00:09:21");
    EXPECT_EQ(read[2]["recordOut"], "01:00:17:09");
    EXPECT_EQ(read[2]["clipName"], "SH030_a.mov");
}

// The examples of the README and of the help, as they print.
TEST(Readme, DiffAndPullExamples) {
    // PELLAGO_EXAMPLE_DIR has to be a string literal, since it is joined to the file name at
    // compile time. No --rate is given here: the expected text counts one second as 30 frames.
    const ToolRun diff = RunTool(
        {"diff", PELLAGO_EXAMPLE_DIR "/standard.edl", PELLAGO_EXAMPLE_DIR "/standard_v2.edl"});
    EXPECT_EQ(diff.code, 1) << diff.err;
    EXPECT_EQ(
        diff.out,
        "trimmed tail -30 00:00:00:00 V1: event 1 (line 4 of A, 4 of B): source out 01:00:14:00 "
        "-> 01:00:13:00\n"
        "moved -30 00:00:03:00 V1 A1 A2 A3 A4: event 2 (line 8 of A, 8 of B): record in "
        "00:00:04:00 -> 00:00:03:00\n"
        "moved -30 00:00:05:00 V1: event 3 (line 14 of A, 14 of B): record in 00:00:06:00 -> "
        "00:00:05:00\n"
        "changed 00:00:05:00 V1: event 3 (line 14 of A, 14 of B): transition \"D 030\" -> "
        "\"D 015\"\n"
        "moved -30 00:00:08:00 V1 A1: event 4 (line 18 of A, 18 of B): record in 00:00:09:00 -> "
        "00:00:08:00\n"
        "changed 00:00:08:00 V1 A1: event 4 (line 18 of A, 18 of B): reel HBR04 -> HBR07\n"
        "moved -30 00:00:11:00 no tracks: event 5 (line 20 of A, 20 of B): record in 00:00:12:00 "
        "-> 00:00:11:00\n"
        "removed 00:00:13:00 A2: event 1000 (line 22 of A): 15.01 C 05:00:00:00 05:00:02:00 "
        "00:00:15:00\n");
    // The counts add up to the eight lines above: four moved, one trimmed tail, two changed and
    // one removed. The output is compared as text and not parsed, so the order of the keys and the
    // blanks count too.
    const ToolRun summary =
        RunTool({"diff", PELLAGO_EXAMPLE_DIR "/standard.edl",
                 PELLAGO_EXAMPLE_DIR "/standard_v2.edl", "--summary", "--json"});
    EXPECT_EQ(summary.out, "{\"moved\": 4, \"trimmed head\": 0, \"trimmed tail\": 1, "
                           "\"slipped\": 0, \"changed\": 2, \"added\": 0, \"removed\": 1}\n");
    // This pattern has no group, so the whole match is the shot name, whereas the earlier tests
    // put theirs in parentheses. At 24 frames a second 14:20:11:00 to 14:20:14:20 is 3 * 24 + 20 =
    // 92 frames. Event 2 is listed under both shots.
    const ToolRun pull = RunTool({"pull", PELLAGO_EXAMPLE_DIR "/vfx_cut.edl", "--rate", "24",
                                  "--shot-from", "HBR_[0-9]+_[0-9]+"});
    EXPECT_EQ(pull.code, 0) << pull.err;
    EXPECT_EQ(CsvLines(pull.out),
              (std::vector<std::string>{
                  PULL_HEADER,
                  "HBR_010_0010,A003C012,HBR_010_0010_plate.mov,14:20:11:00,14:20:14:20,1001,1092,"
                  "92,01:00:00:00,01:00:02:16,1,8,1 2",
                  "HBR_010_0020,B001C004,HBR_010_0020_plate.mov,09:41:01:16,09:41:09:08,1001,1184,"
                  "184,01:00:02:16,01:00:08:04,1,8,2 3",
              }));
}

// ---- exit codes -------------------------------------------------------------------------------

TEST(ExitCodes, DiffAndLintAsDiffAndGrep) {
    const std::string cut = ListFile("codes.edl", PULL_FIXTURE);
    // No FCM line: a finding.
    const std::string findings = ListFile("findings.edl", "TITLE: Findings\n"
                                                          "001  AX  V  C        01:00:00:00 "
                                                          "01:00:01:00 00:00:00:00 00:00:01:00\n");
    // The fixture with one more event at its end, on a reel the fixture does not have, so that
    // diff has a change to report.
    const std::string other =
        ListFile("codes_b.edl", std::string(PULL_FIXTURE) + "007  Q001     V     C        "
                                                            "01:00:00:00 01:00:01:00 00:00:09:22 "
                                                            "00:00:10:22\n");
    // The same event as in the list above, but with the FCM line.
    const std::string clean = ListFile("clean.edl", "TITLE: Clean\nFCM: NON-DROP FRAME\n"
                                                    "001  AX  V  C        01:00:00:00 01:00:01:00 "
                                                    "00:00:00:00 00:00:01:00\n");
    // Only the path is made and no file is written to it.
    const std::string missing = TempPath("no_such_list.edl");
    const std::string notAList = ListFile("not_a_list.bin", std::string("\x01\x02\x03", 3));
    // For diff and lint 1 is an answer, differences or findings, so a wrong command line has to be
    // 2 there. For the other commands it is 1: lint without a file gives 2, events without one
    // gives 1.
    const struct {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{"diff", cut, cut}, 0},
        {{"diff", cut, other}, 1},
        {{"diff", cut}, 2},                   // a usage error
        {{"diff", cut, other, "--bogus"}, 2}, // a usage error
        {{"diff", cut, other, "--json", "--csv"}, 2},
        {{"diff", cut, other, "--rate", "17"}, 2}, // a bad option value
        {{"diff", cut, missing}, 2},
        {{"diff", notAList, cut}, 2},
        {{"lint", clean}, 0},
        {{"lint", findings}, 1},
        {{"lint"}, 2},
        {{"lint", clean, "--bogus"}, 2},
        {{"lint", missing}, 2},
        // Other commands keep their codes: 1 usage, 2 input.
        {{"pull", cut, "--shot-from", "(["}, 1},
        {{"pull", cut, "--handles", "-1"}, 1},
        {{"pull", cut, "--json", "--to", "cmx3600", "-"}, 1},
        {{"pull", missing}, 2},
        {{"events"}, 1},
    };
    for (const auto& c : cases) {
        // The whole command line goes into the trace, since the cases have no labels of their own.
        std::string label;
        for (const std::string& arg : c.args) label += arg + " ";
        SCOPED_TRACE(label);
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.code, c.code) << run.err;
        // Picks the cases that failed: code 2 from any command, and code 1 from commands other
        // than diff and lint, where it is a usage error. These must leave standard output empty,
        // so that nothing half done reaches a pipe, and give their reason in exactly one line.
        if (c.code == 2 || (c.code == 1 && c.args[0] != "diff" && c.args[0] != "lint")) {
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(LinesOf(run.err).size(), 1u) << run.err;
        }
    }
}

TEST(ExitCodes, HelpOfDiffLintAndPullEndsWithAnExample) {
    for (const char* command : {"diff", "lint", "pull"}) {
        SCOPED_TRACE(command);
        const ToolRun run = RunTool({"help", command});
        EXPECT_EQ(run.code, 0);
        // Searched from the end, as the word may also occur earlier in the help. The checks below
        // start from this place.
        const size_t example = run.out.rfind("Example");
        ASSERT_NE(example, std::string::npos) << run.out;
        EXPECT_NE(run.out.find("$ pellago " + std::string(command) + " ", example),
                  std::string::npos);
        // Nothing about exit codes may follow the example, which keeps the example as the closing
        // part of the help.
        EXPECT_EQ(run.out.find("Exit codes", example), std::string::npos) << run.out;
    }
    const ToolRun diff = RunTool({"help", "diff"});
    EXPECT_NE(diff.out.find("2 trouble"), std::string::npos) << diff.out;
}

} // namespace
