// pellago diff: the change list between two versions of a cut. Events are matched by record in
// and tracks; what matched is compared field by field.
#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>
#include <tuple>
#include <vector>

#include "catalogue.h"
#include "commands.h"
#include "event_text.h"
#include "list_file.h"
#include "output.h"

using json = nlohmann::ordered_json;

namespace {

// What the change list compares of an event, and where it stood.
struct CutEvent {
    uint64_t line = 0;
    uint32_t number = 0;
    uint32_t mode = 0; // the timecode mode its times were read in
    uint32_t video = 0, audio = 0;
    uint32_t recIn = 0, recOut = 0, srcIn = 0, srcOut = 0;
    std::string reel, transition, clipName;
    uint32_t matchIn = 0; // record in in the mode that both lists are compared in

    auto Key() const { return std::tie(matchIn, video, audio); }
};

std::string Bounded(const char* text, size_t capacity) {
    return text ? std::string(text, strnlen(text, capacity)) : std::string();
}

std::vector<CutEvent> ReadCut(const std::string& path, Rate rate) {
    ListReader reader(path, rate);
    std::vector<CutEvent> cut;
    EventBuffers buffers;
    char transition[48];
    while (reader.Next(buffers)) {
        const EdlLineStruct& event = buffers.Line();
        CutEvent& e = cut.emplace_back();
        e.line = reader.Place().firstLine;
        e.number = event.clipNumber;
        e.mode = reader.CurrentMode();
        e.video = event.videoTracks;
        e.audio = event.audioTracks;
        e.recIn = event.recIn;
        e.recOut = OutPoint(event.recIn, event.recOut);
        e.srcIn = event.srcIn;
        e.srcOut = event.srcOut;
        e.reel = Bounded(event.reelName, EDL_REEL_NAME_SIZE);
        e.transition = TransitionText(event, transition);
        e.clipName = Bounded(event.clipName, EDL_CLIP_NAME_SIZE);
    }
    return cut;
}

// Record order by the labels of the times in mode; events with the same key keep the order of
// the list.
void SortForMatching(std::vector<CutEvent>& cut, uint32_t mode) {
    for (CutEvent& event : cut) event.matchIn = SameLabel(event.recIn, event.mode, mode);
    std::stable_sort(cut.begin(), cut.end(),
                     [](const CutEvent& a, const CutEvent& b) { return a.Key() < b.Key(); });
}

// The compared fields, in the order they are named.
enum class Field { REEL, SOURCE_IN, SOURCE_OUT, RECORD_OUT, TRANSITION, CLIP_NAME };
constexpr Field FIELDS[] = {Field::REEL,       Field::SOURCE_IN,  Field::SOURCE_OUT,
                            Field::RECORD_OUT, Field::TRANSITION, Field::CLIP_NAME};

struct FieldNames {
    const char* text;
    const char* key; // in JSON
};

FieldNames NamesOf(Field field) {
    switch (field) {
    case Field::REEL:
        return {"reel", "reel"};
    case Field::SOURCE_IN:
        return {"source in", "sourceIn"};
    case Field::SOURCE_OUT:
        return {"source out", "sourceOut"};
    case Field::RECORD_OUT:
        return {"record out", "recordOut"};
    case Field::TRANSITION:
        return {"transition", "transition"};
    case Field::CLIP_NAME:
        return {"clip name", "clipName"};
    }
    return {"", ""};
}

// Times are compared by their labels, texts as they were read.
bool Differs(const CutEvent& a, const CutEvent& b, Field field) {
    const auto time = [&](uint32_t CutEvent::*frames) {
        return SameLabel(a.*frames, a.mode, b.mode) != b.*frames;
    };
    switch (field) {
    case Field::REEL:
        return a.reel != b.reel;
    case Field::SOURCE_IN:
        return time(&CutEvent::srcIn);
    case Field::SOURCE_OUT:
        return time(&CutEvent::srcOut);
    case Field::RECORD_OUT:
        return time(&CutEvent::recOut);
    case Field::TRANSITION:
        return a.transition != b.transition;
    case Field::CLIP_NAME:
        return a.clipName != b.clipName;
    }
    return false;
}

std::string Time(const CutEvent& event, uint32_t frames) {
    return FramesToTimecodeText(frames, event.mode);
}

const std::string& TextOf(const CutEvent& event, Field field) {
    return field == Field::REEL         ? event.reel
           : field == Field::TRANSITION ? event.transition
                                        : event.clipName;
}

std::string ValueOf(const CutEvent& event, Field field) {
    switch (field) {
    case Field::SOURCE_IN:
        return Time(event, event.srcIn);
    case Field::SOURCE_OUT:
        return Time(event, event.srcOut);
    case Field::RECORD_OUT:
        return Time(event, event.recOut);
    default:
        return TextOf(event, field);
    }
}

// A text as one word of a line: in quotes when it is empty or holds blanks or quotes.
std::string Word(const std::string& text) {
    std::string shown;
    const bool quoted = text.empty() || text.find_first_of(" \t\"") != std::string::npos;
    if (!quoted) {
        AppendPrintable(shown, text);
        return shown;
    }
    shown += '"';
    for (char c : text) {
        if (c == '"') shown += '\\';
        AppendPrintable(shown, std::string_view(&c, 1));
    }
    return shown + '"';
}

std::string TracksText(const CutEvent& event) {
    std::string text;
    for (const std::string& name : TrackNames(event.video, event.audio))
        text += (text.empty() ? "" : " ") + name;
    return text.empty() ? "no tracks" : text;
}

// The event as an event line shows it: reel, transition, source in and out, record out, clip
// name.
std::string Summary(const CutEvent& event) {
    std::string text = Word(event.reel) + " " + event.transition + " " + Time(event, event.srcIn) +
                       " " + Time(event, event.srcOut) + " " + Time(event, event.recOut);
    if (!event.clipName.empty()) text += " " + Word(event.clipName);
    return text;
}

json EventJson(const CutEvent& event) {
    return {{"number", event.number},
            {"line", event.line},
            {"reel", ToUtf8(event.reel)},
            {"transition", event.transition},
            {"sourceIn", Time(event, event.srcIn)},
            {"sourceOut", Time(event, event.srcOut)},
            {"recordIn", Time(event, event.recIn)},
            {"recordOut", Time(event, event.recOut)},
            {"clipName", ToUtf8(event.clipName)}};
}

struct Change {
    const CutEvent* before; // null: added
    const CutEvent* after;  // null: removed
    std::vector<Field> fields;

    const char* Name() const { return !before ? "added" : !after ? "removed" : "changed"; }
    const CutEvent& Either() const { return after ? *after : *before; }
};

std::string ChangeLine(const Change& change) {
    const CutEvent& event = change.Either();
    std::string line = std::string(change.Name()) + " " + Time(event, event.recIn) + " " +
                       TracksText(event) + ": event ";
    if (change.before && change.after && change.before->number != change.after->number)
        line += std::to_string(change.before->number) + " -> ";
    line += std::to_string(event.number) + " (line ";
    if (!change.after) return line + std::to_string(event.line) + " of A): " + Summary(event);
    if (!change.before) return line + std::to_string(event.line) + " of B): " + Summary(event);
    line +=
        std::to_string(change.before->line) + " of A, " + std::to_string(event.line) + " of B):";
    const char* separator = " ";
    for (Field field : change.fields) {
        line += separator;
        line += NamesOf(field).text;
        line += " " + Word(ValueOf(*change.before, field)) + " -> " +
                Word(ValueOf(*change.after, field));
        separator = ", ";
    }
    return line;
}

json ChangeJson(const Change& change) {
    const CutEvent& event = change.Either();
    json fields = json::array();
    for (Field field : change.fields) fields.push_back(NamesOf(field).key);
    return {{"change", change.Name()},
            {"recordIn", Time(event, event.recIn)},
            {"tracks", TrackNames(event.video, event.audio)},
            {"fields", fields},
            {"a", change.before ? EventJson(*change.before) : json(nullptr)},
            {"b", change.after ? EventJson(*change.after) : json(nullptr)}};
}

} // namespace

const char* const DIFF_FOOTER =
    "Changes in record order: added, removed, and changed with the fields that differ (reel, "
    "source in, source out, record out, transition, clip name).\n"
    "Exit codes: 0 the lists are the same, 1 they differ, 2, 3 and 4 as for every command.\n"
    "Example:\n"
    "  $ pellago diff harbour.edl harbour_v2.edl\n"
    "  changed 00:00:04:00 V1 A1 A2 A3 A4: event 2 (line 8 of A, 8 of B): reel HBR02 -> HBR07\n";

int RunDiff(const std::string& first, const std::string& second, Rate rate, bool asJson) {
    std::vector<CutEvent> a = ReadCut(first, rate);
    std::vector<CutEvent> b = ReadCut(second, rate);
    // A frame-code-mode line may switch a list between drop and non-drop frame; events are
    // matched by the labels of their record times, in the mode that the first event has.
    const uint32_t mode = !a.empty() ? a.front().mode : !b.empty() ? b.front().mode : 0;
    SortForMatching(a, mode);
    SortForMatching(b, mode);
    // Both in record order: a walk through the two matches the events with the same key, the
    // first of A with the first of B.
    std::vector<Change> changes;
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (j == b.size() || (i < a.size() && a[i].Key() < b[j].Key())) {
            changes.push_back({&a[i++], nullptr, {}});
        } else if (i == a.size() || b[j].Key() < a[i].Key()) {
            changes.push_back({nullptr, &b[j++], {}});
        } else {
            Change change{&a[i++], &b[j++], {}};
            for (Field field : FIELDS)
                if (Differs(*change.before, *change.after, field)) change.fields.push_back(field);
            if (!change.fields.empty()) changes.push_back(std::move(change));
        }
    }
    if (asJson) {
        json document = {{"a", ToUtf8(first)}, {"b", ToUtf8(second)}, {"changes", json::array()}};
        for (const Change& change : changes) document["changes"].push_back(ChangeJson(change));
        WriteOut(document.dump(2, ' ', false, json::error_handler_t::replace) + "\n");
    } else {
        for (const Change& change : changes) WriteOut(ChangeLine(change) + "\n");
    }
    return changes.empty() ? EXIT_OK : EXIT_FOUND;
}
