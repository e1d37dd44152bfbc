// The .otio files that pellago writes and reads, against OpenTimelineIO's own files: OTIO's
// reading of 89 corpus lists (from-edl/), its sample timelines (samples/) and the lists its CMX
// writer made of them (written-by-otio/).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "otio_view.h"
#include "support.h"
#include "tool_run.h"

using nlohmann::json;
using testing_support::ReadFile;
using testing_support::RunTool;
using testing_support::TempPath;
using testing_support::ToolRun;

namespace {

namespace fs = std::filesystem;

std::string OtioDir() {
    std::error_code ignored;
    return fs::is_directory(PELLAGO_OTIO_DIR, ignored) ? PELLAGO_OTIO_DIR : "";
}

#define NEED_OTIO_FILES()                                                                          \
    do {                                                                                           \
        if (OtioDir().empty() || testing_support::CorpusDir().empty())                             \
            GTEST_SKIP() << "OpenTimelineIO files not found at " PELLAGO_OTIO_DIR                  \
                            " or corpus at " PELLAGO_CORPUS_DIR                                    \
                            " (set PELLAGO_OTIO_DIR, PELLAGO_CORPUS_DIR)";                         \
    } while (0)

struct Listed {
    std::string list; // relative to the corpus
    std::string rate; // the rate OTIO read it at
};

// from-edl/MANIFEST.tsv: the lists OTIO read, with the rate it accepted each at.
std::vector<Listed> Manifest() {
    std::vector<Listed> lists;
    std::istringstream lines(ReadFile(OtioDir() + "/from-edl/MANIFEST.tsv"));
    std::string line;
    std::getline(lines, line); // the titles
    while (std::getline(lines, line)) {
        const size_t tab = line.find('\t');
        const size_t second = line.find('\t', tab + 1);
        if (tab == std::string::npos) continue;
        lists.push_back({line.substr(0, tab), line.substr(tab + 1, second - tab - 1)});
    }
    return lists;
}

std::string OtioOf(const std::string& list) {
    return OtioDir() + "/from-edl/" + list.substr(0, list.rfind('.')) + ".otio";
}

json Load(const std::string& path) { return json::parse(ReadFile(path)); }

std::string Shown(const otio_view::Item& item) {
    std::ostringstream out;
    otio_view::PrintTo(item, &out);
    return out.str();
}

// Where pellago reads a list better than OTIO does, the timeline OTIO made is changed into what
// pellago reads, field by field, and says why.
struct Exception {
    const char* list;
    const char* why;
    void (*apply)(std::vector<otio_view::Track>& tracks);
};

const Exception EXCEPTIONS[] = {
    {"otio-cmx3600/multi_audio.edl",
     "the list's AUD line puts the event on A3 as well; OTIO leaves the line in the comments",
     [](std::vector<otio_view::Track>& tracks) {
         otio_view::Track third = tracks.back();
         third.name = "A3";
         tracks.push_back(third);
     }},
    {"EDL_tools/TOA_Reel_01_ONLINE_V1.edl",
     "the reel of event 001 is 'Head Leader', a name with a blank; OTIO takes 'Leader' for the "
     "channel field and makes a track of it, so the event lands on V",
     [](std::vector<otio_view::Track>& tracks) {
         otio_view::Item leader = tracks.front().items.front();
         leader.reel = "Head Leader";
         otio_view::Track& video = tracks.back();
         otio_view::Item gap;
         gap.kind = "Gap";
         gap.record = leader.record + leader.duration;
         gap.duration = video.items.front().record - gap.record;
         video.items.insert(video.items.begin(), {leader, gap});
         tracks.erase(tracks.begin());
     }},
    {"tk-framework-editorial/DD_509_LOCKED_VFX_LINK.edl",
     "the locator's text ends in '|D:464', its length in frames as Resolve writes it, which "
     "pellago reads as the marker's duration; OTIO keeps it in the marker's name",
     [](std::vector<otio_view::Track>& tracks) {
         otio_view::Marker& marker = tracks.front().items.front().markers.front();
         marker.name = "DD509_0010";
         marker.duration = 464;
     }},
    {"EDL_tools/from.edl",
     "its events have Resolve marker lines (\" |C:ResolveColorYellow |M:gas105_010_010 |D:1\"), "
     "each a marker at its event's record in; OTIO leaves them among the comments",
     [](std::vector<otio_view::Track>& tracks) {
         for (otio_view::Item& item : tracks.front().items) {
             for (const std::string& line : item.comments) {
                 const size_t color = line.find("|C:ResolveColor");
                 const size_t name = line.find(" |M:");
                 const size_t length = line.find(" |D:");
                 if (color == std::string::npos || name == std::string::npos ||
                     length == std::string::npos)
                     continue;
                 std::string shown = line.substr(color + 15, name - color - 15);
                 for (char& c : shown)
                     c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
                 item.markers.push_back({line.substr(name + 4, length - name - 4), shown,
                                         item.record, std::stod(line.substr(length + 4))});
             }
         }
     }},
    {"pycmx/test_edl_cdl.edl",
     "the locators write their hours with one digit (\"*LOC: 1:00:01:00  YELLOW  DRA_001_0001\"), "
     "which OTIO reads as no marker",
     [](std::vector<otio_view::Track>& tracks) {
         const double at[] = {86424, 86472, 86520};
         for (int i = 0; i < 3; ++i)
             tracks.front().items[i].markers.push_back(
                 {"DRA_001_000" + std::to_string(i + 1), "YELLOW", at[i], 0});
     }},
    {"pycmx/INS4_R1_010417.edl",
     "event 249 is a cut with a FROM and a TO CLIP NAME line; its reel and source file are those "
     "of the FROM clip, '13-1', which OTIO names by the TO line",
     [](std::vector<otio_view::Track>& tracks) {
         for (otio_view::Item& item : tracks.front().items)
             if (item.name == "INSIDIOUS OPENING" && item.reel == "B009C001_160816_R16W")
                 item.name = "13-1";
     }},
};

TEST(OtioReference, EveryListOtioReadReadsAsOtioReadsIt) {
    NEED_OTIO_FILES();
    const std::vector<Listed> lists = Manifest();
    ASSERT_EQ(lists.size(), 89u);
    for (const Listed& listed : lists) {
        SCOPED_TRACE(listed.list + " at " + listed.rate);
        const std::string written = TempPath("reference.otio");
        const ToolRun run = RunTool({"convert", testing_support::CorpusDir() + "/" + listed.list,
                                     written, "--rate", listed.rate, "--force"});
        ASSERT_EQ(run.code, 0) << run.err;
        std::vector<otio_view::Track> expected = otio_view::Tracks(Load(OtioOf(listed.list)));
        for (const Exception& exception : EXCEPTIONS)
            if (listed.list == exception.list) exception.apply(expected);
        const std::vector<otio_view::Track> tracks = otio_view::Tracks(Load(written));
        ASSERT_EQ(tracks.size(), expected.size());
        for (size_t t = 0; t < tracks.size(); ++t) {
            SCOPED_TRACE("track " + expected[t].name);
            EXPECT_EQ(tracks[t].name, expected[t].name);
            EXPECT_EQ(tracks[t].kind, expected[t].kind);
            EXPECT_EQ(tracks[t].items.size(), expected[t].items.size());
            for (size_t i = 0; i < std::min(tracks[t].items.size(), expected[t].items.size());
                 ++i) {
                if (tracks[t].items[i] == expected[t].items[i]) continue;
                ADD_FAILURE() << "item " << i << "\n  written:  " << Shown(tracks[t].items[i])
                              << "\n  OTIO's:   " << Shown(expected[t].items[i]);
                break;
            }
        }
    }
}

// The keys OTIO writes for each schema, as its files show them.
std::map<std::string, std::set<std::string>> KeysOfOtio() {
    std::map<std::string, std::set<std::string>> keys;
    const auto walk = [&](const auto& self, const json& value) -> void {
        if (value.is_object()) {
            if (value.contains("OTIO_SCHEMA")) {
                std::set<std::string>& known = keys[value["OTIO_SCHEMA"].get<std::string>()];
                for (const auto& [key, member] : value.items()) known.insert(key);
            }
            for (const auto& [key, member] : value.items())
                if (key != "metadata") self(self, member);
        } else if (value.is_array()) {
            for (const json& member : value) self(self, member);
        }
    };
    for (const auto& entry : fs::recursive_directory_iterator(OtioDir() + "/from-edl"))
        if (entry.path().extension() == ".otio") walk(walk, Load(entry.path().string()));
    return keys;
}

// Every object of a written file is one of OTIO's schemas with every key OTIO writes for it and
// no other.
void ExpectOtioObjects(const json& value, const std::map<std::string, std::set<std::string>>& keys,
                       const std::string& where) {
    if (value.is_array()) {
        for (const json& member : value) ExpectOtioObjects(member, keys, where);
        return;
    }
    if (!value.is_object()) return;
    ASSERT_TRUE(value.contains("OTIO_SCHEMA")) << where << ": " << value.dump().substr(0, 200);
    const std::string schema = value["OTIO_SCHEMA"].get<std::string>();
    const auto known = keys.find(schema);
    ASSERT_NE(known, keys.end()) << where << ": a schema OTIO does not write: " << schema;
    std::set<std::string> present;
    for (const auto& [key, member] : value.items()) present.insert(key);
    EXPECT_EQ(present, known->second) << where << ": " << schema;
    for (const auto& [key, member] : value.items()) {
        if (key == "metadata" || key == "parameters") continue; // free-form dictionaries
        if (key == "media_references") {
            for (const auto& [name, reference] : member.items())
                ExpectOtioObjects(reference, keys, where);
            continue;
        }
        ExpectOtioObjects(member, keys, where);
    }
}

TEST(OtioReference, WrittenFilesHoldOnlyOtioObjectsWithTheirKeys) {
    NEED_OTIO_FILES();
    const auto keys = KeysOfOtio();
    // Markers, CDL, speed changes, dissolves and wipes, black, source files and several tracks.
    for (const char* list : {"otio-cmx3600/speed_effects_small.edl", "otio-cmx3600/cdl.edl",
                             "otio-cmx3600/wipe_test.edl", "otio-cmx3600/nucoda_example.edl",
                             "EDL_tools/GT4005PIC.edl", "otio-cmx3600/screening_example.edl",
                             "tk-framework-editorial/audio-at-end.edl"}) {
        const std::string written = TempPath("objects.otio");
        const ToolRun run = RunTool({"convert", testing_support::CorpusDir() + "/" + list, written,
                                     "--rate", "24", "--force"});
        ASSERT_EQ(run.code, 0) << run.err;
        ExpectOtioObjects(Load(written), keys, list);
    }
}

// The events of a file (a list's own fields, without the line it was read from).
json EventsOf(const std::string& path, const std::string& rate = "24") {
    const ToolRun run = RunTool({"events", "--json", path, "--rate", rate});
    EXPECT_EQ(run.code, 0) << path << ": " << run.err;
    json events = run.code == 0 ? json::parse(run.out)["events"] : json::array();
    for (json& event : events) {
        event.erase("fileName");
        event.erase("name");
    }
    return events;
}

// Two lists of events alike, or the first event where they differ.
void ExpectSameEvents(const json& events, const json& expected) {
    EXPECT_EQ(events.size(), expected.size());
    for (size_t i = 0; i < std::min(events.size(), expected.size()); ++i) {
        if (events[i] == expected[i]) continue;
        ADD_FAILURE() << "event " << i << "\n  " << events[i].dump().substr(0, 600) << "\n  "
                      << expected[i].dump().substr(0, 600);
        return;
    }
}

size_t CountOf(const json& timeline, const std::string& schema) {
    size_t count = 0;
    const auto walk = [&](const auto& self, const json& value) -> void {
        if (value.is_object()) {
            if (otio_view::SchemaName(value) == schema) ++count;
            for (const auto& [key, member] : value.items())
                if (key != "metadata") self(self, member);
        } else if (value.is_array()) {
            for (const json& member : value) self(self, member);
        }
    };
    walk(walk, timeline);
    return count;
}

TEST(OtioReference, OtiosReadingsWrittenBackKeepEveryItem) {
    NEED_OTIO_FILES();
    for (const Listed& listed : Manifest()) {
        SCOPED_TRACE(listed.list);
        const std::string original = OtioOf(listed.list);
        const std::string written = TempPath("back.otio");
        const ToolRun run = RunTool({"convert", original, written, "--force"});
        ASSERT_EQ(run.code, 0) << run.err;
        // Clips, gaps and transitions where they were, with their names, reels, colour
        // decisions and markers; and the same events when read again.
        std::vector<otio_view::Track> before = otio_view::Tracks(Load(original));
        const std::vector<otio_view::Track> after = otio_view::Tracks(Load(written));
        // The track "Leader" (of the reel with a blank, see above) is a second video track,
        // written as V2 behind V; the two start and end together, with gaps.
        // The markers pellago reads where OTIO read none, as above.
        if (listed.list == "tk-framework-editorial/DD_509_LOCKED_VFX_LINK.edl" ||
            listed.list == "EDL_tools/from.edl")
            for (const Exception& exception : EXCEPTIONS)
                if (listed.list == exception.list) exception.apply(before);
        if (listed.list == "EDL_tools/TOA_Reel_01_ONLINE_V1.edl") {
            std::swap(before[0], before[1]);
            otio_view::Item lead, tail;
            lead.kind = tail.kind = "Gap";
            const otio_view::Item& leader = before[1].items.front();
            const otio_view::Item& last = before[0].items.back();
            lead.record = leader.record;
            lead.duration = before[0].items.front().record - leader.record;
            tail.record = leader.record + leader.duration;
            tail.duration = last.record + last.duration - tail.record;
            before[0].items.insert(before[0].items.begin(), lead);
            before[1].items.push_back(tail);
        }
        EXPECT_EQ(after.size(), before.size());
        for (size_t t = 0; t < std::min(before.size(), after.size()); ++t) {
            EXPECT_EQ(after[t].items.size(), before[t].items.size()) << before[t].name;
            for (size_t i = 0; i < std::min(before[t].items.size(), after[t].items.size()); ++i) {
                if (after[t].items[i] == before[t].items[i]) continue;
                ADD_FAILURE() << before[t].name << " item " << i
                              << "\n  written back: " << Shown(after[t].items[i])
                              << "\n  read:         " << Shown(before[t].items[i]);
                break;
            }
        }
        ExpectSameEvents(EventsOf(written), EventsOf(original));
    }
}

// What pellago makes of OTIO's sample timelines, written back as .otio: the clips of each track
// in order (a nested stack's or track's among them), and as many transitions and markers as the
// sample has where a list can hold them.
struct Sample {
    const char* file;
    std::vector<std::vector<std::string>> clips; // by track, as written back
    size_t transitions;
    size_t markers;
};

const Sample SAMPLES[] = {
    // A transition into the gap behind the clip: a dissolve to black, a clip of black.
    {"clip_example.otio", {{"Clip-001", "Clip-001"}}, 1, 0},
    {"simple_cut.otio", {{"Clip-001", "Clip-002", "Clip-003", "Clip-004"}}, 0, 0},
    {"transition.otio", {{"Clip-001", "Clip-002", "Clip-003", "Clip-004"}}, 1, 0},
    // The first transition comes from black, the last fades C to black.
    {"transition_test.otio", {{"A", "B", "C", "C"}}, 3, 0},
    {"multiple_track.otio",
     {{"Clip-001", "Clip-002", "Clip-004"}, {"Clip-003"}, {"Clip-005"}},
     0,
     0},
    {"multitrack.otio",
     {{"tech.fux (loop)-HD.mp4", "out-b (loop)-HD.mp4", "brokchrd (loop)-HD.mp4"},
      {"t-hawk (loop)-HD.mp4"},
      {"KOLL-HD.mp4"}},
     0,
     0},
    {"preflattened.otio",
     {{"tech.fux (loop)-HD.mp4", "t-hawk (loop)-HD.mp4", "out-b (loop)-HD.mp4", "KOLL-HD.mp4",
       "brokchrd (loop)-HD.mp4"}},
     0,
     0},
    {"nested_example.otio",
     {{"Normal Clip 1", "Clip Inside A Stack 1", "Normal Clip 2", "Clip Inside A Stack 2",
       "Normal Clip 3", "Clip Inside A Track", "Normal Clip 4"}},
     0,
     0},
    // Tracks of nothing but gaps and disabled clips make no track of the list.
    {"effects.otio",
     {{"Picchu_V7_310821_0003.png", "Picchu_V7_310821_0005.png", "Picchu_V7_310821_0006.png",
       "Picchu_V7_310821_0007.png", "Picchu_V7_310821_0009.png", "Picchu_V7_310821_0010.png",
       "Picchu_V7_310821_0011.png", "Picchu_V7_310821_0012.png", "Picchu_V7_310821_0013.png",
       "Panel 3.3.5.png", "Panel 3.3.5.png", "Picchu_V7_310821_0014.png",
       "Picchu_V7_310821_0015.png"},
      {"A_title.png"},
      {"sq0100_sh0010_layout_v004.mp4", "sq0100_sh0020_layout_v005.mp4",
       "sq0100_sh0030_layout_v004.mp4", "sq0100_sh0050_layout_v004.mp4"},
      {"06_Mayu_Sfx_ladderStruggleAhhagg.wav", "06_Mayu_Sfx_ladderStruggleAhhagg.wav"},
      {"MayuYize_-03.wav"},
      {"Slide On Concrete Sound Effect (128 kbps).mp3",
       "Slide On Concrete Sound Effect (128 kbps).mp3",
       "Slide On Concrete Sound Effect (128 kbps).mp3",
       "Slide On Concrete Sound Effect (128 kbps).mp3",
       "Slide On Concrete Sound Effect (128 kbps).mp3",
       "Snake Hissing sound effect no copyright _ snake sounds _ snake noises _ HQ (128 kbps).mp3"},
      {"Andean_SFX-02.wav"},
      {"PICCHU MAQUETA .wav"},
      {"Sea of Clouds-(1080p).mp3"},
      {"Sea of Clouds-(1080p).mp3"}},
     1,
     0},
    // Empty nested stacks are gaps; the dissolve into the gap behind sc01_sh030_anim.mov fades
    // to a clip of black. The timeline's three markers go to the clips under them.
    {"premiere_example.otio",
     {{"sc01_sh010_anim.mov"},
      {"sc01_sh010_anim.mov", "sc01_sh020_anim.mov", "sc01_sh030_anim.mov", "sc01_sh030_anim.mov"},
      {"test_title"},
      {"sc01_master_layerA_sh030_temp.mov", "sc01_sh010_anim.mov"},
      {"sc01_sh010_anim.mov", "sc01_sh010_anim.mov"},
      {"sc01_placeholder.wav"},
      {"track_08.wav"},
      {"sc01_master_layerA_sh030_temp.mov", "sc01_sh010_anim.mov"}},
     2,
     4},
    {"screening_example.otio",
     {{"ZZ100_501 (LAY3)", "ZZ100_502A (LAY3)", "ZZ100_503A (LAY1)", "ZZ100_504C (LAY1)",
       "ZZ100_504B (LAY1)", "ZZ100_507C (LAY2)", "ZZ100_508 (LAY2)", "ZZ100_510 (LAY1)",
       "ZZ100_510B (LAY1)"}},
     0,
     3},
};

std::vector<std::vector<std::string>> ClipNames(const json& timeline) {
    std::vector<std::vector<std::string>> names;
    for (const otio_view::Track& track : otio_view::Tracks(timeline)) {
        std::vector<std::string>& clips = names.emplace_back();
        for (const otio_view::Item& item : track.items)
            if (item.kind == "Clip") clips.push_back(item.name);
    }
    return names;
}

TEST(OtioReference, SamplesWrittenBackKeepTheirClipsTransitionsAndMarkers) {
    NEED_OTIO_FILES();
    for (const Sample& sample : SAMPLES) {
        SCOPED_TRACE(sample.file);
        const std::string original = OtioDir() + "/samples/" + sample.file;
        const std::string written = TempPath("sample.otio");
        const ToolRun run = RunTool({"convert", original, written, "--force"});
        ASSERT_EQ(run.code, 0) << run.err;
        const json timeline = Load(written);
        EXPECT_EQ(ClipNames(timeline), sample.clips);
        EXPECT_EQ(CountOf(timeline, "Transition"), sample.transitions);
        EXPECT_EQ(CountOf(timeline, "Marker"), sample.markers);
        ExpectSameEvents(EventsOf(written), EventsOf(original));
        // The timeline keeps its length: the gaps behind the last clips too.
        const json before = Load(original);
        const auto end = [](const json& of) {
            double last = 0;
            for (const otio_view::Track& track : otio_view::Tracks(of))
                for (const otio_view::Item& item : track.items)
                    last = std::max(last, item.record + item.duration);
            return last;
        };
        EXPECT_EQ(end(timeline), end(before));
    }
}

// The lists OTIO's CMX writer made of its timelines read with the events pellago reads from
// those timelines: the same record and source times, clip names and edits on V. The writer
// numbers events anew, makes up reels from clip names, leaves audio tracks out and writes every
// transition as a dissolve, so those are not compared.
TEST(OtioReference, ListsOtioWroteReadWithTheEventsOfTheirTimelines) {
    NEED_OTIO_FILES();
    std::map<std::string, std::string> rates;
    for (const Listed& listed : Manifest())
        rates[listed.list.substr(0, listed.list.rfind('.'))] = listed.rate;
    // OTIO's writer leaves the clips of nested stacks and tracks out, with a gap in their place.
    const std::set<std::string> leftOut = {"Clip Inside A Stack 1", "Clip Inside A Stack 2",
                                           "Clip Inside A Track"};
    size_t compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(OtioDir() + "/written-by-otio")) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), OtioDir() + "/written-by-otio");
        fs::path timeline = fs::path(OtioDir()) / "from-edl" / relative;
        if (relative.begin()->string() == "samples") timeline = fs::path(OtioDir()) / relative;
        timeline.replace_extension(".otio");
        SCOPED_TRACE(relative.string());
        ASSERT_TRUE(fs::exists(timeline)) << timeline;
        fs::path stem = relative;
        stem.replace_extension();
        const auto rate = rates.find(stem.generic_string());
        const json fromTimeline = EventsOf(timeline.string());
        const json fromList =
            EventsOf(entry.path().string(), rate == rates.end() ? "24" : rate->second);
        const auto onVideo = [&](const json& events) {
            json kept = json::array();
            for (const json& event : events) {
                const json& tracks = event["tracks"];
                if (std::find(tracks.begin(), tracks.end(), "V1") == tracks.end()) continue;
                if (leftOut.count(event["clipName"].get<std::string>())) continue;
                const std::string edit = event["editType"].get<std::string>();
                kept.push_back({edit == "W" ? "D" : edit, event["wipeDuration"],
                                event["sourceInFrames"], event["recordInFrames"],
                                event["recordOutFrames"], event["clipName"]});
            }
            return kept;
        };
        const json listed = onVideo(fromList);
        const json read = onVideo(fromTimeline);
        EXPECT_EQ(listed.size(), read.size());
        for (size_t i = 0; i < std::min(listed.size(), read.size()); ++i) {
            if (listed[i] == read[i]) continue;
            ADD_FAILURE() << "event " << i << "\n  in OTIO's list:    " << listed[i].dump()
                          << "\n  of its timeline:   " << read[i].dump();
            break;
        }
        ++compared;
    }
    EXPECT_EQ(compared, 90u);
}

} // namespace
