// What the comment lines say, through the tool: the notes in events, pellago markers, pellago
// cdl and lint's findings about them; read back by Python's own json, csv and xml modules, and
// held against what OpenTimelineIO made of the corpus lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include "support.h"
#include "tool_run.h"

using nlohmann::json;
using testing_support::LinesOf;
using testing_support::ReadFile;
using testing_support::RunTool;
using testing_support::ShellQuoted;
using testing_support::TempPath;
using testing_support::ToolRun;
using testing_support::WriteFile;

namespace {

// A VFX turnover as Avid and Resolve write one, at 24 frames a second: a marker ahead of the
// events, locators, grades (one shot graded twice alike, once otherwise), a retimed event, an
// M2 line of another reel, one with another entry, a Resolve marker and a placeholder grade.
const char* const TURNOVER =
    "TITLE: TURNOVER\r\n"
    "FCM: NON-DROP FRAME\r\n"
    "* LOC: 00:59:59:00 WHITE   list start\r\n"
    "001  A001C001 V     C        01:00:00:00 01:00:02:00 01:00:00:00 01:00:02:00\r\n"
    "* FROM CLIP NAME:  shot_a\r\n"
    "* LOC: 01:00:00:12 YELLOW  first marker\r\n"
    "*LOC: 01:00:01:00 RED\r\n"
    "* ASC_SOP (1.1 1.0 0.9)(0.01 0.0 -0.02)(1.0 1.0 1.0)\r\n"
    "* ASC_SAT 0.8\r\n"
    "* SOURCE FILE: A001C001_220101_ABCD\r\n"
    "002  A002C001 V     C        02:00:00:00 02:00:01:00 01:00:02:00 01:00:03:00\r\n"
    "M2   A002C001       012.0                02:00:00:00\r\n"
    "* FROM CLIP NAME:  shot_b\r\n"
    "* ASC_SOP (0.9 0.9 0.9)(0 0 0)(1 1 1)\r\n"
    "003  A001C001 V     C        01:00:05:00 01:00:06:00 01:00:03:00 01:00:04:00\r\n"
    "* FROM CLIP NAME:  shot_a\r\n"
    "* ASC_SOP (1.1 1.0 0.9)(0.01 0.0 -0.02)(1.0 1.0 1.0)\r\n"
    "* ASC_SAT 0.8\r\n"
    "004  A003C001 V     C        03:00:00:00 03:00:01:00 01:00:04:00 01:00:05:00\r\n"
    "M2   R9             048.0                03:00:00:00\r\n"
    "* FROM CLIP NAME:  shot_a\r\n"
    "* ASC_SOP (2.0 2.0 2.0)(0 0 0)(1 1 1)\r\n"
    "* LOC: 01:00:09:00 GREEN   late\r\n"
    "005  A004     V     C        04:00:00:00 04:00:01:00 01:00:05:00 01:00:06:00\r\n"
    " |C:ResolveColorBlue |M:Marker 1 |D:5\r\n"
    "* ASC_SOP: asop1\r\n"
    "006  A005     V     C        05:00:00:00 05:00:01:00 01:00:06:00 01:00:07:00\r\n"
    "M2   A005           048.0                05:00:00:10\r\n";

// Written once, on the first call, as a static local is initialised a single time. The tests of a
// process share the file, so none may write to it. Its base name counts too: the cdl test expects
// turnover.ccc.
std::string Turnover() {
    static const std::string path = WriteFile(TempPath("turnover.edl"), TURNOVER);
    return path;
}

// The README's examples run on the same list.
TEST(CliNotes, TheExampleIsTheTurnover) {
    // Whole texts are compared, \r\n line ends included, so a change to TURNOVER has to be made in
    // the example file as well.
    EXPECT_EQ(ReadFile(std::string(PELLAGO_EXAMPLE_DIR) + "/turnover.edl"), TURNOVER);
}

// The arguments come by value, so the pair is added to a copy, behind what the caller gave. At 24
// the expected frame numbers follow by hand: 01:00:00:12 is 3600 * 24 + 12 = 86412.
ToolRun RunAt24(std::vector<std::string> args) {
    args.push_back("--rate");
    args.push_back("24");
    return RunTool(args);
}

// Python's own modules on what the tool wrote: the script's standard output, or nothing (the
// test then skips) where there is no Python.
#define PELLAGO_NEED_PYTHON()                                                                      \
    do {                                                                                           \
        if (!PythonThere()) GTEST_SKIP() << "needs /usr/bin/python3 on a POSIX system";            \
    } while (0)

// Looks for the same path that Python() starts. Tests ask after their checks that need no Python,
// so those still run on a system without it.
bool PythonThere() {
#ifdef _WIN32
    return false;
#else
    return std::filesystem::exists("/usr/bin/python3");
#endif
}

// Runs the script with the arguments and returns standard output and standard error together. A
// script that ends with another code than 0, as a failed Python assert makes it, fails the calling
// test and shows that text.
std::string Python(const std::string& script, const std::vector<std::string>& args) {
#ifdef _WIN32
    (void)script;
    (void)args;
    return {};
#else
    // Numbers the scripts check1.py, check2.py and so on, so that a later one does not overwrite
    // an earlier one or its output.
    static int serial = 0;
    const std::string path =
        WriteFile(TempPath("check" + std::to_string(++serial) + ".py"), script);
    const std::string out = path + ".out";
    std::string command = "/usr/bin/python3 " + ShellQuoted(path);
    for (const std::string& arg : args) command += " " + ShellQuoted(arg);
    // The order counts: standard output goes to the file first and standard error follows it
    // there. The other way round, a traceback would be lacking in the failure message.
    command += " >" + ShellQuoted(out) + " 2>&1";
    const int status = std::system(command.c_str());
    // std::system gives a wait status on POSIX, whose exit code means something only when
    // WIFEXITED holds. EXPECT is used because the ASSERT macros return without a value, which a
    // function returning a string cannot do.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(out);
    return ReadFile(out);
#endif
}

TEST(CliNotes, EventsJsonCarriesWhatTheLinesSay) {
    const ToolRun run = RunAt24({"events", Turnover(), "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    const json document = json::parse(run.out);
    const json& events = document["events"];
    // Settled before the indexing below, since reading past the end of a const json array is
    // undefined.
    ASSERT_EQ(events.size(), 6u);

    // The LOC line stands before event 001, so it belongs to the list and to no event. 00:59:59:00
    // is 3599 seconds, and 3599 * 24 = 86376 frames.
    EXPECT_EQ(document["listMarkers"],
              json::parse(R"([{"frames": 86376, "timecode": "00:59:59:00", "color": "WHITE",
                  "colorName": "white", "name": "list start", "comment": "", "duration": null}])"));
    const json& graded = events[0];
    ASSERT_EQ(graded["markers"].size(), 2u);
    EXPECT_EQ(graded["markers"][0]["timecode"], "01:00:00:12");
    EXPECT_EQ(graded["markers"][0]["frames"], 86412);
    EXPECT_EQ(graded["markers"][0]["name"], "first marker");
    EXPECT_EQ(graded["markers"][1]["colorName"], "red");
    // json compares numbers by value, so an integer 1 would pass for 1.0 here; that they are
    // written as floats is tested by the Python script further down.
    EXPECT_EQ(graded["cdl"], json::parse(R"({"slope": [1.1, 1.0, 0.9],
        "offset": [0.01, 0.0, -0.02], "power": [1.0, 1.0, 1.0], "saturation": 0.8})"));
    EXPECT_EQ(graded["sourceFile"], "A001C001_220101_ABCD");
    EXPECT_EQ(graded["speed"], nullptr);

    const json& retimed = events[1];
    // The M2 line gives 12 frames a second to a list running at 24, hence 12 / 24 = 0.5. The entry
    // 02:00:00:00 is 7200 * 24 = 172800 frames.
    EXPECT_EQ(retimed["speed"], json::parse(R"({"fps": 12.0, "ratio": 0.5, "reverse": false,
        "freeze": false, "reel": "A002C001", "entry": "02:00:00:00", "entryFrames": 172800})"));
    // Event 2 has an ASC_SOP line and no ASC_SAT line: the lacking saturation is null and not
    // filled in as 1, whereas lacking markers are an empty array and not null.
    EXPECT_EQ(retimed["cdl"]["saturation"], nullptr);
    EXPECT_EQ(retimed["markers"], json::array());

    const json& resolve = events[4]["markers"][0];
    // A Resolve marker line has no timecode of its own, so the marker is placed at the event's
    // record in, 01:00:05:00. The 5 of |D:5 is its duration in frames.
    EXPECT_EQ(resolve["timecode"], "01:00:05:00");
    EXPECT_EQ(resolve["duration"], 5);
    EXPECT_EQ(resolve["color"], "ResolveColorBlue");
    EXPECT_EQ(resolve["colorName"], "blue");
    EXPECT_EQ(events[4]["cdl"], nullptr);

    // Laid out as the JSON library lays out the same document, notes and all.
    EXPECT_EQ(run.out, nlohmann::ordered_json::parse(run.out).dump(2) + "\n");

    // What Python's json module makes of the same text: numbers as floats, three to a part.
    PELLAGO_NEED_PYTHON();
    const std::string path = WriteFile(TempPath("turnover.json"), run.out);
    // Events 4 and 6 keep the ratio 48 / 24 = 2.0 although their M2 lines name another reel and
    // another entry; such a mismatch is for lint to report.
    EXPECT_EQ(Python("import json, sys\n"
                     "events = json.load(open(sys.argv[1]))['events']\n"
                     "for e in events:\n"
                     "    c = e['cdl']\n"
                     "    if c and c['slope']:\n"
                     "        assert all(len(c[k]) == 3 and all(type(v) is float for v in c[k])\n"
                     "                   for k in ('slope', 'offset', 'power'))\n"
                     "    print(e['number'], len(e['markers']), c and c['slope'],\n"
                     "          e['speed'] and e['speed']['ratio'])\n",
                     {path}),
              "1 2 [1.1, 1.0, 0.9] None\n"
              "2 0 [0.9, 0.9, 0.9] 0.5\n"
              "3 0 [1.1, 1.0, 0.9] None\n"
              "4 1 [2.0, 2.0, 2.0] 2.0\n"
              "5 1 None None\n"
              "6 0 None 2.0\n");
}

TEST(CliNotes, EventsTableAndCsv) {
    const ToolRun table = RunAt24({"events", Turnover()});
    ASSERT_EQ(table.code, 0) << table.err;
    const std::vector<std::string> lines = LinesOf(table.out);
    // Whole lines are looked for, so the indent of six blanks counts; their order and the other
    // lines of the table are left open.
    for (const char* line : {
             "      list marker: 00:59:59:00 WHITE list start",
             "      marker: 01:00:00:12 YELLOW first marker",
             "      marker: 01:00:01:00 RED",
             "      cdl: slope 1.1 1.0 0.9, offset 0.01 0.0 -0.02, power 1.0 1.0 1.0, "
             "saturation 0.8",
             "      source file: A001C001_220101_ABCD",
             "      speed: M2 A002C001 12.0 fps: 0.5x, entry 02:00:00:00",
             "      marker: 01:00:05:00 ResolveColorBlue Marker 1, 5 frames",
         })
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;

    const ToolRun csv = RunAt24({"events", Turnover(), "--csv"});
    ASSERT_EQ(csv.code, 0) << csv.err;
    PELLAGO_NEED_PYTHON();
    const std::string path = WriteFile(TempPath("turnover.csv"), csv.out);
    // A value that an event lacks is an empty field: event 2 has no saturation, so two bars stand
    // together after its power. Its offset, 0 0 0 in the list, comes out as 0.0 0.0 0.0.
    EXPECT_EQ(Python("import csv, sys\n"
                     "rows = list(csv.DictReader(open(sys.argv[1], newline='')))\n"
                     "for r in rows:\n"
                     "    print('|'.join(r[k] for k in ('number', 'markers', 'slope', 'offset',\n"
                     "        'power', 'saturation', 'speed', 'speed_ratio', 'source_file')))\n",
                     {path}),
              "1|2|1.1 1.0 0.9|0.01 0.0 -0.02|1.0 1.0 1.0|0.8|||A001C001_220101_ABCD\n"
              "2|0|0.9 0.9 0.9|0.0 0.0 0.0|1.0 1.0 1.0||12.0|0.5|\n"
              "3|0|1.1 1.0 0.9|0.01 0.0 -0.02|1.0 1.0 1.0|0.8|||\n"
              "4|1|2.0 2.0 2.0|0.0 0.0 0.0|1.0 1.0 1.0||48.0|2.0|\n"
              "5|1|||||||\n"
              "6|0|||||48.0|2.0|\n");
}

// Record order differs from the order of the list: the GREEN marker of event 4, at 01:00:09:00, is
// written before event 5, whose marker sits at 01:00:05:00, and has to come out after it.
TEST(CliNotes, MarkersInRecordOrder) {
    const ToolRun table = RunAt24({"markers", Turnover()});
    ASSERT_EQ(table.code, 0) << table.err;
    EXPECT_EQ(table.out,
              "RECORD       FRAMES  COLOR             NAME          DURATION  EVENT  REEL      "
              "CLIP NAME  NOTE\n"
              "00:59:59:00   86376  WHITE             list start                  -\n"
              "01:00:00:12   86412  YELLOW            first marker                1  A001C001  "
              "shot_a\n"
              "01:00:01:00   86424  RED                                           1  A001C001  "
              "shot_a\n"
              "01:00:05:00   86520  ResolveColorBlue  Marker 1             5      5  A004\n"
              "01:00:09:00   86616  GREEN             late                        4  A003C001  "
              "shot_a\n");

    // The variable hides the alias json for the rest of the test, which is why the type is spelled
    // nlohmann::json below.
    const ToolRun json = RunAt24({"markers", Turnover(), "--json"});
    ASSERT_EQ(json.code, 0) << json.err;
    const nlohmann::json markers = nlohmann::json::parse(json.out)["markers"];
    ASSERT_EQ(markers.size(), 5u);
    EXPECT_EQ(markers[0]["event"], nullptr);
    EXPECT_EQ(markers[3]["event"], 5);
    EXPECT_EQ(markers[3]["colorName"], "blue");
    EXPECT_EQ(markers[4]["clipName"], "shot_a");

    const ToolRun csv = RunAt24({"markers", Turnover(), "--csv"});
    ASSERT_EQ(csv.code, 0) << csv.err;
    PELLAGO_NEED_PYTHON();
    const std::string path = WriteFile(TempPath("markers.csv"), csv.out);
    // print puts one blank between its values, empty ones included. The list's own marker has no
    // duration, event or reel, so its line ends in three blanks; the RED one has neither name nor
    // duration, hence three before its 1.
    EXPECT_EQ(Python("import csv, sys\n"
                     "for r in csv.DictReader(open(sys.argv[1], newline='')):\n"
                     "    print(r['record'], r['frames'], r['color_name'], r['name'],\n"
                     "          r['duration'], r['event'], r['reel'])\n",
                     {path}),
              "00:59:59:00 86376 white list start   \n"
              "01:00:00:12 86412 yellow first marker  1 A001C001\n"
              "01:00:01:00 86424 red   1 A001C001\n"
              "01:00:05:00 86520 blue Marker 1 5 5 A004\n"
              "01:00:09:00 86616 green late  4 A003C001\n");
}

// The structure of the ASC CDL 1.2 schema, checked by Python's xml module: the root and its
// namespace, each correction's id, SOPNode with Slope, Offset and Power in that order and three
// numbers each, SatNode with one Saturation; printed as "id: slope | offset | power | sat".
const char* const CDL_CHECK = R"(import sys, xml.etree.ElementTree as ET
NS = '{urn:ASC:CDL:v1.2}'
def numbers(element, count):
    values = [float(v) for v in element.text.split()]
    assert len(values) == count, element.text
    # Written with the fewest digits that read back the same, as Python writes them.
    assert element.text.split() == [repr(v) for v in values], element.text
    return ' '.join(repr(v) for v in values)
def correction(cc):
    assert cc.tag == NS + 'ColorCorrection', cc.tag
    parts = []
    for node in cc:
        if node.tag == NS + 'SOPNode':
            assert [c.tag for c in node] == [NS + 'Slope', NS + 'Offset', NS + 'Power']
            parts += [numbers(c, 3) for c in node]
        else:
            assert node.tag == NS + 'SatNode', node.tag
            assert [c.tag for c in node] == [NS + 'Saturation']
            parts.append(numbers(node[0], 1))
    assert [n.tag for n in cc] in ([NS + 'SOPNode', NS + 'SatNode'], [NS + 'SOPNode'],
                                   [NS + 'SatNode'])
    print(cc.get('id') + ': ' + ' | '.join(parts))
for path in sorted(sys.argv[1:]):
    root = ET.parse(path).getroot()
    if path.endswith('.cdl'):
        assert root.tag == NS + 'ColorDecisionList', root.tag
        assert [c.tag for c in root] == [NS + 'ColorDecision']
        assert len(root[0]) == 1
        correction(root[0][0])
    elif path.endswith('.cc'):
        correction(root)
    else:
        assert root.tag == NS + 'ColorCorrectionCollection', root.tag
        for cc in root:
            correction(cc)
)";

// A directory iterator gives its entries in no specified order, so the paths are sorted; the tests
// can then take files[0] as the first name. A folder that does not exist makes the iterator throw.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// Six events come to three corrections. Events 1 and 3 grade shot_a with the same numbers and
// share one; event 4 grades shot_a otherwise and gets the id shot_a_2; event 2 gives shot_b. The
// grade of event 5 does not read, and event 6 has none.
TEST(CliNotes, CdlFilesFollowTheSchemaAndReadBack) {
    // In the order of the file names, as the script sorts its paths: shot_a.cdl comes before
    // shot_a_2.cdl because the dot sorts before the underscore.
    const std::string expected = "shot_a: 1.1 1.0 0.9 | 0.01 0.0 -0.02 | 1.0 1.0 1.0 | 0.8\n"
                                 "shot_a_2: 2.0 2.0 2.0 | 0.0 0.0 0.0 | 1.0 1.0 1.0\n"
                                 "shot_b: 0.9 0.9 0.9 | 0.0 0.0 0.0 | 1.0 1.0 1.0\n";
    for (const char* as : {"cdl", "cc", "ccc"}) {
        SCOPED_TRACE(as);
        const std::string folder = TempPath(std::string("grades_") + as);
        const ToolRun run = RunAt24({"cdl", Turnover(), "--out-dir", folder, "--as", as});
        ASSERT_EQ(run.code, 0) << run.err;
        // The grade that does not read is named, and left out.
        EXPECT_NE(run.err.find("line 26: event 5: an ASC_SOP or ASC_SAT line does not read"),
                  std::string::npos)
            << run.err;
        const std::vector<std::string> files = FilesIn(folder);
        // A .ccc file holds the corrections together and takes the name of the list; the other two
        // forms write a file for each correction, named by its id.
        if (std::string(as) == "ccc") {
            EXPECT_EQ(run.out, "3 color corrections written to " + folder + " (1 .ccc file)\n");
            ASSERT_EQ(files.size(), 1u);
            EXPECT_EQ(std::filesystem::path(files[0]).filename(), "turnover.ccc");
        } else {
            EXPECT_EQ(run.out, "3 color corrections written to " + folder + " (3 ." +
                                   std::string(as) + " files)\n");
            ASSERT_EQ(files.size(), 3u);
            EXPECT_EQ(std::filesystem::path(files[0]).filename(), "shot_a." + std::string(as));
        }
        // Not the skipping macro: without Python the remaining forms and the checks on ids after
        // the loop still run.
        if (!PythonThere()) continue;
        std::string read = Python(CDL_CHECK, files);
        if (std::string(as) == "ccc") {
            // In the order of the events.
            EXPECT_EQ(read, "shot_a: 1.1 1.0 0.9 | 0.01 0.0 -0.02 | 1.0 1.0 1.0 | 0.8\n"
                            "shot_b: 0.9 0.9 0.9 | 0.0 0.0 0.0 | 1.0 1.0 1.0\n"
                            "shot_a_2: 2.0 2.0 2.0 | 0.0 0.0 0.0 | 1.0 1.0 1.0\n");
        } else {
            EXPECT_EQ(read, expected);
        }
    }

    // Ids from the other texts: an event without a source file takes its clip name.
    const ToolRun bySource = RunAt24({"cdl", Turnover(), "--json", "--id", "source"});
    // Event 3 has the numbers of event 1 but no SOURCE FILE line, so its id is shot_a where event
    // 1 has its source name. Corrections are shared only when id and numbers both agree, so four
    // come out here. Event 4 meets shot_a with other numbers and gets the _2.
    ASSERT_EQ(bySource.code, 0) << bySource.err;
    std::vector<std::string> ids;
    // Held in a variable, since [] gives a reference into the document, and a temporary document
    // could be gone before the loop ran over it.
    const json bySourceDocument = json::parse(bySource.out);
    for (const json& c : bySourceDocument["corrections"]) ids.push_back(c["id"]);
    EXPECT_EQ(ids,
              (std::vector<std::string>{"A001C001_220101_ABCD", "shot_b", "shot_a", "shot_a_2"}));
    const ToolRun byEvent = RunAt24({"cdl", Turnover(), "--json", "--id", "event"});
    const json corrections = json::parse(byEvent.out)["corrections"];
    // By event each graded event has an id of its own, so events 1 and 3 no longer share one.
    // Event 5 is left out as before, which makes 004 the last.
    ASSERT_EQ(corrections.size(), 4u);
    EXPECT_EQ(corrections[3]["id"], "004");
    EXPECT_EQ(corrections[3]["reel"], "A003C001");
    EXPECT_EQ(corrections[1]["saturation"], nullptr);
    EXPECT_EQ(corrections[0]["slope"], json::parse("[1.1, 1.0, 0.9]"));

    // Numbers of every digit a list writes come back the same.
    const std::string precise = WriteFile(
        TempPath("precise.edl"),
        "TITLE: P\r\n001  R1       V     C        01:00:00:00 01:00:01:00 01:00:00:00 "
        "01:00:01:00\r\n* FROM CLIP NAME: x\r\n"
        "*ASC_SOP (1.0247 0.9782 1.0000)(-0.0010 0.0040 0.000001)(0.123456789012345 2 3e-2)\r\n"
        "*ASC_SAT 0.00010\r\n");
    const std::string folder = TempPath("grades_precise");
    ASSERT_EQ(RunAt24({"cdl", precise, "--out-dir", folder}).code, 0);
    PELLAGO_NEED_PYTHON();
    // The shortest form that reads back the same stays: 1.0000 becomes 1.0, 3e-2 becomes 0.03,
    // 0.000001 becomes 1e-06. The script has asserted that the file's text is Python's own repr,
    // so the printed line shows what stands in the file.
    EXPECT_EQ(Python(CDL_CHECK, FilesIn(folder)),
              "x: 1.0247 0.9782 1.0 | -0.001 0.004 1e-06 | 0.123456789012345 2.0 0.03 | 0.0001\n");
}

// A dailies log carries each clip's grade in its ASC_SOP and ASC_SAT columns.
TEST(CliNotes, CdlOfADailiesLog) {
    const std::string log = WriteFile(
        TempPath("dailies.ale"),
        "Heading\r\nFIELD_DELIM\tTABS\r\nFPS\t24\r\n\r\nColumn\r\n"
        "Name\tStart\tEnd\tTape\tASC_SOP\tASC_SAT\tSource File\r\n\r\nData\r\n"
        "A001C001\t01:00:00:00\t01:00:01:00\tA001\t(1.1 1.0 0.9)(0.01 0.0 -0.02)(1.0 1.0 1.0)"
        "\t0.8\tA001C001.R3D\r\n"
        "A001C002\t01:00:01:00\t01:00:02:00\tA001\t\t\t\r\n"
        "A002C001\t02:00:00:00\t02:00:01:00\tA002\t(0.9 0.9 0.9)(0 0 0)(1 1 1)\t\t\r\n");
    const std::string folder = TempPath("grades_dailies");
    const ToolRun run = RunAt24({"cdl", log, "--out-dir", folder});
    ASSERT_EQ(run.code, 0) << run.err;
    // Three clips, two corrections: the row without a grade is passed over. No --as was given, so
    // the form is .cdl.
    EXPECT_EQ(run.out, "2 color corrections written to " + folder + " (2 .cdl files)\n");
    const ToolRun bySource = RunAt24({"cdl", log, "--json", "--id", "source"});
    ASSERT_EQ(bySource.code, 0) << bySource.err;
    const json corrections = json::parse(bySource.out)["corrections"];
    ASSERT_EQ(corrections.size(), 2u);
    // The first row takes its Source File as its id; the last has none and falls back on its Name.
    // Its reel comes from the Tape column.
    EXPECT_EQ(corrections[0]["id"], "A001C001.R3D");
    EXPECT_EQ(corrections[1]["id"], "A002C001");
    EXPECT_EQ(corrections[1]["reel"], "A002");
    PELLAGO_NEED_PYTHON();
    EXPECT_EQ(Python(CDL_CHECK, FilesIn(folder)),
              "A001C001: 1.1 1.0 0.9 | 0.01 0.0 -0.02 | 1.0 1.0 1.0 | 0.8\n"
              "A002C001: 0.9 0.9 0.9 | 0.0 0.0 0.0 | 1.0 1.0 1.0\n");
}

// Two kinds of failure are told apart by exit code: 1 when the command line asks for what cdl does
// not do, 3 when the grades cannot be written where they were sent.
TEST(CliNotes, CdlRefusesWhatItCannotDo) {
    const ToolRun none = RunAt24({"cdl", Turnover()});
    EXPECT_EQ(none.code, 1);
    EXPECT_EQ(none.err, "pellago: cdl needs --out-dir DIR or --json (see pellago cdl --help)\n");
    const ToolRun both = RunAt24({"cdl", Turnover(), "--json", "--out-dir", TempPath("both")});
    EXPECT_EQ(both.code, 1);
    const ToolRun as = RunAt24({"cdl", Turnover(), "--json", "--as", "xml"});
    EXPECT_EQ(as.code, 1);
    EXPECT_NE(as.err.find("--as"), std::string::npos) << as.err;
    // A folder where a file stands.
    const std::string file = WriteFile(TempPath("not_a_folder"), "x");
    const ToolRun blocked = RunAt24({"cdl", Turnover(), "--out-dir", file});
    EXPECT_EQ(blocked.code, 3);
    EXPECT_TRUE(blocked.out.empty());
}

TEST(CliNotes, LintReportsWhatTheLinesGetWrong) {
    const ToolRun run = RunAt24({"lint", Turnover(), "--json"});
    EXPECT_EQ(run.code, 1) << run.err;
    std::vector<std::string> found;
    for (const json& finding : json::parse(run.out))
        if (finding["kind"] != "gap" && finding["kind"] != "overlap")
            found.push_back(std::to_string(finding["line"].get<int>()) + " " +
                            finding["kind"].get<std::string>() + ": " +
                            finding["message"].get<std::string>());
    // Each finding stands at the line that says it: the M2 line, the LOC line, the ASC line.
    EXPECT_EQ(found,
              (std::vector<std::string>{
                  "20 speed-mismatch: event 4: the M2 line names reel R9, the event's reel is "
                  "A003C001",
                  "23 marker-outside: event 4: marker at 01:00:09:00 (late) lies outside the "
                  "event's record time 01:00:04:00 to 01:00:05:00",
                  "26 bad-cdl: event 5: an ASC_SOP or ASC_SAT line does not read (a "
                  "placeholder, a line cut short); its numbers are left out",
                  "28 speed-mismatch: event 6: the M2 line's entry 05:00:00:10 is not the "
                  "event's source in 05:00:00:00",
              }));
}

TEST(CliNotes, HelpEndsWithExamples) {
    for (const char* command : {"markers", "cdl"}) {
        const ToolRun run = RunTool({"help", command});
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_NE(run.out.find(std::string("Example")), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(std::string("  pellago ") + command + " "), std::string::npos)
            << run.out;
    }
}

// ---- The corpus ---------------------------------------------------------------------------

// The marker lines of a file by their shape alone: LOC lines and Resolve marker lines.
size_t MarkerLines(const std::string& path) {
    // The leading star or semicolon is optional, the hour has one or two digits, and : or ; may
    // stand before the frames, so * LOC: 01:00:00:12 and *LOC: 1:00:01:00 both match. Static, so
    // that the pattern is compiled once for the whole corpus.
    static const std::regex locator(R"(^[*;]?\s*LOC:\s+\d{1,2}:\d\d:\d\d[:;]\d\d\b.*)",
                                    std::regex::icase);
    static const std::regex resolve(R"(.*\|C:\S+.*\|M:.*)");
    const std::string bytes = ReadFile(path);
    size_t count = 0, start = 0;
    // With <= a text that ends in a line end gets one more round on an empty line, which matches
    // neither pattern; start then becomes size + 1 and the loop ends.
    while (start <= bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos) end = bytes.size();
        const std::string line = bytes.substr(start, end - start);
        if (std::regex_match(line, locator) || std::regex_match(line, resolve)) ++count;
        // A \r\n counts as one line end: in a\r\nb, end moves from 1 to 2 and the next line starts
        // at 3, at the b.
        if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return count;
}

// Every marker line of every corpus list comes out in events --json, under its event or ahead
// of the events.
TEST(CliNotesCorpus, EveryMarkerLineIsInTheJson) {
    if (testing_support::CorpusDir().empty()) GTEST_SKIP() << "no corpus at " PELLAGO_CORPUS_DIR;
    size_t all = 0;
    for (const std::string& path : testing_support::CorpusFiles()) {
        SCOPED_TRACE(path);
        const ToolRun run = RunTool({"events", path, "--json"});
        if (run.code != 0) continue; // not a list the tool reads
        const json document = json::parse(run.out);
        // listMarkers may be absent, and [] on a const json needs the key to be there, so contains
        // is asked first.
        size_t markers = document.contains("listMarkers") ? document["listMarkers"].size() : 0;
        for (const json& event : document["events"]) markers += event["markers"].size();
        EXPECT_EQ(markers, MarkerLines(path));
        all += markers;
    }
    // Guards against a pass with nothing counted, as when the tool refuses the lists and the loop
    // skips them.
    EXPECT_GT(all, 1000u);
}

// ---- OpenTimelineIO's reading of the corpus ---------------------------------------------------

// Every Clip.2 object of an OTIO document.
void ClipsOf(const json& value, std::vector<const json*>& clips) {
    // Collects pointers into the document and no copies, so the document has to outlive the
    // vector. The walk goes down through objects and arrays alike, which finds clips in nested
    // stacks as well.
    if (value.is_object()) {
        if (value.contains("OTIO_SCHEMA") && value["OTIO_SCHEMA"] == "Clip.2")
            clips.push_back(&value);
        for (const auto& [key, child] : value.items()) ClipsOf(child, clips);
    } else if (value.is_array()) {
        for (const json& child : value) ClipsOf(child, clips);
    }
}

std::string Upper(std::string text) {
    // toupper is undefined for a negative char, which a byte above 127 is where char is signed;
    // hence the cast first.
    for (char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return text;
}

// What both read of a list: markers by name and colour, grades by their nine numbers, speeds
// by their ratio to the list's rate.
struct Read {
    // Multisets, because the same marker or grade may come more than once and the number of times
    // counts, while the order in which the two readers meet them does not.
    std::multiset<std::string> markers, grades, speeds;
};

std::string Grade(const json& slope, const json& offset, const json& power) {
    std::ostringstream text;
    for (const json* part : {&slope, &offset, &power})
        for (const json& value : *part) text << value.get<double>() << " ";
    return text.str();
}

// 0.5 becomes 0.500000; at six decimals a difference in the last bits of a division does not show.
std::string Ratio(double ratio) {
    char text[32];
    snprintf(text, sizeof text, "%.6f", ratio);
    return text;
}

Read FromOtio(const json& timeline) {
    Read read;
    std::vector<const json*> clips;
    ClipsOf(timeline, clips);
    for (const json* clip : clips) {
        for (const json& marker : (*clip)["markers"]) {
            // OTIO keeps the "|D:" of a LOC line in the name; the tool reads it as a duration.
            std::string name = marker["name"];
            const size_t duration = name.rfind("|D:");
            if (duration != std::string::npos) name.erase(duration);
            read.markers.insert(name + " / " + Upper(marker["color"]));
        }
        const json& metadata = (*clip)["metadata"];
        // A clip without a grade is passed over. Saturation takes no part in the comparison.
        if (metadata.contains("cdl") && metadata["cdl"].contains("asc_sop")) {
            const json& sop = metadata["cdl"]["asc_sop"];
            read.grades.insert(Grade(sop["slope"], sop["offset"], sop["power"]));
        }
        for (const json& effect : (*clip)["effects"])
            read.speeds.insert(Ratio(effect["time_scalar"].get<double>()));
    }
    return read;
}

// Brings the tool's events into the same three sets as FromOtio. Markers ahead of the events are
// in listMarkers and are not gathered.
Read FromTool(const json& document) {
    Read read;
    for (const json& event : document["events"]) {
        for (const json& marker : event["markers"]) {
            // OTIO has no reading of Resolve's marker lines.
            if (marker["color"].get<std::string>().starts_with("ResolveColor")) continue;
            read.markers.insert(marker["name"].get<std::string>() + " / " + Upper(marker["color"]));
        }
        if (!event["cdl"].is_null() && !event["cdl"]["slope"].is_null())
            read.grades.insert(
                Grade(event["cdl"]["slope"], event["cdl"]["offset"], event["cdl"]["power"]));
        if (!event["speed"].is_null()) read.speeds.insert(Ratio(event["speed"]["ratio"]));
    }
    return read;
}

// Those of a that b lacks.
std::vector<std::string> Missing(const std::multiset<std::string>& a,
                                 const std::multiset<std::string>& b) {
    // set_difference needs both ranges sorted, which a multiset gives. Duplicates count: a text
    // twice in a and once in b is returned once.
    std::vector<std::string> missing;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(missing));
    return missing;
}

// OTIO reads LOC lines, ASC CDL lines and M2 lines too (not Resolve's marker lines): every one
// it read, the tool reads alike, at the rate OTIO read the list at. The tool reads more: LOC
// lines whose hours have one digit, and M2 lines of events OTIO gives no effect.
TEST(CliNotesCorpus, WhatOpenTimelineIoReadTheToolReadsAlike) {
    const std::string otio = std::string(PELLAGO_CORPUS_DIR) + "/../otio/from-edl";
    if (testing_support::CorpusDir().empty() || !std::filesystem::exists(otio + "/MANIFEST.tsv"))
        GTEST_SKIP() << "the corpus and OTIO's reading of it are not at " PELLAGO_CORPUS_DIR;
    std::ifstream manifest(otio + "/MANIFEST.tsv");
    std::string line;
    std::getline(manifest, line); // the titles
    size_t lists = 0, markers = 0, grades = 0, speeds = 0, moreMarkers = 0;
    while (std::getline(manifest, line)) {
        std::istringstream fields(line);
        std::string edl, rate;
        std::getline(fields, edl, '\t');
        std::getline(fields, rate, '\t');
        SCOPED_TRACE(edl);
        // The timelines lie in the same folders as their lists: pycmx/test_edl_cdl.edl is looked
        // up as pycmx/test_edl_cdl.otio under from-edl.
        const std::filesystem::path otioFile =
            std::filesystem::path(otio) / std::filesystem::path(edl).replace_extension(".otio");
        const Read theirs = FromOtio(json::parse(ReadFile(otioFile.string())));
        // The same rate as OTIO's reading, because speeds are ratios to it: 48 frames a second is
        // 2.0 at 24 and 1.6 at 30.
        const ToolRun run =
            RunTool({"events", testing_support::CorpusDir() + "/" + edl, "--json", "--rate", rate});
        ASSERT_EQ(run.code, 0) << run.err;
        const Read ours = FromTool(json::parse(run.out));
        EXPECT_EQ(Missing(theirs.markers, ours.markers), std::vector<std::string>());
        EXPECT_EQ(theirs.grades, ours.grades);
        EXPECT_EQ(Missing(theirs.speeds, ours.speeds), std::vector<std::string>());
        // While the marker check above holds, the difference of the sizes is the number of markers
        // that the tool alone has read.
        moreMarkers += ours.markers.size() - theirs.markers.size();
        markers += theirs.markers.size();
        grades += theirs.grades.size();
        speeds += theirs.speeds.size();
        ++lists;
    }
    // Lower bounds, so that a short manifest or empty readings on both sides do not pass as
    // agreement.
    EXPECT_GT(lists, 80u);
    EXPECT_GT(markers, 600u);
    EXPECT_GT(grades, 700u);
    EXPECT_GT(speeds, 30u);
    // pycmx/test_edl_cdl.edl: "*LOC: 1:00:01:00  YELLOW  DRA_001_0001" and two more.
    EXPECT_EQ(moreMarkers, 3u);
}

} // namespace
