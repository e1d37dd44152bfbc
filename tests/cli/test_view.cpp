// pellago view, run as the built tool: the page's boxes and marks as written. What a browser
// makes of the page is tested by tests/browser/test_view_browser.py.
#include <gtest/gtest.h>

#include <filesystem>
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

// At 25 frames a second: a cut on three tracks whose clip name is markup, a dissolve pair, a
// gap of 10 frames on V1, a Latin-1 reel, a key pair whose key line has no duration, and an
// audio event that overlaps the first by 5 frames on A1.
const char* const VIEW_FIXTURE =
    "TITLE: View <fixture> & \"quotes\"\n"
    "FCM: NON-DROP FRAME\n"
    "001  A001     AA/V  C        01:00:00:00 01:00:02:00 01:00:00:00 01:00:02:00\n"
    "* FROM CLIP NAME: <img src=x onerror=alert(1)>\n"
    "002  A001     V     C        01:00:02:00 01:00:02:00 01:00:02:00 01:00:02:00\n"
    "002  B002     V     D    010 02:00:00:00 02:00:01:00 01:00:02:00 01:00:03:00\n"
    "* FROM CLIP NAME: outgoing.mov\n"
    "* TO CLIP NAME: incoming.mov\n"
    "003  C\xE9"
    "003    V     C        03:00:00:00 03:00:01:00 01:00:03:10 01:00:04:10\n"
    "004  D004     V     K B      04:00:00:00 04:00:01:00 01:00:04:10 01:00:05:10\n"
    "004  E005     V     K    000 05:00:00:00 05:00:00:00 01:00:04:10 01:00:04:10\n"
    "005  F006     A     C        06:00:00:00 06:00:01:00 01:00:01:20 01:00:02:20\n";

struct Element {
    std::string classes, event, line, track, place, text;
    bool operator==(const Element&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Element& e) {
    return out << "{" << e.classes << " | " << e.event << " | " << e.line << " | " << e.track
               << " | " << e.place << " | " << e.text << "}";
}

// The boxes (class "b ...") or marks ("gp ...") of a page, in the order written, with their
// place and text.
std::vector<Element> ElementsOf(const std::string& page, const std::string& kind) {
    const std::regex tag("<div class=\"(" + kind +
                         "(?: [^\"]*)?)\"[^>]*? data-event=\"([^\"]*)\" data-line=\"([^\"]*)\" "
                         "data-track=\"([^\"]*)\" style=\"([^\"]*)\"[^>]*>(.*?)</div>");
    std::vector<Element> found;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), tag);
         it != std::sregex_iterator(); ++it)
        found.push_back({(*it)[1], (*it)[2], (*it)[3], (*it)[4], (*it)[5], (*it)[6]});
    return found;
}

// A path in a folder of these tests' own.
std::string ViewPath(const std::string& name) {
    std::filesystem::create_directories(TempPath("view"));
    return TempPath("view/" + name);
}

std::string Fixture(const std::string& name) { return WriteFile(ViewPath(name), VIEW_FIXTURE); }

TEST(CliView, EachRecordIsABoxOnEachOfItsTracksWithItsTransitionKeyAndFindings) {
    const std::string input = Fixture("cut.edl");
    const std::string page = TempPath("view/cut_page.html");
    const ToolRun run = RunTool({"view", input, "-o", page, "--rate", "25"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "5 events drawn to " + page + " (1 gap, 1 overlap)\n");
    const std::string html = ReadFile(page);
    ASSERT_EQ(html.rfind("<!DOCTYPE html>\n<html lang=\"en\">", 0), 0u);
    EXPECT_EQ(html.substr(html.size() - 8), "</html>\n");

    // 01:00:00:00 is frame 90000. The clip a dissolve leaves runs on under the dissolve ("o"),
    // the key stands on its own row for as long as its background.
    const std::vector<Element> boxes = {
        {"b v", "1", "3", "V1", "top:var(--v1);--i:90000;--d:50",
         "&lt;img src=x onerror=alert(1)&gt;"},
        {"b a", "1", "3", "A1", "top:var(--a1);--i:90000;--d:50",
         "&lt;img src=x onerror=alert(1)&gt;"},
        {"b a", "1", "3", "A2", "top:var(--a2);--i:90000;--d:50",
         "&lt;img src=x onerror=alert(1)&gt;"},
        {"b v o", "2", "5", "V1", "top:var(--v1);--i:90050;--d:10", "outgoing.mov"},
        {"b v in", "2", "6", "V1", "top:var(--v1);--i:90050;--d:25",
         "<b class=\"sg\">D 010</b>incoming.mov"},
        {"b v", "3", "9", "V1", "top:var(--v1);--i:90085;--d:25",
         "C\xC3\xA9"
         "003"},
        {"b v", "4", "10", "V1", "top:var(--v1);--i:90110;--d:25", "D004"},
        {"b k", "4", "11", "V1", "top:var(--k1);--i:90110;--d:25", "E005"},
        {"b a", "5", "12", "A1", "top:var(--a1);--i:90045;--d:25", "F006"},
    };
    EXPECT_EQ(ElementsOf(html, "b"), boxes);
    // Lint's findings, where they are: the gap before event 3, the overlap of event 5.
    const std::vector<Element> marks = {
        {"gp", "3", "9", "V1", "top:var(--v1);--i:90075;--d:10", ""},
        {"gp ov", "5", "12", "A1", "top:var(--a1);--i:90045;--d:5", ""},
    };
    EXPECT_EQ(ElementsOf(html, "gp"), marks);

    // The details of a record ride on its first box, every text escaped.
    EXPECT_NE(html.find(" data-tracks=\"V1 A1 A2\" data-reel=\"A001\" data-clip=\"&lt;img "
                        "src=x onerror=alert(1)&gt;\" data-src=\"01:00:00:00 \xE2\x80\x93 "
                        "01:00:02:00\" data-rec=\"01:00:00:00 \xE2\x80\x93 01:00:02:00 (50 "
                        "frames)\" data-note=\"FROM CLIP NAME: &lt;img src=x "
                        "onerror=alert(1)&gt;\""),
              std::string::npos);
    EXPECT_NE(html.find("data-tr=\"D 010\" data-note=\"TO CLIP NAME: incoming.mov\""),
              std::string::npos);
    EXPECT_EQ(html.find("<img"), std::string::npos);
    EXPECT_NE(html.find("<title>View &lt;fixture&gt; &amp; &quot;quotes&quot;</title>"),
              std::string::npos);
    // The lanes in use, top to bottom, for the page's script.
    EXPECT_NE(html.find("data-rows=\"r k1 v1 a1 a2\""), std::string::npos);
    EXPECT_NE(html.find("<p class=\"counts\" id=\"counts\">5 events, 1 gap, 1 overlap</p>"),
              std::string::npos);
}

TEST(CliView, PageGoesBesideTheListOrToStandardOutput) {
    const std::string input = Fixture("beside.edl");
    const std::string beside = TempPath("view/beside.html");
    ToolRun run = RunTool({"view", input, "--rate", "25"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "5 events drawn to " + beside + " (1 gap, 1 overlap)\n");
    const std::string page = ReadFile(beside);
    EXPECT_NE(page.find("</html>"), std::string::npos);

    // The page alone on standard output, the same bytes; the report on standard error.
    run = RunTool({"view", input, "-o", "-", "--rate", "25"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, page);
    EXPECT_EQ(run.err, "5 events drawn to standard output (1 gap, 1 overlap)\n");
}

// The whole clip name and comment, beyond the capacity of the record's buffers.
TEST(CliView, DetailsHoldTheWholeTexts) {
    const std::string name(400, 'x');
    const std::string input =
        WriteFile(ViewPath("long.edl"),
                  "TITLE: long\n"
                  "001  AX       V     C        01:00:00:00 01:00:01:00 01:00:00:00 01:00:01:00\n"
                  "* FROM CLIP NAME: " +
                      name + "\n");
    const ToolRun run = RunTool({"view", input, "-o", "-"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find(" data-clip=\"" + name + "\" "), std::string::npos);
    EXPECT_NE(run.out.find(" data-note=\"FROM CLIP NAME: " + name + "\""), std::string::npos);
    EXPECT_NE(run.out.find(">" + name + "</div>"), std::string::npos);
}

// The example of the README and of the help: the list as editing systems write it.
TEST(CliView, ExampleOfTheHelp) {
    const std::string page = ViewPath("standard.html");
    const ToolRun run = RunTool({"view", PELLAGO_EXAMPLE_DIR "/standard.edl", "-o", page});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "6 events drawn to " + page + " (2 gaps, 0 overlaps)\n");
    const ToolRun help = RunTool({"help", "view"});
    EXPECT_NE(help.out.find("  $ pellago view examples/standard.edl -o standard.html\n"
                            "  6 events drawn to standard.html (2 gaps, 0 overlaps)\n"),
              std::string::npos);
}

TEST(CliView, RefusalsLeaveNoPage) {
    const std::string input = Fixture("refused.edl");
    const std::string missing = TempPath("view/no such list.edl");
    const std::string nowhere = TempPath("view/no folder/page.html");
    const struct {
        std::vector<std::string> args;
        int code;
        std::string err;
    } cases[] = {
        {{"view", input, "-o", input},
         1,
         "pellago: " + input + ": is the input; not overwriting it\n"},
        {{"view", missing},
         2,
         "pellago: " + missing + ": cannot open (No such file or directory)\n"},
        {{"view", input, "-o", nowhere}, 3, ""},
        {{"view", input, "--rate", "31"}, 1, ""},
    };
    for (const auto& c : cases) {
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.code, c.code) << c.args.back();
        EXPECT_EQ(run.out, "") << c.args.back();
        if (c.err.empty()) {
            EXPECT_NE(run.err, "") << c.args.back();
        } else {
            EXPECT_EQ(run.err, c.err);
        }
    }
    EXPECT_EQ(ReadFile(input), VIEW_FIXTURE);
    EXPECT_FALSE(std::filesystem::exists(TempPath("view/no such list.html")));
    EXPECT_FALSE(std::filesystem::exists(TempPath("view/no folder")));
}

} // namespace
