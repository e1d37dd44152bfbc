// An .otio file as the tool reads it: the objects of a timeline with the fields that a list can
// carry, each with the line of the file it starts on. Fields that a list has no place for are
// passed over while reading; objects of a schema the tool does not know stay as their schema
// and line, so that what becomes of them can be said.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "otio_schema.h"

class JsonScanner;

namespace otio {

struct Marker {
    uint64_t line = 0;
    std::string name;
    std::string color; // OTIO's: "RED", "MAGENTA" ...
    std::string comment;
    std::string cmxColor;  // metadata.cmx_3600.color: the colour as a list wrote it
    bool fromList = false; // metadata.cmx_3600 present: marked_range holds a record time
    std::optional<TimeRange> range;
};

struct Effect {
    uint64_t line = 0;
    std::string schema;
    std::string effectName;
    std::optional<double> timeScalar;
    bool enabled = true;
};

struct Cdl {
    bool sop = false;
    double slope[3] = {1, 1, 1};
    double offset[3] = {0, 0, 0};
    double power[3] = {1, 1, 1};
    bool sat = false;
    double saturation = 1;
};

struct MediaReference {
    uint64_t line = 0;
    std::string schema;
    std::string name;
    std::string targetUrl;     // ExternalReference; ImageSequenceReference's base and name
    std::string generatorKind; // GeneratorReference
    std::optional<TimeRange> available;
};

// metadata.pellago of an event: the record of the list it was written from.
struct EventRecord {
    bool present = false;
    std::optional<uint64_t> index;
    std::string event;
    std::string edit;
    std::vector<std::string> tracks;
    bool tracksGiven = false;
    std::string reel;
    std::string clipName;
    std::string comment;
    std::string times[4]; // source in, source out, record in, record out
    // The same as the line spelt them, where it spelt one otherwise: none, or four.
    std::vector<std::string> written;
    bool sourceFrames = false;
    std::string counting; // the mode an FCM line switched the event to
    std::vector<std::string> latin1;
    uint64_t line = 0;
};

// Any object that stands in a track: a clip, a gap, a transition, or a stack or track within
// one.
struct Item {
    uint64_t line = 0;
    std::string schema;
    std::string name;
    bool enabled = true;
    std::optional<TimeRange> sourceRange;
    // metadata.cmx_3600
    std::optional<std::string> reel;
    std::vector<std::string> comments;
    std::string cmxTransition; // "D", "W001", "K B"
    Cdl cdl;
    // metadata.pellago, and its "from" of a transition; null when the item has none. Apart,
    // since only the clips Pellago wrote have them.
    std::unique_ptr<EventRecord> record;
    std::unique_ptr<EventRecord> from;
    std::vector<Marker> markers;
    std::vector<Effect> effects;
    // A clip's media: Clip.1 has one reference, Clip.2 several and the key of the one in use.
    std::vector<std::pair<std::string, MediaReference>> references;
    std::optional<std::string> activeKey;
    // A transition.
    std::optional<RationalTime> inOffset;
    std::optional<RationalTime> outOffset;
    std::string transitionType;
    // A stack or track.
    std::string kind;
    std::vector<Item> children;

    // The media reference in use; null when the clip has none.
    const MediaReference* Media() const;
};

struct Timeline {
    uint64_t line = 0;
    std::string schema;
    std::string name;
    std::optional<RationalTime> globalStart;
    std::optional<Item> tracks;
    // metadata.pellago of the timeline.
    std::optional<uint32_t> format;
    std::string rate;
    std::string timecodeMode;
    std::optional<std::string> title;
    std::vector<std::string> latin1;
    std::vector<EventRecord> untracked;
};

// The document the scanner stands at, whole. JsonError for text that is no JSON and for objects
// whose schema fields have values of the wrong kind.
Timeline ReadTimeline(JsonScanner& scanner);

} // namespace otio
