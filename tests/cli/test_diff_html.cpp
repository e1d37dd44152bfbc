// pellago diff --html, run as the built tool: the page's boxes, their change classes and
// attributes, the change list as written, and what goes to standard output beside the page.
// What a browser makes of the page is tested by tests/browser/test_view_browser.py.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "support.h"
#include "tool_run.h"

using testing_support::ReadFile;
using testing_support::RunTool;
using testing_support::TempPath;
using testing_support::ToolRun;
using testing_support::WriteFile;

namespace {

// Version A at 25 frames a second: three shots on V1 (the second's clip name in Latin-1) and
// a sound on A1 under the first.
const char* const PAIR_A =
    "TITLE: Pair A\n"
    "FCM: NON-DROP FRAME\n"
    "001  R1       V     C        01:00:00:00 01:00:02:00 01:00:00:00 01:00:02:00\n"
    "* FROM CLIP NAME: one.mov\n"
    "002  R2       V     C        02:00:00:00 02:00:01:00 01:00:02:00 01:00:03:00\n"
    "* FROM CLIP NAME: caf\xE9.mov\n"
    "003  R3       V     C        03:00:00:00 03:00:01:00 01:00:03:00 01:00:04:00\n"
    "* FROM CLIP NAME: three.mov\n"
    "004  S1       A     C        05:00:00:00 05:00:01:00 01:00:00:00 01:00:01:00\n";

// B: the first shot's tail trimmed by 10 frames, the second removed, the third moved up with
// a new clip name, a new sound on A1 and A2; the sound under the first shot as it was.
const char* const PAIR_B =
    "TITLE: Pair <B> & \"v2\"\n"
    "FCM: NON-DROP FRAME\n"
    "001  R1       V     C        01:00:00:00 01:00:01:15 01:00:00:00 01:00:01:15\n"
    "* FROM CLIP NAME: one.mov\n"
    "002  R3       V     C        03:00:00:00 03:00:01:00 01:00:01:15 01:00:02:15\n"
    "* FROM CLIP NAME: three_v2.mov\n"
    "003  R9       AA    C        09:00:00:00 09:00:00:10 01:00:02:15 01:00:03:00\n"
    "004  S1       A     C        05:00:00:00 05:00:01:00 01:00:00:00 01:00:01:00\n";

struct Pair {
    std::string a, b;
};

// A path in a folder of these tests' own.
std::string HtmlPath(const std::string& name) {
    std::filesystem::create_directories(TempPath("diff_html"));
    return TempPath("diff_html/" + name);
}

Pair PairFiles(const std::string& name) {
    return {WriteFile(HtmlPath(name + "_a.edl"), PAIR_A),
            WriteFile(HtmlPath(name + "_b.edl"), PAIR_B)};
}

struct Element {
    std::string classes, id, event, line, track, place, pair, text;
    bool operator==(const Element&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Element& e) {
    return out << "{" << e.classes << " | " << e.id << " | " << e.event << " | " << e.line << " | "
               << e.track << " | " << e.place << " | " << e.pair << " | " << e.text << "}";
}

// The boxes of a part of a page, in the order written.
std::vector<Element> BoxesOf(const std::string& html) {
    const std::regex tag("<div class=\"(b [^\"]*)\" tabindex=\"0\"(?: id=\"([^\"]*)\")? "
                         "data-event=\"([^\"]*)\" data-line=\"([^\"]*)\" data-track=\"([^\"]*)\" "
                         "style=\"([^\"]*)\"(?: data-pair=\"([^\"]*)\")?[^>]*>(.*?)</div>");
    std::vector<Element> found;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), tag);
         it != std::sregex_iterator(); ++it)
        found.push_back(
            {(*it)[1], (*it)[2], (*it)[3], (*it)[4], (*it)[5], (*it)[6], (*it)[7], (*it)[8]});
    return found;
}

std::vector<std::string> ListEntriesOf(const std::string& html) {
    const std::regex entry("<li>.*?</li>\n");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), entry);
         it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    return found;
}

// The change list of the pair, as diff prints it with or without a page: the clip name of
// the removed shot as the list has it, in Latin-1.
const char* const PAIR_CHANGES =
    "trimmed tail -10 01:00:00:00 V1: event 1 (line 3 of A, 3 of B): source out 01:00:02:00 -> "
    "01:00:01:15\n"
    "moved -35 01:00:01:15 V1: event 3 -> 2 (line 7 of A, 5 of B): record in 01:00:03:00 -> "
    "01:00:01:15\n"
    "changed 01:00:01:15 V1: event 3 -> 2 (line 7 of A, 5 of B): clip name three.mov -> "
    "three_v2.mov\n"
    "removed 01:00:02:00 V1: event 2 (line 5 of A): R2 C 02:00:00:00 02:00:01:00 01:00:03:00 "
    "caf\xE9.mov\n"
    "added 01:00:02:15 A1 A2: event 3 (line 7 of B): R9 C 09:00:00:00 09:00:00:10 01:00:03:00\n";

TEST(CliDiffHtml, EachChangeOnItsShotsInBothVersionsAndInTheList) {
    const Pair pair = PairFiles("pair");
    const std::string out = HtmlPath("pair.html");
    const ToolRun run = RunTool({"diff", pair.a, pair.b, "--rate", "25", "--html", out});
    EXPECT_EQ(run.code, 1) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, PAIR_CHANGES);
    const std::string html = ReadFile(out);
    ASSERT_EQ(html.rfind("<!DOCTYPE html>\n<html lang=\"en\">", 0), 0u);
    EXPECT_EQ(html.substr(html.size() - 8), "</html>\n");

    // Both titles, each list's events and rate, the counts of each kind.
    EXPECT_NE(html.find("<h1>Pair A \xE2\x86\x92 Pair &lt;B&gt; &amp; &quot;v2&quot;</h1>\n"
                        "<dl class=\"facts\"><div><dt>A</dt><dd>" +
                        pair.a +
                        ": 4 events, 25 fps, non-drop frame</dd></div><div><dt>B</dt><dd>" +
                        pair.b + ": 4 events, 25 fps, non-drop frame</dd></div></dl>"),
              std::string::npos);
    EXPECT_NE(html.find("<p class=\"counts\" id=\"counts\">5 changes: 1 moved, 1 trimmed tail, "
                        "1 changed, 1 added, 1 removed</p>"),
              std::string::npos);

    // A above B, in one scrolling area, both ending at the last frame of either.
    const std::string headingA = "<h2 class=\"tn\">A: Pair A (" + pair.a + ")</h2>\n";
    const std::string headingB =
        "<h2 class=\"tn\">B: Pair &lt;B&gt; &amp; &quot;v2&quot; (" + pair.b + ")</h2>\n";
    const size_t atA = html.find(headingA), atB = html.find(headingB);
    ASSERT_NE(atA, std::string::npos);
    ASSERT_NE(atB, std::string::npos);
    ASSERT_LT(atA, atB);
    EXPECT_EQ(html.find("<div class=\"scroll\""), html.rfind("<div class=\"scroll\""));
    const std::string range = "data-first=\"90000\" data-last=\"90100\"";
    EXPECT_LT(html.find(range), atB);
    EXPECT_GT(html.rfind(range), atB);

    // Each change on the shots it has in each version: a class, a band of its colour and a
    // sign; a shot's boxes in both versions share its pair, its first box the id the list
    // leads to. The unchanged sound has none of them. 01:00:00:00 is frame 90000.
    const std::string partA = html.substr(atA, atB - atA), partB = html.substr(atB);
    const std::vector<Element> boxesA = {
        {"b v c-trimmed-tail cb1", "s1a", "1", "3", "V1",
         "top:var(--v1);--i:90000;--d:50;--b1:var(--trimmed-tail)", "s1",
         "<b class=\"sg cs\">tail -10</b>one.mov"},
        {"b v c-removed cb1", "s3a", "2", "5", "V1",
         "top:var(--v1);--i:90050;--d:25;--b1:var(--removed)", "s3",
         "<b class=\"sg cs\">removed</b>caf\xC3\xA9.mov"},
        {"b v c-moved c-changed cb2", "s2a", "3", "7", "V1",
         "top:var(--v1);--i:90075;--d:25;--b1:var(--moved);--b2:var(--changed)", "s2",
         "<b class=\"sg cs\">moved -35</b><b class=\"sg cs\">clip name</b>three.mov"},
        {"b a", "", "4", "9", "A1", "top:var(--a1);--i:90000;--d:25", "", "S1"},
    };
    EXPECT_EQ(BoxesOf(partA), boxesA);
    const std::vector<Element> boxesB = {
        {"b v c-trimmed-tail cb1", "s1b", "1", "3", "V1",
         "top:var(--v1);--i:90000;--d:40;--b1:var(--trimmed-tail)", "s1",
         "<b class=\"sg cs\">tail -10</b>one.mov"},
        {"b v c-moved c-changed cb2", "s2b", "2", "5", "V1",
         "top:var(--v1);--i:90040;--d:25;--b1:var(--moved);--b2:var(--changed)", "s2",
         "<b class=\"sg cs\">moved -35</b><b class=\"sg cs\">clip name</b>three_v2.mov"},
        {"b a c-added cb1", "s4b", "3", "7", "A1",
         "top:var(--a1);--i:90065;--d:10;--b1:var(--added)", "s4",
         "<b class=\"sg cs\">added</b>R9"},
        {"b a c-added cb1", "", "3", "7", "A2", "top:var(--a2);--i:90065;--d:10;--b1:var(--added)",
         "s4", "<b class=\"sg cs\">added</b>R9"},
        {"b a", "", "4", "8", "A1", "top:var(--a1);--i:90000;--d:25", "", "S1"},
    };
    EXPECT_EQ(BoxesOf(partB), boxesB);
    // What focusing a shot shows of its changes, one a line, and of its match.
    EXPECT_NE(partB.find(" data-change=\"moved -35: record in 01:00:03:00 -&gt; 01:00:01:15&#10;"
                         "changed: clip name three.mov -&gt; three_v2.mov\" data-match=\"event 3, "
                         "line 7 of A\" data-tracks=\"V1\" data-reel=\"R3\" "
                         "data-clip=\"three_v2.mov\""),
              std::string::npos);
    EXPECT_NE(partA.find(" data-change=\"removed: not in B\" data-tracks=\"V1\""),
              std::string::npos);

    // The change list beside the timelines: one entry a change in the order of diff's lines,
    // each leading to its shot in B (in A for a removed one), texts in UTF-8.
    const size_t list = html.find("<nav id=\"changes\"");
    ASSERT_NE(list, std::string::npos);
    EXPECT_LT(list, html.find("</main>"));
    EXPECT_NE(html.find("<h2 id=\"changes-heading\">Changes (5)</h2>\n<ol>\n", list),
              std::string::npos);
    const std::vector<std::string> entries = {
        "<li><a class=\"ch c-trimmed-tail\" href=\"#s1b\" data-pair=\"s1\" data-kind=\"trimmed "
        "tail\" data-a=\"3\" data-b=\"3\"><span class=\"sw c-trimmed-tail\" "
        "aria-hidden=\"true\"></span><b>trimmed tail -10</b> 01:00:00:00 V1: event 1 (line 3 of "
        "A, 3 of B): source out 01:00:02:00 -&gt; 01:00:01:15</a></li>\n",
        "<li><a class=\"ch c-moved\" href=\"#s2b\" data-pair=\"s2\" data-kind=\"moved\" "
        "data-a=\"7\" data-b=\"5\"><span class=\"sw c-moved\" aria-hidden=\"true\"></span><b>"
        "moved -35</b> 01:00:01:15 V1: event 3 -&gt; 2 (line 7 of A, 5 of B): record in "
        "01:00:03:00 -&gt; 01:00:01:15</a></li>\n",
        "<li><a class=\"ch c-changed\" href=\"#s2b\" data-pair=\"s2\" data-kind=\"changed\" "
        "data-a=\"7\" data-b=\"5\"><span class=\"sw c-changed\" aria-hidden=\"true\"></span><b>"
        "changed</b> 01:00:01:15 V1: event 3 -&gt; 2 (line 7 of A, 5 of B): clip name three.mov "
        "-&gt; three_v2.mov</a></li>\n",
        "<li><a class=\"ch c-removed\" href=\"#s3a\" data-pair=\"s3\" data-kind=\"removed\" "
        "data-a=\"5\" data-b=\"\"><span class=\"sw c-removed\" aria-hidden=\"true\"></span><b>"
        "removed</b> 01:00:02:00 V1: event 2 (line 5 of A): R2 C 02:00:00:00 02:00:01:00 "
        "01:00:03:00 caf\xC3\xA9.mov</a></li>\n",
        "<li><a class=\"ch c-added\" href=\"#s4b\" data-pair=\"s4\" data-kind=\"added\" "
        "data-a=\"\" data-b=\"7\"><span class=\"sw c-added\" aria-hidden=\"true\"></span><b>"
        "added</b> 01:00:02:15 A1 A2: event 3 (line 7 of B): R9 C 09:00:00:00 09:00:00:10 "
        "01:00:03:00</a></li>\n",
    };
    const size_t listEnd = html.find("</nav>", list);
    EXPECT_EQ(ListEntriesOf(html.substr(list, listEnd - list)), entries);
    // The page's own script, once.
    EXPECT_EQ(html.find("<script"), html.rfind("<script"));
}

// With --html - the page alone goes to standard output: the same bytes as the file.
TEST(CliDiffHtml, PageOnStandardOutputAloneAndTheOtherFormsBesideAFile) {
    const Pair pair = PairFiles("stdout");
    const std::string out = HtmlPath("stdout.html");
    ToolRun run = RunTool({"diff", pair.a, pair.b, "--rate", "25", "--html", out});
    ASSERT_EQ(run.code, 1) << run.err;
    run = RunTool({"diff", pair.a, pair.b, "--rate", "25", "--html", "-"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, ReadFile(out));

    // Beside a page, the JSON and the summary as without one.
    run = RunTool({"diff", pair.a, pair.b, "--rate", "25", "--json", "--html", out});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, RunTool({"diff", pair.a, pair.b, "--rate", "25", "--json"}).out);
    EXPECT_EQ(nlohmann::json::parse(run.out).size(), 5u);
    run = RunTool({"diff", pair.a, pair.b, "--rate", "25", "--summary", "--html", out});
    EXPECT_EQ(run.out, "moved: 1\ntrimmed head: 0\ntrimmed tail: 1\nslipped: 0\nchanged: 1\n"
                       "added: 1\nremoved: 1\n");

    // The same cut: no change, exit code 0, a page that says so.
    run = RunTool({"diff", pair.a, pair.a, "--rate", "25", "--html", "-"});
    EXPECT_EQ(run.code, 0);
    EXPECT_NE(run.out.find("<h2 id=\"changes-heading\">No changes</h2>\n<ol>\n<li "
                           "class=\"note\">None: the two lists hold the same cut.</li>\n</ol>"),
              std::string::npos);
    EXPECT_NE(run.out.find("<p class=\"counts\" id=\"counts\">No changes: the same cut</p>"),
              std::string::npos);
    EXPECT_EQ(run.out.find(" data-pair=\""), std::string::npos);
}

// Refused as diff refuses: exit code 2, one line on stderr, nothing on stdout, no page, the
// lists as they were.
TEST(CliDiffHtml, RefusalsAreTroubleAndLeaveNoPage) {
    const Pair pair = PairFiles("refused");
    const std::string nowhere = TempPath("diff_html/no folder/page.html");
    const std::string locked = WriteFile(HtmlPath("locked.html"), "old");
    namespace fs = std::filesystem;
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const struct {
        std::vector<std::string> args;
        std::string err; // empty: any one line
    } cases[] = {
        {{"diff", pair.a, pair.b, "--html", pair.a},
         "pellago: " + pair.a + ": is A; not overwriting it\n"},
        {{"diff", pair.a, pair.b, "--html", pair.b},
         "pellago: " + pair.b + ": is B; not overwriting it\n"},
        {{"diff", pair.a, pair.b, "--html", "-", "--json"},
         "pellago: --html -: the page takes standard output; --json, --csv and --summary need "
         "it too\n"},
        {{"diff", pair.a, pair.b, "--html", "-", "--summary"}, ""},
        {{"diff", pair.a, pair.b, "--html", nowhere}, ""},
        {{"diff", pair.a, pair.b, "--html", locked},
         "pellago: " + locked + ": is read-only; not replacing it (--force replaces it)\n"},
        {{"diff", pair.a, pair.b, "--html"}, ""},
    };
    for (const auto& c : cases) {
        std::string label;
        for (const std::string& arg : c.args) label += arg + " ";
        SCOPED_TRACE(label);
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.out, "");
        if (c.err.empty())
            EXPECT_EQ(testing_support::LinesOf(run.err).size(), 1u) << run.err;
        else
            EXPECT_EQ(run.err, c.err);
    }
    EXPECT_EQ(ReadFile(pair.a), PAIR_A);
    EXPECT_EQ(ReadFile(pair.b), PAIR_B);
    EXPECT_EQ(ReadFile(locked), "old");
    EXPECT_FALSE(fs::exists(TempPath("diff_html/no folder")));

    // --force replaces the read-only page, which stays read-only.
    const ToolRun forced =
        RunTool({"diff", pair.a, pair.b, "--rate", "25", "--html", locked, "--force"});
    EXPECT_EQ(forced.code, 1) << forced.err;
    EXPECT_NE(ReadFile(locked).find("</html>"), std::string::npos);
    EXPECT_EQ(fs::status(locked).permissions() & fs::perms::owner_write, fs::perms::none);
    fs::permissions(locked, fs::perms::owner_write, fs::perm_options::add);
}

// The example of the README and of the help.
TEST(CliDiffHtml, ExampleOfTheHelp) {
    const std::string page = HtmlPath("changes.html");
    const ToolRun run =
        RunTool({"diff", PELLAGO_EXAMPLE_DIR "/standard.edl",
                 PELLAGO_EXAMPLE_DIR "/standard_v2.edl", "--summary", "--html", page});
    EXPECT_EQ(run.code, 1) << run.err;
    const std::string summary = "moved: 4\ntrimmed head: 0\ntrimmed tail: 1\nslipped: 0\n"
                                "changed: 2\nadded: 0\nremoved: 1\n";
    EXPECT_EQ(run.out, summary);
    EXPECT_NE(ReadFile(page).find("8 changes: 4 moved, 1 trimmed tail, 2 changed, 1 removed"),
              std::string::npos);
    const ToolRun help = RunTool({"help", "diff"});
    std::string example = "  $ pellago diff examples/standard.edl examples/standard_v2.edl "
                          "--summary \\\n      --html changes.html\n";
    for (size_t at = 0; at < summary.size();) {
        const size_t end = summary.find('\n', at) + 1;
        example += "  " + summary.substr(at, end - at);
        at = end;
    }
    EXPECT_NE(help.out.find("Example:\n" + example), std::string::npos) << help.out;
    EXPECT_EQ(help.out.substr(help.out.size() - example.size() - 1), example + "\n");
}

} // namespace
