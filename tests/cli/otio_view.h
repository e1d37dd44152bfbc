// An OpenTimelineIO timeline as the .otio tests compare them: per track, its items in order,
// each at its record position (global_start_time, its place in the track and the track's
// source range, in frames of the timeline's rate), with the fields that a list gives them.
#pragma once

#include <cmath>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace otio_view {

using nlohmann::json;

// The defaulted operator compares each field, the doubles exactly, and takes in a new field by
// itself.
struct Marker {
    std::string name;
    std::string color;
    double start = 0;
    double duration = 0;
    bool operator==(const Marker&) const = default;
};

// One type serves all children of a track: a transition fills type, in and out and leaves source
// and duration at 0, while for the others those three stay empty or 0. The comparison is written
// out because comments must stay out of it; a new field counts only once it stands in both
// std::tie lists.
struct Item {
    std::string kind; // "Clip", "Gap", "Transition", or another schema's name
    std::string name;
    double record = 0;
    double source = 0;
    double duration = 0;
    std::optional<std::string> reel; // metadata.cmx_3600.reel
    json cdl;                        // metadata.cdl, or null
    std::vector<Marker> markers;
    std::string type; // of a transition
    double in = 0;
    double out = 0;
    std::vector<std::string> comments; // metadata.cmx_3600.comments: not compared
    bool operator==(const Item& other) const {
        return std::tie(kind, name, record, source, duration, reel, cdl, markers, type, in, out) ==
               std::tie(other.kind, other.name, other.record, other.source, other.duration,
                        other.reel, other.cdl, other.markers, other.type, other.in, other.out);
    }
};

struct Track {
    std::string name;
    std::string kind;
    std::vector<Item> items;
    bool operator==(const Track&) const = default;
};

// A member of an object, null where the object has none (OTIO's own files leave keys out).
inline const json& Member(const json& object, const char* key) {
    // Static, because the function returns a reference. A default json is null and no object, so a
    // key missing at some point of a chain such as Member(Member(timeline, "tracks"), "children")
    // ends in null, and a range-for over null runs zero times.
    static const json none;
    if (!object.is_object()) return none;
    const auto found = object.find(key);
    return found == object.end() ? none : *found;
}

// Cuts off the version behind the last dot: "Clip.2" gives "Clip". Without a dot rfind returns
// npos and the whole text stays.
inline std::string SchemaName(const json& object) {
    const std::string schema = object.value("OTIO_SCHEMA", "");
    return schema.substr(0, schema.rfind('.'));
}

// The rate of the timeline: its start's, else its first clip's.
inline double Rate(const json& timeline) {
    const json& start = Member(timeline, "global_start_time");
    if (start.is_object()) return start["rate"].get<double>();
    // The first child with a source_range of its own decides, be it a gap or a clip; children
    // without one are passed over.
    for (const json& track : Member(Member(timeline, "tracks"), "children"))
        for (const json& item : Member(track, "children"))
            if (Member(item, "source_range").is_object())
                return Member(item, "source_range")["duration"]["rate"].get<double>();
    return 24;
}

// Equal rates return the value untouched, with its fraction; otherwise it is rescaled and rounded
// to a whole frame: 48 at 24 a second becomes 48 * 25 / 24 = 50 at 25.
inline double Frames(const json& time, double rate) {
    const double value = time["value"].get<double>();
    const double at = time["rate"].get<double>();
    return at == rate ? value : std::round(value * rate / at);
}

// Walks each track once with a running position, at, which each item moves on by its duration.
// Only a transition leaves it alone, as it overlaps its neighbours and takes no time of its own.
// The positions follow from the order of the children alone, so these must be visited as they
// come.
inline std::vector<Track> Tracks(const json& timeline) {
    const double rate = Rate(timeline);
    const json& start = Member(timeline, "global_start_time");
    const double origin = start.is_object() ? Frames(start, rate) : 0;
    std::vector<Track> tracks;
    for (const json& track : Member(Member(timeline, "tracks"), "children")) {
        Track& view = tracks.emplace_back();
        view.name = track.value("name", "");
        view.kind = track.value("kind", "");
        const json& range = Member(track, "source_range");
        // The track's source range trims its head, so the children begin that much before the
        // origin: with an origin of 90000 and a range starting at 10 the first child is placed at
        // 89990, and the frame at the trim lands on 90000.
        double at = origin - (range.is_object() ? Frames(range["start_time"], rate) : 0);
        for (const json& item : Member(track, "children")) {
            Item& shown = view.items.emplace_back();
            shown.kind = SchemaName(item);
            shown.name = item.value("name", "");
            shown.record = at;
            if (shown.kind == "Transition") {
                // Its name is made of the clips it joins: no field of its own.
                shown.name.clear();
                shown.type = item.value("transition_type", "");
                shown.in = Frames(item["in_offset"], rate);
                shown.out = Frames(item["out_offset"], rate);
                continue;
            }
            json source = Member(item, "source_range");
            // A clip without its own range shows all its media has.
            if (!source.is_object() && shown.kind == "Clip") {
                // A clip can hold one media_reference, or a map of media_references with a key for
                // the one in use; the map wins where it has that key.
                const std::string active = item.value("active_media_reference_key", "");
                json media = item.value("media_reference", json::object());
                if (item.contains("media_references") && item["media_references"].contains(active))
                    media = item["media_references"][active];
                if (media.is_object()) source = media.value("available_range", json());
            }
            if (source.is_object()) {
                shown.source = Frames(source["start_time"], rate);
                shown.duration = Frames(source["duration"], rate);
            }
            at += shown.duration;
            if (shown.kind != "Clip") continue;
            const json& metadata = Member(item, "metadata");
            if (metadata.contains("cmx_3600") && metadata["cmx_3600"].contains("reel"))
                shown.reel = metadata["cmx_3600"]["reel"].get<std::string>();
            if (metadata.contains("cdl")) shown.cdl = metadata["cdl"];
            if (metadata.contains("cmx_3600") && metadata["cmx_3600"].contains("comments"))
                for (const json& line : metadata["cmx_3600"]["comments"])
                    if (line.is_string()) shown.comments.push_back(line.get<std::string>());
            for (const json& marker : Member(item, "markers")) {
                const json& marked = marker["marked_range"];
                shown.markers.push_back({marker.value("name", ""), marker.value("color", ""),
                                         Frames(marked["start_time"], rate),
                                         marked["duration"]["value"].get<double>()});
            }
        }
    }
    return tracks;
}

// GoogleTest finds this overload by argument-dependent lookup and prints items with it when a
// comparison fails. Twelve digits keep large frame counts out of exponent form, and three markers
// at most are written out.
inline void PrintTo(const Item& item, std::ostream* out) {
    *out << std::setprecision(12) << item.kind << " '" << item.name << "' at " << item.record;
    if (item.kind == "Transition") {
        *out << " " << item.type << " in " << item.in << " out " << item.out;
        return;
    }
    *out << " source " << item.source << "+" << item.duration;
    if (item.reel) *out << " reel '" << *item.reel << "'";
    if (!item.cdl.is_null()) *out << " cdl " << item.cdl.dump();
    for (size_t i = 0; i < item.markers.size() && i < 3; ++i)
        *out << " marker '" << item.markers[i].name << "' " << item.markers[i].color << " "
             << item.markers[i].start << "+" << item.markers[i].duration;
    if (item.markers.size() > 3) *out << " and " << item.markers.size() - 3 << " markers more";
}

} // namespace otio_view
