// pellago lint and pellago diff, run as the built tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support.h"
#include "tool_run.h"

using nlohmann::json;
using testing_support::LinesOf;
using testing_support::RunTool;
using testing_support::TempPath;
using testing_support::ToolRun;
using testing_support::WriteFile;

namespace {

// Runs pellago lint and pellago diff on small edit lists and compares the exit code, standard
// output and standard error with fixed expectations. Apart from the README example and the corpus,
// the lists are written by ListFile, and their paths go to RunTool, whose ToolRun is then checked.
// The expected exit code is 0 for no findings or changes, 1 for some and 2 for input that cannot
// be read. The text and JSON tests share one fixture per command, and their expectations quote its
// line numbers, so a line added to a list shifts them.
std::string ListFile(const std::string& name, const std::string& text) {
    return WriteFile(TempPath(name), text);
}

// One of each finding, read at 30 frames a second, non-drop frame: the list has no FCM line.
const char* const LINT_FIXTURE =
    "TITLE: Lint fixture\n"
    "001  AX01     AA/V  C        01:00:00:00 01:00:02:00 00:00:00:00 00:00:02:00\n"
    "* FROM CLIP NAME: intro.mov\n"
    "stray words between two events\n"
    "002  BX02     AA/V  C        02:00:00:00 02:00:01:00 00:00:02:10 00:00:03:10\n"
    "003  BX02     V     C        02:00:01:00 02:00:00:20 00:00:03:10 00:00:03:20\n"
    "004  CX03     V     C        03:00:00:00 03:00:01:00 00:00:03:20 00:00:03:15\n"
    "005  CX03     V     C        03:00:01:00 03:00:01:40 00:00:04:20 00:00:06:00\n"
    "006  DX04     V     C        04:00:00:00 04:00:01:00 00:00:06:00 00:00:06:20\n"
    "007  EX05     V     C        05:00:00:00 05:00:01:00 00:00:06:10 00:00:07:10\n"
    "003  FX06     V     C        06:00:00:00 06:00:01:00 00:00:07:10 00:00:08:10\n"
    // A transition pair overlaps itself and shares its number; a motion line explains why the
    // durations of the event behind it differ. Neither is a finding.
    "008  FX06     V     C        06:00:01:00 06:00:01:10 00:00:08:10 00:00:08:20\n"
    "008  GX07     V     D    010 07:00:00:00 07:00:01:00 00:00:08:10 00:00:09:10\n"
    "009  HX08     V     C        08:00:00:00 08:00:02:00 00:00:09:10 00:00:10:10\n"
    "M2   HX08       060.0                08:00:00:00\n";

// The stray words of line 4 stay in the comment of event 1: no finding.
const char* const LINT_FINDINGS[] = {
    "1: no FCM line; times read as 30 frames a second, non-drop frame",
    "5: event 2: gap of 10 frames on V1 A1 A2 after event 1 (line 2)",
    "6: event 3: source out 02:00:00:20 before source in 02:00:01:00 without an M2 line",
    "7: event 4: record out before record in; checked as long as the source",
    // One finding, on two lines.
    ("8: event 5: source out is no timecode at 30 frames a second, non-drop frame (read as "
     "03:00:02:10)"),
    "9: event 6: source lasts 30 frames, record 20, and no M2 line",
    "10: event 7: overlaps event 6 (line 9) by 10 frames on V1",
    "11: event 3: number used before, at line 6",
};

TEST(CliLint, FixtureGivesOneOfEachFindingSortedByLine) {
    // Naming the mode with --tc does not silence the finding about the absent FCM line: it is
    // still expected first.
    const ToolRun run = RunTool({"lint", ListFile("lint.edl", LINT_FIXTURE), "--tc", "ndf"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "");
    // Whole vectors are compared, so an extra finding, a lost one or a changed order fails as well
    // as a changed text.
    EXPECT_EQ(LinesOf(run.out),
              std::vector<std::string>(std::begin(LINT_FINDINGS), std::end(LINT_FINDINGS)));
}

TEST(CliLint, JsonArrayCarriesTheSameFindings) {
    const std::string path = ListFile("lint_json.edl", LINT_FIXTURE);
    const ToolRun run = RunTool({"lint", path, "--tc", "ndf", "--json"});
    EXPECT_EQ(run.code, 1);
    const json findings = json::parse(run.out);
    ASSERT_TRUE(findings.is_array());
    const struct {
        uint64_t line;
        const char* kind;
        int event; // -1: none
    } expected[] = {
        {1, "no-fcm", -1},       {5, "gap", 2},
        {6, "out-before-in", 3}, {7, "out-before-in", 4},
        {8, "bad-timecode", 5},  {9, "duration-mismatch", 6},
        {10, "overlap", 7},      {11, "duplicate-event", 3},
    };
    ASSERT_EQ(findings.size(), std::size(expected));
    for (size_t i = 0; i < findings.size(); ++i) {
        SCOPED_TRACE(i);
        const json& finding = findings[i];
        EXPECT_EQ(finding["line"], expected[i].line);
        EXPECT_EQ(finding["kind"], expected[i].kind);
        if (expected[i].event < 0)
            EXPECT_TRUE(finding["event"].is_null());
        else
            EXPECT_EQ(finding["event"], expected[i].event);
        // The message is the text form's, behind its line number.
        const std::string text = LINT_FINDINGS[i];
        EXPECT_EQ(finding["message"], text.substr(text.find(": ") + 2));
    }
    EXPECT_EQ(findings[1],
              json::parse(R"j({"line":5,"kind":"gap","message":"event 2: gap of 10 frames )j"
                          R"j(on V1 A1 A2 after event 1 (line 2)","event":2})j"));
}

// The README's example: the list as editing systems write it leaves audio tracks empty.
TEST(CliLint, ReadmeExample) {
    const ToolRun run = RunTool({"lint", PELLAGO_EXAMPLE_DIR "/standard.edl"});
    EXPECT_EQ(run.code, 1) << run.err;
    // Both gaps are measured from event 2, although events 4 and 1000 are far apart in the list: a
    // track's gap counts from the last event on that same track.
    EXPECT_EQ(run.out, "18: event 4: gap of 90 frames on A1 after event 2 (line 8)\n"
                       "22: event 1000: gap of 210 frames on A2 after event 2 (line 8)\n");
}

// Small lists, each about one rule: what is no finding, and findings the fixture has no room for.
TEST(CliLint, CasesOfOneRule) {
    const struct {
        const char* label;
        const char* list;
        std::vector<std::string> options;
        std::vector<std::string> findings;
    } cases[] = {
        {"a clean list",
         "TITLE: Clean\nFCM: NON-DROP FRAME\n"
         "001  AX  AA/V  C        01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00\n"
         "002  AX  AA/V  C        01:00:01:00 01:00:01:00 00:00:01:00 00:00:01:00\n"
         "002  BX  AA/V  D    015 02:00:00:00 02:00:01:00 00:00:01:00 00:00:02:00\n"
         "003  CX  AA/V  C        03:00:00:00 03:00:01:00 00:00:02:00 00:00:03:00\n",
         {},
         {}},
        // Record times run on by their labels when FCM lines switch between drop and non-drop
        // frame (frame counts of the two modes differ past the first minute).
        {"FCM lines switching between events",
         "FCM: NON-DROP FRAME\n"
         "001  AX  V  C        01:00:00:00 01:00:01:00 01:00:00:00 01:00:01:00\n"
         "FCM: DROP FRAME\n"
         "002  BX  V  C        01:00:01;00 01:00:02;00 01:00:01;00 01:00:02;00\n"
         "FCM: NON-DROP FRAME\n"
         "003  CX  V  C        01:00:02:00 01:00:03:00 01:00:02:00 01:00:03:00\n",
         {},
         {}},
        // The tracks are followed in record order, not in the order of the list.
        {"events out of record order",
         "FCM: NON-DROP FRAME\n"
         "001  AX  V  C        01:00:00:00 01:00:01:00 00:00:01:00 00:00:02:00\n"
         "002  BX  V  C        02:00:00:00 02:00:01:00 00:00:00:00 00:00:01:00\n"
         "003  CX  V  C        03:00:00:00 03:00:01:00 00:00:03:00 00:00:04:00\n",
         {},
         {"4: event 3: gap of 30 frames on V1 after event 1 (line 2)"}},
        {"a label that drop frame skips",
         "FCM: DROP FRAME\n"
         "001  AX  V  C        00:01:00;00 00:01:01;02 00:00:00;00 00:00:01;00\n",
         {},
         {"2: event 1: source in is no timecode at 30 frames a second, drop frame (read as "
          "00:01:00;02)"}},
        {"an event number too long for its field",
         "FCM: NON-DROP FRAME\n"
         "12345678901234567890  AX  V  C  01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00\n",
         {},
         {"2: event 4294967295: a number too long for its field, read as the largest it holds"}},
        {"reverse motion with its M2 line",
         "FCM: NON-DROP FRAME\n"
         "001  AX  V  C        01:00:01:00 01:00:00:00 00:00:00:00 00:00:01:00\n"
         "M2   AX       -030.0                01:00:01:00\n",
         {},
         {}},
        // The standard dialect keeps the lines behind an event's own in its comment, as they
        // stood: they are understood. Only what no record holds is not.
        {"lines behind the last event",
         "FCM: NON-DROP FRAME\n"
         "001  AX  V  C        01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00\n"
         " |C:ResolveColorPurple |M:Chapter 10 |D:2866\ntrailing words\n",
         {},
         {}},
        // An event line that could not be read stays in the comment, but is no comment.
        {"an event line with one time",
         "FCM: NON-DROP FRAME\n"
         "001  AX  V  C        01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00\n"
         "002  BX  V  C        01:00:00:00\n",
         {},
         {"3: line not understood, skipped"}},
        {"lines not understood in front of the first event",
         "FCM: NON-DROP FRAME\nwords in front\nmore words\n"
         "001  AX  V  C        01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00\n",
         {},
         {"2: line not understood, skipped (with 1 more up to line 4)"}},
        {"lines not understood behind the last event, library default",
         "FCM: NON-DROP FRAME\n"
         "001  AX  V  C        01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00\n"
         "FCM: NON-DROP FRAME\ntrailing words\nmore trailing words\n",
         {"--no-standard"},
         {"4: line not understood, skipped (with 1 more up to the end)"}},
    };
    int counter = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> args = {
            "lint", ListFile("case" + std::to_string(++counter) + ".edl", c.list)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.code, c.findings.empty() ? 0 : 1) << run.err;
        EXPECT_EQ(LinesOf(run.out), c.findings);
        EXPECT_EQ(run.err, "");
    }
}

// A comma-separated log whose quote never closes: the rows before it are clean, its own row
// names the lines that went into the field.
TEST(CliLint, AQuoteThatNeverClosesIsAFinding) {
    const std::string path = ListFile("open-quote.csv", "Name,Start,End,Comments\n"
                                                        "a1,01:00:00:00,01:00:01:00,ok\n"
                                                        "a2,01:00:01:00,01:00:02:00,\"open\n"
                                                        "a3,01:00:02:00,01:00:03:00,c3\n");
    const ToolRun run = RunTool({"lint", path});
    EXPECT_EQ(run.code, 1) << run.err;
    EXPECT_EQ(LinesOf(run.out), std::vector<std::string>{"3: a quote that is never closed: lines 3 "
                                                         "to 4, the rest of the file, were read "
                                                         "into one field"});
    const ToolRun asJson = RunTool({"lint", path, "--json"});
    EXPECT_EQ(json::parse(asJson.out).at(0)["kind"], "open-quote");
}

// Every list of the corpus, in both dialects: no failure, findings in line order, and the JSON
// form the same findings.
TEST(CliLint, EveryCorpusListWithoutAFailure) {
    PELLAGO_NEED_CORPUS();
    size_t linted = 0;
    for (const std::string& path : testing_support::CorpusFiles()) {
        // Both dialects run on the same path; the empty vector stands for the tool's default, the
        // standard dialect.
        for (const std::vector<std::string>& dialect :
             {std::vector<std::string>{}, std::vector<std::string>{"--no-standard"}}) {
            SCOPED_TRACE(path + (dialect.empty() ? "" : " --no-standard"));
            std::vector<std::string> args = {"lint", path};
            args.insert(args.end(), dialect.begin(), dialect.end());
            const ToolRun text = RunTool(args);
            args.push_back("--json");
            const ToolRun asJson = RunTool(args);
            // Code 2 is passed over because the corpus may hold files that are no readable list.
            // Other codes, such as those RunTool gives for a tool ended by a signal, fail the
            // assertion below.
            if (text.code == 2) continue; // not a list the library reads
            ASSERT_TRUE(text.code == 0 || text.code == 1) << text.err;
            EXPECT_EQ(text.err, "");
            const std::vector<std::string> lines = LinesOf(text.out);
            // The exit code and the output have to agree: 1 exactly when at least one finding is
            // printed.
            EXPECT_EQ(text.code == 1, !lines.empty());
            uint64_t previous = 0;
            for (const std::string& line : lines) {
                const size_t colon = line.find(": ");
                ASSERT_NE(colon, std::string::npos) << line;
                const uint64_t number = std::stoull(line.substr(0, colon));
                // Equal numbers are allowed, since several findings can point at one line; only a
                // step back is an error.
                EXPECT_GE(number, previous) << line;
                previous = number;
            }
            EXPECT_EQ(asJson.code, text.code);
            // Only the number of findings is compared here. That the messages match is tested on
            // the fixture above.
            EXPECT_EQ(json::parse(asJson.out).size(), lines.size());
            ++linted;
        }
    }
    // Without this the test would pass with nothing checked if each list had ended in code 2.
    EXPECT_GT(linted, 0u);
}

// Version A and a changed copy B: one event changed in two texts, one removed, one changed in
// its times and transition (and renumbered), one added.
const char* const CUT_A = "TITLE: Cut\n"
                          "FCM: NON-DROP FRAME\n"
                          "001  AX01     V     C        01:00:00:00 01:00:02:00 00:00:00:00 "
                          "00:00:02:00\n"
                          "* FROM CLIP NAME: intro.mov\n"
                          "002  BX02     AA    C        02:00:00:00 02:00:01:15 00:00:02:00 "
                          "00:00:03:15\n"
                          "003  BX02     V     D    015 03:00:00:00 03:00:01:00 00:00:03:15 "
                          "00:00:04:15\n";
// Event 2 of A and event 2 of B share a number but neither track nor record time, so they are not
// a pair. Event 3 of A pairs with event 2 of B instead: both start at 00:00:03:15 on V1 from the
// same reel and source in. That event grows by 5 frames, from 4:15 to 4:20, and the added event
// starts there.
const char* const CUT_B = "TITLE: Cut, second version\n"
                          "FCM: NON-DROP FRAME\n"
                          "001  AX09     V     C        01:00:00:00 01:00:02:00 00:00:00:00 "
                          "00:00:02:00\n"
                          "* FROM CLIP NAME: intro v2.mov\n"
                          "002  BX02     V     C        03:00:00:00 03:00:01:05 00:00:03:15 "
                          "00:00:04:20\n"
                          "003  CX03     V     C        04:00:00:00 04:00:01:00 00:00:04:20 "
                          "00:00:05:20\n";

// Shots are matched by reel and source before clip name and record place: event 1 by its record
// place (reel and clip name changed), event 3 by its source although it is event 2 of B now.
TEST(CliDiff, ChangeListInRecordOrder) {
    const ToolRun run =
        RunTool({"diff", ListFile("cut_a.edl", CUT_A), ListFile("cut_b.edl", CUT_B)});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(LinesOf(run.out),
              (std::vector<std::string>{
                  "changed 00:00:00:00 V1: event 1 (line 3 of A, 3 of B): reel AX01 -> AX09, "
                  "clip name intro.mov -> \"intro v2.mov\"",
                  "removed 00:00:02:00 A1 A2: event 2 (line 5 of A): BX02 C 02:00:00:00 "
                  "02:00:01:15 00:00:03:15",
                  "trimmed tail +5 00:00:03:15 V1: event 3 -> 2 (line 6 of A, 5 of B): source out "
                  "03:00:01:00 -> 03:00:01:05",
                  "changed 00:00:03:15 V1: event 3 -> 2 (line 6 of A, 5 of B): transition "
                  "\"D 015\" -> C",
                  "added 00:00:04:20 V1: event 3 (line 6 of B): CX03 C 04:00:00:00 04:00:01:00 "
                  "00:00:05:20",
              }));
}

TEST(CliDiff, JsonNamesTheChangedFieldsAndCarriesBothEvents) {
    const std::string a = ListFile("cut_json_a.edl", CUT_A);
    const std::string b = ListFile("cut_json_b.edl", CUT_B);
    const ToolRun run = RunTool({"diff", a, b, "--json"});
    EXPECT_EQ(run.code, 1);
    const json changes = json::parse(run.out);
    ASSERT_EQ(changes.size(), 5u);
    EXPECT_EQ(changes[0]["change"], "changed");
    EXPECT_EQ(changes[0]["fields"], json::array({"reel", "clipName"}));
    EXPECT_TRUE(changes[0]["frames"].is_null());
    EXPECT_EQ(changes[0]["b"]["clipName"], "intro v2.mov");
    EXPECT_EQ(changes[1],
              json::parse(
                  R"j({"change":"removed","fields":[],"frames":null,)j"
                  R"j("a":{"number":2,"line":5,"reel":"BX02","clipName":"","tracks":["A1","A2"],)j"
                  R"j("transition":"C","speed":1,"sourceIn":"02:00:00:00",)j"
                  R"j("sourceOut":"02:00:01:15","recordIn":"00:00:02:00",)j"
                  R"j("recordOut":"00:00:03:15"},"b":null})j"));
    EXPECT_EQ(changes[2]["change"], "trimmed tail");
    EXPECT_EQ(changes[2]["frames"], 5);
    EXPECT_EQ(changes[3]["fields"], json::array({"transition"}));
    EXPECT_EQ(changes[3]["a"]["transition"], "D 015");
    EXPECT_EQ(changes[3]["b"]["number"], 2);
    EXPECT_EQ(changes[4]["change"], "added");
    EXPECT_TRUE(changes[4]["a"].is_null());
    EXPECT_EQ(changes[4]["b"]["line"], 6);
}

TEST(CliDiff, TheSameCutIsNoChange) {
    const std::string a = ListFile("same_a.edl", CUT_A);
    // Another title changes nothing, nor does drop frame for the same labels: times are compared
    // by what the lines say.
    std::string copy = CUT_A;
    copy.replace(copy.find("TITLE: Cut"), 10, "TITLE: Copy");
    copy.replace(copy.find("NON-DROP FRAME"), 14, "DROP FRAME");
    const std::string b = ListFile("same_b.edl", copy);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"diff", a, b},
          std::vector<std::string>{"diff", a, b, "--json"}}) {
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.code, 0) << run.err;
        if (args.size() == 3)
            EXPECT_EQ(run.out, "");
        else
            EXPECT_EQ(json::parse(run.out), json::array());
    }
}

TEST(CliLintDiff, UnreadableInputAndHelp) {
    // This path is only named and not written here, so opening it has to fail.
    const std::string missing = TempPath("missing.edl");
    const std::string cut = ListFile("help_cut.edl", CUT_A);
    // diff is tried with the absent file in either place, so a check of just the first argument
    // would not pass.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"lint", missing}, std::vector<std::string>{"diff", cut, missing},
          std::vector<std::string>{"diff", missing, cut}}) {
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.code, 2) << args[1];
        EXPECT_EQ(run.out, "");
        // The message must name the file, since with two inputs the exit code alone does not tell
        // which one failed.
        EXPECT_NE(run.err.find("missing.edl"), std::string::npos) << run.err;
    }
    for (const char* command : {"lint", "diff"}) {
        const ToolRun run = RunTool({command, "--help"});
        EXPECT_EQ(run.code, 0);
        // The blank behind the command makes sure the example goes on with arguments. Help is
        // expected on standard output, with code 0.
        EXPECT_NE(run.out.find("Example:\n  $ pellago " + std::string(command) + " "),
                  std::string::npos)
            << run.out;
    }
}

} // namespace
