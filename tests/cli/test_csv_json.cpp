// What other programs make of the tool's CSV and JSON: Python's own csv and json modules read
// both forms of every list and find the same events in them, column by column.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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

// Lists whose texts need every kind of care in a CSV cell: a key's extra text with a comma and a
// quote, and one in Latin-1, which the default dialect writes into the transition; comments of
// several lines; a reel with a comma.
std::vector<std::string> TrickyLists() {
    return {
        WriteFile(TempPath("keys.edl"),
                  "TITLE: keys\n"
                  "001  AX  V1  C  01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00\n"
                  "002  AX  V1  K B,\"x  01:00:00:00 01:00:01:00 00:00:01:00 00:00:02:00\n"
                  "003  AX  V1  K caf\xE9  01:00:00:00 01:00:01:00 00:00:02:00 00:00:03:00\n"
                  "* a comment, \"quoted\"\n"
                  "* and a second line\n"
                  "004  AX  V1  C  01:00:00:00 01:00:01:00 00:00:03:00 00:00:04:00\n"),
        WriteFile(TempPath("reels.edl"),
                  "TITLE: reels\n"
                  "FCM: DROP FRAME\n"
                  "001  A,B      AA/V  C        01:00:00;00 01:00:01;00 00:00:00;00 00:00:01;00\n"
                  "AUD  3    4\n"
                  "* FROM CLIP NAME: caf\xE9.mov\n"
                  "002  BL       NONE  K B      00:00:00;00 00:00:01;00 00:00:01;00 00:00:02;00\n"),
        WriteFile(TempPath("rows.csv"), "Name,Start,End,Comments,Auxiliary TC1\n"
                                        "a1,01:00:00:00,01:00:01:00,\"one, two\",00:00:01:00\n"
                                        "a2,01:00:01:00,01:00:02:00,\"line\nnext\",\n"),
    };
}

// Every list of the corpus and the tricky ones, in both dialects: the CSV parses strictly as
// UTF-8, every row as wide as the title row, and each column holds what the JSON key of its
// field holds.
TEST(CsvJson, PythonReadsTheSameEventsFromBoth) {
#ifdef _WIN32
    GTEST_SKIP() << "runs Python's csv and json modules, which are not there under Wine";
#else
    if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 not found";
    std::vector<std::string> lists = testing_support::CorpusFiles();
    if (lists.empty())
        std::cout << "corpus not found at " PELLAGO_CORPUS_DIR ": its lists are "
                     "left out\n";
    for (const std::string& list : TrickyLists()) lists.push_back(list);
    std::string command = "python3 " + ShellQuoted(PELLAGO_CLI_TEST_DIR "/csv_matches_json.py") +
                          " " + ShellQuoted(PELLAGO_TOOL);
    for (const std::string& list : lists) command += " " + ShellQuoted(list);
    const std::string report = TempPath("csv_json.txt");
    command += " >" + ShellQuoted(report) + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadFile(report);
    EXPECT_NE(ReadFile(report).find(", 0 differences"), std::string::npos) << ReadFile(report);
#endif
}

// The key's extra text, as the default dialect keeps it, goes through the CSV's quoting and its
// UTF-8 like every other text.
TEST(CsvJson, TransitionIsQuotedAndUtf8) {
    const ToolRun run = RunTool({"--no-standard", "events", TrickyLists()[0], "--csv"});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<std::string> rows = LinesOf(run.out);
    ASSERT_GE(rows.size(), 4u);
    EXPECT_NE(rows[2].find(",V,\"K B,\"\"x\","), std::string::npos) << rows[2];
    EXPECT_NE(rows[3].find(",V,K caf\xC3\xA9,"), std::string::npos) << rows[3];
}

// Mark in and out, the auxiliary time (negative for an audio offset before the picture), the
// event flags and the list number are shown in both forms.
TEST(CsvJson, MarksAuxiliaryTimeFlagsAndListNumber) {
    const std::string log = WriteFile(TempPath("marks.ale"),
                                      "Heading\nFIELD_DELIM\tTABS\nFPS\t25\n\nColumn\n"
                                      "Name\tStart\tEnd\tMark IN\tMark OUT\tAudio Offset\n\nData\n"
                                      "take1\t10:00:00:00\t10:00:10:00\t10:00:02:00\t10:00:04:00"
                                      "\t-00:00:01:05\n");
    const ToolRun run = RunTool({"events", log, "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    const json event = json::parse(run.out)["events"].at(0);
    EXPECT_EQ(event["markIn"], "10:00:02:00");
    EXPECT_EQ(event["markOut"], "10:00:04:00");
    EXPECT_EQ(event["markInFrames"], 900050);
    EXPECT_EQ(event["markOutFrames"], 900100);
    EXPECT_EQ(event["auxTc1"], "-00:00:01:05");
    EXPECT_EQ(event["auxTc1Frames"], -30);
    EXPECT_EQ(event["eventFlags"], json::array());
    EXPECT_EQ(event["listNumber"], 0);

    const ToolRun csv = RunTool({"events", log, "--csv"});
    ASSERT_EQ(csv.code, 0) << csv.err;
    const std::vector<std::string> rows = LinesOf(csv.out);
    ASSERT_EQ(rows.size(), 2u);
    // The columns of the comment lines' notes stand behind these.
    const std::string notes = ",markers,slope,offset,power,saturation,speed,speed_ratio,"
                              "source_file,effect\r";
    EXPECT_TRUE(rows[0].ends_with(",transition,event_flags,mark_in,mark_out,mark_in_frames,"
                                  "mark_out_frames,aux_tc1,aux_tc1_frames,list_number" +
                                  notes))
        << rows[0];
    EXPECT_TRUE(
        rows[1].ends_with(",10:00:02:00,10:00:04:00,900050,900100,-00:00:01:05,-30,0,0,,,,,,,,\r"))
        << rows[1];

    // A drop-frame list flags its events.
    const ToolRun drop = RunTool({"events", TrickyLists()[1], "--json"});
    ASSERT_EQ(drop.code, 0) << drop.err;
    EXPECT_EQ(json::parse(drop.out)["events"].at(0)["eventFlags"], json::array({"DROP_FRAME"}));
}

} // namespace
