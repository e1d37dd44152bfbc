// pellago and OpenTimelineIO files: convert writing a timeline of a list and a list of a
// timeline, every command reading an .otio file, what a list cannot hold refused or reported,
// and the lists of the corpus through a timeline and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "otio_view.h"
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

// A cut, an event on V, A1 and A2 with a comment, a dissolve pair, and an event on A2 alone
// after a gap; at 24 frames a second, 01:00:00:00 is frame 86400.
const char* const HARBOUR =
    "TITLE: Harbour\n"
    "FCM: NON-DROP FRAME\n"
    "001  AX01     V     C        01:00:00:00 01:00:02:00 00:59:58:00 01:00:00:00\n"
    "* FROM CLIP NAME: slate.mov\n"
    "002  BX02     AA/V  C        02:00:00:00 02:00:01:00 01:00:00:00 01:00:01:00\n"
    "* FROM CLIP NAME: harbour wide\n"
    "* shot on the pier, \"wide\"\n"
    "003  BX02     V     C        02:00:01:00 02:00:01:00 01:00:01:00 01:00:01:00\n"
    "003  CX03     V     D    012 03:00:00:00 03:00:02:00 01:00:01:00 01:00:03:00\n"
    "* FROM CLIP NAME: harbour wide\n"
    "* TO CLIP NAME: pier\n"
    "004  DX04     A2    C        04:00:00:00 04:00:01:00 01:00:04:00 01:00:05:00\n";

// Written on the first call and shared from then on, so tests must leave the file as it is; the
// one that edits a timeline converts this list to a path of its own first.
std::string Harbour() {
    static const std::string path = WriteFile(TempPath("harbour.edl"), HARBOUR);
    return path;
}

json Load(const std::string& path) { return json::parse(ReadFile(path)); }

// The events as the tool prints them, without the line each was read from.
json EventsOf(const std::string& path, const std::vector<std::string>& options = {}) {
    // Options go behind the path. A list needs --rate to be read at a chosen rate; an .otio file
    // carries its own, so callers leave it out there.
    std::vector<std::string> args = {"events", "--json", path};
    args.insert(args.end(), options.begin(), options.end());
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.code, 0) << path << ": " << run.err;
    // The output of a failed run may be no JSON, and parse would throw on it. The failure is
    // already noted by the EXPECT above; the empty array lets the caller go on to its own
    // comparison.
    if (run.code != 0) return json::array();
    json events = json::parse(run.out)["events"];
    for (json& event : events) {
        // Dropped so that the same events read from two paths compare equal. erase by key does
        // nothing where the key is absent; clipName, which the tests do compare, stays.
        event.erase("fileName");
        event.erase("name");
    }
    return events;
}

TEST(CliOtio, ConvertWritesTheTracksClipsGapsAndTransitionsOfAList) {
    const std::string out = TempPath("harbour.otio");
    const ToolRun run = RunTool({"convert", Harbour(), out, "--rate", "24"});
    ASSERT_EQ(run.code, 0) << run.err;
    // Four event numbers but five events: the two lines numbered 003, the cut and the dissolve,
    // count one each, and event 002 counts once although it goes to three tracks.
    EXPECT_EQ(run.out, "5 events written to " + out + " (format 1000, OpenTimelineIO)\n");
    const json timeline = Load(out);
    EXPECT_EQ(timeline["OTIO_SCHEMA"], "Timeline.1");
    EXPECT_EQ(timeline["name"], "Harbour");
    // The timeline starts at the record in of event 001, 00:59:58:00, which is 3598 * 24 = 86352
    // frames.
    EXPECT_EQ(timeline["global_start_time"],
              json({{"OTIO_SCHEMA", "RationalTime.1"}, {"rate", 24.0}, {"value", 86352.0}}));
    EXPECT_EQ(timeline["metadata"]["pellago"], json({{"format", 251},
                                                     {"format_name", "titled CMX"},
                                                     {"rate", "24"},
                                                     {"timecode_mode", "film"}}));

    // The JSON is boiled down to plain items with their place in record time, so that the expected
    // tracks can be written as values. AA/V of event 002 stands for V, A1 and A2, hence three
    // tracks.
    const std::vector<otio_view::Track> tracks = otio_view::Tracks(timeline);
    ASSERT_EQ(tracks.size(), 3u);
    const auto clip = [](const char* name, double record, double source, double duration,
                         const char* reel) {
        otio_view::Item item;
        item.kind = "Clip";
        item.name = name;
        item.record = record;
        item.source = source;
        item.duration = duration;
        item.reel = reel;
        return item;
    };
    const auto gap = [](double record, double duration) {
        otio_view::Item item;
        item.kind = "Gap";
        item.record = record;
        item.duration = duration;
        return item;
    };
    // The cut to CX03 lies at 01:00:01:00, which is 3601 * 24 = 86424. The twelve frames of D 012
    // are all in out, the part behind the cut, as the dissolve starts at the cut.
    otio_view::Item dissolve;
    dissolve.kind = "Transition";
    dissolve.record = 86424;
    dissolve.type = "SMPTE_Dissolve";
    dissolve.out = 12;
    // One expected item serves three tracks, since a clip on several channels is written to each
    // of them. 02:00:00:00 is 7200 * 24 = 172800.
    const otio_view::Item harbour = clip("harbour wide", 86400, 172800, 24, "BX02");
    // The transition stands between the clips it joins and takes up no record time: harbour wide
    // ends at 86400 + 24 = 86424, and pier starts there. The cut line of event 003 has no length
    // and gets no clip; it is found again in the transition's metadata below.
    EXPECT_EQ(tracks[0], (otio_view::Track{"V",
                                           "Video",
                                           {clip("slate.mov", 86352, 86400, 48, "AX01"), harbour,
                                            dissolve, clip("pier", 86424, 259200, 48, "CX03")}}));
    // Tracks start together at 86352, so sound that begins with event 002 has a gap of 86400 -
    // 86352 = 48 frames before it. A1 ends with its last clip and is not filled up to the length
    // of the others. On A2 event 004 begins at frame 86496, which leaves a gap of 86496 - 86424 =
    // 72.
    EXPECT_EQ(tracks[1], (otio_view::Track{"A1", "Audio", {gap(86352, 48), harbour}}));
    // An event without a clip name takes its number as written.
    EXPECT_EQ(tracks[2], (otio_view::Track{"A2",
                                           "Audio",
                                           {gap(86352, 48), harbour, gap(86424, 72),
                                            clip("004", 86496, 345600, 24, "DX04")}}));

    // The indices follow the track above: 0 slate.mov, 1 harbour wide, 2 the dissolve, 3 pier.
    const json& video = timeline["tracks"]["children"][0]["children"];
    // The FROM CLIP NAME line has become the clip's name and is not repeated among the comments;
    // event 001, with no other comment line, has no comments key at all.
    EXPECT_EQ(video[1]["metadata"]["cmx_3600"]["comments"], json({"shot on the pier, \"wide\""}));
    EXPECT_FALSE(video[0]["metadata"]["cmx_3600"].contains("comments"));
    EXPECT_EQ(video[2]["name"], "SMPTE_Dissolve from harbour wide to pier");
    EXPECT_EQ(video[2]["metadata"]["cmx_3600"],
              json({{"transition", "D"}, {"transition_duration", 12.0}}));
    // Each event's record, for the list to come back as it was; the outgoing half of the
    // transition on the transition.
    const json& record = video[1]["metadata"]["pellago"];
    // Channels are kept twice, as written (AA/V) and as the tracks they stand for. The comment has
    // its lines whole, the clip name line among them, without the star in front.
    EXPECT_EQ(record["event"], "002");
    EXPECT_EQ(record["channels"], "AA/V");
    EXPECT_EQ(record["tracks"], json({"V1", "A1", "A2"}));
    EXPECT_EQ(record["comment"], "FROM CLIP NAME: harbour wide\nshot on the pier, \"wide\"");
    EXPECT_EQ(record["source_out"], "02:00:01:00");
    // Having no clip, the outgoing cut of event 003 is recorded under from. Its index 2 counts the
    // events from 0: 001, 002, then this line; the number 003 alone could not tell it from the
    // dissolve.
    EXPECT_EQ(video[2]["metadata"]["pellago"]["from"]["event"], "003");
    EXPECT_EQ(video[2]["metadata"]["pellago"]["from"]["index"], 2);
    EXPECT_EQ(video[3]["metadata"]["pellago"]["edit"], "D 012");
}

// Three ways to ask for one format: the .otio extension of OUT, --to otio and --to OpenTimelineIO.
// They have to give the same bytes.
TEST(CliOtio, ToOtioAndTheOtioExtensionWriteTheSameTimeline) {
    const std::string named = TempPath("named.otio");
    const std::string chosen = TempPath("chosen.json");
    ASSERT_EQ(RunTool({"convert", Harbour(), named, "--rate", "24"}).code, 0);
    ASSERT_EQ(RunTool({"convert", Harbour(), chosen, "--to", "otio", "--rate", "24"}).code, 0);
    // With - for OUT the timeline goes to standard output, so the closing message has to go to
    // standard error, or a reader of the pipe would find it behind the JSON.
    const ToolRun piped =
        RunTool({"convert", Harbour(), "-", "--to", "OpenTimelineIO", "--rate", "24"});
    ASSERT_EQ(piped.code, 0) << piped.err;
    EXPECT_EQ(ReadFile(chosen), ReadFile(named));
    EXPECT_EQ(piped.out, ReadFile(named));
    EXPECT_EQ(piped.err, "5 events written to standard output (format 1000, OpenTimelineIO)\n");
    // Without --to, only an .otio OUT names its format.
    const ToolRun unnamed = RunTool({"convert", Harbour(), TempPath("x.edl")});
    // An .edl extension does not settle the format, so the call is refused with code 1 and not
    // guessed at.
    EXPECT_EQ(unnamed.code, 1);
    EXPECT_EQ(unnamed.err, "pellago: --to is required (see pellago convert --help)\n");
}

// The whole file for one event, as OTIO writes its timelines (four blanks a level, the keys in
// OTIO's order, times as doubles), with the record under metadata.pellago.
TEST(CliOtio, OneEventIsWrittenAsOtioWritesATimeline) {
    const std::string list =
        WriteFile(TempPath("one.edl"),
                  "TITLE: One\nFCM: NON-DROP FRAME\n"
                  "001  AX01     V     C        01:00:00:00 01:00:01:00 01:00:00:00 01:00:01:00\n"
                  "* FROM CLIP NAME: one.mov\n");
    // At 25 frames a second the counting is pal, and the numbers are easy to follow: 01:00:00:00
    // is 3600 * 25 = 90000, and the one second of the event lasts 25.0.
    const ToolRun run = RunTool({"convert", list, "-", "--to", "otio", "--rate", "25"});
    ASSERT_EQ(run.code, 0) << run.err;
    // Compared as text and not parsed, because a parsed document would hide the indent, the order
    // of the keys and whether a rate is written 25 or 25.0. A change in the writer's layout shows
    // up here even where the data stay the same.
    EXPECT_EQ(run.out, R"({
    "OTIO_SCHEMA": "Timeline.1",
    "metadata": {
        "pellago": {
            "format": 251,
            "format_name": "titled CMX",
            "rate": "25",
            "timecode_mode": "pal"
        }
    },
    "name": "One",
    "global_start_time": {
        "OTIO_SCHEMA": "RationalTime.1",
        "rate": 25.0,
        "value": 90000.0
    },
    "tracks": {
        "OTIO_SCHEMA": "Stack.1",
        "metadata": {},
        "name": "tracks",
        "source_range": null,
        "effects": [],
        "markers": [],
        "enabled": true,
        "color": null,
        "children": [
            {
                "OTIO_SCHEMA": "Track.1",
                "metadata": {},
                "name": "V",
                "source_range": null,
                "effects": [],
                "markers": [],
                "enabled": true,
                "color": null,
                "children": [
                    {
                        "OTIO_SCHEMA": "Clip.2",
                        "metadata": {
                            "cmx_3600": {
                                "reel": "AX01"
                            },
                            "pellago": {
                                "channels": "V",
                                "clip_name": "one.mov",
                                "comment": "FROM CLIP NAME: one.mov",
                                "edit": "C",
                                "event": "001",
                                "index": 0,
                                "record_in": "01:00:00:00",
                                "record_out": "01:00:01:00",
                                "reel": "AX01",
                                "source_in": "01:00:00:00",
                                "source_out": "01:00:01:00",
                                "tracks": [
                                    "V1"
                                ]
                            }
                        },
                        "name": "one.mov",
                        "source_range": {
                            "OTIO_SCHEMA": "TimeRange.1",
                            "duration": {
                                "OTIO_SCHEMA": "RationalTime.1",
                                "rate": 25.0,
                                "value": 25.0
                            },
                            "start_time": {
                                "OTIO_SCHEMA": "RationalTime.1",
                                "rate": 25.0,
                                "value": 90000.0
                            }
                        },
                        "effects": [],
                        "markers": [],
                        "enabled": true,
                        "color": null,
                        "media_references": {
                            "DEFAULT_MEDIA": {
                                "OTIO_SCHEMA": "MissingReference.1",
                                "metadata": {},
                                "name": "",
                                "available_range": null,
                                "available_image_bounds": null
                            }
                        },
                        "active_media_reference_key": "DEFAULT_MEDIA"
                    }
                ],
                "kind": "Video"
            }
        ]
    }
}
)");
}

// Rates as OTIO writes them: 24000/1001 for 23.976, 30000/1001 for 29.97.
TEST(CliOtio, RatesAreWrittenExactlyAndReadBack) {
    // rate is what the command line gets, written the number expected in the file, and mode what
    // info has to say after reading that file.
    struct Case {
        const char* rate;
        double written;
        const char* mode; // the counting that comes back
    };
    // The rate and the counting are separate things: 29.97 and 30 are written as different numbers
    // but both count as ndf, and 59.94 counts as 60.
    const Case cases[] = {{"23.976", 24000.0 / 1001.0, "2398"},
                          {"29.97", 30000.0 / 1001.0, "ndf"},
                          {"30", 30.0, "ndf"},
                          {"59.94", 60000.0 / 1001.0, "60"}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.rate);
        const std::string out = TempPath("rate.otio");
        ASSERT_EQ(RunTool({"convert", Harbour(), out, "--rate", test.rate, "--force"}).code, 0);
        const json timeline = Load(out);
        // No tolerance: the digits in the file have to read back as the very double that 24000.0 /
        // 1001.0 gives. A rounded 23.976 would fail.
        EXPECT_EQ(timeline["global_start_time"]["rate"].get<double>(), test.written);
        EXPECT_EQ(timeline["metadata"]["pellago"]["timecode_mode"], test.mode);
        // Read back without --rate, so the counting has to come from the file.
        const ToolRun info = RunTool({"info", "--json", out});
        ASSERT_EQ(info.code, 0) << info.err;
        EXPECT_EQ(json::parse(info.out)["timecodeMode"]["name"], test.mode);
    }
}

// What Python's json module makes of a written file: the same document, in UTF-8.
TEST(CliOtio, PythonReadsTheWrittenFileAsJson) {
#ifdef _WIN32
    GTEST_SKIP() << "runs /usr/bin/python3 through a POSIX shell";
#else
    if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
    // Latin-1 bytes in a reel, a clip name and a comment.
    const std::string list =
        WriteFile(TempPath("latin.edl"),
                  "TITLE: Caf\xE9\n"
                  "001  R\xC9"
                  "EL    V     C        01:00:00:00 01:00:01:00 01:00:00:00 01:00:01:00\n"
                  "* FROM CLIP NAME: \xE9t\xE9\n* na\xEFve\n");
    // The list has its accented letters as single Latin-1 bytes, which are not valid UTF-8 and so
    // cannot go into the JSON as they are.
    const std::string out = TempPath("latin.otio");
    ASSERT_EQ(RunTool({"convert", list, out, "--rate", "25"}).code, 0);
    const std::string printed = TempPath("python.out");
    // The script opens both files with encoding='utf-8', so the system's locale has no say:
    // reading fails on bytes that are not UTF-8, and the four texts come back in UTF-8. They go to
    // a file of their own and not through standard output.
    const std::string script =
        "import json, sys\n"
        "d = json.load(open(sys.argv[1], encoding='utf-8'))\n"
        "c = d['tracks']['children'][0]['children'][0]\n"
        "m = c['metadata']['cmx_3600']\n"
        "open(sys.argv[2], 'w', encoding='utf-8').write(' '.join([d['name'], c['name'], m['reel'], "
        "m['comments'][0]]))\n";
    ASSERT_EQ(std::system(("/usr/bin/python3 -c " + ShellQuoted(script) + " " + ShellQuoted(out) +
                           " " + ShellQuoted(printed))
                              .c_str()),
              0);
    // The byte E9 has become C3 A9, C9 has become C3 89 and EF has become C3 AF, the UTF-8 forms
    // of the same letters.
    EXPECT_EQ(ReadFile(printed), "Caf\xC3\xA9 \xC3\xA9t\xC3\xA9 R\xC3\x89"
                                 "EL na\xC3\xAFve");
    // And back, with the list's own bytes.
    const std::string back = TempPath("latin-back.edl");
    ASSERT_EQ(RunTool({"convert", out, back, "--to", "7"}).code, 0);
    // The literal is split because a hex escape in C++ takes as many hex digits as follow: in one
    // piece, \xC9EL would take the E as a third digit. \xE9t needs no split, t being no hex digit.
    EXPECT_NE(ReadFile(back).find("R\xC9"
                                  "EL"),
              std::string::npos);
    EXPECT_NE(ReadFile(back).find("* FROM CLIP NAME: \xE9t\xE9"), std::string::npos);
    EXPECT_NE(ReadFile(back).find("* na\xEFve"), std::string::npos);
    EXPECT_NE(ReadFile(back).find("TITLE: Caf\xE9"), std::string::npos);
#endif
}

// Two video tracks and audio, with a marker, a colour decision and a speed change, as a file
// from another tool would have them.
const char* const TIMELINE = R"({
    "OTIO_SCHEMA": "Timeline.1",
    "name": "Two tracks",
    "global_start_time": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24, "value": 86400},
    "tracks": {
        "OTIO_SCHEMA": "Stack.1",
        "children": [
            {
                "OTIO_SCHEMA": "Track.1",
                "name": "Video 1",
                "kind": "Video",
                "children": [
                    {
                        "OTIO_SCHEMA": "Clip.2",
                        "name": "wide",
                        "metadata": {"cmx_3600": {"reel": "A001"},
                                     "cdl": {"asc_sop": {"slope": [1.1, 1.0, 0.9],
                                                         "offset": [0.0, 0.01, 0.0],
                                                         "power": [1.0, 1.0, 1.0]},
                                             "asc_sat": 0.8}},
                        "source_range": {"OTIO_SCHEMA": "TimeRange.1",
                            "start_time": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24, "value": 100},
                            "duration": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24, "value": 48}},
                        "markers": [{"OTIO_SCHEMA": "Marker.2", "name": "fix sky", "color": "GREEN",
                            "marked_range": {"OTIO_SCHEMA": "TimeRange.1",
                                "start_time": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24, "value": 112},
                                "duration": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24, "value": 0}}}],
                        "effects": [{"OTIO_SCHEMA": "LinearTimeWarp.1", "time_scalar": 2.0}],
                        "media_references": {"DEFAULT_MEDIA": {"OTIO_SCHEMA": "ExternalReference.1",
                            "target_url": "file:///media/wide.mov"}},
                        "active_media_reference_key": "DEFAULT_MEDIA"
                    },
                    {
                        "OTIO_SCHEMA": "Gap.1",
                        "source_range": {"OTIO_SCHEMA": "TimeRange.1",
                            "start_time": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24, "value": 0},
                            "duration": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24, "value": 24}}
                    },
                    {
                        "OTIO_SCHEMA": "Clip.1",
                        "name": "close",
                        "source_range": {"OTIO_SCHEMA": "TimeRange.1",
                            "start_time": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24, "value": 500},
                            "duration": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24, "value": 24}}
                    }
                ]
            },
            {
                "OTIO_SCHEMA": "Track.1",
                "name": "Video 2",
                "kind": "Video",
                "children": [
                    {
                        "OTIO_SCHEMA": "Gap.1",
                        "source_range": {"OTIO_SCHEMA": "TimeRange.1",
                            "start_time": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24, "value": 0},
                            "duration": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24, "value": 12}}
                    },
                    {
                        "OTIO_SCHEMA": "Clip.2",
                        "name": "title",
                        "source_range": {"OTIO_SCHEMA": "TimeRange.1",
                            "start_time": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24, "value": 0},
                            "duration": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24, "value": 24}}
                    }
                ]
            },
            {
                "OTIO_SCHEMA": "Track.1",
                "name": "Audio 1",
                "kind": "Audio",
                "children": [
                    {
                        "OTIO_SCHEMA": "Gap.1",
                        "source_range": {"OTIO_SCHEMA": "TimeRange.1",
                            "start_time": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24, "value": 0},
                            "duration": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24, "value": 72}}
                    },
                    {
                        "OTIO_SCHEMA": "Clip.2",
                        "name": "close",
                        "source_range": {"OTIO_SCHEMA": "TimeRange.1",
                            "start_time": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24, "value": 500},
                            "duration": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24, "value": 24}}
                    }
                ]
            }
        ]
    }
})";

// The path has a blank in it, so the tests also show that such a name gets through. The line
// breaks of TIMELINE matter as well, since lint reports clips by their line in this file.
std::string Timeline() {
    static const std::string path = WriteFile(TempPath("two tracks.otio"), TIMELINE);
    return path;
}

TEST(CliOtio, EveryCommandReadsATimeline) {
    const ToolRun info = RunTool({"info", "--json", Timeline()});
    ASSERT_EQ(info.code, 0) << info.err;
    const json about = json::parse(info.out);
    EXPECT_EQ(about["format"], json({{"code", 1000}, {"name", "OpenTimelineIO"}}));
    EXPECT_EQ(about["title"], "Two tracks");
    EXPECT_EQ(about["timecodeMode"]["name"], "film");
    // Four clips, three events: close stands on Video 1 and on Audio 1 with the same source and
    // record times, and the two are read as one.
    EXPECT_EQ(about["eventCount"], 3);

    // The clips in record order; the one on V2 in the numbered channel field; the same clip on
    // V1 and A1 one event.
    const json events = EventsOf(Timeline());
    ASSERT_EQ(events.size(), 3u);
    // Eight fields in a fixed order, so that an event can be compared with one row of JSON.
    const auto brief = [](const json& event) {
        return json::array({event["number"], event["reel"], event["channels"], event["sourceIn"],
                            event["sourceOut"], event["recordIn"], event["recordOut"],
                            event["clipName"]});
    };
    // The source starts at frame 100, or 4 * 24 + 4, hence 00:00:04:04. The clip lasts 48 frames
    // in the record but runs at double speed, so it uses up 96 of the source: 100 + 96 = 196, or
    // 00:00:08:04.
    EXPECT_EQ(brief(events[0]), json::parse(R"([1, "A001", "V", "00:00:04:04", "00:00:08:04",
                                                "01:00:00:00", "01:00:02:00", "wide"])"));
    // title has no reel in its metadata and gets AX. The gap of 12 frames before it on Video 2
    // puts it at 01:00:00:12, ahead of close on Video 1.
    EXPECT_EQ(brief(events[1]), json::parse(R"([2, "AX", "V2", "00:00:00:00", "00:00:01:00",
                                                "01:00:00:12", "01:00:01:12", "title"])"));
    // Video 1 has 48 frames of clip and 24 of gap before close, Audio 1 a gap of 72, so both come
    // to 01:00:03:00. Frame 500 is 20 * 24 + 20, hence 00:00:20:20.
    EXPECT_EQ(brief(events[2]), json::parse(R"([3, "AX", "B", "00:00:20:20", "00:00:21:20",
                                                "01:00:03:00", "01:00:04:00", "close"])"));
    // The marker, the colour decision, the speed and the file as the comment lines that say
    // them.
    EXPECT_EQ(events[0]["comment"],
              "FROM CLIP NAME: wide\nLOC: 01:00:00:12 GREEN   fix sky\n"
              "ASC_SOP (1.1 1.0 0.9)(0.0 0.01 0.0)(1.0 1.0 1.0)\nASC_SAT 0.8\n"
              "SOURCE FILE: file:///media/wide.mov\n"
              "M2   A001           048.0                00:00:04:04");

    const ToolRun lint = RunTool({"lint", Timeline()});
    EXPECT_EQ(lint.code, 1);
    // lint and diff name the lines of the file where the clips begin.
    EXPECT_EQ(lint.out, "39: event 3: gap of 24 frames on V1 after event 1 (line 13)\n")
        << lint.err;
    const std::string list = TempPath("two tracks.edl");
    ASSERT_EQ(RunTool({"convert", Timeline(), list, "--to", "7"}).code, 0);
    // A list names no rate but drop or non-drop frame: it is read at the timeline's.
    const ToolRun diff = RunTool({"diff", list, Timeline(), "--rate", "24"});
    // Code 0 means that diff found no difference: the list written from the timeline, read at 24,
    // has the same events as the timeline itself.
    EXPECT_EQ(diff.code, 0) << diff.out << diff.err;
}

TEST(CliOtio, ATimelineIsKnownByItsContentToo) {
    // The name has no extension, so the reader has nothing but the text to go by.
    const std::string unnamed = WriteFile(TempPath("timeline"), TIMELINE);
    const std::string marked =
        WriteFile(TempPath("marked"), "\xEF\xBB\xBF" + std::string(TIMELINE));
    const json events = EventsOf(Timeline());
    EXPECT_EQ(EventsOf(unnamed), events);
    EXPECT_EQ(EventsOf(marked), events); // behind a UTF-8 byte-order mark
    // Standard input, fed here from the file, has no file name to tell the format by either; the
    // number of events is enough to show that it was read as a timeline.
    const ToolRun piped = RunTool({"events", "--json", "-"}, "", Timeline());
    ASSERT_EQ(piped.code, 0) << piped.err;
    EXPECT_EQ(json::parse(piped.out)["events"].size(), events.size());
}

// A track of a timeline that a format shows no place for is refused, naming the track.
TEST(CliOtio, FormatsThatCannotShowATrackRefuseIt) {
    // Format 12 shows V1, A1 and A2 and has no place for V2. The tool refuses instead of dropping
    // the clip, and its message names the track, what the format can show and a format that would
    // do.
    const ToolRun letters = RunTool({"convert", Timeline(), TempPath("x.log"), "--to", "12"});
    EXPECT_EQ(letters.code, 1);
    EXPECT_EQ(letters.err, "pellago: " + Timeline() +
                               ": track 'Video 2' (V2) cannot be written in format 12 "
                               "(letter-track log), whose event lines show only V1, A1, A2; "
                               "format 7 (CMX 3600) shows every track\n");
    // A refused conversion must not leave an OUT file behind.
    EXPECT_FALSE(std::filesystem::exists(TempPath("x.log")));
    // The library's own dialect writes CMX 3600 with the letter tracks: the hint names another.
    const ToolRun own =
        RunTool({"--no-standard", "convert", Timeline(), TempPath("x.edl"), "--to", "7"});
    // --no-standard changes what format 7 can show, and with it the advice: format 7 can no longer
    // be the one to turn to, so format 1 is named.
    EXPECT_EQ(own.code, 1);
    EXPECT_EQ(own.err, "pellago: " + Timeline() +
                           ": track 'Video 2' (V2) cannot be written in format 7 (CMX 3600), whose "
                           "event lines show only V1, A1, A2; format 1 (KVX list) shows every "
                           "track\n");
    EXPECT_FALSE(std::filesystem::exists(TempPath("x.edl")));
    // The same format without that option writes the track, so the refusal hangs on the option and
    // not on the number 7.
    const ToolRun cmx = RunTool({"convert", Timeline(), "-", "--to", "7"});
    ASSERT_EQ(cmx.code, 0) << cmx.err;
    EXPECT_NE(cmx.out.find("002  AX       V2    C        00:00:00:00 00:00:01:00 01:00:00:12 "
                           "01:00:01:12"),
              std::string::npos)
        << cmx.out;
}

// Objects of the timeline that a list has no place for are refused or reported, at their line.
TEST(CliOtio, WhatAListCannotHoldIsRefusedOrReportedAtItsLine) {
    // extra goes between the name and source_range and has to bring its own comma at the end, as
    // the effects and enabled cases do. The object covers three lines, which the expected line
    // numbers rely on.
    const auto clip = [](const std::string& name, const std::string& extra) {
        return R"({"OTIO_SCHEMA": "Clip.2", "name": ")" + name + R"(", )" + extra +
               R"( "source_range": {"OTIO_SCHEMA": "TimeRange.1",
 "start_time": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24, "value": 0},
 "duration": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24, "value": 10}}})";
    };
    const auto timeline = [](const std::string& items) {
        return R"({"OTIO_SCHEMA": "Timeline.1", "name": "t", "tracks": {"OTIO_SCHEMA": "Stack.1",
 "children": [{"OTIO_SCHEMA": "Track.1", "kind": "Video", "name": "V", "children": [
)" + items + "]}]}}";
    };
    // Code 2 means that the file was refused, 0 that it was read with something left out or
    // changed and a message about it.
    struct Case {
        std::string text;
        int code;
        std::string err; // behind "pellago: FILE"
    };
    // Compare the nested stacks: one with two clips as layers is refused, one with a single layer
    // is read as its clips. In the case of a clip at 30 frames a second, the start of 7 frames is
    // 7 / 30 * 24 = 5.6 frames at 24 and has to be rounded, while the duration of 10 is exactly 8.
    const Case cases[] = {
        {timeline(R"({"OTIO_SCHEMA": "Wobble.1"})"), 2,
         ":3: an object of schema Wobble.1 in a track: a list has no place for it\n"},
        {timeline(R"({"OTIO_SCHEMA": "Stack.1", "name": "comp", "children": [)" + clip("a", "") +
                  ",\n" + clip("b", "") + "]}"),
         2,
         ":3: nested stack 'comp' holds 2 layers of clips, which a track of a list cannot hold: "
         "flatten it first\n"},
        {timeline(R"({"OTIO_SCHEMA": "Clip.2", "name": "c", "media_references": {"DEFAULT_MEDIA":
 {"OTIO_SCHEMA": "ExternalReference.1", "target_url": "c.mov"}},
 "active_media_reference_key": "DEFAULT_MEDIA"})"),
         2,
         ":3: clip 'c' has no source_range and its media reference no available_range: it has "
         "no times\n"},
        {R"({"OTIO_SCHEMA": "Timeline.1", "global_start_time":
 {"OTIO_SCHEMA": "RationalTime.1", "rate": 48, "value": 0}, "tracks": {"OTIO_SCHEMA": "Stack.1",
 "children": []}})",
         2, ":1: runs at 48.0 frames a second, which no timecode of a list counts\n"},
        {R"({"OTIO_SCHEMA": "SerializableCollection.1", "children": []})", 2,
         ":1: a SerializableCollection.1, not a Timeline: a list holds one timeline\n"},
        {"{\"OTIO_SCHEMA\": \"Timeline.1\",\n \"name\": \"cut\n\"}", 2,
         ":2: a control character in a text\n"},
        {"{\"OTIO_SCHEMA\": \"Timeline.1\", \"tracks\": {\"OTIO_SCHEMA\": \"Stack.1\",\n"
         " \"children\": [{\"OTIO_SCHEMA\": \"Track.1\", \"kind\": \"Video\",\n",
         2, ":3: the text ends before the document does\n"},
        {"{\"OTIO_SCHEMA\": \"Timeline.1\", \"name\": \"a\\q\"}", 2,
         ":1: an unknown escape in a text\n"},
        {"{\"OTIO_SCHEMA\": \"Timeline.1\", \"global_start_time\": {\"rate\": 024}}", 2,
         ":1: a number with a leading zero\n"},
        {"{\"OTIO_SCHEMA\": \"Timeline.1\"}\n{}", 2, ":2: text behind the end of the document\n"},
        {"{\"metadata\": " + std::string(5000, '[') + std::string(5000, ']') + "}", 2,
         ":1: nested too deeply\n"},
        // Reported, and read.
        {timeline(
             clip("fx", R"("effects": [{"OTIO_SCHEMA": "Effect.1", "effect_name": "Blur"}],)")),
         0, ":3: effect 'Blur' of clip 'fx': a list has no place for it; left out\n"},
        {timeline(clip("a", "") + R"(,
{"OTIO_SCHEMA": "Clip.2", "name": "b", "source_range": {"OTIO_SCHEMA": "TimeRange.1",
 "start_time": {"OTIO_SCHEMA": "RationalTime.1", "rate": 30, "value": 7},
 "duration": {"OTIO_SCHEMA": "RationalTime.1", "rate": 30, "value": 10}}})"),
         0,
         ":6: times that fall between frames at 24.0 frames a second, this one the first, are "
         "taken to the nearest frame\n"},
        {timeline(clip("off", R"("enabled": false,)")), 0,
         ":3: clip 'off' is disabled; read as a gap\n"},
        {timeline(R"({"OTIO_SCHEMA": "Stack.1", "name": "comp", "children": [)" + clip("a", "") +
                  "]}"),
         0, ":3: nested stack 'comp' read as the clips of its one layer\n"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        const std::string path = WriteFile(TempPath("case.otio"), test.text);
        const ToolRun run = RunTool({"events", path});
        EXPECT_EQ(run.code, test.code);
        // The whole of standard error is compared, so a second message fails the case too. The
        // path is put in because messages name the file as it was given.
        EXPECT_EQ(run.err, "pellago: " + path + test.err);
        // A refused file must print no events, not even those ahead of the object at fault.
        if (test.code != 0) {
            EXPECT_EQ(run.out, "");
        }
    }
}

// Overlapping events, an event without tracks, a key and a wipe, through a timeline and back.
TEST(CliOtio, WhatATimelineHasNoPlaceForComesBackFromItsMetadata) {
    // The events are hard to carry through a timeline: 002 starts at 01:00:01:00 while 001 runs on
    // to 01:00:02:00, 003 has the channel NONE, 004 is a wipe, 005 a key, 006 has an M2 line, and
    // the reel of 007 is blank.
    const std::string list =
        WriteFile(TempPath("odd.edl"),
                  "TITLE: Odd\nFCM: NON-DROP FRAME\n"
                  "001  AX01     V     C        01:00:00:00 01:00:02:00 01:00:00:00 01:00:02:00\n"
                  "002  AX02     V     C        02:00:00:00 02:00:02:00 01:00:01:00 01:00:03:00\n"
                  "003  BL       NONE  C        00:00:00:00 00:00:01:00 01:00:03:00 01:00:04:00\n"
                  "004  AX03     V     C        03:00:00:00 03:00:00:00 01:00:04:00 01:00:04:00\n"
                  "004  AX04     V     W002 010 04:00:00:00 04:00:01:00 01:00:04:00 01:00:05:00\n"
                  "005  AX05     V     K B      05:00:00:00 05:00:01:00 01:00:05:00 01:00:06:00\n"
                  "005  AX06     V     K    000 06:00:00:00 06:00:00:00 01:00:05:00 01:00:05:00\n"
                  "006  AX07     V     C        07:00:00:00 07:00:01:00 01:00:06:00 01:00:07:00\n"
                  "M2   AX07           012.5                07:00:00:00\n"
                  // No reel: OTIO's "AX" is for a clip without one, not for this.
                  "007           V     C        08:00:00:00 08:00:01:00 01:00:07:00 01:00:08:00\n");
    const std::string timeline = TempPath("odd.otio");
    ASSERT_EQ(RunTool({"convert", list, timeline, "--rate", "25"}).code, 0);
    const json written = Load(timeline);
    // Clips of one track follow each other in time, so event 002, which overlaps 001, goes to a
    // second track named V overlap 1.
    std::vector<std::string> names;
    for (const json& track : written["tracks"]["children"]) names.push_back(track["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"V", "V overlap 1"}));
    // With no channel there is no track to put event 003 on; its record is kept in the metadata of
    // the timeline itself, for the way back.
    EXPECT_EQ(written["metadata"]["pellago"]["events_without_tracks"][0]["event"], "003");
    const std::string back = TempPath("odd-back.edl");
    ASSERT_EQ(RunTool({"convert", timeline, back, "--to", "7"}).code, 0);
    // Both lists are read at 25, as neither names its rate. Whole events are compared, less the
    // fields that EventsOf drops, so a blank reel of event 007 that came back as AX would show.
    EXPECT_EQ(EventsOf(back, {"--rate", "25"}), EventsOf(list, {"--rate", "25"}));
}

// A clip moved in the timeline is read where it now stands; the others keep their records.
TEST(CliOtio, AClipMovedInTheTimelineIsReadFromTheTimeline) {
    const std::string written = TempPath("moved.otio");
    ASSERT_EQ(RunTool({"convert", Harbour(), written, "--rate", "24"}).code, 0);
    json timeline = Load(written);
    json& slate = timeline["tracks"]["children"][0]["children"][0];
    // The clip's own record in the metadata still says 01:00:00:00 as the source in. The reader is
    // thus given two answers and has to take the one in source_range.
    slate["source_range"]["start_time"]["value"] = 86424.0; // 01:00:01:00
    // nlohmann::json keeps its keys sorted, so the file now has them in alphabetical order;
    // reading may not rest on the order that convert writes.
    WriteFile(written, timeline.dump(4));
    const json events = EventsOf(written);
    json expected = EventsOf(Harbour(), {"--rate", "24"});
    ASSERT_EQ(events.size(), expected.size());
    // 86424 is 3601 * 24, or 01:00:01:00. The duration is still 48 frames, so the source out moves
    // along to 86472, or 01:00:03:00.
    EXPECT_EQ(events[0]["sourceIn"], "01:00:01:00");
    EXPECT_EQ(events[0]["sourceOut"], "01:00:03:00");
    EXPECT_EQ(events[0]["clipName"], "slate.mov");
    // Starts at 1, as event 0 is the one that was moved; the others must come out just as they do
    // from the list.
    for (size_t i = 1; i < events.size(); ++i) EXPECT_EQ(events[i], expected[i]) << i;
}

// Every CMX list of the corpus through a timeline and back gives every event again: times (an
// event that an FCM line switched to the other counting in that counting), reels, channels,
// edits, clip names and comment lines, and with them what the comment lines say.
TEST(CliOtio, CorpusListsComeBackFromTheirTimelines) {
    PELLAGO_NEED_CORPUS();
    size_t lists = 0;
    for (const std::string& file : testing_support::CorpusFiles()) {
        const std::string extension = std::filesystem::path(file).extension().string();
        // .ale files are dailies logs and not CMX lists, so they stay out of the round trip.
        if (extension == ".ale" || extension == ".ALE") continue;
        const ToolRun original = RunTool({"events", "--json", file});
        // Skipped before the count, so that lists holds what was really taken through and the
        // minimum at the end catches a tool that refuses the corpus.
        if (original.code != 0) continue; // no list
        SCOPED_TRACE(file);
        ++lists;
        const std::string timeline = TempPath("corpus.otio");
        const std::string back = TempPath("corpus.edl");
        ASSERT_EQ(RunTool({"convert", file, timeline, "--force"}).code, 0);
        const ToolRun convert = RunTool({"convert", timeline, back, "--to", "7", "--force"});
        ASSERT_EQ(convert.code, 0) << convert.err;
        // Silence on standard error is part of the test: a timeline that convert wrote itself must
        // give it nothing to report when it is read.
        EXPECT_EQ(convert.err, "");
        const json before = json::parse(original.out)["events"];
        // Read without --rate, like the first reading, so that both sides leave the rate to the
        // tool.
        const json after = EventsOf(back);
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i) {
            const json& a = before[i];
            const json& b = after[i];
            // Compared by named fields and not as whole objects, since some fields, such as the
            // file's name, may differ. Times are there twice, as timecode and as frames, so a
            // change of the counting shows even where the timecode reads the same.
            bool same = true;
            for (const char* field :
                 {"number", "reel", "tracks", "editType", "wipeNumber", "wipeDuration", "extraText",
                  "clipName", "comment", "sourceIn", "sourceOut", "recordIn", "recordOut",
                  "sourceInFrames", "sourceOutFrames", "recordInFrames", "recordOutFrames"})
                same = same && a[field] == b[field];
            if (same) continue;
            // Cut to 500 characters each, so that an event with many comment lines does not swamp
            // the log.
            ADD_FAILURE() << "event " << i << "\n  " << a.dump().substr(0, 500) << "\n  "
                          << b.dump().substr(0, 500);
            // The first difference of a list is enough; the break leaves the loop over its events,
            // and the test goes on with the next file.
            break;
        }
    }
    EXPECT_GT(lists, 100u);
}

} // namespace
