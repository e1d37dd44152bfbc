// From the tracks of a timeline to the events of a list.
//
// Each track is laid out on its own: its items in order, nested tracks and one-layer stacks
// taken into it, every clip at its place. A transition becomes the two events of a CMX dissolve
// or wipe: the outgoing half (a cut of no length where the effect begins) and the incoming one,
// whose source starts in_offset frames before the cut, so that the effect lasts in_offset plus
// out_offset frames from there. The same clip on several tracks at the same place (OTIO's reading
// of an "AA/V" event) becomes one event on all of them again.
//
// A clip that Pellago wrote carries the record of its event in metadata.pellago. Where the clip
// still stands where that record put it, the record is taken as it is: number, channels, the
// times as written, the whole comment. A clip moved or trimmed since is read from the timeline
// like any other.
#include "otio_events.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <span>
#include <unordered_map>

#include "../catalogue.h"
#include "json_scan.h"
#include "pellago/pellago.h"

namespace otio {

namespace {

constexpr unsigned VIDEO_TRACKS = 8;
constexpr unsigned AUDIO_TRACKS = 16;
constexpr unsigned CHANNELS = VIDEO_TRACKS + AUDIO_TRACKS;
// Frames that a 32-bit count holds: every time of a list.
constexpr int64_t MAX_FRAMES = 0xFFFFFFFFll;

struct Segment {
    enum Kind { CLIP, GAP, TRANSITION } kind = GAP;
    Item* item = nullptr;
    int64_t start = 0;  // in the track, frames
    int64_t length = 0; // a clip or gap
    int64_t sourceIn = 0;
    int64_t inOffset = 0; // a transition
    int64_t outOffset = 0;
};

// A group of records that stand or fall together: one event, or the two of a transition.
struct Group {
    std::vector<ListEvent> records;
    std::optional<uint64_t> index; // the list's order, from metadata.pellago
    int64_t recordIn = 0;
    unsigned channel = 0; // the lowest, for the order of events that share a record in
    bool fromPellago = false;
    std::string key; // what the same event on another track has alike
    // The tracks its record names, and on how many tracks of the timeline it was found.
    uint32_t writtenVideo = 0;
    uint32_t writtenAudio = 0;
    unsigned parts = 1;
};

bool IsDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<uint32_t> Decimal(std::string_view text) {
    if (!IsDigits(text)) return std::nullopt;
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool StartsWithNoCase(std::string_view text, std::string_view start) {
    if (text.size() < start.size()) return false;
    for (size_t i = 0; i < start.size(); ++i)
        if (toupper(static_cast<unsigned char>(text[i])) !=
            toupper(static_cast<unsigned char>(start[i])))
            return false;
    return true;
}

// A number as short as it reads back, with a decimal point.
std::string NumberText(double value) {
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    if (error != std::errc()) return "0";
    std::string shown(text, end);
    if (shown.find_first_of(".en") == std::string::npos) shown += ".0";
    return shown;
}

// UTF-8 text back to the Latin-1 bytes it was made from; characters past 255 stay as they are.
std::string Latin1(const std::string& text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size() &&
            (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            bytes += static_cast<char>(((c & 0x03) << 6) |
                                       (static_cast<unsigned char>(text[i + 1]) & 0x3F));
            ++i;
        } else {
            bytes += static_cast<char>(c);
        }
    }
    return bytes;
}

bool Listed(const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The track of a list that a track name names: "V" or "V1" to "V8", "A" or "A1" to "A16".
std::optional<unsigned> NamedChannel(const std::string& name, bool video) {
    if (name.empty() || toupper(static_cast<unsigned char>(name[0])) != (video ? 'V' : 'A'))
        return std::nullopt;
    if (name.size() == 1) return video ? 0u : VIDEO_TRACKS;
    const std::optional<uint32_t> number = Decimal(std::string_view(name).substr(1));
    if (!number || *number == 0 || *number > (video ? VIDEO_TRACKS : AUDIO_TRACKS))
        return std::nullopt;
    return (video ? 0u : VIDEO_TRACKS) + *number - 1;
}

std::optional<unsigned> TrackNameChannel(std::string_view name) {
    if (name.size() < 2) return std::nullopt;
    const bool video = name[0] == 'V';
    if (!video && name[0] != 'A') return std::nullopt;
    const std::optional<uint32_t> number = Decimal(name.substr(1));
    if (!number || *number == 0 || *number > (video ? VIDEO_TRACKS : AUDIO_TRACKS))
        return std::nullopt;
    return (video ? 0u : VIDEO_TRACKS) + *number - 1;
}

void SetChannel(ListEvent& event, unsigned channel) {
    if (channel < VIDEO_TRACKS)
        event.video |= 1u << channel;
    else
        event.audio |= 1u << (channel - VIDEO_TRACKS);
}

// "D 030", "W001 015", "K B 010", "C" as the tool writes an edit.
void ParseEdit(const std::string& text, ListEvent& event) {
    event.editType = 'C';
    if (text.empty()) return;
    const char type = static_cast<char>(toupper(static_cast<unsigned char>(text[0])));
    if (type != 'D' && type != 'W' && type != 'K') return;
    event.editType = type;
    std::vector<std::string> words;
    size_t at = 1;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        const size_t start = at;
        while (at < text.size() && text[at] != ' ') ++at;
        if (at > start) words.push_back(text.substr(start, at - start));
    }
    if (type == 'W' && !words.empty()) {
        // "W001 015": the wipe code stands against the letter.
        if (IsDigits(text.substr(1, text.find(' ') == std::string::npos ? std::string::npos
                                                                        : text.find(' ') - 1))) {
            event.wipeNumber = static_cast<int32_t>(Decimal(words.front()).value_or(0));
            words.erase(words.begin());
        }
    }
    if (type == 'K' && !words.empty() && (words.front() == "B" || words.front() == "O")) {
        event.keyKind = words.front()[0];
        words.erase(words.begin());
    }
    if (!words.empty()) {
        const int32_t duration = static_cast<int32_t>(Decimal(words.front()).value_or(0));
        event.wipeDuration = duration;
        if (type == 'D') event.wipeNumber = duration;
    }
}

class Builder {
  public:
    Builder(Timeline& timeline, uint32_t requestedMode, uint32_t requestedRate)
        : timeline_(timeline), requestedMode_(requestedMode), requestedRate_(requestedRate) {}

    ListOfTimeline Build() {
        if (SchemaName(timeline_.schema) != "Timeline")
            throw JsonError(timeline_.line, timeline_.schema.empty()
                                                ? "no OTIO_SCHEMA: not an OpenTimelineIO file"
                                                : "a " + timeline_.schema +
                                                      ", not a Timeline: a list holds one "
                                                      "timeline");
        if (!timeline_.tracks) throw JsonError(timeline_.line, "a timeline without tracks");
        Item& stack = *timeline_.tracks;
        if (SchemaName(stack.schema) != "Stack")
            throw JsonError(stack.line,
                            "the tracks of the timeline are a " + stack.schema + ", not a Stack");
        ChooseRate(stack);
        out_.title = timeline_.title ? *timeline_.title : timeline_.name;
        if (Listed(timeline_.latin1, key::TITLE)) out_.title = Latin1(out_.title);

        const int64_t start = timeline_.globalStart ? Frames(*timeline_.globalStart, timeline_.line,
                                                             "global_start_time")
                                                    : 0;
        const int64_t stackOffset =
            stack.sourceRange ? Frames(stack.sourceRange->start, stack.line, "source_range") : 0;
        // Without a start of its own the timeline starts where its earliest track does: OTIO's
        // reading of a list places each track at the list's record times by an offset of its
        // own, with no record time before.
        std::optional<int64_t> earliest;
        out_.end = start;
        AssignChannels(stack);
        for (size_t i = 0; i < stack.children.size(); ++i) {
            Item& track = stack.children[i];
            if (channels_[i] == CHANNELS) continue;
            const int64_t offset =
                track.sourceRange ? Frames(track.sourceRange->start, track.line, "source_range")
                                  : 0;
            base_ = start - stackOffset - offset;
            if (!earliest || base_ < *earliest) earliest = base_;
            LayOut(track, channels_[i]);
        }
        out_.start = timeline_.globalStart || !earliest ? start : *earliest;
        PlaceMarkers(stack.markers, start - stackOffset, "timeline");
        if (roundedLine_)
            Notice(roundedLine_, "times that fall between frames at " + NumberText(rate_) +
                                     " frames a second, this one the first, are taken to the "
                                     "nearest frame");
        for (const auto& [name, kind] : effects_)
            Notice(kind.line,
                   "effect '" + name + "' of clip '" + kind.clip + "'" +
                       (kind.count > 1 ? " and of " + std::to_string(kind.count - 1) + " more"
                                       : std::string()) +
                       ": a list has no place for it; left out");
        Untracked();
        Merge();
        Order();
        Number();
        size_t count = 0;
        for (const Group& group : groups_) count += group.records.size();
        out_.events.reserve(count);
        for (Group& group : groups_) {
            for (ListEvent& event : group.records) out_.events.push_back(std::move(event));
            std::vector<ListEvent>().swap(group.records);
        }
        std::vector<Group>().swap(groups_);
        out_.notices = std::move(notices_);
        return std::move(out_);
    }

  private:
    void Notice(uint64_t line, std::string message) {
        notices_.push_back({line, std::move(message)});
    }

    // ---- Rate ---------------------------------------------------------------------------

    // The rate of the first time the timeline gives: its start, else the first clip's.
    std::optional<double> FirstRate(const Item& item) const {
        if (SchemaName(item.schema) == "Clip" || SchemaName(item.schema) == "Gap") {
            if (item.sourceRange && item.sourceRange->duration.rate > 0)
                return item.sourceRange->duration.rate;
            if (const MediaReference* media = item.Media())
                if (media->available && media->available->duration.rate > 0)
                    return media->available->duration.rate;
        }
        for (const Item& child : item.children)
            if (std::optional<double> rate = FirstRate(child)) return rate;
        return std::nullopt;
    }

    void ChooseRate(const Item& stack) {
        uint64_t line = timeline_.line;
        std::optional<double> rate;
        if (timeline_.globalStart && timeline_.globalStart->rate > 0)
            rate = timeline_.globalStart->rate;
        if (!rate) rate = FirstRate(stack);
        rate_ = rate.value_or(24);
        const std::optional<uint32_t> nominal = NominalOf(rate_);
        if (!nominal)
            throw JsonError(line, "runs at " + NumberText(rate_) +
                                      " frames a second, which no timecode of a list counts");
        // The counting the file names, else the caller's for this rate, else non-drop frame.
        std::optional<Rate> chosen;
        if (!timeline_.timecodeMode.empty()) {
            std::optional<Rate> named = ParseRate(timeline_.timecodeMode);
            if (named && NominalRate(named->mode, *nominal) == *nominal) chosen = named;
        }
        if (!chosen && NominalRate(requestedMode_, requestedRate_) == *nominal)
            chosen = Rate{requestedMode_ & 0xFFu, requestedRate_};
        if (!chosen) chosen = ParseRate(NominalRateText(*nominal));
        if (!chosen) throw JsonError(line, "no timecode mode for its rate");
        out_.mode = chosen->mode;
        out_.frameRate = *nominal;
    }

    int64_t Frames(const RationalTime& time, uint64_t line, const char* field) {
        const double frames = FramesAt(time, rate_);
        if (!std::isfinite(frames) || std::fabs(frames) > 1e12)
            throw JsonError(line, std::string("\"") + field + "\" is out of range");
        const int64_t whole = std::llround(frames);
        // A time between two frames of the list (of another rate, or a fraction of a frame) is
        // said once, at the first.
        if (!roundedLine_ && std::fabs(frames - static_cast<double>(whole)) > 1e-6)
            roundedLine_ = line;
        return whole;
    }

    // ---- Tracks ---------------------------------------------------------------------------

    void AssignChannels(const Item& stack) {
        channels_.assign(stack.children.size(), CHANNELS);
        bool taken[CHANNELS] = {};
        std::vector<size_t> unnamed;
        for (size_t i = 0; i < stack.children.size(); ++i) {
            const Item& track = stack.children[i];
            if (SchemaName(track.schema) != "Track")
                throw JsonError(track.line, "a " +
                                                (track.schema.empty() ? "object without "
                                                                        "OTIO_SCHEMA"
                                                                      : track.schema) +
                                                " among the tracks of the timeline: its "
                                                "tracks must be Track objects");
            if (track.kind != "Video" && track.kind != "Audio") {
                Notice(track.line, "track '" + track.name + "' of kind '" + track.kind +
                                       "': a list has only video and audio tracks; left out");
                continue;
            }
            if (!track.enabled) {
                Notice(track.line, "track '" + track.name + "' is disabled; left out");
                continue;
            }
            // "V overlap 1": the events of V that overlap others on it, on a track of their own.
            const size_t overlap = track.name.find(" overlap ");
            if (overlap != std::string::npos &&
                IsDigits(std::string_view(track.name).substr(overlap + 9))) {
                const std::optional<unsigned> channel =
                    NamedChannel(track.name.substr(0, overlap), track.kind == "Video");
                if (channel) {
                    channels_[i] = *channel;
                    continue;
                }
            }
            const std::optional<unsigned> named = NamedChannel(track.name, track.kind == "Video");
            if (named && !taken[*named]) {
                channels_[i] = *named;
                taken[*named] = true;
            } else {
                unnamed.push_back(i);
            }
        }
        for (size_t i : unnamed) {
            const Item& track = stack.children[i];
            const bool video = track.kind == "Video";
            const unsigned first = video ? 0 : VIDEO_TRACKS;
            const unsigned last = video ? VIDEO_TRACKS : CHANNELS;
            unsigned channel = first;
            while (channel < last && taken[channel]) ++channel;
            if (channel == last)
                throw JsonError(track.line,
                                "track '" + track.name + "': a list holds at most " +
                                    std::to_string(video ? VIDEO_TRACKS : AUDIO_TRACKS) + " " +
                                    (video ? "video" : "audio") + " tracks");
            channels_[i] = channel;
            taken[channel] = true;
        }
        for (size_t i = stack.children.size(); i-- > 0;)
            if (channels_[i] < CHANNELS) out_.trackNames[channels_[i]] = stack.children[i].name;
    }

    // Whether an item holds a clip anywhere within it.
    static bool HoldsClip(const Item& item) {
        if (SchemaName(item.schema) == "Clip") return item.enabled;
        return std::any_of(item.children.begin(), item.children.end(), HoldsClip);
    }

    int64_t ClipLength(const Item& clip, int64_t& sourceIn) {
        const std::optional<TimeRange>* range = &clip.sourceRange;
        const MediaReference* media = clip.Media();
        if (!*range && media && media->available) range = &media->available;
        if (!*range)
            throw JsonError(clip.line, "clip '" + clip.name +
                                           "' has no source_range and its media reference no "
                                           "available_range: it has no times");
        sourceIn = Frames((*range)->start, clip.line, "source_range");
        const int64_t length = Frames((*range)->duration, clip.line, "source_range");
        if (length < 0) throw JsonError(clip.line, "clip '" + clip.name + "' lasts less than 0");
        return length;
    }

    // The items of a composition laid end to end from 0; total receives their length.
    std::vector<Segment> Flatten(std::span<Item> children, int64_t& total) {
        std::vector<Segment> segments;
        int64_t at = 0;
        for (Item& item : children) {
            const std::string_view schema = SchemaName(item.schema);
            Segment segment;
            segment.item = &item;
            segment.start = at;
            if (schema == "Clip") {
                segment.length = ClipLength(item, segment.sourceIn);
                segment.kind = Segment::CLIP;
                if (!item.enabled) {
                    Notice(item.line, "clip '" + item.name + "' is disabled; read as a gap");
                    segment.kind = Segment::GAP;
                }
            } else if (schema == "Gap") {
                segment.length = item.sourceRange
                                     ? Frames(item.sourceRange->duration, item.line, "source_range")
                                     : 0;
                if (segment.length < 0) throw JsonError(item.line, "a gap that lasts less than 0");
            } else if (schema == "Transition") {
                segment.kind = Segment::TRANSITION;
                segment.inOffset =
                    item.inOffset ? Frames(*item.inOffset, item.line, "in_offset") : 0;
                segment.outOffset =
                    item.outOffset ? Frames(*item.outOffset, item.line, "out_offset") : 0;
                if (segment.inOffset < 0 || segment.outOffset < 0)
                    throw JsonError(item.line,
                                    "transition '" + item.name + "' has an offset of less than 0");
                segments.push_back(segment);
                continue;
            } else if (schema == "Track" || schema == "Stack") {
                Nested(item, schema == "Stack", at, segments);
                at = nestedEnd_;
                continue;
            } else {
                throw JsonError(item.line,
                                (item.schema.empty() ? std::string("an object without OTIO_SCHEMA")
                                                     : "an object of schema " + item.schema) +
                                    " in a track: a list has no place for it");
            }
            segments.push_back(segment);
            at += segment.length;
        }
        total = at;
        return segments;
    }

    // A track or stack within a track, taken into it at position at: a track's items, a stack's
    // one layer that holds clips, or a gap of its length when it holds none.
    void Nested(Item& item, bool stack, int64_t at, std::vector<Segment>& segments) {
        std::vector<Segment> inner;
        int64_t length = 0;
        if (!stack) {
            inner = Flatten(item.children, length);
        } else {
            std::vector<const Item*> layers;
            for (const Item& layer : item.children)
                if (HoldsClip(layer)) layers.push_back(&layer);
            if (layers.size() > 1)
                throw JsonError(item.line, "nested stack '" + item.name + "' holds " +
                                               std::to_string(layers.size()) +
                                               " layers of clips, which a track of a list "
                                               "cannot hold: flatten it first");
            for (Item& layer : item.children) {
                int64_t layerLength = 0;
                if (SchemaName(layer.schema) == "Clip" || SchemaName(layer.schema) == "Gap") {
                    std::vector<Segment> one = Flatten(std::span<Item>(&layer, 1), layerLength);
                    if (&layer == (layers.empty() ? nullptr : layers.front()))
                        inner = std::move(one);
                } else if (SchemaName(layer.schema) == "Track" ||
                           SchemaName(layer.schema) == "Stack") {
                    std::vector<Segment> one;
                    Nested(layer, SchemaName(layer.schema) == "Stack", 0, one);
                    layerLength = nestedEnd_;
                    if (&layer == (layers.empty() ? nullptr : layers.front()))
                        inner = std::move(one);
                } else {
                    throw JsonError(layer.line, "an object of schema " + layer.schema +
                                                    " in a stack: a list has no place for it");
                }
                length = std::max(length, layerLength);
            }
            if (layers.empty())
                Notice(item.line, "nested stack '" + item.name + "' holds no clip; read as a gap");
            else
                Notice(item.line,
                       "nested stack '" + item.name + "' read as the clips of its one layer");
        }
        int64_t windowStart = 0;
        int64_t windowLength = length;
        if (item.sourceRange) {
            windowStart = Frames(item.sourceRange->start, item.line, "source_range");
            windowLength = Frames(item.sourceRange->duration, item.line, "source_range");
        }
        for (Segment segment : inner) {
            // What the window of the nested item shows of it.
            if (segment.kind == Segment::TRANSITION) {
                if (segment.start <= windowStart || segment.start >= windowStart + windowLength)
                    continue;
                segment.start += at - windowStart;
                segments.push_back(segment);
                continue;
            }
            const int64_t from = std::max(segment.start, windowStart);
            const int64_t to = std::min(segment.start + segment.length, windowStart + windowLength);
            if (to <= from && segment.length > 0) continue;
            if (segment.length == 0 &&
                (segment.start < windowStart || segment.start > windowStart + windowLength))
                continue;
            segment.sourceIn += from - segment.start;
            segment.length = std::max<int64_t>(0, to - from);
            segment.start = at + from - windowStart;
            segments.push_back(segment);
        }
        nestedEnd_ = at + windowLength;
    }

    // ---- Events of a track -------------------------------------------------------------

    // The speed of a clip from its effects: a time scalar, or nothing for normal speed.
    std::optional<double> Speed(const Item& clip) {
        std::optional<double> speed;
        for (const Effect& effect : clip.effects) {
            if (!effect.enabled) continue;
            const std::string_view schema = SchemaName(effect.schema);
            const std::string& name = effect.effectName;
            if (schema == "FreezeFrame" || (schema == "Effect" && name == "FreezeFrame")) {
                speed = 0.0;
            } else if (schema == "LinearTimeWarp" ||
                       (schema == "Effect" && name == "LinearTimeWarp")) {
                speed = effect.timeScalar.value_or(1.0);
            } else {
                // One notice for every kind of effect, however many clips have it.
                LeftOut& kind = effects_[name.empty() ? effect.schema : name];
                if (kind.count++ == 0) {
                    kind.line = effect.line;
                    kind.clip = clip.name;
                }
            }
        }
        return speed;
    }

    std::string Timecode(int64_t frames) const {
        return FramesToTimecodeText(
            static_cast<uint32_t>(std::clamp<int64_t>(frames, 0, MAX_FRAMES)), out_.mode);
    }

    void AddLine(std::string& comment, const std::string& line) {
        if (!comment.empty()) comment += '\n';
        comment += line;
    }

    std::string LocLine(int64_t frames, const Marker& marker) {
        std::string color = marker.cmxColor.empty() ? marker.color : marker.cmxColor;
        if (color.empty()) color = "RED";
        std::string text = marker.name;
        if (!marker.comment.empty()) text += (text.empty() ? "" : " ") + marker.comment;
        // A locator is one line.
        for (char& c : text)
            if (c == '\n' || c == '\r') c = ' ';
        std::string padded = color;
        if (padded.size() < 7) padded.append(7 - padded.size(), ' ');
        return "LOC: " + Timecode(frames) + " " + padded + " " + text;
    }

    // The record time of a marker of a clip: lists put the record time itself into the marked
    // range; OTIO's own meaning is a time of the clip's source.
    int64_t MarkerFrames(const Marker& marker, int64_t recordIn, int64_t sourceIn) {
        if (!marker.range) return recordIn;
        const int64_t start = Frames(marker.range->start, marker.line, "marked_range");
        return marker.fromList ? start : recordIn + start - sourceIn;
    }

    // The event of a clip read from the timeline: reel, name, times and the comment lines of
    // what the timeline says of it.
    ListEvent ClipEvent(const Segment& clip, int64_t recordIn, int64_t recordOut, int64_t sourceIn,
                        bool incoming) {
        const Item& item = *clip.item;
        ListEvent event;
        event.line = item.line;
        const MediaReference* media = item.Media();
        const bool black = media && SchemaName(media->schema) == "GeneratorReference";
        if (item.reel && !item.reel->empty())
            event.reel = *item.reel;
        else if (black && media->generatorKind == "SMPTEBars")
            event.reel = "BARS";
        else if (black && (media->generatorKind == "black" || media->generatorKind == "Black"))
            event.reel = "BL";
        else
            event.reel = "AX";
        event.clipName = item.name;
        const int64_t length = recordOut - recordIn;
        int64_t sourceLength = length;
        // The lines that say what the timeline holds as data come first, the comments behind
        // them: a list whose record has no room for a long comment keeps the data.
        std::string& comment = event.comment;
        std::string plain;
        bool namesFile = false;
        for (const std::string& text : item.comments) {
            size_t at = 0;
            while (at <= text.size()) {
                const size_t end = std::min(text.find('\n', at), text.size());
                const std::string line = text.substr(at, end - at);
                AddLine(plain, line);
                namesFile = namesFile || StartsWithNoCase(line, "SOURCE FILE:") ||
                            StartsWithNoCase(line, "FROM FILE:");
                at = end + 1;
            }
        }
        // A clip named "" keeps its name line, which says it has no name.
        if (item.name.empty()) AddLine(comment, incoming ? "TO CLIP NAME:" : "FROM CLIP NAME:");
        for (const Marker& marker : item.markers)
            AddLine(comment,
                    LocLine(MarkerFrames(marker, clip.start + base_, clip.sourceIn), marker));
        const Cdl& cdl = item.cdl;
        if (cdl.sop) {
            std::string line = "ASC_SOP ";
            for (const double* triple : {cdl.slope, cdl.offset, cdl.power}) {
                line += "(";
                for (int i = 0; i < 3; ++i) line += (i ? " " : "") + NumberText(triple[i]);
                line += ")";
            }
            AddLine(comment, line);
        }
        if (cdl.sat) AddLine(comment, "ASC_SAT " + NumberText(cdl.saturation));
        if (media && !namesFile && !media->targetUrl.empty())
            AddLine(comment, "SOURCE FILE: " + media->targetUrl);
        if (media && !SchemaName(media->schema).empty() &&
            SchemaName(media->schema) != "ExternalReference" &&
            SchemaName(media->schema) != "MissingReference" &&
            SchemaName(media->schema) != "GeneratorReference" &&
            SchemaName(media->schema) != "ImageSequenceReference")
            Notice(media->line, "media reference " + media->schema + " of clip '" + item.name +
                                    "': a list has no place for it; left out");
        if (const std::optional<double> speed = Speed(item)) {
            const uint32_t fps = edlGetTimecodeRate(out_.mode);
            const double shown = *speed * fps;
            char number[32];
            snprintf(number, sizeof number, shown < 0 ? "-%05.1f" : "%05.1f", std::fabs(shown));
            std::string reel = event.reel;
            if (reel.size() < 8) reel.append(8 - reel.size(), ' ');
            AddLine(comment,
                    "M2   " + reel + "       " + number + "                " + Timecode(sourceIn));
            // Editing systems mark the clip name of a cut to a freeze frame with " FF", which
            // OTIO reads into the effect.
            if (*speed == 0 && !incoming && !event.clipName.empty() &&
                !(event.clipName.size() >= 3 &&
                  event.clipName.compare(event.clipName.size() - 3, 3, " FF") == 0))
                event.clipName += " FF";
            sourceLength = *speed == 0
                               ? std::min<int64_t>(length, 1)
                               : std::llround(static_cast<double>(length) * std::fabs(*speed));
        }
        if (!plain.empty()) AddLine(comment, plain);
        const int64_t sourceOut = sourceIn + sourceLength;
        if (sourceIn < 0 || sourceOut > MAX_FRAMES || recordIn < 0 || recordOut > MAX_FRAMES)
            throw JsonError(item.line, "clip '" + item.name +
                                           "' has times before 00:00:00:00 or "
                                           "past what a list counts");
        event.times[0] = static_cast<uint32_t>(sourceIn);
        event.times[1] = static_cast<uint32_t>(sourceOut);
        event.times[2] = static_cast<uint32_t>(recordIn);
        event.times[3] = static_cast<uint32_t>(recordOut);
        return event;
    }

    // A cut of no length where a transition begins, from the clip before it (or from black).
    ListEvent OutgoingEvent(const Segment* outgoing, int64_t cut, int64_t sourceAt, uint64_t line) {
        ListEvent event;
        event.line = line;
        if (outgoing) {
            const Item& item = *outgoing->item;
            const MediaReference* media = item.Media();
            if (item.reel && !item.reel->empty())
                event.reel = *item.reel;
            else if (media && SchemaName(media->schema) == "GeneratorReference")
                event.reel = "BL";
            else
                event.reel = "AX";
            event.clipName = item.name;
        } else {
            event.reel = "BL";
            sourceAt = 0;
        }
        const uint32_t source = static_cast<uint32_t>(std::clamp<int64_t>(sourceAt, 0, MAX_FRAMES));
        const uint32_t record = static_cast<uint32_t>(std::clamp<int64_t>(cut, 0, MAX_FRAMES));
        event.times[0] = event.times[1] = source;
        event.times[2] = event.times[3] = record;
        return event;
    }

    // The edit of a transition: its type and, for a wipe or key, the code the list wrote.
    void TransitionEdit(const Item& transition, int64_t duration, ListEvent& event) {
        const std::string& type = transition.transitionType;
        const std::string& cmx = transition.cmxTransition;
        event.wipeDuration = static_cast<int32_t>(std::min<int64_t>(duration, 999999));
        if (type == "SMPTE_Wipe" ||
            (!cmx.empty() && toupper(static_cast<unsigned char>(cmx[0])) == 'W')) {
            event.editType = 'W';
            event.wipeNumber = 1;
            if (cmx.size() > 1)
                if (std::optional<uint32_t> code = Decimal(std::string_view(cmx).substr(1)))
                    event.wipeNumber = static_cast<int32_t>(*code);
            return;
        }
        if (!cmx.empty() && toupper(static_cast<unsigned char>(cmx[0])) == 'K') {
            event.editType = 'K';
            const size_t kind = cmx.find_first_not_of(' ', 1);
            if (kind != std::string::npos && (cmx[kind] == 'B' || cmx[kind] == 'O'))
                event.keyKind = cmx[kind];
            return;
        }
        event.editType = 'D';
        event.wipeNumber = event.wipeDuration;
        if (type != "SMPTE_Dissolve")
            Notice(transition.line, "transition '" + transition.name + "' of type '" + type +
                                        "' read as a dissolve");
    }

    std::optional<ListEvent> RecordOf(const EventRecord& record) const {
        if (!record.present) return std::nullopt;
        ListEvent event;
        event.line = record.line;
        event.number = Decimal(record.event).value_or(0);
        ParseEdit(record.edit, event);
        for (const std::string& name : record.tracks) {
            const std::optional<unsigned> channel = TrackNameChannel(name);
            if (!channel) return std::nullopt;
            SetChannel(event, *channel);
        }
        const auto text = [&](const std::string& value, const char* name) {
            return Listed(record.latin1, name) ? Latin1(value) : value;
        };
        event.reel = text(record.reel, key::REEL);
        event.clipName = text(record.clipName, key::CLIP_NAME);
        event.comment = text(record.comment, key::COMMENT);
        event.sourceFrames = record.sourceFrames;
        for (int i = 0; i < 4; ++i) {
            const std::string& written = record.times[i];
            std::optional<uint32_t> frames;
            if (i < 2 && record.sourceFrames) {
                frames = Decimal(written);
            } else if (!written.empty()) {
                // A label that the rate does not have (frames 38 of a 59.94 list read at
                // 29.97) counts on as the list's reader counted it.
                uint32_t counted = 0;
                edlParseTimecode(written.c_str(), DisplayModeWord(out_.mode), &counted);
                frames = counted;
            }
            if (!frames) return std::nullopt;
            event.times[i] = *frames;
        }
        event.tokens = record.written;
        if (!record.counting.empty()) {
            const std::optional<Rate> counting = ParseRate(record.counting);
            if (counting && NominalRate(counting->mode, out_.frameRate) == out_.frameRate &&
                counting->mode != out_.mode)
                event.countingMode = counting->mode;
        }
        return event;
    }

    void AddGroup(std::vector<ListEvent> records, const Item& item, unsigned channel,
                  bool fromPellago, std::vector<ListEvent> shown) {
        Group group;
        group.recordIn = records.back().times[2];
        group.channel = channel;
        group.fromPellago = fromPellago;
        if (fromPellago) {
            group.index = item.record->index;
            group.writtenVideo = records.back().video;
            group.writtenAudio = records.back().audio;
        }
        for (ListEvent& record : records) {
            record.video = record.audio = 0;
            SetChannel(record, channel);
        }
        // What the same event on another track shares: everything but its track. Events that
        // Pellago wrote are known by their place in the list.
        if (fromPellago) {
            group.key = "#" + std::to_string(*item.record->index);
            shown = {};
        }
        for (const ListEvent& record : shown) {
            group.key += std::string(1, record.editType) + '\x1f' +
                         std::to_string(record.wipeNumber) + '\x1f' +
                         std::to_string(record.wipeDuration) + '\x1f' + record.keyKind + '\x1f' +
                         record.reel + '\x1f' + record.clipName + '\x1f' + record.comment;
            for (uint32_t time : record.times) group.key += '\x1f' + std::to_string(time);
            group.key += '\x1e';
        }
        group.records = std::move(records);
        groups_.push_back(std::move(group));
    }

    void LayOut(Item& track, unsigned channel) {
        int64_t length = 0;
        const std::vector<Segment> segments = Flatten(track.children, length);
        out_.end = std::max(out_.end, base_ + length);
        const size_t firstGroup = groups_.size();
        // The clips and gaps in order, each with the transitions on either side.
        std::vector<const Segment*> pieces;
        std::vector<const Segment*> before, after;
        const Segment* pending = nullptr;
        for (const Segment& segment : segments) {
            if (segment.kind == Segment::TRANSITION) {
                if (pending)
                    Notice(pending->item->line, "transition '" + pending->item->name +
                                                    "' stands beside another; left out");
                pending = &segment;
                if (!pieces.empty()) after.back() = &segment;
                continue;
            }
            pieces.push_back(&segment);
            before.push_back(pending);
            after.push_back(nullptr);
            pending = nullptr;
        }
        // A transition behind the last item fades it to black.
        const Segment* trailing = pending;

        for (size_t i = 0; i < pieces.size(); ++i) {
            const Segment& piece = *pieces[i];
            if (piece.kind != Segment::CLIP) {
                // A transition between two gaps, or from a gap to the end, joins nothing.
                const Segment* next = i + 1 < pieces.size() ? pieces[i + 1] : nullptr;
                if (after[i] && (!next || next->kind != Segment::CLIP))
                    Notice(after[i]->item->line,
                           "transition '" + after[i]->item->name + "' joins no clip; left out");
                if (i == 0 && before[i])
                    Notice(before[i]->item->line,
                           "transition '" + before[i]->item->name + "' joins no clip; left out");
                continue;
            }
            const Item& item = *piece.item;
            const Segment* into = before[i];
            const Segment* outOf = after[i];
            const Segment* previous = i > 0 ? pieces[i - 1] : nullptr;
            int64_t inOffset = into ? into->inOffset : 0;
            int64_t nextIn = outOf ? outOf->inOffset : 0;
            // A transition reaches no further back than the clip before it lasts.
            if (into && previous && previous->kind == Segment::CLIP) {
                const int64_t room = previous->length;
                if (inOffset > room) {
                    Notice(into->item->line, "transition '" + into->item->name +
                                                 "' reaches back past the clip before it; cut to "
                                                 "its length");
                    inOffset = room;
                }
            }
            if (into && inOffset > piece.sourceIn) {
                Notice(into->item->line, "transition '" + into->item->name +
                                             "' reaches back before the source of the clip after "
                                             "it; it starts " +
                                             std::to_string(inOffset - piece.sourceIn) +
                                             " frames later");
                inOffset = piece.sourceIn;
            }
            if (outOf && i + 1 < pieces.size() && pieces[i + 1]->kind == Segment::CLIP)
                nextIn = std::min(std::min(nextIn, piece.length), pieces[i + 1]->sourceIn);
            else if (outOf)
                nextIn = std::min(nextIn, piece.length);
            const int64_t recordIn = base_ + piece.start - inOffset;
            const int64_t recordOut = base_ + piece.start + piece.length - nextIn;
            const int64_t sourceIn = piece.sourceIn - inOffset;
            // The record Pellago wrote, where the clip still stands where it put it; else the
            // clip as the timeline shows it.
            std::optional<ListEvent> written;
            if (item.record && item.record->index) {
                written = RecordOf(*item.record);
                const bool agrees = written && written->times[0] == sourceIn &&
                                    written->times[2] == recordIn && written->times[3] == recordOut;
                if (!agrees) written.reset();
            }
            std::vector<ListEvent> records;
            uint32_t sourceOut = 0;
            if (written) {
                if (into && into->item->from)
                    if (std::optional<ListEvent> from = RecordOf(*into->item->from))
                        records.push_back(std::move(*from));
                written->line = item.line;
                sourceOut = written->times[1];
                records.push_back(std::move(*written));
                AddGroup(std::move(records), item, channel, true, {});
            } else {
                ListEvent shown = ClipEvent(piece, recordIn, recordOut, sourceIn, into != nullptr);
                if (into) {
                    const int64_t duration = inOffset + into->outOffset;
                    const bool outgoingClip = previous && previous->kind == Segment::CLIP &&
                                              previous->start + previous->length == piece.start;
                    const int64_t sourceAt =
                        outgoingClip ? previous->sourceIn + previous->length - inOffset : 0;
                    records.push_back(OutgoingEvent(outgoingClip ? previous : nullptr, recordIn,
                                                    sourceAt, into->item->line));
                    TransitionEdit(*into->item, duration, shown);
                }
                sourceOut = shown.times[1];
                records.push_back(std::move(shown));
                std::vector<ListEvent> shownRecords = records;
                AddGroup(std::move(records), item, channel, false, std::move(shownRecords));
            }

            // The clip before this one is needed no more.
            if (i > 0) Release(*pieces[i - 1]->item);
            if (into) Release(*into->item);

            // A transition behind this clip with no clip after it fades to black.
            const Segment* fade =
                outOf && !(i + 1 < pieces.size() && pieces[i + 1]->kind == Segment::CLIP)
                    ? outOf
                    : (i + 1 == pieces.size() ? trailing : nullptr);
            if (fade) {
                // Black takes the gap behind the clip; behind the track's last clip there is
                // none to take.
                int64_t out = fade->outOffset;
                const Segment* behind = i + 1 < pieces.size() ? pieces[i + 1] : nullptr;
                const int64_t room = behind ? behind->length : 0;
                if (out > room) {
                    Notice(fade->item->line, "transition '" + fade->item->name +
                                                 "' reaches past the end of its track; it ends "
                                                 "there");
                    out = room;
                }
                const int64_t duration = nextIn + out;
                const int64_t cut = recordOut;
                ListEvent outgoing = OutgoingEvent(&piece, cut, sourceOut, fade->item->line);
                ListEvent black;
                black.line = fade->item->line;
                black.reel = "BL";
                black.times[0] = 0;
                black.times[1] =
                    static_cast<uint32_t>(std::clamp<int64_t>(duration, 0, MAX_FRAMES));
                black.times[2] = static_cast<uint32_t>(cut);
                black.times[3] =
                    static_cast<uint32_t>(std::min<int64_t>(cut + duration, MAX_FRAMES));
                TransitionEdit(*fade->item, duration, black);
                std::vector<ListEvent> pair = {outgoing, black};
                AddGroup(pair, *fade->item, channel, false, pair);
            }
        }
        if (pieces.empty() && trailing)
            Notice(trailing->item->line,
                   "transition '" + trailing->item->name + "' joins no clip; left out");
        PlaceMarkers(track.markers, base_, "track '" + track.name + "'", firstGroup);
    }

    // What an item holds beyond its place, let go once its events are made.
    static void Release(Item& item) {
        item.record.reset();
        item.from.reset();
        std::vector<std::string>().swap(item.comments);
        std::vector<Marker>().swap(item.markers);
        std::vector<Effect>().swap(item.effects);
        std::vector<std::pair<std::string, MediaReference>>().swap(item.references);
        item.reel.reset();
    }

    // ---- Markers of tracks and of the timeline ---------------------------------------------

    void PlaceMarkers(const std::vector<Marker>& markers, int64_t base, const std::string& owner,
                      size_t firstGroup = 0) {
        for (const Marker& marker : markers) {
            const int64_t at =
                base +
                (marker.range ? Frames(marker.range->start, marker.line, "marked_range") : 0);
            Group* holder = nullptr;
            for (size_t i = firstGroup; i < groups_.size(); ++i) {
                Group& group = groups_[i];
                const ListEvent& last = group.records.back();
                if (at >= last.times[2] && (at < last.times[3] || at == last.times[2])) {
                    holder = &group;
                    break;
                }
            }
            if (!holder) {
                Notice(marker.line, "marker '" + marker.name + "' of the " + owner + " at " +
                                        Timecode(at) + " stands on no event; left out");
                continue;
            }
            AddLine(holder->records.back().comment, LocLine(at, marker));
        }
    }

    // ---- The events of the list ------------------------------------------------------------

    void Untracked() {
        for (const EventRecord& record : timeline_.untracked) {
            std::optional<ListEvent> event = RecordOf(record);
            if (!event || !record.index) {
                Notice(record.line, "an event without tracks whose record cannot be read; left "
                                    "out");
                continue;
            }
            Group group;
            group.index = record.index;
            group.fromPellago = true;
            group.recordIn = event->times[2];
            group.channel = CHANNELS;
            event->video = event->audio = 0;
            group.records.push_back(std::move(*event));
            groups_.push_back(std::move(group));
        }
    }

    // The same event on several tracks, one event again.
    void Merge() {
        std::unordered_map<std::string, size_t> first;
        first.reserve(groups_.size());
        std::vector<Group> merged;
        for (Group& group : groups_) {
            if (group.key.empty()) {
                merged.push_back(std::move(group));
                continue;
            }
            const auto [found, added] = first.try_emplace(group.key, merged.size());
            if (!added) {
                Group& into = merged[found->second];
                const ListEvent& one = into.records.back();
                const ListEvent& other = group.records.back();
                if (!(one.video & other.video) && !(one.audio & other.audio) &&
                    into.records.size() == group.records.size()) {
                    for (size_t i = 0; i < into.records.size(); ++i) {
                        into.records[i].video |= group.records[i].video;
                        into.records[i].audio |= group.records[i].audio;
                    }
                    into.channel = std::min(into.channel, group.channel);
                    ++into.parts;
                    continue;
                }
            }
            merged.push_back(std::move(group));
        }
        groups_ = std::move(merged);
        // An event found on as many tracks as its record names keeps the record's tracks: an
        // event that overlapped another on its track was written on a track of its own.
        for (Group& group : groups_) {
            const unsigned written = static_cast<unsigned>(std::popcount(group.writtenVideo) +
                                                           std::popcount(group.writtenAudio));
            if (!group.fromPellago || group.channel == CHANNELS || written != group.parts) continue;
            for (ListEvent& record : group.records) {
                record.video = group.writtenVideo;
                record.audio = group.writtenAudio;
            }
        }
    }

    void Order() {
        const bool listed = std::all_of(groups_.begin(), groups_.end(),
                                        [](const Group& group) { return group.fromPellago; });
        std::stable_sort(groups_.begin(), groups_.end(), [&](const Group& a, const Group& b) {
            if (listed) return *a.index < *b.index;
            if (a.recordIn != b.recordIn) return a.recordIn < b.recordIn;
            return a.channel < b.channel;
        });
    }

    void Number() {
        uint32_t last = 0;
        for (Group& group : groups_) {
            uint32_t number = group.fromPellago ? group.records.back().number : 0;
            if (number == 0) number = last + 1;
            for (ListEvent& record : group.records) {
                if (!group.fromPellago || record.number == 0) record.number = number;
            }
            last = number;
        }
    }

    Timeline& timeline_;
    uint32_t requestedMode_;
    uint32_t requestedRate_;
    double rate_ = 24;
    int64_t base_ = 0;         // the record time of position 0 of the track being laid out
    int64_t nestedEnd_ = 0;    // where the nested item laid out last ends in its track
    uint64_t roundedLine_ = 0; // the first time that was no whole frame
    std::vector<unsigned> channels_;
    std::vector<Group> groups_;
    std::vector<otio::Notice> notices_;
    struct LeftOut {
        uint64_t count = 0;
        uint64_t line = 0;
        std::string clip;
    };
    std::map<std::string, LeftOut> effects_;
    ListOfTimeline out_;
};

} // namespace

ListOfTimeline ListOf(Timeline& timeline, uint32_t requestedMode, uint32_t requestedRate) {
    return Builder(timeline, requestedMode, requestedRate).Build();
}

} // namespace otio
