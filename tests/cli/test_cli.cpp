// Runs the built pellago tool on small lists and checks what it prints and writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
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

// Three events: a cut with a clip name, an audio cut whose comment has commas and quotes, and a
// dissolve.
const char* const FIXTURE =
    "TITLE: Cli fixture\n"
    "FCM: NON-DROP FRAME\n"
    "001  AX01     V1    C        01:00:00:00 01:00:02:00 00:00:00:00 00:00:02:00\n"
    "* FROM CLIP NAME: intro.mov\n"
    "002  BX02     A1A2  C        02:00:00:00 02:00:01:15 00:00:02:00 00:00:03:15\n"
    "* note: \"wide\", then close, pan\n"
    "003  BX02     V1    D    015 03:00:00:00 03:00:01:00 00:00:03:15 00:00:04:15\n";

// Written on the first call and shared by the tests that follow in the same process, so a test
// must never write to this path: those that put their input at risk make a file of their own from
// FIXTURE.
std::string Fixture() {
    static const std::string path = WriteFile(TempPath("fixture.edl"), FIXTURE);
    return path;
}

// The tail of three messages, those on --mode, --rate and --to-rate. The same names stand in the
// help of tc, broken into lines, so a new rate has to be entered there too.
const std::string ACCEPTED_RATES =
    "23.976, 24, 25, 29.97, 29.97df (df), 30, 50, 59.94, 59.94df, 60, 100ths; or a mode: ndf, "
    "pal, film, 5994, 2398, 2398df, or a mode's code (4, 2, 8, 1, 16, 32, 64, 68, 128, 132)";

// A label at 30 frames a second without drop frame: 108000 frames an hour, 1800 a minute. 108030
// gives 1 hour, 108030 / 1800 % 60 = 0 minutes, 108030 / 30 % 60 = 1 second and 0 frames, so
// 01:00:01:00. The largest uint32_t makes five digits of hours, 14 characters, which the buffer
// still holds with the closing zero.
std::string TimecodeText(uint32_t frames) {
    char text[16];
    snprintf(text, sizeof text, "%02u:%02u:%02u:%02u", frames / 108000, frames / 1800 % 60,
             frames / 30 % 60, frames % 30);
    return text;
}

// A list of over 5 MB: enough to draw a progress line on a terminal.
std::string LargeList() {
    // The lambda behind the static runs once per process; later calls return the path of the list
    // already written.
    static const std::string path = [] {
        std::string text = "TITLE: Large\nFCM: NON-DROP FRAME\n";
        uint32_t record = 0;
        // Each event adds 77 bytes of event line and 43 of clip name, so the loop passes 5u << 20
        // = 5242880 bytes after 43691 events of one second. The record time then stands a little
        // above 12 hours, so the labels stay within a day. Event numbers go from 999 to 000; the
        // reel numbers do not reach their wrap at 100000.
        for (int event = 1; text.size() < (5u << 20); ++event) {
            char line[160];
            snprintf(line, sizeof line, "%03d  R%05d   V1    C        %s %s %s %s\n", event % 1000,
                     event % 100000, TimecodeText(108000).c_str(), TimecodeText(108030).c_str(),
                     TimecodeText(record).c_str(), TimecodeText(record + 30).c_str());
            text += line;
            text += "* FROM CLIP NAME: a clip of the large list\n";
            record += 30;
        }
        return WriteFile(TempPath("large.edl"), text);
    }();
    return path;
}

// Frame counts of every event, as events --json gives them.
std::vector<std::vector<uint32_t>> EventFrames(const std::string& path) {
    // A function that returns a value cannot use ASSERT, which returns from void functions only.
    // So the run is checked with EXPECT, and a failed one returns an empty result before
    // json::parse could throw on output that is no JSON.
    const ToolRun run = RunTool({"events", path, "--json"});
    EXPECT_EQ(run.code, 0) << path << ": " << run.err;
    std::vector<std::vector<uint32_t>> frames;
    if (run.code != 0) return frames;
    const json document = json::parse(run.out);
    for (const json& event : document["events"])
        frames.push_back(
            {event["sourceInFrames"].get<uint32_t>(), event["sourceOutFrames"].get<uint32_t>(),
             event["recordInFrames"].get<uint32_t>(), event["recordOutFrames"].get<uint32_t>()});
    return frames;
}

// In the rows checked up to 46 the index in lines equals the code, since the header takes index 0;
// behind them 251 stands at 48, OpenTimelineIO at 49 and the note at 50. A format added to the
// catalogue shifts these indexes and the count of 51.
TEST(CliFormats, TableListsEveryFormatWithExtensionsStyleAndReadBack) {
    const ToolRun run = RunTool({"formats"});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<std::string> lines = LinesOf(run.out);
    // The header, the 48 formats that --to takes, OpenTimelineIO, the note on 47 to 249.
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines[0],
              "CODE  NAME                         EXTENSIONS  TRACKS          READ BACK AS");
    EXPECT_EQ(lines[2], "   2  KVX clip log                 edl, log    not used        2");
    EXPECT_EQ(lines[5], "   5  tab log with Heading block   alg, ale    log             5 (rows "
                        "written as CMX lines without the flag)");
    EXPECT_EQ(lines[6], "   6  frame-grab log               cbi         short numbered  1");
    EXPECT_EQ(lines[7], "   7  CMX 3600                     edl, log    standard        251");
    EXPECT_EQ(
        lines[22],
        "  22  OLEDB text                   odb         numbered        no (refused when read)");
    EXPECT_EQ(lines[25], "  25  OMF                          omf, omfi   none            251 "
                         "(written with a CMX 340 header)");
    EXPECT_EQ(lines[42], "  42  FLEx                         flx, flex   none            no (edit "
                         "lines carry no times)");
    EXPECT_EQ(lines[45], "  45  DS list                      edl, log    short numbered  45");
    EXPECT_EQ(lines[46], "  46  CSV                          csv         log             46 (from "
                         ".csv; written as CMX 340 without the flag)");
    EXPECT_EQ(lines[48], " 251  titled CMX                   edl, log    standard        251");
    EXPECT_EQ(lines[49], "1000  OpenTimelineIO               otio        a track each    1000");
    EXPECT_EQ(lines[50], "Codes 47 to 249 are written like 46.");
    EXPECT_EQ(run.err, "");
}

// The library's own catalogue: what the codes write without the standard dialect.
TEST(CliFormats, WithoutTheStandardDialectTheLibraryDefaultEntries) {
    // The number of rows is the same as with the standard dialect, because the switch changes how
    // a code is written and read back, not which codes exist. The four rows checked are ones that
    // differ: code 2 reads back as 251 here and as 2 there, and CSV has the extensions edl and log
    // here in place of csv.
    const ToolRun run = RunTool({"formats", "--no-standard"});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<std::string> lines = LinesOf(run.out);
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines[2], "   2  KVX clip log                 edl, log    not used        251");
    EXPECT_EQ(lines[5], "   5  tab log with Heading block   alg, ale    short numbered  5 (rows "
                        "are CMX lines, read back without times)");
    EXPECT_EQ(lines[7], "   7  CMX 3600                     edl, log    slash           251");
    EXPECT_EQ(lines[46], "  46  CSV                          edl, log    short numbered  251 "
                         "(written with a CMX 340 header)");
}

// The array has two entries fewer than the table has lines: the header and the closing note are no
// formats.
TEST(CliFormats, JsonCarriesTheSameCatalogue) {
    const ToolRun run = RunTool({"formats", "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    const json formats = json::parse(run.out);
    ASSERT_EQ(formats.size(), 49u);
    json byCode;
    // Filed under the code as text, because a json object has string keys only; the null json
    // turns into an object with the first insertion. The checks below then do not depend on the
    // order of the array.
    for (const json& format : formats) byCode[std::to_string(format["code"].get<int>())] = format;
    EXPECT_EQ(byCode["6"]["name"], "frame-grab log");
    EXPECT_EQ(byCode["6"]["extensions"], json::array({"cbi"}));
    EXPECT_EQ(byCode["3"]["extensions"], json::array({"txt", "*"}));
    EXPECT_EQ(byCode["42"]["extensions"], json::array({"flx", "flex"}));
    EXPECT_EQ(byCode["42"]["readBack"], false);
    EXPECT_EQ(byCode["45"]["readsAs"], 45);
    EXPECT_EQ(byCode["45"]["trackStyle"], "short numbered");
    // Asked with contains, because operator[] on a json that is not const would insert a null for
    // the missing code.
    EXPECT_FALSE(byCode.contains("256"));
    EXPECT_EQ(byCode["251"]["trackStyle"], "standard");
    EXPECT_EQ(byCode["20"]["trackStyle"], "digit");
    EXPECT_EQ(byCode["1"]["readsAs"], 251);
    EXPECT_EQ(byCode["7"]["trackStyle"], "standard");
    EXPECT_EQ(byCode["46"]["extensions"], json::array({"csv"}));
    EXPECT_EQ(byCode["46"]["trackStyle"], "log");
    EXPECT_EQ(byCode["1000"]["name"], "OpenTimelineIO");
    EXPECT_EQ(byCode["1000"]["extensions"], json::array({"otio"}));
    EXPECT_EQ(byCode["1000"]["readsAs"], 1000);
}

// The catalogue's "read back as" is a claim about the library: write the fixture in each format
// and open the result, with the standard dialect and without it. A comma-separated log is known
// by its name, so each file takes its format's extension where that is "csv". Every code listed
// is one that --to takes.
TEST(CliFormats, EveryWrittenFormatReadsBackAsTheCatalogueSays) {
    // Each pass goes through the whole catalogue and compares with the one that the tool prints
    // under the same switch, since the two catalogues differ in what a code reads back as.
    for (const std::string dialect : {"", "--no-standard"}) {
        SCOPED_TRACE(dialect);
        const auto run = [&](std::vector<std::string> args) {
            // A dialect without a switch must add no argument at all: an empty string would still
            // be passed on as one.
            if (!dialect.empty()) args.push_back(dialect);
            return RunTool(args);
        };
        const json formats = json::parse(run({"formats", "--json"}).out);
        for (const json& format : formats) {
            const int code = format["code"];
            const std::string extension = format["extensions"][0] == "csv" ? ".csv" : ".edl";
            // The dialect is part of the file name, so the second pass neither overwrites nor
            // reads what the first one wrote.
            const std::string written =
                TempPath("format" + std::to_string(code) + dialect + extension);
            const ToolRun convert =
                run({"convert", Fixture(), written, "--to", std::to_string(code)});
            ASSERT_EQ(convert.code, 0) << code << ": " << convert.err;
            const ToolRun info = run({"info", written, "--json"});
            // readBack is false for formats whose files are not said to give the list back. Of
            // these only code 22 is held to a result, a refusal with exit code 2; for the others
            // nothing is asked, and the loop moves on.
            if (!format["readBack"]) {
                if (code == 22) {
                    EXPECT_EQ(info.code, 2);
                }
                continue;
            }
            ASSERT_EQ(info.code, 0) << code << ": " << info.err;
            EXPECT_EQ(json::parse(info.out)["format"]["code"], format["readsAs"]) << code;
        }
    }
}

// The value alone picks the direction: a label gives frames, a plain number gives a label. Drop
// frame leaves out 2 labels in 54 of the 60 minutes of an hour, so 01:00:00:00 is 108000 - 108 =
// 107892; at 59.94 it leaves out 4, so the hour has 216000 - 216 = 215784 frames.
TEST(CliTc, ConvertsBothWaysInEveryMode) {
    struct Case {
        const char* value;
        const char* mode;
        const char* result;
    };
    // Modes come by name and by code, as 2, 8 and 132 do here. 2398df writes its labels with a
    // semicolon yet counts 86400 frames an hour, the same as 2398: no label is left out.
    const Case cases[] = {
        {"01:00:00:00", "df", "107892"},    {"107892", "df", "01:00:00;00"},
        {"01:00:00:00", "ndf", "108000"},   {"108000", "2", "01:00:00:00"},
        {"01:00:00:00", "pal", "90000"},    {"90001", "8", "01:00:00:01"},
        {"01:00:00:00", "film", "86400"},   {"01:00:00:00", "50", "180000"},
        {"01:00:00:00", "5994", "215784"},  {"01:00:00:00", "60", "216000"},
        {"00:00:01:50", "100ths", "150"},   {"86400", "2398", "01:00:00:00"},
        {"86400", "2398df", "01:00:00;00"}, {"00:00:10:00", "132", "240"},
    };
    for (const Case& test : cases) {
        const ToolRun run = RunTool({"tc", test.value, "--mode", test.mode});
        EXPECT_EQ(run.code, 0) << test.value << " " << test.mode << ": " << run.err;
        EXPECT_EQ(run.out, std::string(test.result) + "\n") << test.value << " " << test.mode;
    }
    EXPECT_EQ(RunTool({"tc", "01:00:00:00"}).out, "107892\n"); // df when no mode is given
}

// Compared as one text, so the width of the label column, the order of the lines and the (none)
// for missing column titles are held as well. The list says no more than non-drop frame, which is
// shown as 30 counted frames a second at a frame rate of 29.97.
TEST(CliInfo, ShowsWhatOpeningLearnt) {
    const ToolRun run = RunTool({"info", Fixture()});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "file:           " + Fixture() +
                           "\n"
                           "format:         251 titled CMX\n"
                           "title:          Cli fixture\n"
                           "timecode mode:  ndf (30 fps non-drop frame, 30 frames a second)\n"
                           "frame rate:     29.97 fps\n"
                           "audio rate:     44 kHz\n"
                           "flags:          NO_TC_SEPARATOR_MODE STANDARD_CMX INFER_RATE\n"
                           "column titles:  (none)\n"
                           "column order:   EVENT TAPE TRACKS TYPE SRC_IN SRC_OUT REC_IN REC_OUT "
                           "COMMENT\n"
                           "events:         3\n");
    EXPECT_EQ(run.err, "");
}

TEST(CliInfo, JsonFieldByField) {
    const ToolRun run = RunTool({"info", Fixture(), "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    const json info = json::parse(run.out);
    EXPECT_EQ(info["file"], Fixture());
    EXPECT_EQ(info["format"]["code"], 251);
    EXPECT_EQ(info["format"]["name"], "titled CMX");
    EXPECT_EQ(info["title"], "Cli fixture");
    EXPECT_EQ(info["timecodeMode"]["code"], 2);
    EXPECT_EQ(info["timecodeMode"]["name"], "ndf");
    EXPECT_EQ(info["timecodeMode"]["framesPerSecond"], 30);
    EXPECT_EQ(info["timecodeMode"]["dropFrame"], false);
    EXPECT_DOUBLE_EQ(info["frameRate"].get<double>(), 29.97);
    EXPECT_EQ(info["audioRateKhz"], 44);
    EXPECT_EQ(info["flags"], json::array({"NO_TC_SEPARATOR_MODE", "STANDARD_CMX", "INFER_RATE"}));
    // The rate as an exact fraction: 30000 / 1001 is 29.97003 to five places, which frameRate
    // gives rounded to 29.97. The record times below are two labels for each of three events, 6 in
    // all, and their frame fields run from 0 to the 15 of 00:00:03:15.
    EXPECT_EQ(info["rate"], json::parse(R"({"numerator": 30000, "denominator": 1001})"));
    // Three events, whose record labels show no other rate than the one opened.
    EXPECT_EQ(info["rateFromRecordTimes"],
              json::parse(R"({"inferred": false, "openedMode": 2, "recordLabels": 6,
                              "lowestFrames": 0, "highestFrames": 15})"));
    EXPECT_EQ(info["columnOrder"].size(), 9u);
    EXPECT_EQ(info["columnOrder"][0], "EVENT");
    EXPECT_EQ(info["eventCount"], 3);
}

TEST(CliInfo, AssumedModeAppliesOnlyToListsThatNameNone) {
    // One event line and nothing else: no FCM line names a counting, so the mode comes from the
    // option or, without it, from the default.
    const std::string bare =
        WriteFile(TempPath("bare.edl"),
                  "001  AX01     V1    C        01:00:00:00 01:00:02:00 00:00:00:00 00:00:02:00\n");
    // A list without an FCM line is non-drop, as CMX 3600 has it.
    EXPECT_EQ(json::parse(RunTool({"info", bare, "--json"}).out)["timecodeMode"]["name"], "ndf");
    EXPECT_EQ(
        json::parse(RunTool({"info", bare, "--json", "--tc", "pal"}).out)["timecodeMode"]["name"],
        "pal");
    // The library's default reading takes the mode from a list's FCM line; the standard dialect
    // takes only drop or non-drop frame from it, within the rate given.
    EXPECT_EQ(json::parse(RunTool({"info", Fixture(), "--json", "--tc", "pal", "--no-standard"})
                              .out)["timecodeMode"]["name"],
              "ndf");
    // Read at 25, a rate with a single counting, the NON-DROP FRAME of the fixture changes
    // nothing.
    EXPECT_EQ(
        json::parse(
            RunTool({"info", Fixture(), "--json", "--tc", "pal"}).out)["timecodeMode"]["name"],
        "pal");
    // 5994 is the drop frame counting at 59.94; the NON-DROP FRAME of the fixture moves it to 60,
    // the other counting of that rate.
    EXPECT_EQ(
        json::parse(
            RunTool({"info", Fixture(), "--json", "--tc", "5994"}).out)["timecodeMode"]["name"],
        "60");
}

// Each event prints its row, a second row with tracks and frame counts, its comment if it has one,
// the event line of the list and the names of the fields that were set. The counts follow from 30
// frames a second: 00:00:03:15 is 3 * 30 + 15 = 105. Event 3 has no comment and so no line for it.
TEST(CliEvents, TableAlignsTimecodesWithFramesBelow) {
    const ToolRun run = RunTool({"events", Fixture()});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(
        run.out,
        " NUM  REEL      CHANNELS        EDIT      SOURCE IN    SOURCE OUT   RECORD IN    "
        "RECORD OUT   NAME        CLIP NAME\n"
        "   1  AX01      V               C         01:00:00:00  01:00:02:00  00:00:00:00  "
        "00:00:02:00  intro.mov   intro.mov\n"
        "                V1                        108000       108060       0            60\n"
        "      comment: FROM CLIP NAME: intro.mov\n"
        "      file: 001  AX01     V1    C        01:00:00:00 01:00:02:00 00:00:00:00 00:00:02:00\n"
        "      fields: SRC_IN SRC_OUT REC_IN REC_OUT TYPE TRACKS TAPE CLIP NAME FRAMEGRAB\n"
        "   2  BX02      AA              C         02:00:00:00  02:00:01:15  00:00:02:00  "
        "00:00:03:15\n"
        "                A1 A2                     216000       216045       60           105\n"
        "      comment: note: \"wide\", then close, pan\n"
        "      file: 002  BX02     A1A2  C        02:00:00:00 02:00:01:15 00:00:02:00 00:00:03:15\n"
        "      fields: SRC_IN SRC_OUT REC_IN REC_OUT TYPE TRACKS TAPE CLIP\n"
        "   3  BX02      V               D 015     03:00:00:00  03:00:01:00  00:00:03:15  "
        "00:00:04:15\n"
        "                V1                        324000       324030       105          135\n"
        "      file: 003  BX02     V1    D    015 03:00:00:00 03:00:01:00 00:00:03:15 00:00:04:15\n"
        "      fields: SRC_IN SRC_OUT REC_IN REC_OUT TYPE WIPE_NUMBERS TRACKS TAPE CLIP\n");
}

// Event numbers stand right in their column of four; a longer one pushes the rest of its row.
TEST(CliEvents, TableNumbersStandRight) {
    std::string list = "TITLE: numbers\n";
    for (const char* number : {"7", "42", "512", "1000", "123456"})
        list += std::string(number) +
                "  AX01     V     C        01:00:00:00 01:00:02:00 00:00:00:00 00:00:02:00\n";
    const ToolRun run = RunTool({"events", WriteFile(TempPath("table-numbers.edl"), list)});
    ASSERT_EQ(run.code, 0) << run.err;
    std::vector<std::string> starts;
    // The lines with file: repeat the event line of the list, reel included, so they would match
    // as well and have to be left out. Fourteen characters reach from the number to behind the
    // reel: 4 + 2 + 4 + 4 for a number of up to four digits, 6 + 2 + 4 + 2 for 123456.
    for (const std::string& line : LinesOf(run.out))
        if (line.find("  AX01  ") != std::string::npos && line.find("file:") == std::string::npos)
            starts.push_back(line.substr(0, 14));
    EXPECT_EQ(starts,
              (std::vector<std::string>{"   7  AX01    ", "  42  AX01    ", " 512  AX01    ",
                                        "1000  AX01    ", "123456  AX01  "}));
}

// A field with a comma or a quote is put in quotes and its own quotes are doubled, as the comment
// of event 2 shows. Rows end in CR LF. A row without a name, clip name or comment keeps the empty
// columns, so that each value stays under its title.
TEST(CliEvents, CsvQuotesCommasAndQuotes) {
    const ToolRun run = RunTool({"events", Fixture(), "--csv"});
    ASSERT_EQ(run.code, 0) << run.err;
    // The start that the fields column of the three rows has in common; the dissolve goes on with
    // WIPE_NUMBERS where the cuts go on with TRACKS.
    const std::string fields = "SRC_IN SRC_OUT REC_IN REC_OUT TYPE ";
    EXPECT_EQ(run.out,
              "number,reel,tracks,edit_type,wipe_number,wipe_duration,extra_text,source_in,"
              "source_out,record_in,record_out,source_in_frames,source_out_frames,"
              "record_in_frames,record_out_frames,name,clip_name,comment,file_name,fields,"
              "channels,transition,event_flags,mark_in,mark_out,mark_in_frames,mark_out_frames,"
              "aux_tc1,aux_tc1_frames,list_number,markers,slope,offset,power,saturation,speed,"
              "speed_ratio,source_file,effect\r\n"
              "1,AX01,V1,C,0,0,,01:00:00:00,01:00:02:00,00:00:00:00,00:00:02:00,108000,108060,0,"
              "60,intro.mov,intro.mov,FROM CLIP NAME: intro.mov,"
              "001  AX01     V1    C        01:00:00:00 01:00:02:00 00:00:00:00 00:00:02:00," +
                  fields +
                  "TRACKS TAPE CLIP NAME FRAMEGRAB,V,C,,01:00:00:00,01:00:02:00,108000,108060,"
                  "00:00:00:00,0,0,0,,,,,,,,\r\n" +
                  "2,BX02,A1 A2,C,0,0,,02:00:00:00,02:00:01:15,00:00:02:00,00:00:03:15,216000,"
                  "216045,60,105,,,\"note: \"\"wide\"\", then close, pan\","
                  "002  BX02     A1A2  C        02:00:00:00 02:00:01:15 00:00:02:00 00:00:03:15," +
                  fields +
                  "TRACKS TAPE CLIP,AA,C,,02:00:00:00,02:00:01:15,216000,216045,00:00:00:00,0,0"
                  ",0,,,,,,,,\r\n" +
                  "3,BX02,V1,D,15,15,,03:00:00:00,03:00:01:00,00:00:03:15,00:00:04:15,324000,"
                  "324030,105,135,,,,"
                  "003  BX02     V1    D    015 03:00:00:00 03:00:01:00 00:00:03:15 00:00:04:15," +
                  fields +
                  "WIPE_NUMBERS TRACKS TAPE CLIP,V,D 015,,03:00:00:00,03:00:01:00,324000,"
                  "324030,00:00:00:00,0,0,0,,,,,,,,\r\n");
}

TEST(CliEvents, JsonFieldByField) {
    const ToolRun run = RunTool({"events", Fixture(), "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    const json document = json::parse(run.out);
    EXPECT_EQ(document["file"], Fixture());
    EXPECT_EQ(document["list"]["title"], "Cli fixture");
    EXPECT_EQ(document["list"]["format"]["code"], 251);
    EXPECT_EQ(document["list"]["timecodeMode"]["name"], "ndf");
    EXPECT_EQ(document["list"]["eventCount"], 3);
    const json& events = document["events"];
    ASSERT_EQ(events.size(), 3u);

    // Each time comes twice, as a label and as a frame count, and the two have to agree in the
    // mode of the list: 01:00:02:00 is 108000 + 2 * 30 = 108060.
    const json& first = events[0];
    EXPECT_EQ(first["number"], 1);
    EXPECT_EQ(first["reel"], "AX01");
    EXPECT_EQ(first["tracks"], json::array({"V1"}));
    EXPECT_EQ(first["editType"], "C");
    EXPECT_EQ(first["sourceIn"], "01:00:00:00");
    EXPECT_EQ(first["sourceOut"], "01:00:02:00");
    EXPECT_EQ(first["recordIn"], "00:00:00:00");
    EXPECT_EQ(first["recordOut"], "00:00:02:00");
    EXPECT_EQ(first["sourceInFrames"], 108000);
    EXPECT_EQ(first["sourceOutFrames"], 108060);
    EXPECT_EQ(first["recordInFrames"], 0);
    EXPECT_EQ(first["recordOutFrames"], 60);
    EXPECT_EQ(first["name"], "intro.mov");
    EXPECT_EQ(first["clipName"], "intro.mov");
    EXPECT_EQ(first["comment"], "FROM CLIP NAME: intro.mov");
    EXPECT_EQ(first["fileName"],
              "001  AX01     V1    C        01:00:00:00 01:00:02:00 00:00:00:00 00:00:02:00");
    EXPECT_EQ(first["fields"], json::array({"SRC_IN", "SRC_OUT", "REC_IN", "REC_OUT", "TYPE",
                                            "TRACKS", "TAPE", "CLIP", "NAME", "FRAMEGRAB"}));
    EXPECT_EQ(first["channels"], "V");
    EXPECT_EQ(first["transition"], "C");

    // A1A2 of the list becomes two entries in tracks but one channel code, AA, which is also what
    // convert writes for this event.
    const json& second = events[1];
    EXPECT_EQ(second["tracks"], json::array({"A1", "A2"}));
    EXPECT_EQ(second["channels"], "AA");
    EXPECT_EQ(second["comment"], "note: \"wide\", then close, pan");
    EXPECT_EQ(second["recordInFrames"], 60);
    EXPECT_EQ(second["recordOut"], "00:00:03:15");

    // For a dissolve the one number of the list, 015, fills both wipeNumber and wipeDuration. A
    // wipe keeps them apart: W001 015 in the standard fixture gives 1 and 15.
    const json& dissolve = events[2];
    EXPECT_EQ(dissolve["editType"], "D");
    EXPECT_EQ(dissolve["wipeNumber"], 15);
    EXPECT_EQ(dissolve["wipeDuration"], 15);
    EXPECT_EQ(dissolve["transition"], "D 015");
    EXPECT_EQ(dissolve["sourceInFrames"], 324000);
}

// The comma-separated reader gives record out points as durations.
TEST(CliEvents, DurationOutPointsAreShownAsTimes) {
    // The file has source times only, and the clips are laid end to end: the first lasts 5
    // seconds, so the second starts at 5 * 30 = 150 and, being 4 seconds long, ends at 270. A
    // duration shown as if it were a time would give 120 here, an end in front of the start.
    const std::string path =
        WriteFile(TempPath("storyboard.csv"), "Storyboard EVS XFile3\nx\nx\nx\nx\nx\n"
                                              "Clip ID,Clip Name,TC In,TC Out\n"
                                              "1,intro,01:00:00:00,01:00:05:00\n"
                                              "2,outro,01:00:05:00,01:00:09:00\n");
    const ToolRun run = RunTool({"events", path, "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    const json document = json::parse(run.out);
    ASSERT_EQ(document["events"].size(), 2u);
    EXPECT_EQ(document["events"][1]["recordInFrames"], 150);
    EXPECT_EQ(document["events"][1]["recordOutFrames"], 270);
    EXPECT_EQ(document["events"][1]["recordOut"], "00:00:09:00");
}

TEST(CliEvents, JsonKeepsEightBitTextReadable) {
    // "Café" in Latin-1: not UTF-8, so the JSON carries it as U+00E9.
    const std::string path =
        WriteFile(TempPath("latin1.edl"),
                  "TITLE: Caf\xE9\n"
                  "001  AX01     V1    C        01:00:00:00 01:00:02:00 00:00:00:00 00:00:02:00\n");
    // The title has the one byte E9 in the file and must come out as the two bytes C3 A9.
    // json::parse throws on text that is not UTF-8, so the parse below is a check of its own.
    const ToolRun run = RunTool({"events", path, "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(json::parse(run.out)["list"]["title"], "Caf\xC3\xA9");
}

// What the standard dialect makes of FIXTURE: V1 turns into V and A1A2 into AA, lines end in CR
// LF, and a blank line follows the header and each event. Several tests compare whole outputs with
// it, so a change in the layout of the writer shows in all of these.
const char* const FIXTURE_AS_CMX3600 =
    "TITLE: Cli fixture\r\n"
    "FCM: NON-DROP FRAME\r\n"
    "\r\n"
    "001  AX01     V     C        01:00:00:00 01:00:02:00 00:00:00:00 00:00:02:00\r\n"
    "* FROM CLIP NAME: intro.mov\r\n"
    "\r\n"
    "002  BX02     AA    C        02:00:00:00 02:00:01:15 00:00:02:00 00:00:03:15\r\n"
    "* note: \"wide\", then close, pan\r\n"
    "\r\n"
    "003  BX02     V     D    015 03:00:00:00 03:00:01:00 00:00:03:15 00:00:04:15\r\n"
    "\r\n";

// The library's own dialect, which writes the dissolve as a cut.
const char* const FIXTURE_AS_DEFAULT_CMX3600 =
    "\r\n"
    "TITLE: Cli fixture\r\n"
    "REM  Format: CMX 3400A / 3600\r\n"
    "FCM: NON-DROP FRAME \r\n"
    "REM  Record times are non-drop \r\n"
    "REM  system timecode flags must be set to non-drop \r\n"
    "\r\n"
    "1  AX01     V     C        01:00:00:00 01:00:02:00 00:00:00:00 00:00:02:00  \r\n"
    "* FROM CLIP NAME: intro.mov ; intro.mov\r\n"
    "\r\n"
    "2  BX02     AA    C        02:00:00:00 02:00:01:15 00:00:02:00 00:00:03:15  \r\n"
    "* note: \"wide\", then close, pan ; 02000000\r\n"
    "\r\n"
    "3  BX02     V     C        03:00:00:00 03:00:01:00 00:00:03:15 00:00:04:15  \r\n"
    "* ; 03000000\r\n"
    "\r\n";

// A list as editing systems write it: channel codes, an AUD line, a reel of two words, comment
// lines, a transition pair, a wipe and a key.
const char* const STANDARD_FIXTURE =
    "TITLE: Standard fixture\n"
    "FCM: NON-DROP FRAME\n"
    "001  HBR01    V     C        01:00:10:00 01:00:14:00 00:00:00:00 00:00:04:00\n"
    "* FROM CLIP NAME: harbour_wide.mov\n"
    "* opening wide, sea calm\n"
    "002  Head Leader AA/V  C        02:00:05:00 02:00:07:00 00:00:04:00 00:00:06:00\n"
    "AUD  3    4\n"
    "003  HBR02    V     C        02:00:07:00 02:00:07:00 00:00:06:00 00:00:06:00\n"
    "003  HBR03    V     D    030 03:00:00:00 03:00:03:00 00:00:06:00 00:00:09:00\n"
    "* FROM CLIP NAME: gulls_close.mov\n"
    "* TO CLIP NAME: pier_pan.mov\n"
    "004  HBR04    B     W001 015 04:00:12:10 04:00:15:10 00:00:09:00 00:00:12:00\n"
    "005  BL       NONE  K B      00:00:00:00 00:00:01:00 00:00:12:00 00:00:13:00\n";

// Written once and shared in the same way as Fixture: to be read, never written to.
std::string StandardFixture() {
    static const std::string path = WriteFile(TempPath("standard.edl"), STANDARD_FIXTURE);
    return path;
}

// Fixed widths: the reel of two words pushes the rest of its own row, no other.
TEST(CliStandard, TableShowsChannelsTransitionsAndCommentLines) {
    // The pair numbered 003 shows how comment lines are dealt out: both names stand behind the
    // second event line in the list, yet FROM CLIP NAME goes to the outgoing cut, which lasts no
    // time (180 to 180), and TO CLIP NAME to the dissolve.
    const ToolRun run = RunTool({"events", StandardFixture()});
    ASSERT_EQ(run.code, 0) << run.err;
    // NAME shows the first ten characters, harbour_wi of harbour_wide.mov, and CLIP NAME the
    // whole. The AUD line adds A3 and A4 to the tracks of event 2. NONE has no tracks, so the
    // second row of event 5 is blank in their place. 04:00:12:10 is 4 * 108000 + 12 * 30 + 10 =
    // 432370.
    EXPECT_EQ(
        run.out,
        " NUM  REEL      CHANNELS        EDIT      SOURCE IN    SOURCE OUT   RECORD IN    "
        "RECORD OUT   NAME        CLIP NAME\n"
        "   1  HBR01     V               C         01:00:10:00  01:00:14:00  00:00:00:00  "
        "00:00:04:00  harbour_wi  harbour_wide.mov\n"
        "                V1                        108300       108420       0            120\n"
        "      comment: FROM CLIP NAME: harbour_wide.mov\n"
        "               opening wide, sea calm\n"
        "      file: 001  HBR01    V     C        01:00:10:00 01:00:14:00 00:00:00:00 00:00:04:00\n"
        "      fields: SRC_IN SRC_OUT REC_IN REC_OUT TYPE TRACKS TAPE CLIP NAME FRAMEGRAB\n"
        "   2  Head Leader  AA/V AUD 3 4    C         02:00:05:00  02:00:07:00  00:00:04:00  "
        "00:00:06:00\n"
        "                V1 A1 A2 A3 A4            216150       216210       120          180\n"
        "      file: 002  Head Leader AA/V  C        02:00:05:00 02:00:07:00 00:00:04:00 "
        "00:00:06:00\n"
        "      fields: SRC_IN SRC_OUT REC_IN REC_OUT TYPE TRACKS TAPE CLIP\n"
        "   3  HBR02     V               C         02:00:07:00  02:00:07:00  00:00:06:00  "
        "00:00:06:00  gulls_clos  gulls_close.mov\n"
        "                V1                        216210       216210       180          180\n"
        "      comment: FROM CLIP NAME: gulls_close.mov\n"
        "      file: 003  HBR02    V     C        02:00:07:00 02:00:07:00 00:00:06:00 00:00:06:00\n"
        "      fields: SRC_IN SRC_OUT REC_IN REC_OUT TYPE TRACKS TAPE CLIP NAME FRAMEGRAB\n"
        "   3  HBR03     V               D 030     03:00:00:00  03:00:03:00  00:00:06:00  "
        "00:00:09:00  pier_pan.m  pier_pan.mov\n"
        "                V1                        324000       324090       180          270\n"
        "      comment: TO CLIP NAME: pier_pan.mov\n"
        "      file: 003  HBR03    V     D    030 03:00:00:00 03:00:03:00 00:00:06:00 00:00:09:00\n"
        "      fields: SRC_IN SRC_OUT REC_IN REC_OUT TYPE WIPE_NUMBERS TRACKS TAPE CLIP NAME "
        "FRAMEGRAB\n"
        "   4  HBR04     B               W001 015  04:00:12:10  04:00:15:10  00:00:09:00  "
        "00:00:12:00\n"
        "                V1 A1                     432370       432460       270          360\n"
        "      file: 004  HBR04    B     W001 015 04:00:12:10 04:00:15:10 00:00:09:00 00:00:12:00\n"
        "      fields: SRC_IN SRC_OUT REC_IN REC_OUT TYPE TYPE_NUMBER WIPE_NUMBERS TRACKS TAPE "
        "CLIP\n"
        "   5  BL        NONE            K B       00:00:00:00  00:00:01:00  00:00:12:00  "
        "00:00:13:00\n"
        "                                          0            30           360          390\n"
        "      file: 005  BL       NONE  K B      00:00:00:00 00:00:01:00 00:00:12:00 00:00:13:00\n"
        "      fields: SRC_IN SRC_OUT REC_IN REC_OUT TYPE KEY_TEXT TRACKS TAPE CLIP\n");
}

TEST(CliStandard, CsvAndJsonCarryTheSame) {
    const ToolRun csv = RunTool({"events", StandardFixture(), "--csv"});
    ASSERT_EQ(csv.code, 0) << csv.err;
    const std::vector<std::string> rows = LinesOf(csv.out);
    // LinesOf cuts at each line end, inside quotes too, so the first record takes rows 1 and 2 and
    // each later one stands a row further down: event 2 is rows[3], the dissolve rows[5], the wipe
    // rows[6] and the key rows[7].
    ASSERT_EQ(rows.size(), 8u); // the title row, six records, the second line of a comment
    EXPECT_EQ(rows[1], "1,HBR01,V1,C,0,0,,01:00:10:00,01:00:14:00,00:00:00:00,00:00:04:00,108300,"
                       "108420,0,120,harbour_wi,harbour_wide.mov,\"FROM CLIP NAME: "
                       "harbour_wide.mov");
    // The columns of the comment lines' notes (none here) close each row.
    const std::string noNotes = ",0,,,,,,,,\r";
    EXPECT_EQ(rows[2], "opening wide, sea calm\",001  HBR01    V     C        01:00:10:00 "
                       "01:00:14:00 00:00:00:00 00:00:04:00,SRC_IN SRC_OUT REC_IN REC_OUT TYPE "
                       "TRACKS TAPE CLIP NAME FRAMEGRAB,V,C,,01:00:10:00,01:00:14:00,108300,"
                       "108420,00:00:00:00,0,0" +
                           noNotes);
    // Channels and transition, then the empty event flags.
    const auto holds = [](const std::string& row, const char* columns) {
        return row.find(columns) != std::string::npos;
    };
    // From here on the rows are checked in parts: number, reel and tracks at the start, channels
    // and transition with the time behind them further on. The time pins the find to the right
    // columns, as a bare V or C would turn up in many places.
    EXPECT_TRUE(rows[3].starts_with("2,Head Leader,V1 A1 A2 A3 A4,")) << rows[3];
    EXPECT_TRUE(holds(rows[3], ",AA/V AUD 3 4,C,,02:00:05:00,")) << rows[3];
    EXPECT_TRUE(rows[5].starts_with("3,HBR03,V1")) << rows[5];
    EXPECT_TRUE(holds(rows[5], ",V,D 030,,03:00:00:00,")) << rows[5];
    EXPECT_TRUE(holds(rows[6], ",B,W001 015,,04:00:12:10,")) << rows[6];
    // NONE leaves the tracks column empty, and K B is split into the edit type K and the B in
    // extra_text.
    EXPECT_TRUE(rows[7].starts_with("5,BL,,K,0,0,B,00:0")) << rows[7];
    EXPECT_TRUE(holds(rows[7], ",NONE,K B,,00:00:00:00,")) << rows[7];

    const ToolRun run = RunTool({"events", StandardFixture(), "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    const json events = json::parse(run.out)["events"];
    ASSERT_EQ(events.size(), 6u);
    // One entry for each record, in the order of the list, so the outgoing half and the dissolve
    // of event 3 have one each.
    struct Expected {
        const char* channels;
        const char* transition;
        const char* clipName;
        const char* comment;
    } expected[] = {
        {"V", "C", "harbour_wide.mov", "FROM CLIP NAME: harbour_wide.mov\nopening wide, sea calm"},
        {"AA/V AUD 3 4", "C", "", ""},
        {"V", "C", "gulls_close.mov", "FROM CLIP NAME: gulls_close.mov"},
        {"V", "D 030", "pier_pan.mov", "TO CLIP NAME: pier_pan.mov"},
        {"B", "W001 015", "", ""},
        {"NONE", "K B", "", ""},
    };
    // The loop runs over the events and not over the table; the ASSERT on 6 events is what keeps
    // the index inside expected.
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i]["channels"], expected[i].channels);
        EXPECT_EQ(events[i]["transition"], expected[i].transition);
        EXPECT_EQ(events[i]["clipName"], expected[i].clipName);
        EXPECT_EQ(events[i]["comment"], expected[i].comment);
    }
    EXPECT_EQ(events[1]["tracks"], json::array({"V1", "A1", "A2", "A3", "A4"}));
    EXPECT_EQ(events[1]["reel"], "Head Leader");
    EXPECT_EQ(events[3]["number"], 3);
    // The length of a dissolve is its one number, 030; for the wipe below, number and length are
    // two values of the list.
    EXPECT_EQ(events[3]["wipeDuration"], 30);
    EXPECT_EQ(events[4]["wipeNumber"], 1);
    EXPECT_EQ(events[4]["wipeDuration"], 15);
    EXPECT_EQ(events[5]["tracks"], json::array());
    EXPECT_EQ(events[5]["extraText"], "B");
}

// The events are printed as they are read, so the list's event count comes behind them.
TEST(CliStandard, JsonPutsTheListBehindTheEvents) {
    // Compared as text and not parsed, because json::parse sorts the keys of an object: a parsed
    // document could not tell whether the list stands behind the events. A list without events
    // still prints them, as [], and gives the list's own fields with counts of 0.
    const std::string none = WriteFile(TempPath("none.edl"), "TITLE: None\nFCM: DROP FRAME\n");
    const ToolRun empty = RunTool({"events", none, "--json"});
    ASSERT_EQ(empty.code, 0) << empty.err;
    EXPECT_EQ(empty.out, "{\n"
                         "  \"file\": " +
                             json(none).dump() +
                             ",\n"
                             "  \"events\": [],\n"
                             "  \"list\": {\n"
                             "    \"format\": {\n"
                             "      \"code\": 251,\n"
                             "      \"name\": \"titled CMX\"\n"
                             "    },\n"
                             "    \"title\": \"None\",\n"
                             "    \"timecodeMode\": {\n"
                             "      \"code\": 4,\n"
                             "      \"name\": \"df\",\n"
                             "      \"description\": \"30 fps drop frame\",\n"
                             "      \"framesPerSecond\": 30,\n"
                             "      \"dropFrame\": true\n"
                             "    },\n"
                             "    \"frameRate\": 29.97,\n"
                             "    \"rate\": {\n"
                             "      \"numerator\": 30000,\n"
                             "      \"denominator\": 1001\n"
                             "    },\n"
                             "    \"rateFromRecordTimes\": {\n"
                             "      \"inferred\": false,\n"
                             "      \"openedMode\": 4,\n"
                             "      \"recordLabels\": 0,\n"
                             "      \"lowestFrames\": 0,\n"
                             "      \"highestFrames\": 0\n"
                             "    },\n"
                             "    \"audioRateKhz\": 44,\n"
                             "    \"flags\": [\n"
                             "      \"NO_TC_SEPARATOR_MODE\",\n"
                             "      \"STANDARD_CMX\",\n"
                             "      \"INFER_RATE\"\n"
                             "    ],\n"
                             "    \"columnTitles\": \"\",\n"
                             "    \"columnOrder\": [],\n"
                             "    \"eventCount\": 0\n"
                             "  }\n"
                             "}\n");

    // Latin-1 text becomes UTF-8; a control character is escaped.
    const std::string one =
        WriteFile(TempPath("one.edl"),
                  "TITLE: One\nFCM: NON-DROP FRAME\n"
                  "001  AX01     A2/V  D    010 01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00\n"
                  "* FROM CLIP NAME: caf\xE9.mov\n"
                  "* tab\there\n");
    const ToolRun run = RunTool({"events", one, "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    const size_t list = run.out.find("\n  \"list\": {\n");
    // Searched with its line ends and indentation, so that the find fits the key on the level of
    // the document. The text in front of it is compared whole; of the list behind it only the
    // count is, as the layout was held by the comparison above.
    ASSERT_NE(list, std::string::npos) << run.out;
    // A2/V gives V1 before A2, so the tracks do not follow the order of the channel code. In the
    // comment the list has a real tab, while the output has the escape of JSON, a backslash and a
    // t; the line end between the two comment lines is escaped likewise.
    EXPECT_EQ(run.out.substr(0, list),
              "{\n"
              "  \"file\": " +
                  json(one).dump() +
                  ",\n"
                  "  \"events\": [\n"
                  "    {\n"
                  "      \"number\": 1,\n"
                  "      \"reel\": \"AX01\",\n"
                  "      \"tracks\": [\n"
                  "        \"V1\",\n"
                  "        \"A2\"\n"
                  "      ],\n"
                  "      \"channels\": \"A2/V\",\n"
                  "      \"editType\": \"D\",\n"
                  "      \"transition\": \"D 010\",\n"
                  "      \"wipeNumber\": 10,\n"
                  "      \"wipeDuration\": 10,\n"
                  "      \"extraText\": \"\",\n"
                  "      \"sourceIn\": \"01:00:00:00\",\n"
                  "      \"sourceOut\": \"01:00:01:00\",\n"
                  "      \"recordIn\": \"00:00:00:00\",\n"
                  "      \"recordOut\": \"00:00:01:00\",\n"
                  "      \"sourceInFrames\": 108000,\n"
                  "      \"sourceOutFrames\": 108030,\n"
                  "      \"recordInFrames\": 0,\n"
                  "      \"recordOutFrames\": 30,\n"
                  "      \"markIn\": \"01:00:00:00\",\n"
                  "      \"markOut\": \"01:00:01:00\",\n"
                  "      \"markInFrames\": 108000,\n"
                  "      \"markOutFrames\": 108030,\n"
                  "      \"auxTc1\": \"00:00:00:00\",\n"
                  "      \"auxTc1Frames\": 0,\n"
                  "      \"name\": \"caf\xC3\xA9.mov\",\n"
                  "      \"clipName\": \"caf\xC3\xA9.mov\",\n"
                  "      \"comment\": \"FROM CLIP NAME: caf\xC3\xA9.mov\\ntab\\there\",\n"
                  "      \"fileName\": \"001  AX01     A2/V  D    010 01:00:00:00 01:00:01:00 "
                  "00:00:00:00 00:00:01:00\",\n"
                  "      \"fields\": [\n"
                  "        \"SRC_IN\",\n"
                  "        \"SRC_OUT\",\n"
                  "        \"REC_IN\",\n"
                  "        \"REC_OUT\",\n"
                  "        \"TYPE\",\n"
                  "        \"WIPE_NUMBERS\",\n"
                  "        \"TRACKS\",\n"
                  "        \"TAPE\",\n"
                  "        \"CLIP\",\n"
                  "        \"NAME\",\n"
                  "        \"FRAMEGRAB\"\n"
                  "      ],\n"
                  "      \"eventFlags\": [],\n"
                  "      \"listNumber\": 0,\n"
                  "      \"markers\": [],\n"
                  "      \"cdl\": null,\n"
                  "      \"speed\": null,\n"
                  "      \"sourceFile\": null,\n"
                  "      \"effect\": null\n"
                  "    }\n"
                  "  ],");
    EXPECT_EQ(json::parse(run.out)["list"]["eventCount"], 1);
}

// One switch, before or after the command name, reads and writes as the library's default.
TEST(CliStandard, NoStandardGivesTheLibraryDefault) {
    // The expected output has the dissolve as a cut and REM lines in its header, so a run that
    // missed the switch in one of the two places could not pass.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--no-standard", "convert", Fixture(), "-", "--to", "7"},
          std::vector<std::string>{"convert", Fixture(), "-", "--to", "7", "--no-standard"}}) {
        const ToolRun run = RunTool(args);
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.out, FIXTURE_AS_DEFAULT_CMX3600);
    }
    const ToolRun events = RunTool({"--no-standard", "events", Fixture(), "--json"});
    ASSERT_EQ(events.code, 0) << events.err;
    const json document = json::parse(events.out);
    EXPECT_EQ(document["events"][0]["name"], "vntro.mov");
    // STANDARD_CMX is gone from the flags, while the other two are the ones that info shows
    // without the switch.
    EXPECT_EQ(document["list"]["flags"], json::array({"NO_TC_SEPARATOR_MODE", "INFER_RATE"}));
    for (const std::vector<std::string>& help :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"events", "--help"}}) {
        const ToolRun run = RunTool(help);
        EXPECT_EQ(run.code, 0);
        EXPECT_NE(run.out.find("--no-standard"), std::string::npos) << run.out;
    }
}

// The report goes to standard output because the list goes to a file. With - as OUT the two would
// mix, so the report moves to stderr then.
TEST(CliConvert, WritesEveryEventKeepingTitleAndMode) {
    const std::string out = TempPath("converted.edl");
    const ToolRun run = RunTool({"convert", Fixture(), out, "--to", "CMX 3600"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "3 events written to " + out + " (format 7, CMX 3600)\n");
    EXPECT_EQ(ReadFile(out), FIXTURE_AS_CMX3600);
}

// --tc is the rate the list is read in; every label stays as the list has it.
TEST(CliConvert, TitleAndModeGivenReplaceTheInputsAndLabelsStay) {
    // titleLine, fcmLine and eventLine are indexes into the lines of the output. The default
    // dialect begins with an empty line and puts REM lines between the others, so its first event
    // stands at 7 where the standard dialect has it at 3.
    struct Case {
        std::string dialect;
        size_t titleLine; // the lines of the title, the FCM line and the first event
        const char* fcm;
        size_t fcmLine;
        const char* firstEvent;
        size_t eventLine;
    } cases[] = {
        // The fixture's FCM line says only "non-drop", so the list is read at 25 a second; the
        // FCM line written says non-drop frame, as every FCM line of the dialect at 25 does.
        {"", 0, "FCM: NON-DROP FRAME\r", 1,
         "001  AX01     V     C        01:00:00:00 01:00:02:00 00:00:00:00 00:00:02:00\r", 3},
        // By default the FCM line sets the whole mode, and the list keeps it.
        {"--no-standard", 1, "FCM: NON-DROP FRAME \r", 3,
         "1  AX01     V     C        01:00:00:00 01:00:02:00 00:00:00:00 00:00:02:00  \r", 7},
    };
    for (const Case& test : cases) {
        const std::string out = TempPath("retitled" + test.dialect + ".edl");
        // The retitled list is read at 25 a second, and still no time changes: the labels of the
        // fixture, with frames up to 15, exist at 25 as they do at 30.
        std::vector<std::string> args = {"convert", Fixture(),   out,    "--to", "7",
                                         "--title", "New title", "--tc", "pal"};
        if (!test.dialect.empty()) args.push_back(test.dialect);
        const ToolRun run = RunTool(args);
        ASSERT_EQ(run.code, 0) << run.err;
        const std::vector<std::string> lines = LinesOf(ReadFile(out));
        // The highest index used below is 7. LinesOf cuts at LF and leaves the CR, which is why
        // the expected lines end in one.
        ASSERT_GT(lines.size(), 7u);
        EXPECT_EQ(lines[test.titleLine], "TITLE: New title\r");
        EXPECT_EQ(lines[test.fcmLine], test.fcm) << test.dialect;
        EXPECT_EQ(lines[test.eventLine], test.firstEvent) << test.dialect;
    }
}

// Standard output is the list itself here, so not a byte of the report may go there: the
// comparison is with the whole of what was printed.
TEST(CliConvert, ToStandardOutputReportsOnStderr) {
    const ToolRun run = RunTool({"convert", Fixture(), "-", "--to", "cmx3600"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, FIXTURE_AS_CMX3600);
    EXPECT_EQ(run.err, "3 events written to standard output (format 7, CMX 3600)\n");
}

// Names are UTF-8 on every system, whatever the console's code page; an existing output is
// replaced.
TEST(CliConvert, NamesThatAreNotAscii) {
    const std::string input = WriteFile(TempPath("caf\u00e9_\u8cc7\u6599.edl"), FIXTURE);
    // The output exists beforehand with other content, so the comparison below tells a replaced
    // file from one that was kept or appended to.
    const std::string out = WriteFile(TempPath("caf\u00e9_\u8cc7\u6599_3600.edl"), "old");
    const ToolRun run = RunTool({"convert", input, out, "--to", "CMX 3600"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "3 events written to " + out + " (format 7, CMX 3600)\n");
    EXPECT_EQ(ReadFile(out), FIXTURE_AS_CMX3600);
    // The name must also come back unchanged in the JSON; that the right file was opened does not
    // show it.
    const ToolRun info = RunTool({"info", out, "--json"});
    ASSERT_EQ(info.code, 0) << info.err;
    EXPECT_EQ(json::parse(info.out)["file"], out);
}

// Each event becomes a clip, the audio cut and the dissolve included: three go in and three are
// read back. The line end at the start of the searched text makes sure that the clip begins a
// line.
TEST(CliConvert, ClipLogTakesEveryEventAsAClip) {
    const std::string out = TempPath("clips.log");
    const ToolRun run = RunTool({"convert", Fixture(), out, "--to", "2"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "3 events written to " + out + " (format 2, KVX clip log)\n");
    EXPECT_NE(ReadFile(out).find("\r\n* Clip: 'intro.mov' 01:00:00:00 01:00:02:00 ;"),
              std::string::npos);
    EXPECT_EQ(EventFrames(out).size(), 3u);
}

// The fields that a log carries, of every event as events --json gives them.
std::vector<std::vector<std::string>> LogFields(const std::string& path) {
    // As in EventFrames a failed run is reported and gives an empty result, because the function
    // returns a value and output that is no JSON must not reach the parse.
    const ToolRun run = RunTool({"events", path, "--json"});
    EXPECT_EQ(run.code, 0) << path << ": " << run.err;
    std::vector<std::vector<std::string>> fields;
    if (run.code != 0) return fields;
    const json document = json::parse(run.out);
    // The comment has to stay the last field: LogsReadBackWithTheSameEvents edits it through
    // back().
    for (const json& event : document["events"])
        fields.push_back({event["name"], event["clipName"], event["reel"], event["tracks"].dump(),
                          event["sourceIn"], event["sourceOut"], event["comment"]});
    return fields;
}

TEST(CliConvert, LogsReadBackWithTheSameEvents) {
    // The list read directly is the measure. Each log is made from the same list and read with the
    // same helper, so a difference can come only from writing the log or reading it back.
    std::vector<std::vector<std::string>> original = LogFields(StandardFixture());
    ASSERT_EQ(original.size(), 6u);
    struct Case {
        const char* to;
        const char* file;
        const char* report;
    } cases[] = {
        {"ale", "log.ale", "format 5, tab log with Heading block"},
        {"tab log", "log.log", "format 5, tab log with Heading block"},
        {"csv", "log.csv", "format 46, CSV"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.to);
        const std::string out = TempPath(test.file);
        const ToolRun run = RunTool({"convert", StandardFixture(), out, "--to", test.to});
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.out, "6 events written to " + out + " (" + test.report + ")\n");
        // A copy for each format, because the loop below edits it in place. The original has to
        // keep its line ends for csv, which can hold them inside quotes.
        std::vector<std::vector<std::string>> expected = original;
        // A tab log's fields hold no line end: the comment's lines are joined by a blank.
        if (std::string(test.to) != "csv")
            for (std::vector<std::string>& event : expected)
                std::replace(event.back().begin(), event.back().end(), '\n', ' ');
        EXPECT_EQ(LogFields(out), expected);
    }
}

// Besides codes and names, an extension or the start of a name that only one format has.
TEST(CliConvert, ToTakesNamesExtensionsAndUniqueStarts) {
    // Where format is null the value must be refused and code is 1; what the refusal says is left
    // to the test of bad formats. ALE and Tab log, next to ale and tab log in the test above, show
    // that capitals do not count.
    struct Case {
        const char* to;
        int code;
        const char* format;
    } cases[] = {
        {"CMX 3600", 0, "format 7, CMX 3600"},
        {"ALE", 0, "format 5, tab log with Heading block"},
        {"Tab log", 0, "format 5, tab log with Heading block"},
        {"csv", 0, "format 46, CSV"},
        {"omf", 0, "format 25, OMF"},
        {"ds", 0, "format 45, DS list"},
        {"edl", 1, nullptr},   // the extension of many
        {"cmx34", 1, nullptr}, // the start of 3400A, 3400 and 340
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.to);
        // OUT is -, so the report that names the chosen format is on stderr. The search takes its
        // end from the parenthesis to the line end and leaves the number of events open.
        const ToolRun run = RunTool({"convert", Fixture(), "-", "--to", test.to});
        EXPECT_EQ(run.code, test.code) << run.err;
        if (test.format) {
            EXPECT_NE(run.err.find(std::string("(") + test.format + ")\n"), std::string::npos)
                << run.err;
        }
    }
}

// Frames survive a round trip through formats that read back as lists with times.
TEST(CliConvert, CorpusListKeepsItsFramesThroughOtherFormats) {
    PELLAGO_NEED_CORPUS();
    const std::string corpus = std::string(PELLAGO_CORPUS_DIR) + "/otio-cmx3600/25fps.edl";
    const std::vector<std::vector<uint32_t>> original = EventFrames(corpus);
    ASSERT_EQ(original.size(), 4u);
    // back is made from there and not from the corpus list, so what a format loses on the way is
    // missing in the last comparison as well. there is compared too, which tells a loss in writing
    // the format from one in the second conversion.
    for (const char* format : {"7", "1", "45"}) {
        const std::string there = TempPath(std::string("there") + format + ".edl");
        const std::string back = TempPath(std::string("back") + format + ".edl");
        ASSERT_EQ(RunTool({"convert", corpus, there, "--to", format}).code, 0) << format;
        ASSERT_EQ(RunTool({"convert", there, back, "--to", "7"}).code, 0) << format;
        EXPECT_EQ(EventFrames(there), original) << format;
        EXPECT_EQ(EventFrames(back), original) << format;
    }
}

TEST(CliErrors, OneLineExitCodeAndNoOutput) {
    // A folder of its own, so that the test can ask at the end which files the failed runs have
    // made in it.
    const std::string folder = TempPath("errors");
    std::filesystem::create_directories(folder);
    const std::string empty = WriteFile(folder + "/empty.edl", "");
    const std::string missing = folder + "/missing.edl";
    const std::string plainCsv = WriteFile(
        folder + "/plain.csv", "Clip ID,Clip Name,TC In,TC Out\n1,a,01:00:00:00,01:00:01:00\n");
    // message is the whole of stderr and not a part of it, so a second line or a missing line end
    // fails the comparison.
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string message;
    };
    // Exit code 1 stands for the command line, 2 for the input and 3 for the output. For events
    // the option is reported under the name --rate, even where --tc was typed. 4294967296 is 2^32,
    // the first count that 32 bits cannot hold.
    std::vector<Case> cases = {
        {{"info", missing},
         2,
         "pellago: " + missing + ": cannot open (No such file or directory)\n"},
        {{"events", folder}, 2, "pellago: " + folder + ": cannot open (Is a directory)\n"},
        {{"events", empty, "--csv"}, 2, "pellago: " + empty + ": format not recognised\n"},
        {{"events", plainCsv, "--no-standard"},
         2,
         "pellago: " + plainCsv +
             ": events cannot be read: a comma-separated list needs the title row of an XFile3 "
             "export\n"},
        {{"convert", missing, folder + "/out.edl", "--to", "7"},
         2,
         "pellago: " + missing + ": cannot open (No such file or directory)\n"},
        {{"convert", Fixture(), folder + "/none/out.edl", "--to", "7"},
         3,
         "pellago: " + folder + "/none/out.edl: cannot create (No such file or directory)\n"},
        {{"convert", Fixture(), folder, "--to", "7"},
         3,
         "pellago: " + folder + ": cannot write (Is a directory)\n"},
        {{"tc", "1:00", "--mode", "25fps"},
         1,
         "pellago: --mode '25fps': unknown rate; accepted: " + ACCEPTED_RATES + "\n"},
        {{"events", Fixture(), "--tc", "3"},
         1,
         "pellago: --rate '3': unknown rate; accepted: " + ACCEPTED_RATES + "\n"},
        {{"tc", "soon"}, 1, "pellago: 'soon': not a timecode or a frame count\n"},
        {{"tc", "4294967296"}, 1, "pellago: '4294967296': frame count too large\n"},
    };
#ifndef _WIN32
    // A device that refuses every byte.
    cases.push_back({{"convert", Fixture(), "/dev/full", "--to", "7"},
                     3,
                     "pellago: /dev/full: write failed (No space left on device)\n"});
    // Permissions do not hold back the superuser.
    if (geteuid() != 0) {
        // A file that exists but may not be read: the code is 2 as for a missing one, and only the
        // reason in parentheses tells them apart.
        const std::string locked = WriteFile(folder + "/locked.edl", FIXTURE);
        std::filesystem::permissions(locked, std::filesystem::perms::none);
        cases.push_back(
            {{"info", locked}, 2, "pellago: " + locked + ": cannot open (Permission denied)\n"});
    }
#endif
    for (const Case& test : cases) {
        const ToolRun run = RunTool(test.args);
        // args[1] is there in each case of the table; a case with a single argument could not be
        // printed this way.
        EXPECT_EQ(run.code, test.code) << test.args[0] << " " << test.args[1];
        EXPECT_EQ(run.err, test.message);
        // Whatever goes wrong, standard output stays empty, so a program that reads the result
        // never takes a message for data.
        EXPECT_EQ(run.out, "");
    }
    // out.edl was the output of a conversion whose input is missing: it must not have come into
    // being, not even empty.
    EXPECT_FALSE(std::filesystem::exists(folder + "/out.edl"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/batch"));
}

// A short line: the names the value comes closest to, not the whole catalogue.
TEST(CliErrors, BadFormatNamesTheClosestFormats) {
    // The messages name three formats at the most and give the rest as a number: cmx34 fits five,
    // so three are named and 2 more counted. zzzzzz is close to nothing and gets no names, only
    // the hint where to look.
    struct Case {
        const char* to;
        const char* message;
    } cases[] = {
        {"CMX 9000", "pellago: --to 'CMX 9000': unknown format; closest: \"CMX 3600\", "
                     "\"CMX 3400\" (see pellago formats)\n"},
        {"cmx34", "pellago: --to 'cmx34': unknown format; closest: \"CMX 3400A\", \"CMX 3400\", "
                  "\"CMX 340\" and 2 more (see pellago formats)\n"},
        {"flxe", "pellago: --to 'flxe': unknown format; closest: \"FLEx\" (see pellago "
                 "formats)\n"},
        {"zzzzzz", "pellago: --to 'zzzzzz': unknown format (see pellago formats)\n"},
    };
    for (const Case& test : cases) {
        const ToolRun run = RunTool({"convert", Fixture(), TempPath("x.edl"), "--to", test.to});
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err, test.message);
    }
    // A bad --to is refused before the output is made: the path is the same in each run and must
    // still be free after the last.
    EXPECT_FALSE(std::filesystem::exists(TempPath("x.edl")));
}

TEST(CliErrors, CommandLineMistakesAreUsageErrors) {
    // No command, a command without its list, two output forms that exclude each other, a
    // conversion without --to, and an unknown command. Each must end in a single line on stderr
    // that begins with the name of the program, and in exit code 1.
    const std::vector<std::vector<std::string>> mistakes = {
        {},
        {"events"},
        {"events", Fixture(), "--json", "--csv"},
        {"convert", Fixture(), TempPath("y.edl")},
        {"nosuch"},
    };
    for (const auto& args : mistakes) {
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.code, 1) << run.err;
        // rfind with position 0 can match at the very start only, so this is a test of the prefix
        // that does not search the rest.
        EXPECT_EQ(run.err.rfind("pellago: ", 0), 0u) << run.err;
        EXPECT_EQ(LinesOf(run.err).size(), 1u) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // Asking for help is no mistake: the text goes to standard output and the code is 0. Its table
    // of exit codes is searched for the meanings that the tests above rely on.
    const ToolRun help = RunTool({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("Exit codes:\n  0  success\n  1  usage"), std::string::npos);
    EXPECT_NE(help.out.find("  2  the input cannot be read"), std::string::npos);
    EXPECT_NE(help.out.find("  3  the output cannot be written"), std::string::npos);
}

TEST(CliErrors, ConvertRefusesToOverwriteItsInput) {
    const std::string folder = TempPath("same");
    std::filesystem::create_directories(folder);
    const std::string input = WriteFile(folder + "/in.edl", FIXTURE);
    // A hard link is the same file under a second name, which no comparison of paths can tell, so
    // the tool has to look at the file itself. The path with /./ is a second spelling of the first
    // name.
    std::filesystem::create_hard_link(input, folder + "/link.edl");
    for (const std::string& output : {input, folder + "/./in.edl", folder + "/link.edl"}) {
        // Format 45 lays its lines out differently from the fixture, so an input that was
        // overwritten all the same would not compare equal below.
        const ToolRun run = RunTool({"convert", input, output, "--to", "45"});
        EXPECT_EQ(run.code, 1) << output;
        EXPECT_EQ(run.err, "pellago: " + output + ": is the input; not overwriting it\n");
        EXPECT_EQ(ReadFile(input), FIXTURE);
    }
}

// "pellago events IN >> IN" would read the rows it appends and never end: every command that
// reads a list refuses an input that standard output writes to, before it prints anything, and
// under any name of the file.
TEST(CliErrors, StandardOutputIntoTheInputIsRefused) {
    const std::string folder = TempPath("stdout-input");
    std::filesystem::create_directories(folder);
    const std::string input = WriteFile(folder + "/in.edl", FIXTURE);
    const std::string other = WriteFile(folder + "/other.edl", FIXTURE);
    std::filesystem::create_hard_link(input, folder + "/link.edl");
    // The commands take the input in turn under its own name, as a hard link and through /./, and
    // standard output is the input in each of these runs. For diff and the batch the input comes
    // second, behind a list that would be read without trouble.
    const std::vector<std::vector<std::string>> commands = {
        {"events", input},
        {"events", folder + "/link.edl", "--csv"},
        {"--no-standard", "events", folder + "/./in.edl", "--json"},
        {"info", input},
        {"lint", input},
        {"diff", other, input},
        {"convert", input, "-", "--to", "7"},
        {"convert", input, folder + "/out.edl", "--to", "7"},
        {"view", input, "-o", "-"},
        // A batch writes the report of every list: it refuses the batch before the first.
        {"convert", other, input, "--to", "7", "--out-dir", folder + "/batch"},
    };
    for (const std::vector<std::string>& args : commands) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const ToolRun run = testing_support::RunToolAppendingTo(args, input);
        // lint and diff exit as grep and diff do: 2 for trouble, 1 for findings.
        EXPECT_EQ(run.code, args[0] == "lint" || args[0] == "diff" ? 2 : 1);
        // The argument that the message has to name: the second list for diff and for the batch,
        // which is the only command line here of more than five arguments; the list behind events
        // where --no-standard comes first; otherwise the first argument after the command.
        const std::string named = args[0] == "diff" || args.size() > 5 ? args[2]
                                  : args[1] == "events"                ? args[2]
                                                                       : args[1];
        EXPECT_EQ(run.err, "pellago: " + named +
                               ": is standard output as well; not writing into the list being "
                               "read\n");
        // Checked after each run, as one row appended to the input would also spoil the runs that
        // follow.
        EXPECT_EQ(ReadFile(input), FIXTURE);
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/out.edl"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/batch"));
    // Another file as standard output is written as ever.
    const ToolRun elsewhere = testing_support::RunToolAppendingTo({"info", input}, other);
    EXPECT_EQ(elsewhere.code, 0) << elsewhere.err;
    // The run appends, so the fixture that other began with is still part of its size; more than
    // that means that info has printed.
    EXPECT_GT(ReadFile(other).size(), std::string(FIXTURE).size());
}

TEST(CliErrors, FailedConversionLeavesNoPartialFileAndKeepsTheOldOne) {
#ifdef _WIN32
    GTEST_SKIP() << "file-size limits (ulimit -f) are POSIX";
#endif
    // The folder holds out.edl alone when the runs begin, which makes the count of files at the
    // end a check for leftovers.
    const std::string folder = TempPath("limited");
    std::filesystem::create_directories(folder);
    const std::string out = WriteFile(folder + "/out.edl", "old");
    const std::string fresh = folder + "/fresh.edl";
    // A file-size limit of 16 blocks stops the writes long before the list is written.
    for (const std::string& target : {out, fresh}) {
        // The second argument of RunTool is shell text in front of the command, so the limit holds
        // for the tool and not for the test. LargeList is called in the test's own process and
        // writes its 5 MB without the limit.
        const ToolRun run =
            RunTool({"convert", LargeList(), target, "--to", "7"}, "ulimit -f 16 && ");
        EXPECT_EQ(run.code, 3);
        EXPECT_EQ(run.err, "pellago: " + target + ": write failed (File too large)\n");
    }
    // A write that failed halfway must leave the earlier file whole, and the target that did not
    // exist must still not exist. Both follow only if the new list does not reach its final name
    // before it is complete.
    EXPECT_EQ(ReadFile(out), "old");
    EXPECT_FALSE(std::filesystem::exists(fresh));
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++files;
    EXPECT_EQ(files, 1u); // no temporary file left
}

// RunTool collects stderr, which is therefore no terminal. The list is large enough for a progress
// line, as the next test shows, so an empty stderr here cannot be put down to its size.
TEST(CliProgress, NothingOnStderrWhenItIsNoTerminal) {
    const std::string out = TempPath("large-out.edl");
    const ToolRun run = RunTool({"convert", LargeList(), out, "--to", "7"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "");
}

TEST(CliProgress, DrawnOnATerminalForALargeList) {
#ifdef _WIN32
    GTEST_SKIP() << "runs the tool on a POSIX pseudo-terminal (forkpty)";
#else
    // The list is made before the fork, so that the child has nothing left to do but exec.
    const std::string large = LargeList();
    int terminal = -1;
    // forkpty gives the child a pseudo-terminal as standard input, output and error, and the
    // parent its other end. The output of info and the progress line therefore arrive mixed in
    // shown.
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl(PELLAGO_TOOL, PELLAGO_TOOL, "info", large.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit leaves without running the exit handlers of the test
        // program a second time, and 127 fails the check of the status below.
        _exit(127);
    }
    std::string shown;
    char buffer[4096];
    // Read to the end before waitpid: a child that has filled the buffer of the terminal waits for
    // a reader, and the two would wait for each other. The loop ends on 0 and on an error alike,
    // since Linux reports EIO, not 0, once the child's side is closed.
    for (ssize_t count; (count = read(terminal, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, static_cast<size_t>(count));
    close(terminal);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The carriage return in front lets each state overwrite the one before. The number stands
    // right in its column, hence three blanks in front of 0% and one in front of 100%.
    EXPECT_NE(shown.find("\rpellago: reading " + large + "   0%"), std::string::npos);
    EXPECT_NE(shown.find("\rpellago: reading " + large + " 100%"), std::string::npos);
    // Searched without a line end, because a terminal turns LF into CR LF on output.
    EXPECT_NE(shown.find("format:         251 titled CMX"), std::string::npos);
#endif
}

// Events printed to the terminal show how far the run got themselves, and a progress line
// would cut through them; printed elsewhere, the line follows the whole run.
TEST(CliProgress, EventsDrawItOnlyWhenTheRowsGoElsewhere) {
#ifdef _WIN32
    GTEST_SKIP() << "runs the tool on a POSIX pseudo-terminal (forkpty)";
#else
    const std::string large = LargeList();
    const std::string rows = TempPath("progress-rows.csv");
    // toFile is the setup and the expected answer in one: with the rows in a file the terminal
    // gets the progress line, and with the rows on the terminal it gets no such line.
    for (const bool toFile : {true, false}) {
        SCOPED_TRACE(toFile);
        int terminal = -1;
        const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (toFile) {
                // Only standard output is turned to the file; stderr stays on the pseudo-terminal,
                // where the tool then draws. 126 sets a failed redirection apart from 127, the
                // failed exec.
                const int file = open(rows.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (file < 0 || dup2(file, STDOUT_FILENO) < 0) _exit(126);
            }
            execl(PELLAGO_TOOL, PELLAGO_TOOL, "events", large.c_str(), "--csv",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        std::string shown;
        char buffer[1 << 16];
        for (ssize_t count; (count = read(terminal, buffer, sizeof buffer)) > 0;)
            shown.append(buffer, static_cast<size_t>(count));
        close(terminal);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const bool drawn = shown.find("\rpellago: reading " + large + " 100%") != std::string::npos;
        EXPECT_EQ(drawn, toFile);
        // Looks for the start of the line alone: where the rows go to the terminal, not even an
        // early percentage may have been drawn, which the search for 100% would miss.
        EXPECT_EQ(shown.find("pellago: reading") == std::string::npos, !toFile);
        // Without the file the rows are what the terminal has shown, and the title row must begin
        // at its very first byte. The conditional makes a temporary string, which the reference
        // keeps alive to the end of the block.
        const std::string& csv = toFile ? ReadFile(rows) : shown;
        EXPECT_EQ(csv.rfind("number,reel,tracks,", 0), 0u);
    }
#endif
}

TEST(CliSample, ReadmeCommandsWork) {
    // Only a few marks of the sample are held: its title, the number of events, one dissolve and
    // the first two lines written. A change elsewhere in the sample does not touch the test.
    const ToolRun events = RunTool({"events", PELLAGO_SAMPLE, "--json"});
    ASSERT_EQ(events.code, 0) << events.err;
    const json document = json::parse(events.out);
    EXPECT_EQ(document["list"]["title"], "Harbour Walk");
    EXPECT_EQ(document["events"].size(), 6u);
    EXPECT_EQ(document["events"][3]["editType"], "D");
    const ToolRun convert = RunTool({"convert", PELLAGO_SAMPLE, "-", "--to", "45"});
    EXPECT_EQ(convert.code, 0) << convert.err;
    EXPECT_EQ(convert.out.rfind("TITLE: Harbour Walk\r\nFCM: NON-DROP FRAME\r\n", 0), 0u);

    // The list as editing systems write it.
    const std::string standard =
        (std::filesystem::path(PELLAGO_SAMPLE).parent_path() / "standard.edl").string();
    const ToolRun table = RunTool({"events", standard});
    ASSERT_EQ(table.code, 0) << table.err;
    const std::vector<std::string> rows = LinesOf(table.out);
    ASSERT_GT(rows.size(), 8u);
    // Index 7 is the first row of the second event. It shows a name cut to ten characters beside
    // the whole clip name, and the channels of an AUD line joined to the channel code.
    EXPECT_EQ(rows[7], "   2  HBR02     AA/V AUD 3 4    C         02:00:05:00  02:00:07:00  "
                       "00:00:04:00  00:00:06:00  gulls_clos  gulls_close.mov");
    const ToolRun cmx = RunTool({"convert", standard, "-", "--to", "7"});
    EXPECT_EQ(cmx.code, 0) << cmx.err;
    // Reading hands the two names of a transition pair to one event each; writing has to bring
    // them together again behind the second event line, with no comment between the two lines of
    // the pair.
    EXPECT_NE(cmx.out.find("003  HBR02    V     C        02:00:07:00 02:00:07:00 00:00:06:00 "
                           "00:00:06:00\r\n"
                           "003  HBR03    V     D    030 03:00:00:00 03:00:03:00 00:00:06:00 "
                           "00:00:09:00\r\n"
                           "* FROM CLIP NAME: gulls_close.mov\r\n"
                           "* TO CLIP NAME: pier_pan.mov\r\n"),
              std::string::npos)
        << cmx.out;
    EXPECT_EQ(cmx.err, "7 events written to standard output (format 7, CMX 3600)\n");
}

// ---- Rates --------------------------------------------------------------------------------

// An environment variable for the runs of the tool within a scope.
class ScopedVariable {
  public:
    // Copies the old value before Set runs, as the text that getenv points to may change with the
    // next setenv. name is kept as a pointer and has to outlive the object; the callers pass
    // literals. The change holds for the whole process and is inherited by the runs of the tool.
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        Set(value.c_str());
    }
    // An old_ without a value means that the variable did not exist, and null removes it again.
    // Objects of one scope are destroyed in reverse order, so two for the same name end with the
    // value from before the first.
    ~ScopedVariable() { Set(old_ ? old_->c_str() : nullptr); }
    // Not to be copied: a second object would put the old value back once more, at a time when the
    // variable may have another.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    // The C runtime of Windows keeps its own copy of the environment, which getenv reads, beside
    // that of the process. Both are set, so that this program and the tool it starts see the same.
    // A null value removes the variable.
    void Set(const char* value) {
#ifdef _WIN32
        SetEnvironmentVariableA(name_, value);
        _putenv_s(name_, value ? value : "");
#else
        if (value)
            setenv(name_, value, 1);
        else
            unsetenv(name_);
#endif
    }
    const char* name_;
    std::optional<std::string> old_;
};

// A fresh folder for the temporary files of the tool's runs (TMPDIR; TMP on Windows).
class ScopedTemporaryFolder {
  public:
    // The order of the members matters: folder_ is declared first, so the folder is made and its
    // path stored before the two variables take their value from it. They get their old values
    // back when the object goes.
    explicit ScopedTemporaryFolder(const std::string& name)
        : folder_(CreatedFolder(TempPath(name))), tmpdir_("TMPDIR", folder_), tmp_("TMP", folder_) {
    }
    const std::string& Path() const { return folder_; }
    // Asked at the end of the tests to see that no temporary file is left, and during a run by the
    // test of signals, to see the file appear.
    bool Empty() const { return std::filesystem::is_empty(testing_support::Utf8Path(folder_)); }

  private:
    // Makes the folder and hands its path on, so that both fit into the initialiser of folder_ and
    // tmpdir_ never names a folder that does not exist.
    static std::string CreatedFolder(const std::string& path) {
        std::filesystem::create_directories(testing_support::Utf8Path(path));
        return path;
    }
    std::string folder_;
    ScopedVariable tmpdir_;
    ScopedVariable tmp_;
};

// The rate a list is opened with; a list's FCM line switches only drop or non-drop frame, and
// only where the rate has both.
TEST(CliRate, NamesSetTheModeAndFrameRateOfTheList) {
    const char* const event =
        "001  AX01     V     C        01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00\n";
    // The same event in three lists, without an FCM line and with either kind, so that a
    // difference in mode can come only from that line and the rate.
    const std::string bare = WriteFile(TempPath("rate-bare.edl"), event);
    const std::string nonDrop =
        WriteFile(TempPath("rate-ndf.edl"), std::string("FCM: NON-DROP FRAME\n") + event);
    const std::string drop =
        WriteFile(TempPath("rate-df.edl"), std::string("FCM: DROP FRAME\n") + event);
    // bareMode and frames belong to the list without an FCM line, the two last modes to the lists
    // that say NON-DROP FRAME and DROP FRAME. Rates with a single counting, such as 24 and 25,
    // show one name in all three places; 29.97 and 59.94 follow the line, even when the rate
    // itself was given as drop frame.
    struct Case {
        const char* rate;
        const char* bareMode; // also the frame count of 01:00:00:00 in it
        uint32_t frames;
        double frameRate;
        const char* nonDropMode;
        const char* dropMode;
    } cases[] = {
        {"23.976", "2398", 86400, 23.98, "2398", "2398df"},
        {"24", "film", 86400, 24, "film", "film"},
        {"25", "pal", 90000, 25, "pal", "pal"},
        {"29.97", "ndf", 108000, 29.97, "ndf", "df"},
        {"29.97df", "df", 107892, 29.97, "ndf", "df"},
        {"df", "df", 107892, 29.97, "ndf", "df"},
        {"30", "ndf", 108000, 30, "ndf", "df"},
        {"50", "50", 180000, 50, "50", "50"},
        {"59.94", "60", 216000, 59.94, "60", "5994"},
        {"59.94DF", "5994", 215784, 59.94, "60", "5994"},
        {"60", "60", 216000, 60, "60", "5994"},
        {"100ths", "100ths", 360000, 100, "100ths", "100ths"},
        {"pal", "pal", 90000, 25, "pal", "pal"},
        {"2398df", "2398df", 86400, 23.98, "2398", "2398df"},
        {"16", "50", 180000, 50, "50", "50"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.rate);
        // --rate and --tc are two names of one option, and the lists take turns with them so that
        // both are tried. The lambda returns a value and so uses EXPECT, with a null document for
        // a run that failed.
        const auto mode = [&](const std::string& path, const char* option) {
            const ToolRun run = RunTool({"info", path, "--json", option, test.rate});
            EXPECT_EQ(run.code, 0) << run.err;
            return run.code == 0 ? json::parse(run.out) : json();
        };
        const json info = mode(bare, "--rate");
        EXPECT_EQ(info["timecodeMode"]["name"], test.bareMode);
        // Doubles can be compared exactly here, as both sides come from the same short decimal:
        // the tool prints 23.98 and the table says 23.98.
        EXPECT_EQ(info["frameRate"], test.frameRate);
        EXPECT_EQ(mode(nonDrop, "--tc")["timecodeMode"]["name"], test.nonDropMode);
        EXPECT_EQ(mode(drop, "--rate")["timecodeMode"]["name"], test.dropMode);
        const ToolRun events = RunTool({"events", bare, "--json", "--rate", test.rate});
        ASSERT_EQ(events.code, 0) << events.err;
        // The frame count of 01:00:00:00 tells the counting apart where the frame rate does not:
        // 29.97 and 29.97df both run at 29.97 but give 108000 and 107892.
        EXPECT_EQ(json::parse(events.out)["events"][0]["sourceInFrames"], test.frames);
    }
}

const char* const PAL_LIST =
    "TITLE: Pal\n"
    "FCM: NON-DROP FRAME\n"
    "001  AX01     V     C        01:00:10:00 01:00:12:10 00:00:00:00 00:00:02:10\n"
    "002  AX02     V     C        01:00:20:00 01:00:20:24 00:00:02:10 00:00:03:09\n";

// A PAL list says only NON-DROP FRAME: --rate 25 reads it at 25.
TEST(CliRate, APalListThatSaysNonDropFrameIsReadAtTwentyFive) {
    // At 25 a second 01:00:20:00 is 90000 + 500 = 90500, and 00:00:03:09 is 75 + 9 = 84. Read at
    // 30 the first would be 108600. The labels look the same either way, so only the frame counts
    // give a wrong rate away.
    const std::string path = WriteFile(TempPath("pal.edl"), PAL_LIST);
    const ToolRun run = RunTool({"events", path, "--csv", "--rate", "25"});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<std::string> rows = LinesOf(run.out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[2].starts_with("2,AX02,V1,C,0,0,,01:00:20:00,01:00:20:24,00:00:02:10,"
                                    "00:00:03:09,90500,90524,60,84,"))
        << rows[2];
}

// ---- Convert: labels and rates ------------------------------------------------------------

// The event lines of a written list.
std::vector<std::string> EventLines(const std::string& text) {
    std::vector<std::string> events;
    // FCM lines are kept with the event lines, since a change of counting in the middle of a list
    // is part of what the callers compare. Lines with a digit in front count as events; titles,
    // comments, REM lines and blank ones fall away. line is a copy, so that its CR can be cut off.
    for (std::string line : LinesOf(text)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with("FCM") || (!line.empty() && line[0] >= '0' && line[0] <= '9'))
            events.push_back(line);
    }
    return events;
}

// Every label of the list comes out as it went in, at any rate, and after an FCM line that
// switches the counting in the middle of the list.
TEST(CliConvert, KeepsEveryTimecodeLabel) {
    const std::string pal = WriteFile(TempPath("labels-pal.edl"), PAL_LIST);
    // The second FCM line changes the counting between the two events, and the times behind it are
    // marked with semicolons, which the standard dialect has to keep as well.
    const std::string switching =
        WriteFile(TempPath("labels-switch.edl"),
                  "TITLE: Switch\n"
                  "FCM: NON-DROP FRAME\n"
                  "001  AX01     V     C        01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00\n"
                  "FCM: DROP FRAME\n"
                  "002  AX02     V     C        01:00:10;00 01:00:11;00 00:10:00;00 00:10:01;00\n");
    // The label 01:00:03:58 needs a rate of at least 59 labels a second, so it cannot belong to a
    // list at 29.97, the rate that the case below gives.
    const std::string sixty =
        WriteFile(TempPath("labels-sixty.edl"),
                  "TITLE: Sixty\n"
                  "FCM: NON-DROP FRAME\n"
                  "001  AX01     V     C        01:00:03:58 01:00:04:10 00:00:00:00 00:00:00:12\n");
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> lines;
    } cases[] = {
        {{"convert", pal, "-", "--to", "7", "--rate", "25"},
         {"FCM: NON-DROP FRAME",
          "001  AX01     V     C        01:00:10:00 01:00:12:10 00:00:00:00 00:00:02:10",
          "002  AX02     V     C        01:00:20:00 01:00:20:24 00:00:02:10 00:00:03:09"}},
        // Read at 29.97 the labels are the same.
        {{"convert", pal, "-", "--to", "7"},
         {"FCM: NON-DROP FRAME",
          "001  AX01     V     C        01:00:10:00 01:00:12:10 00:00:00:00 00:00:02:10",
          "002  AX02     V     C        01:00:20:00 01:00:20:24 00:00:02:10 00:00:03:09"}},
        // The second event keeps its counting, behind an FCM line of its own, and every time
        // its token.
        {{"convert", switching, "-", "--to", "7"},
         {"FCM: NON-DROP FRAME",
          "001  AX01     V     C        01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00",
          "FCM: DROP FRAME",
          "002  AX02     V     C        01:00:10;00 01:00:11;00 00:10:00;00 00:10:01;00"}},
        // Labels that 29.97 does not have stay as written: the list counts 60 labels a second,
        // and a token read at 30 would be relabelled.
        {{"convert", sixty, "-", "--to", "7", "--rate", "29.97"},
         {"FCM: NON-DROP FRAME",
          "001  AX01     V     C        01:00:03:58 01:00:04:10 00:00:00:00 00:00:00:12"}},
        // A format without FCM lines between its events keeps the labels in the list's counting.
        {{"convert", switching, "-", "--to", "1"},
         {"FCM: NON-DROP FRAME ",
          "000  AX01 V1 C        01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00",
          "001  AX02 V1 C        01:00:10:00 01:00:11:00 00:10:00:00 00:10:01:00"}},
        // By default the whole list is written in the counting of its first FCM line.
        {{"convert", switching, "-", "--to", "7", "--no-standard"},
         {"FCM: NON-DROP FRAME ",
          "1  AX01     AA/V  C        01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00  ",
          "2  AX02     AA/V  C        01:00:10:00 01:00:11:00 00:10:00:00 00:10:01:00  "}},
    };
    // The lines are compared as a whole, so an FCM line too many, too few or in the wrong place
    // fails as a changed label does. The trace names the input and the last argument, which
    // together tell the cases apart.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.args[1] + " " + test.args.back());
        const ToolRun run = RunTool(test.args);
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(EventLines(run.out), test.lines);
    }
}

// --to-rate labels the same frames in the other counting of the same rate; another rate is
// refused.
TEST(CliConvert, ToRateRelabelsTheSameFramesOfOneRate) {
    // Labels with drop frame run ahead of those without: 01:00:10;00 is frame 107892 + 300 =
    // 108192, which is 108000 + 6 * 30 + 12 and so 01:00:06:12 in plain counting. The other way,
    // 01:00:00:00 is frame 108000, which lies 108 frames past the drop frame label of the hour: 3
    // seconds and 18 frames, 01:00:03:18.
    const std::string nonDrop = Fixture();
    const std::string drop =
        WriteFile(TempPath("to-rate-df.edl"),
                  "TITLE: Drop\n"
                  "FCM: DROP FRAME\n"
                  "001  AX01     V     C        01:00:10;00 01:00:12;10 00:10:00;00 00:10:02;10\n");
    // At 59.94 the same labels stand for twice the frames: 01:00:10;00 is 215784 + 600 = 216384,
    // or 216000 + 6 * 60 + 24. The last case asks for the counting that the list has already: the
    // numbers stay but are written with colons, where a conversion without --to-rate keeps the
    // semicolons.
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> lines;
    } cases[] = {
        {{"convert", drop, "-", "--to", "7", "--to-rate", "ndf"},
         {"FCM: NON-DROP FRAME",
          "001  AX01     V     C        01:00:06:12 01:00:08:22 00:09:59:12 00:10:01:22"}},
        {{"convert", nonDrop, "-", "--to", "7", "--to-rate", "29.97df"},
         {"FCM: DROP FRAME",
          "001  AX01     V     C        01:00:03:18 01:00:05:18 00:00:00:00 00:00:02:00",
          "002  BX02     AA    C        02:00:07:06 02:00:08:21 00:00:02:00 00:00:03:15",
          "003  BX02     V     D    015 03:00:10:24 03:00:11:24 00:00:03:15 00:00:04:15"}},
        {{"convert", drop, "-", "--to", "7", "--rate", "59.94", "--to-rate", "59.94"},
         {"FCM: NON-DROP FRAME",
          "001  AX01     V     C        01:00:06:24 01:00:08:34 00:09:59:24 00:10:01:34"}},
        // The same rate and counting: nothing changes.
        {{"convert", drop, "-", "--to", "7", "--to-rate", "df"},
         {"FCM: DROP FRAME",
          "001  AX01     V     C        01:00:10:00 01:00:12:10 00:10:00:00 00:10:02:10"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.args.back());
        const ToolRun run = RunTool(test.args);
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(EventLines(run.out), test.lines);
    }

    // 30 and 29.97 both count 30 labels a second and are still two rates, so df, a counting of
    // 29.97, is refused for a list read at 30. An unknown name gets the list of accepted rates
    // instead, and its message does not name the file.
    struct Refusal {
        std::vector<std::string> args;
        std::string message;
    } refusals[] = {
        {{"convert", nonDrop, "-", "--to", "7", "--to-rate", "25"},
         "pellago: --to-rate 25: " + nonDrop +
             " is at 29.97 fps; only drop and non-drop frame of one rate can be exchanged (the "
             "same frames under new labels): another rate would need every event retimed\n"},
        {{"convert", nonDrop, "-", "--to", "7", "--rate", "30", "--to-rate", "df"},
         "pellago: --to-rate df: " + nonDrop +
             " is at 30 fps; only drop and non-drop frame of one rate can be exchanged (the "
             "same frames under new labels): another rate would need every event retimed\n"},
        {{"convert", nonDrop, "-", "--to", "7", "--to-rate", "fast"},
         "pellago: --to-rate 'fast': unknown rate; accepted: " + ACCEPTED_RATES + "\n"},
    };
    for (const Refusal& test : refusals) {
        const ToolRun run = RunTool(test.args);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err, test.message);
        // OUT is -, so an empty standard output shows that the refusal comes before the first line
        // of the list is written.
        EXPECT_EQ(run.out, "");
    }
}

// ---- Convert: batches ---------------------------------------------------------------------

TEST(CliConvert, BatchWritesEveryInputIntoTheFolder) {
    const std::string folder = TempPath("batch");
    std::filesystem::create_directories(folder + "/other");
    const std::string first = WriteFile(folder + "/first.edl", FIXTURE);
    const std::string second = WriteFile(folder + "/second.edl", STANDARD_FIXTURE);
    // Has the file name of the first list in another folder. The names of the outputs are made
    // from the file name alone, so both would become first.ale.
    const std::string again = WriteFile(folder + "/other/first.edl", FIXTURE);
    const std::string missing = folder + "/missing.edl";
    const std::string out = folder + "/out/logs"; // made on the way
    // Two good lists between a missing one, a clash of names and standard input: each fault costs
    // its own list only, and the good ones are written. The exit code is the highest of all, here
    // the 2 of the missing input. The slash behind the folder does not come out doubled in the
    // reported names.
    const ToolRun run = RunTool(
        {"convert", first, missing, second, again, "-", "--to", "ale", "--out-dir", out + "/"});
    EXPECT_EQ(run.code, 2); // the worst of them
    EXPECT_EQ(run.out, "3 events written to " + out +
                           "/first.ale (format 5, tab log with Heading block)\n"
                           "6 events written to " +
                           out + "/second.ale (format 5, tab log with Heading block)\n");
    EXPECT_EQ(run.err, "pellago: " + missing +
                           ": cannot open (No such file or directory)\n"
                           "pellago: " +
                           again + ": would write " + out + "/first.ale again, which " + first +
                           " was written to\n"
                           "pellago: standard input: needs an OUT of its own, not --out-dir\n");
    // The reports are not taken on trust: both logs are read back, and first.ale still has the
    // three events of the list that came first.
    EXPECT_EQ(LogFields(out + "/first.ale").size(), 3u);
    EXPECT_EQ(LogFields(out + "/second.ale").size(), 6u);

    // The format's own extension; an output that is an input is refused, the others written.
    const ToolRun same =
        RunTool({"convert", first, second, "--to", "7", "--out-dir", folder, "--title", "Batch"});
    // Format 7 takes the extension .edl and the folder is that of the inputs, so each list of this
    // batch would land on an input. Nothing is written, and the code is 1 as for a single
    // conversion onto its input.
    EXPECT_EQ(same.code, 1);
    EXPECT_EQ(same.out, "");
    EXPECT_EQ(same.err, "pellago: " + folder +
                            "/first.edl: is an input; not overwriting it\n"
                            "pellago: " +
                            folder + "/second.edl: is an input; not overwriting it\n");
    EXPECT_EQ(ReadFile(first), FIXTURE);
    const ToolRun ds = RunTool({"convert", first, "--to", "ds", "--out-dir", folder + "/ds"});
    EXPECT_EQ(ds.code, 0) << ds.err;
    EXPECT_EQ(ds.out, "3 events written to " + folder + "/ds/first.edl (format 45, DS list)\n");

    // Three names without --out-dir cannot be divided into IN and OUT. The code is 1, that of a
    // usage error, and not the 2 that the missing list would give.
    const ToolRun three = RunTool({"convert", first, second, missing, "--to", "7"});
    EXPECT_EQ(three.code, 1);
    EXPECT_EQ(three.err, "pellago: convert takes IN and OUT, or with --out-dir DIR any number "
                         "of IN (see pellago convert --help)\n");
}

// The folder of a batch is made only for a list that is written into it.
TEST(CliConvert, RefusedBatchMakesNoFolder) {
    const std::string folder = TempPath("refused-batch");
    // Three ways for a batch to write nothing: standard input, which needs an OUT of its own, a
    // --to-rate of another rate, and a list that is missing.
    const std::vector<std::vector<std::string>> refused = {
        {"-"},
        {Fixture(), "--to-rate", "25"},
        {folder + "/missing.edl"},
    };
    // By value, since each command line is finished here: the command goes in front, the options
    // and the folder behind.
    for (std::vector<std::string> args : refused) {
        SCOPED_TRACE(args[0]);
        args.insert(args.begin(), "convert");
        for (const char* option : {"--to", "7", "--out-dir"}) args.push_back(option);
        args.push_back(folder + "/out");
        const ToolRun run = RunTool(args);
        // The code depends on the reason, so only failure is asked for. What counts is the folder,
        // which none of the refusals may leave behind.
        EXPECT_NE(run.code, 0);
        EXPECT_FALSE(std::filesystem::exists(folder + "/out")) << run.err;
    }
    // A plain file in the place of the folder is a fault of the output, hence the code 3 and a
    // message that names the file.
    const std::string file = WriteFile(TempPath("not-a-folder"), "x");
    const ToolRun onFile = RunTool({"convert", Fixture(), "--to", "7", "--out-dir", file});
    EXPECT_EQ(onFile.code, 3);
    EXPECT_EQ(onFile.err, "pellago: " + file + ": cannot write (Not a directory)\n");
}

// ---- Standard input -----------------------------------------------------------------------

// The library opens lists by name: standard input goes through a temporary copy, removed at the
// end of every run.
TEST(CliInput, DashReadsStandardInput) {
    // Set up before the first run, so that the temporary files of all four go into this folder.
    // The check at the end covers them together, the run that fails on an empty list included.
    const ScopedTemporaryFolder temporary("stdin-tmp");
    // The third argument of RunTool is the file that the tool gets as standard input. JSON reports
    // the file as -, just as it was given; messages and the table of info say standard input.
    const ToolRun events = RunTool({"events", "-", "--json"}, "", Fixture());
    ASSERT_EQ(events.code, 0) << events.err;
    const json document = json::parse(events.out);
    EXPECT_EQ(document["file"], "-");
    EXPECT_EQ(document["events"].size(), 3u);
    EXPECT_EQ(document["list"]["title"], "Cli fixture");

    const ToolRun convert = RunTool({"convert", "-", "-", "--to", "7"}, "", Fixture());
    ASSERT_EQ(convert.code, 0) << convert.err;
    EXPECT_EQ(convert.out, FIXTURE_AS_CMX3600);
    EXPECT_EQ(convert.err, "3 events written to standard output (format 7, CMX 3600)\n");

    const std::string empty = WriteFile(TempPath("stdin-empty.edl"), "");
    // An input of no bytes is reported like an empty file, as a format that is not recognised; the
    // name in the message is that of the stream and not that of the temporary copy.
    const ToolRun nothing = RunTool({"info", "-"}, "", empty);
    EXPECT_EQ(nothing.code, 2);
    EXPECT_EQ(nothing.err, "pellago: standard input: format not recognised\n");
    EXPECT_EQ(nothing.out, "");

    const ToolRun table = RunTool({"info", "-"}, "", Fixture());
    ASSERT_EQ(table.code, 0) << table.err;
    EXPECT_EQ(LinesOf(table.out)[0], "file:           standard input");
    EXPECT_TRUE(temporary.Empty());
}

// ---- Safe output --------------------------------------------------------------------------

// A read-only output is refused unless --force; a replaced file keeps its permissions.
TEST(CliOutput, ReadOnlyOutputNeedsForceAndStaysReadOnly) {
    namespace fs = std::filesystem;
    const std::string folder = TempPath("read-only");
    fs::create_directories(folder);
    const std::string out = WriteFile(folder + "/locked.edl", "old");
    // Nobody may write, the owner included. The refusal expected below is the tool's own, with the
    // option that lifts it in the message, and it leaves the content alone.
    const fs::perms readOnly =
        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(out, readOnly);
    const ToolRun refused = RunTool({"convert", Fixture(), out, "--to", "7"});
    EXPECT_EQ(refused.code, 3);
    EXPECT_EQ(refused.err,
              "pellago: " + out + ": is read-only; not replacing it (--force replaces it)\n");
    EXPECT_EQ(ReadFile(out), "old");

    const ToolRun forced = RunTool({"convert", Fixture(), out, "--to", "7", "--force"});
    EXPECT_EQ(forced.code, 0) << forced.err;
    EXPECT_EQ(ReadFile(out), FIXTURE_AS_CMX3600);
    // The permissions pass to the new content, so a list that was locked is locked again after
    // --force.
    EXPECT_EQ(fs::status(out).permissions() & fs::perms::owner_write, fs::perms::none);
    // Gives the owner the right to write back, so that a later run of the test can write the file
    // anew.
    fs::permissions(out, fs::perms::owner_write, fs::perm_options::add);
#ifndef _WIN32
    // Not the permissions a new file would get.
    const std::string secret = WriteFile(folder + "/secret.edl", "old");
    // Readable and writable for the owner alone, which is narrower than what a new file gets under
    // the usual umask. A replacement that did not take the permissions over would show in the
    // comparison below.
    fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(RunTool({"convert", Fixture(), secret, "--to", "7"}).code, 0);
    EXPECT_EQ(fs::status(secret).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadFile(secret), FIXTURE_AS_CMX3600);
    const size_t written = 2;
#else
    const size_t written = 1;
#endif
    // written is the number of files that the test itself has made in the folder: locked.edl and,
    // outside Windows, secret.edl.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
    EXPECT_EQ(files, written); // no temporary file left
}

TEST(CliOutput, ASymbolicLinkWritesTheFileItNames) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need a privilege on Windows";
#else
    namespace fs = std::filesystem;
    const std::string folder = TempPath("links");
    fs::create_directories(folder + "/real");
    const std::string target = WriteFile(folder + "/real/cut.edl", "old");
    // The target of a relative link counts from the folder of the link, not from the working
    // directory. chain.edl leads over link.edl to real/cut.edl, and dangling.edl names a file that
    // does not exist yet.
    fs::create_symlink("real/cut.edl", folder + "/link.edl");
    fs::create_symlink("link.edl", folder + "/chain.edl");
    fs::create_symlink("real/new.edl", folder + "/dangling.edl");
    for (const char* name : {"link.edl", "chain.edl", "dangling.edl"}) {
        SCOPED_TRACE(name);
        const std::string link = folder + "/" + name;
        const ToolRun run = RunTool({"convert", Fixture(), link, "--to", "7"});
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.out, "3 events written to " + link + " (format 7, CMX 3600)\n");
        // A finished file renamed onto the link would take its place and leave the target as it
        // was. So the link must still be a link, and the list is read through it.
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(ReadFile(link), FIXTURE_AS_CMX3600);
    }
    // Read under the names of the targets themselves. new.edl came into being through the dangling
    // link, and cut.edl was written twice, over link.edl and over the chain.
    EXPECT_EQ(ReadFile(target), FIXTURE_AS_CMX3600);
    EXPECT_EQ(ReadFile(folder + "/real/new.edl"), FIXTURE_AS_CMX3600);
    // The link names itself, so following it never comes to a file. The system gives up with an
    // error, and the tool reports it like other outputs that cannot be written, with code 3.
    fs::create_symlink("loop.edl", folder + "/loop.edl");
    const ToolRun loop = RunTool({"convert", Fixture(), folder + "/loop.edl", "--to", "7"});
    EXPECT_EQ(loop.code, 3);
    EXPECT_EQ(loop.err, "pellago: " + folder +
                            "/loop.edl: cannot write (Too many levels of symbolic links)\n");
#endif
}

// Standard output under any name and other files that are no regular file are written as the
// events come, never through a temporary file.
TEST(CliOutput, StandardOutputIsWrittenDirectly) {
#ifdef _WIN32
    GTEST_SKIP() << "names standard output as /dev/stdout";
#else
    // Catches the temporary files of both runs; one that was left behind would show in the check
    // at the end.
    const ScopedTemporaryFolder temporary("stdout-tmp");
    // The name counts as standard output although it is given as a path: the list goes there
    // whole, and the report goes to stderr as it does for -. The report keeps the name as it was
    // typed.
    const ToolRun run = RunTool({"convert", Fixture(), "/dev/stdout", "--to", "7"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, FIXTURE_AS_CMX3600);
    EXPECT_EQ(run.err, "3 events written to /dev/stdout (format 7, CMX 3600)\n");
    // A device cannot be replaced by a finished file. The large list makes sure that it is written
    // to many times over.
    const ToolRun null = RunTool({"convert", LargeList(), "/dev/null", "--to", "7"});
    EXPECT_EQ(null.code, 0) << null.err;
    EXPECT_TRUE(temporary.Empty());
#endif
}

// A reader that goes away makes the writes fail (SIGPIPE is ignored): a documented exit code,
// one line of error and no temporary file.
TEST(CliOutput, AClosedPipeIsAWriteError) {
#ifdef _WIN32
    GTEST_SKIP() << "runs a POSIX shell pipeline";
#else
    // The folder is handed to the tool through the environment, which the shell of the command
    // below passes on.
    const ScopedTemporaryFolder temporary("pipe-tmp");
    const std::string out = TempPath("pipe.out");
    const std::string err = TempPath("pipe.err");
    const std::string code = TempPath("pipe.code");
    // The list is many times the size of a pipe's buffer, so the tool is still writing when
    // head has its bytes and goes.
    const std::string command = "(" + ShellQuoted(PELLAGO_TOOL) + " convert " +
                                ShellQuoted(LargeList()) + " - --to 7 2>" + ShellQuoted(err) +
                                "; echo $? >" + ShellQuoted(code) + ") | head -c 100 >" +
                                ShellQuoted(out);
    // A pipeline ends with the code of its last command, so this 0 is that of head. The code of
    // the tool is saved by echo inside the parentheses and read from its file below: 3, as for
    // other outputs that cannot be written.
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadFile(code), "3\n");
    EXPECT_EQ(ReadFile(err), "pellago: standard output: write failed (Broken pipe)\n");
    // Longer than the 100 bytes that head lets through, which end in the middle of the first event
    // line; the comparison cuts it to the same length.
    const std::string start = "TITLE: Large\r\nFCM: NON-DROP FRAME\r\n\r\n"
                              "001  R00001   V     C        01:00:00:00 01:00:01:00 00:00:00:00 "
                              "00:00:01:00\r\n";
    EXPECT_EQ(ReadFile(out), start.substr(0, 100));
    EXPECT_TRUE(temporary.Empty());
#endif
}

// Standard input is copied to a temporary file before it is read: a signal while the tool waits
// for more of it ends the run as the signal would, and takes the file away.
TEST(CliOutput, EverySignalThatCanBeCaughtRemovesTheTemporaryFile) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX signals";
#else
    const ScopedTemporaryFolder temporary("signal-tmp");
    // Each signal gets a process of its own, as the signal ends it. SIGRTMIN is no constant but a
    // value asked for at run time; one signal above it stands for the real-time ones.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                             SIGPROF, SIGXCPU, SIGRTMIN + 1}) {
        SCOPED_TRACE(signal);
        // The standard input of the child. The parent keeps the writing end open until the child
        // is gone: closing it earlier would end the input, and the tool could finish by itself
        // instead of by the signal.
        int input[2];
        ASSERT_EQ(pipe(input), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const struct rlimit noCore = {0, 0};
            setrlimit(RLIMIT_CORE, &noCore); // SIGQUIT and SIGXCPU dump core by default
            // Both original ends are closed in the child. If it kept the writing end, its own
            // standard input could never come to an end.
            dup2(input[0], STDIN_FILENO);
            close(input[0]);
            close(input[1]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            // A signal that is blocked or ignored stays so across exec, and the program that runs
            // the tests may have left some that way. An empty mask and the default action give
            // each child the same start.
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            std::signal(signal, SIG_DFL);
            execl(PELLAGO_TOOL, PELLAGO_TOOL, "info", "-", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(input[0]);
        // One line and no end of input: enough for the tool to begin its copy, and it then has to
        // wait for more.
        ASSERT_EQ(write(input[1], "TITLE: Waiting\n", 15), 15);
        // The copy is there once the tool waits for the rest of its input.
        for (int wait = 0; wait < 2000 && temporary.Empty(); ++wait) usleep(5000);
        // The loop above gives the tool up to 2000 * 5 ms = 10 seconds. Without the file at this
        // point, the empty folder after the signal would prove nothing.
        EXPECT_FALSE(temporary.Empty());
        kill(child, signal);
        int status = 0;
        waitpid(child, &status, 0);
        close(input[1]);
        // The tool must end by the signal and not with an exit code of its own, so that a shell
        // sees what has ended it. Cleaning up first is possible only if the signal takes its
        // effect afterwards.
        EXPECT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_TRUE(temporary.Empty());
    }
#endif
}

// ---- tc -----------------------------------------------------------------------------------

TEST(CliTc, RefusesWhatTheModeDoesNotHave) {
    // A day of drop frame has 24 * 107892 = 2589408 frames counted from 0, so 2589407 is the last
    // and one more is refused. A short label is filled from the right: 1:30 is 1 second and 30
    // frames. Of several fields out of range the leftmost is reported, as 99:99:99:99 shows.
    struct Case {
        const char* value;
        const char* mode;
        const char* message;
    } cases[] = {
        {"00:01:00:00", "df",
         "'00:01:00:00': df has no such label: drop frame skips frames 00 and 01 of every minute "
         "but each tenth; nearest: 00:00:59;29 and 00:01:00;02"},
        {"01:23:00;01", "29.97df",
         "'01:23:00;01': df has no such label: drop frame skips frames 00 and 01 of every minute "
         "but each tenth; nearest: 01:22:59;29 and 01:23:00;02"},
        {"00:01:00:03", "59.94df",
         "'00:01:00:03': 5994 has no such label: drop frame skips frames 00 to 03 of every "
         "minute but each tenth; nearest: 00:00:59;59 and 00:01:00;04"},
        {"25:00:00:00", "ndf", "'25:00:00:00': hours 25 out of range (0 to 23)"},
        {"99:99:99:99", "df", "'99:99:99:99': hours 99 out of range (0 to 23)"},
        {"00:60:00:00", "pal", "'00:60:00:00': minutes 60 out of range (0 to 59)"},
        {"00:00:60:00", "60", "'00:00:60:00': seconds 60 out of range (0 to 59)"},
        {"00:00:00:25", "25", "'00:00:00:25': frames 25 out of range (0 to 24 in pal)"},
        {"1:30", "ndf", "'1:30': frames 30 out of range (0 to 29 in ndf)"},
        {"2589408", "df", "'2589408': past the largest label of df, 23:59:59;29 (2589407)"},
        {"2160000", "pal", "'2160000': past the largest label of pal, 23:59:59:24 (2159999)"},
    };
    // The messages name the mode by its own name, so a value given as 59.94df is reported as 5994
    // and 25 as pal.
    for (const Case& test : cases) {
        const ToolRun run = RunTool({"tc", test.value, "--mode", test.mode});
        EXPECT_EQ(run.code, 1) << test.value;
        EXPECT_EQ(run.err, std::string("pellago: ") + test.message + "\n");
        EXPECT_EQ(run.out, "");
    }
    // The labels around the skipped ones, the tenth minute and the last label of a day.
    const Case accepted[] = {
        {"00:00:59;29", "df", "1799"},     {"00:01:00;02", "df", "1800"},
        {"00:10:00;00", "df", "17982"},    {"23:59:59;29", "df", "2589407"},
        {"2589407", "df", "23:59:59;29"},  {"00:01:00:00", "ndf", "1800"},
        {"00:01:00:00", "2398df", "1440"}, {"23:59:59:24", "25", "2159999"},
        {"00:00:00:99", "100ths", "99"},   {"01:00:00:00", "--rate 29.97", "108000"},
    };
    // In this table message holds the result. Frame 1799 is 00:00:59;29 and 1800 is 00:01:00;02,
    // as the two labels between them are skipped. The tenth minute keeps its labels, so
    // 00:10:00;00 is 18000 - 9 * 2 = 17982.
    for (const Case& test : accepted) {
        const std::string mode = test.mode;
        // A mode that begins with --rate stands for the option under its other name; the 7
        // characters cut off are the option and its blank.
        const ToolRun run = mode.starts_with("--rate ")
                                ? RunTool({"tc", test.value, "--rate", mode.substr(7)})
                                : RunTool({"tc", test.value, "--mode", mode});
        EXPECT_EQ(run.code, 0) << test.value << ": " << run.err;
        EXPECT_EQ(run.out, std::string(test.message) + "\n") << test.value;
    }
}

// ---- Messages -----------------------------------------------------------------------------

TEST(CliMessages, CommandsByNameHelpAndVersion) {
    // Closes each of the messages below, so a new command has to be entered here once and shows in
    // all of them.
    const std::string commands =
        "commands: formats, info, events, convert, tc, lint, diff, pull, view, markers, cdl, "
        "help";
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;
    } cases[] = {
        {{"foo"}, 1, "pellago: unknown command 'foo'; " + commands + " (see pellago --help)\n"},
        {{"--no-standard", "-"},
         1,
         "pellago: unknown command '-'; " + commands + " (see pellago --help)\n"},
        {{"help", "foo"},
         1,
         "pellago: unknown command 'foo'; " + commands + " (see pellago --help)\n"},
        {{}, 1, "pellago: no command given; " + commands + " (see pellago --help)\n"},
        {{"--no-standard"},
         1,
         "pellago: no command given; " + commands + " (see pellago --help)\n"},
    };
    // Both kinds of mistake, an unknown command and none at all, end with the same list and with
    // nothing on standard output. A switch such as --no-standard does not count as a command.
    for (const Case& test : cases) {
        const ToolRun run = RunTool(test.args);
        EXPECT_EQ(run.code, test.code);
        EXPECT_EQ(run.err, test.err);
        EXPECT_EQ(run.out, "");
    }
    for (const char* version : {"-V", "--version"}) {
        const ToolRun run = RunTool({version});
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.out, "pellago 1.0.0\n");
    }
    // help and --help, help convert and convert --help are two ways to the same text, so the
    // outputs are compared with each other and only a few marks are searched for.
    const ToolRun help = RunTool({"help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out, RunTool({"--help"}).out);
    EXPECT_NE(help.out.find("\nCommands:\n  formats "), std::string::npos) << help.out;
    const ToolRun convert = RunTool({"help", "convert"});
    EXPECT_EQ(convert.code, 0);
    EXPECT_EQ(convert.out, RunTool({"convert", "--help"}).out);
    EXPECT_NE(
        convert.out.find("Usage: pellago convert IN OUT --to FORMAT [OPTIONS]\n"
                         "       pellago convert IN... --out-dir DIR --to FORMAT [OPTIONS]\n"),
        std::string::npos)
        << convert.out;
}

// The words of a text, in order.
std::vector<std::string> WordsOf(const std::string& text) {
    // Blanks and line ends part words alike, and several in a row add no empty ones, so texts that
    // differ only in wrapping and indentation give the same words. The blank appended to the text
    // brings out the last word.
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (c == ' ' || c == '\n') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

// Each command's help shows an example and fits the terminal, broken between words only: the
// words are those of the help at any width.
TEST(CliMessages, HelpHasAnExampleAndWrapsBetweenWords) {
    for (const char* command : {"formats", "info", "events", "convert", "tc", "help"}) {
        SCOPED_TRACE(command);
        std::string wide;
        {
            // The text at 500 columns is the one that the narrow ones are measured by. The inner
            // scope ends before the loop, so COLUMNS has its old value again when the loop sets it
            // anew.
            const ScopedVariable columns("COLUMNS", "500");
            wide = RunTool({command, "--help"}).out;
        }
        for (const size_t width : {60, 90}) {
            const ScopedVariable columns("COLUMNS", std::to_string(width));
            const ToolRun run = RunTool({command, "--help"});
            EXPECT_EQ(run.code, 0);
            EXPECT_NE(run.out.find("\nExample"), std::string::npos);
            EXPECT_NE(run.out.find("\n  pellago " + std::string(command)), std::string::npos);
            // The limit holds for usage lines and examples as it does for descriptions, so a
            // single word longer than the width would fail here too.
            for (const std::string& line : LinesOf(run.out)) EXPECT_LE(line.size(), width) << line;
            // Wrapping may not split, lose or repeat a word, and may not bring the words into
            // another order.
            EXPECT_EQ(WordsOf(run.out), WordsOf(wide));
        }
    }
    // Wide enough, a description stands beside its name; else under it.
    const ScopedVariable wide("COLUMNS", "80");
    // At 80 columns the description starts in the same line as the option, 30 characters in, and
    // its further lines are indented as far.
    EXPECT_NE(RunTool({"tc", "--help"})
                  .out.find("  --mode,--rate RATE          The rate and counting of the label "
                            "(default df,\n"
                            "                              29.97 drop frame): 23.976, 24, 25, "
                            "29.97, 29.97df\n"),
              std::string::npos);
    // A second object for the same variable while wide is still alive: it is destroyed first and
    // puts 80 back, and then wide puts back what was there before the test.
    const ScopedVariable columns("COLUMNS", "60");
    // The one help text that is compared whole. At 60 columns each description stands under its
    // option, indented by six. The rates repeat those of ACCEPTED_RATES, and the exit codes are
    // the ones that the other tests expect.
    EXPECT_EQ(RunTool({"tc", "--help"}).out,
              "Timecode label to frames, or frames to label; refuses labels\n"
              "the mode does not have\n"
              "Usage: pellago tc [OPTIONS] VALUE\n"
              "\n"
              "Positionals:\n"
              "  VALUE TEXT REQUIRED\n"
              "      A label such as 01:00:00:00, or a frame count\n"
              "\n"
              "Options:\n"
              "  -h,--help\n"
              "      Print this help message and exit\n"
              "  --mode,--rate RATE\n"
              "      The rate and counting of the label (default df, 29.97\n"
              "      drop frame): 23.976, 24, 25, 29.97, 29.97df (df), 30,\n"
              "      50, 59.94, 59.94df, 60, 100ths; or a mode: ndf, pal,\n"
              "      film, 5994, 2398, 2398df, or a mode's code (4, 2, 8,\n"
              "      1, 16, 32, 64, 68, 128, 132)\n"
              "  --no-standard\n"
              "      Read and write lists exactly as the library does by\n"
              "      default, instead of in the standard CMX 3600 dialect\n"
              "      of editing systems (with its tab and comma-separated\n"
              "      logs)\n"
              "\n"
              "Examples:\n"
              "  pellago tc 01:00:00:00 --mode 25\n"
              "  pellago tc 107892 --mode df\n"
              "\n"
              "Exit codes:\n"
              "  0  success\n"
              "  1  usage: a bad command line, a bad option value, a\n"
              "     refused --to-rate, a timecode that the mode does not\n"
              "     have, OUT or standard output is IN\n"
              "  2  the input cannot be read: cannot open, format not\n"
              "     recognised\n"
              "  3  the output cannot be written: cannot create, write\n"
              "     failed, read-only\n"
              "  4  an unexpected failure: out of memory, an internal error\n"
              "A batch conversion exits with the highest code of its files.\n"
              "lint and diff exit as grep and diff do: 0 nothing found, 1\n"
              "findings or differences, 2 any trouble (a usage error too).\n"
              "\n");
}

// CSV text is UTF-8, as JSON text is: Latin-1 bytes become their characters.
TEST(CliEvents, CsvTextIsUtf8) {
    const std::string path =
        WriteFile(TempPath("latin1-csv.edl"),
                  "TITLE: Caf\xE9\n"
                  "001  AX01     V     C        01:00:00:00 01:00:02:00 00:00:00:00 00:00:02:00\n"
                  "* FROM CLIP NAME: caf\xE9.mov\n");
    const ToolRun run = RunTool({"events", path, "--csv"});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<std::string> rows = LinesOf(run.out);
    ASSERT_EQ(rows.size(), 2u);
    // Clip name and comment stand side by side in the row, so one search checks the conversion of
    // both. The comma at either end shows that the fields hold no more than this.
    EXPECT_NE(rows[1].find(",caf\xC3\xA9.mov,FROM CLIP NAME: caf\xC3\xA9.mov,"), std::string::npos)
        << rows[1];
}

// Numbers are written two digits at a time, each digit count its own way, and by
// std::to_chars from 10^8 on: every digit count on both sides of its edge, as event numbers and
// as frame counts. A record in equal to the record out above takes that row's label.
TEST(CliEvents, NumbersKeepEveryDigit) {
    // Counts 30 frames a second without drop frame, as the FCM line of the list says, so the
    // expected labels are worked out apart from the tool.
    const auto label = [](uint32_t frames) {
        char text[32];
        snprintf(text, sizeof text, "%02u:%02u:%02u:%02u", frames / 108000, frames / 1800 % 60,
                 frames / 30 % 60, frames % 30);
        return std::string(text);
    };
    // Pairs such as 99 and 100 stand on both sides of a change in the number of digits. The last
    // value is 10^8, the first that std::to_chars writes; 12345678 has a different digit in each
    // place, so digits that changed places would show.
    const uint32_t values[] = {0,       9,       10,       99,       100,      999,
                               1000,    9999,    10000,    99999,    100000,   999999,
                               1000000, 9999999, 10000000, 12345678, 99999999, 100000000};
    std::string list = "TITLE: numbers\nFCM: NON-DROP FRAME\n";
    // The title row is split like the others below, so the names of the chosen columns make the
    // first expected line.
    std::vector<std::string> expected = {
        "number source_in source_out record_in record_out source_in_frames source_out_frames "
        "record_in_frames record_out_frames"};
    uint32_t record = 0;
    for (size_t i = 0; i < std::size(values); ++i) {
        const uint32_t value = values[i];
        // Every third event leaves a gap, so that its record in is made anew.
        const uint32_t recordIn = record + (i % 3 == 2 ? 7 : 0);
        // Hours have two digits in a label. 9999999 frames are 92 hours and still fit, but
        // 12345678 would be 114. From 10000000 on a tenth is used, and the longest numbers are
        // tested as event numbers only.
        const uint32_t source = value < 10000000 ? value : value / 10; // below 100 hours
        // Each event is a frame longer than the one before, so a time taken from the wrong row
        // would show.
        const uint32_t length = 1 + static_cast<uint32_t>(i);
        list += std::to_string(value) + " AX V C " + label(source) + " " + label(source + length) +
                " " + label(recordIn) + " " + label(recordIn + length) + "\n";
        expected.push_back(std::to_string(value) + " " + label(source) + " " +
                           label(source + length) + " " + label(recordIn) + " " +
                           label(recordIn + length) + " " + std::to_string(source) + " " +
                           std::to_string(source + length) + " " + std::to_string(recordIn) + " " +
                           std::to_string(recordIn + length));
        // The next event starts here unless it gets its gap of 7, so most rows have a record in
        // equal to the record out above and every third has not.
        record = recordIn + length;
    }
    const std::string path = WriteFile(TempPath("numbers.edl"), list);
    const ToolRun run = RunTool({"events", path, "--csv"});
    ASSERT_EQ(run.code, 0) << run.err;
    std::vector<std::string> numbers;
    for (const std::string& row : LinesOf(run.out)) {
        std::vector<std::string> fields(1);
        // Cutting at each comma is enough, as no text in this list needs quotes.
        for (char c : row) {
            if (c == ',')
                fields.emplace_back();
            else
                fields.back().push_back(c);
        }
        ASSERT_GE(fields.size(), 15u) << row;
        std::string shown = fields[0];
        // Column 0 is the number, 7 to 10 are the labels and 11 to 14 the frame counts, in the
        // order in which expected joins them. The ASSERT on 15 fields keeps the index inside the
        // row.
        for (size_t column = 7; column <= 14; ++column) shown += " " + fields[column];
        numbers.push_back(shown);
    }
    EXPECT_EQ(numbers, expected);
}

// Texts are measured while they are copied, sixteen bytes at a time up to the end of their
// buffer: lengths on both sides of a block and of the buffer's end, plain and quoted.
TEST(CliEvents, CsvTextsOfEveryLength) {
    // The comment is 16 characters longer than the name, by FROM CLIP NAME: and its blank. So 246
    // and 247 give comments of 262 and 263 characters, while 262 and 263 are the same lengths for
    // the name itself. 15 to 17 and 31 to 33 lie around one and two blocks of sixteen.
    for (const size_t length : {1, 15, 16, 17, 31, 32, 33, 246, 247, 261, 262, 263, 300}) {
        // A comma makes the field need quotes, and as the last character it is met only at the
        // very end of the copy.
        for (const char last : {'c', ','}) {
            SCOPED_TRACE(std::to_string(length) + " " + last);
            const std::string name = std::string(length - 1, 'c') + last;
            const std::string path = WriteFile(
                TempPath("lengths.edl"),
                "TITLE: lengths\n"
                "001  AX01     V     C        01:00:00:00 01:00:02:00 00:00:00:00 00:00:02:00\n"
                "* FROM CLIP NAME: " +
                    name + "\n");
            const ToolRun run = RunTool({"events", path, "--csv"});
            ASSERT_EQ(run.code, 0) << run.err;
            const std::vector<std::string> rows = LinesOf(run.out);
            ASSERT_EQ(rows.size(), 2u);
            // The clip name and the comment whole, longer than the record's 262 characters.
            const std::string kept = name;
            // Quotes a text as the tool does when it holds a comma. The last character is all that
            // needs a look, as the texts built here have a comma nowhere else and no quotes to
            // double.
            const auto field = [](const std::string& text) {
                if (text.back() != ',') return text;
                std::string quoted(1, '"');
                quoted += text;
                quoted += '"';
                return quoted;
            };
            // The name column has ten characters at most, so a comma at the end reaches it only
            // for length 1, where it is the whole name; the clip name and the comment are quoted
            // at each length. The start of file_name closes the search, so that nothing may follow
            // the comment.
            std::string expected;
            for (const std::string& text :
                 {field(kept.substr(0, 10)), field(kept), field("FROM CLIP NAME: " + name)})
                expected.append(",").append(text);
            expected += ",001  AX01";
            EXPECT_NE(rows[1].find(expected), std::string::npos) << rows[1];
        }
    }
}

} // namespace
