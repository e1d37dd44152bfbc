// The tool keeps a list as it was written: the rate its record times show, whole reels, clip
// names and comments, times as their tokens stood, in every output and conversion.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support.h"
#include "tool_run.h"

using nlohmann::json;
using testing_support::LinesOf;
using testing_support::ReadFile;
using testing_support::RunTool;
using testing_support::TempPath;
using testing_support::ToolRun;
using testing_support::WriteFile;

namespace {

// Six events of 60 frames a second: record frames from 0 to 58 in 12 labels.
std::string SixtyList() {
    std::string text = "TITLE: Sixty\nFCM: NON-DROP FRAME\n";
    // Seven values serve six events: event i records from frames[i] to frames[i + 1] within second
    // i, so the first runs 00:00:00:00 to 00:00:00:10 and the last 00:00:05:50 to 00:00:05:58. Two
    // labels for each event make the 12 that the tests expect, and 0 and 58 are their lowest and
    // highest frames.
    const char* const frames[] = {"00", "10", "20", "30", "40", "50", "58"};
    for (int i = 0; i < 6; ++i) {
        char line[128];
        // The seconds are a literal 0 and one digit, so the labels stay well formed only while i
        // is below 10.
        snprintf(line, sizeof line,
                 "%03d  AX       V     C        01:00:0%d:00 01:00:0%d:30 00:00:0%d:%s "
                 "00:00:0%d:%s\n",
                 i + 1, i, i, i, frames[i], i, frames[i + 1]);
        text += line;
    }
    return WriteFile(TempPath("sixty.edl"), text);
}

TEST(CliRateFound, InfoSaysWhatTheRecordTimesShow) {
    const ToolRun run = RunTool({"info", SixtyList()});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("timecode mode:  60 (inferred from the record times: frames 0 to 58 "
                           "in 12 labels)\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("frame rate:     59.94 fps\n"), std::string::npos) << run.out;

    const json info = json::parse(RunTool({"info", SixtyList(), "--json"}).out);
    // Code 64 goes with 60000/1001, the 59.94 of the text form; naming 29.97 further down gives
    // code 2 for the same file.
    EXPECT_EQ(info["timecodeMode"]["code"], 64);
    EXPECT_EQ(info["rate"], json::parse(R"({"numerator": 60000, "denominator": 1001})"));
    // openedMode is 2, the code that --rate 29.97 yields below, while the mode reported is 64: the
    // object tells both where the reading began and what moved it.
    EXPECT_EQ(info["rateFromRecordTimes"],
              json::parse(R"({"inferred": true, "openedMode": 2, "recordLabels": 12,
                              "lowestFrames": 0, "highestFrames": 58})"));

    // A rate named is the rate: the labels are read at 29.97 and reported.
    const json named = json::parse(RunTool({"info", SixtyList(), "--json", "--rate", "29.97"}).out);
    EXPECT_EQ(named["timecodeMode"]["code"], 2);
    EXPECT_TRUE(named["rateFromRecordTimes"].is_null());
    // Every source out ends in frame 30, as in 01:00:00:30, and several record labels go higher;
    // at 30 frames a second the last label of a second is 29.
    const ToolRun lint = RunTool({"lint", SixtyList(), "--rate", "29.97"});
    EXPECT_EQ(lint.code, 1);
    EXPECT_NE(lint.out.find("is no timecode at 30 frames a second"), std::string::npos);
    // Only this one finding is ruled out. The record times leave gaps, event 1 ending at
    // 00:00:00:10 and event 2 starting at 00:00:01:10, so the exit code is left unchecked.
    EXPECT_EQ(RunTool({"lint", SixtyList()}).out.find("is no timecode"), std::string::npos);

    // auto names no rate to convert to, nor a timecode's mode.
    EXPECT_EQ(RunTool({"convert", SixtyList(), "-", "--to", "7", "--to-rate", "auto"}).code, 1);
    EXPECT_EQ(RunTool({"tc", "01:00:00:00", "--mode", "auto"}).code, 1);
}

TEST(CliRateFound, JsonRateIsExact) {
    // Drop frame changes how frames are labelled, not how fast they run, so 29.97 and 29.97df
    // share one fraction. The decimal names are rounded: 24000/1001 is 23.976023..., which is why
    // the fraction is compared.
    const struct {
        const char* rate;
        uint64_t numerator;
        uint64_t denominator;
    } cases[] = {
        {"23.976", 24000, 1001},
        {"24", 24, 1},
        {"25", 25, 1},
        {"29.97", 30000, 1001},
        {"29.97df", 30000, 1001},
        {"30", 30, 1},
        {"50", 50, 1},
        {"59.94", 60000, 1001},
        {"60", 60, 1},
        {"100ths", 100, 1},
    };
    // Every time here ends in frame 00, a label that exists at each rate of the table, so one list
    // serves all cases.
    const std::string list =
        WriteFile(TempPath("rates.edl"),
                  "TITLE: Rates\n"
                  "001  AX       V     C        01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        const ToolRun run = RunTool({"events", list, "--json", "--rate", c.rate});
        ASSERT_EQ(run.code, 0) << run.err;
        // The value is copied out of the parsed document, which is a temporary and gone after this
        // statement; a reference would dangle.
        const json rate = json::parse(run.out)["list"]["rate"];
        EXPECT_EQ(rate["numerator"], c.numerator);
        EXPECT_EQ(rate["denominator"], c.denominator);
    }
}

// It has no spaces, so it stays one field of the event line.
const std::string LONG_REEL =
    "A502_C014_0327NX_001_graded_conform_master_with_handles_and_a_very_long_camera_file_name_"
    "from_the_lab_v0003_take2";

// Event 1 carries the long texts and event 2 is plain, so a reader that loses its place after them
// shows up in the second event.
std::string LongTextsList() {
    const std::string comment(800, 'n');
    return WriteFile(TempPath("long_texts.edl"),
                     "TITLE: Long texts\nFCM: NON-DROP FRAME\n"
                     "001  " +
                         LONG_REEL +
                         " V     C        01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00\n"
                         "* FROM CLIP NAME: clip\n"
                         "* " +
                         comment +
                         "\n"
                         "* last\n"
                         "002  AX       V     C        01:00:01:00 01:00:02:00 00:00:01:00 "
                         "00:00:02:00\n");
}

// events gives the reel, the clip name and the comment whole in each of its forms.
TEST(CliWholeTexts, EventsShowThem) {
    const std::string path = LongTextsList();
    // The expected comment drops the "* " of each line, joins the lines with a line feed, has none
    // at the end, and still holds the clip name line.
    const std::string comment = "FROM CLIP NAME: clip\n" + std::string(800, 'n') + "\nlast";
    const json document = json::parse(RunTool({"events", path, "--json"}).out);
    ASSERT_EQ(document["events"].size(), 2u);
    EXPECT_EQ(document["events"][0]["reel"], LONG_REEL);
    EXPECT_EQ(document["events"][0]["comment"], comment);
    EXPECT_EQ(document["events"][1]["reel"], "AX");

    const ToolRun csv = RunTool({"events", path, "--csv"});
    ASSERT_EQ(csv.code, 0) << csv.err;
    // The line break and "1," in front tie the match to the start of event 1's row, and ",V1,"
    // behind the reel shows that nothing was cut off its end.
    EXPECT_NE(csv.out.find("\r\n1," + LONG_REEL + ",V1,"), std::string::npos);

    const ToolRun table = RunTool({"events", path});
    ASSERT_EQ(table.code, 0) << table.err;
    EXPECT_NE(table.out.find("   1  " + LONG_REEL + "  V "), std::string::npos) << table.out;
    // The line feed right behind the 800 letters shows that the comment is neither shortened nor
    // wrapped.
    EXPECT_NE(table.out.find("               " + std::string(800, 'n') + "\n"), std::string::npos);
}

// convert keeps a long reel whole in every format that holds it, and a long comment in those
// that write comments.
TEST(CliWholeTexts, ConvertKeepsThem) {
    const std::string path = LongTextsList();
    for (const char* format : {"7", "251", "ale", "csv"}) {
        SCOPED_TRACE(format);
        // The std::string makes this a comparison of text; two plain char pointers would compare
        // addresses. Formats 7 and 251 share long_out.edl, so the second writes over the first's
        // output.
        const std::string out =
            TempPath(std::string("long_out.") + (format == std::string("ale")   ? "ale"
                                                 : format == std::string("csv") ? "csv"
                                                                                : "edl"));
        ASSERT_EQ(RunTool({"convert", path, out, "--to", format, "--force"}).code, 0);
        const std::string written = ReadFile(out);
        EXPECT_NE(written.find(LONG_REEL), std::string::npos);
        EXPECT_NE(written.find(std::string(800, 'n')), std::string::npos);
        // The lists read back whole; the logs' readers keep the record's share of their texts.
        if (format == std::string("7") || format == std::string("251")) {
            const json document = json::parse(RunTool({"events", out, "--json"}).out);
            ASSERT_EQ(document["events"].size(), 2u);
            EXPECT_EQ(document["events"][0]["reel"], LONG_REEL);
            const std::string comment = document["events"][0]["comment"];
            EXPECT_NE(comment.find(std::string(800, 'n')), std::string::npos);
        }
    }
}

// A list of another tool's making comes back with its times as written: source frame numbers, a
// record out in front of its in, and a label 29.97 does not have.
TEST(CliWholeTexts, TimesAsTheirTokensStood) {
    // Event 1 lasts 1064 - 1009 = 55 frames in the source, while 00:00:02:07 is 67 frames at 30 a
    // second, so times worked out again from a duration would not match. No record label goes
    // above frame 22, although event 3's source has a frame 53.
    const std::string path =
        WriteFile(TempPath("tokens.edl"),
                  "TITLE: Tokens\nFCM: NON-DROP FRAME\n"
                  "001  AX       V     C        1009        1064        00:00:00:00 00:00:02:07\n"
                  "002  AX       V     C        00:00:57:20 00:00:57:21 00:02:38:22 00:00:00:00\n"
                  "003  AX       V     C        15:07:20:53 15:07:21:10 00:00:00:00 00:00:00:17\n");
    const ToolRun run = RunTool({"convert", path, "-", "--to", "7"});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<std::string> lines = LinesOf(run.out);
    // Stops the test before the indexing below can run past the end.
    ASSERT_GE(lines.size(), 9u);
    // The tokens are kept but not their padding: the spaces that lined up 1009 and 1064 shrink to
    // one. The \r remains because the output ends its lines with CR LF and LinesOf splits at the
    // line feed.
    EXPECT_EQ(lines[3], "001  AX       V     C        1009 1064 00:00:00:00 00:00:02:07\r");
    EXPECT_EQ(lines[5],
              "002  AX       V     C        00:00:57:20 00:00:57:21 00:02:38:22 00:00:00:00\r");
    EXPECT_EQ(lines[7],
              "003  AX       V     C        15:07:20:53 15:07:21:10 00:00:00:00 00:00:00:17\r");

    const json events = json::parse(RunTool({"events", path, "--json"}).out)["events"];
    // A source given as a frame number comes out as that same count.
    EXPECT_EQ(events[0]["sourceInFrames"], 1009);
    EXPECT_EQ(events[1]["recordIn"], "00:02:38:22");
    EXPECT_EQ(events[1]["recordOut"], "00:00:00:00");
    // With no clip name line in the list, the name is an empty string, not null.
    EXPECT_EQ(events[1]["name"], "");
}

} // namespace
