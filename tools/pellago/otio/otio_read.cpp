// Reading an .otio file into the objects of a timeline, in one pass over the text.
//
// Keys may come in any order (OTIO writes "kind" behind a track's children, and a hand-made
// file may put OTIO_SCHEMA last), so every object is read into one shape that holds the fields
// of all schemas, and what it is follows from its schema once it is read. Metadata is free-form:
// a value of an unexpected kind there is passed over, while the fields of the schema itself
// must have their kinds.
#include "otio_read.h"

#include <cstring>
#include <string_view>

#include "json_scan.h"

namespace otio {

namespace {

using Kind = JsonScanner::Kind;

// Keys are compared by their length first: most keys of a document differ in it.
bool Is(const std::string& key, std::string_view name) {
    return key.size() == name.size() && memcmp(key.data(), name.data(), name.size()) == 0;
}

// Nested compositions deeper than this are no timeline a list could come from.
constexpr int MAX_NESTING = 64;

std::optional<std::string> OptionalText(JsonScanner& in) {
    if (in.Peek() == Kind::STRING) return in.String();
    in.Skip();
    return std::nullopt;
}

std::optional<double> OptionalNumber(JsonScanner& in) {
    if (in.Peek() == Kind::NUMBER) return in.Number();
    in.Skip();
    return std::nullopt;
}

// A text field of the schema: a text, or null for none.
std::string SchemaText(JsonScanner& in, const char* field) {
    const Kind kind = in.Peek();
    if (kind == Kind::NUL) {
        in.Null();
        return {};
    }
    if (kind != Kind::STRING) in.Fail(std::string("\"") + field + "\" is not a text");
    return in.String();
}

bool SchemaBoolean(JsonScanner& in, const char* field) {
    if (in.Peek() != Kind::BOOLEAN) in.Fail(std::string("\"") + field + "\" is not true or false");
    return in.Boolean();
}

std::vector<std::string> Texts(JsonScanner& in) {
    std::vector<std::string> texts;
    if (in.Peek() != Kind::ARRAY) {
        in.Skip();
        return texts;
    }
    in.BeginArray();
    while (in.NextElement())
        if (std::optional<std::string> text = OptionalText(in)) texts.push_back(std::move(*text));
    return texts;
}

// Three numbers of an ASC CDL triple; false (and nothing changed) when the value is no such
// array.
bool Triple(JsonScanner& in, double (&values)[3]) {
    if (in.Peek() != Kind::ARRAY) {
        in.Skip();
        return false;
    }
    double read[3] = {};
    size_t count = 0;
    bool numbers = true;
    in.BeginArray();
    while (in.NextElement()) {
        std::optional<double> value = OptionalNumber(in);
        if (!value) numbers = false;
        if (count < 3 && value) read[count] = *value;
        ++count;
    }
    if (!numbers || count != 3) return false;
    for (size_t i = 0; i < 3; ++i) values[i] = read[i];
    return true;
}

std::optional<RationalTime> ReadTime(JsonScanner& in, const char* field) {
    const Kind kind = in.Peek();
    if (kind == Kind::NUL) {
        in.Null();
        return std::nullopt;
    }
    if (kind != Kind::OBJECT) in.Fail(std::string("\"") + field + "\" is not a RationalTime");
    const uint64_t line = in.Line();
    in.BeginObject();
    std::optional<double> rate, value;
    std::string key;
    while (in.NextKey(key)) {
        if (Is(key, "rate") || Is(key, "value")) {
            if (in.Peek() != Kind::NUMBER)
                in.Fail(std::string("\"") + field + "\" has a " + key + " that is no number");
            (Is(key, "rate") ? rate : value) = in.Number();
        } else {
            in.Skip();
        }
    }
    if (!rate || !value)
        throw JsonError(line, std::string("\"") + field + "\" has no " + (rate ? "value" : "rate"));
    return RationalTime{*value, *rate};
}

std::optional<TimeRange> ReadRange(JsonScanner& in, const char* field) {
    const Kind kind = in.Peek();
    if (kind == Kind::NUL) {
        in.Null();
        return std::nullopt;
    }
    if (kind != Kind::OBJECT) in.Fail(std::string("\"") + field + "\" is not a TimeRange");
    const uint64_t line = in.Line();
    in.BeginObject();
    std::optional<RationalTime> start, duration;
    std::string key;
    while (in.NextKey(key)) {
        if (Is(key, "start_time"))
            start = ReadTime(in, "start_time");
        else if (Is(key, "duration"))
            duration = ReadTime(in, "duration");
        else
            in.Skip();
    }
    if (!start || !duration)
        throw JsonError(line, std::string("\"") + field + "\" has no " +
                                  (start ? "duration" : "start_time"));
    return TimeRange{*start, *duration};
}

void ReadEventRecord(JsonScanner& in, EventRecord& record, std::unique_ptr<EventRecord>* from);

void ReadCmx(JsonScanner& in, Item* item, Marker* marker) {
    if (in.Peek() != Kind::OBJECT) return in.Skip();
    in.BeginObject();
    std::string key;
    while (in.NextKey(key)) {
        if (item && Is(key, "reel"))
            item->reel = OptionalText(in);
        else if (item && Is(key, "comments"))
            item->comments = Texts(in);
        else if (item && Is(key, "transition"))
            item->cmxTransition = OptionalText(in).value_or("");
        else if (marker && Is(key, "color"))
            marker->cmxColor = OptionalText(in).value_or("");
        else
            in.Skip();
    }
}

void ReadCdl(JsonScanner& in, Cdl& cdl) {
    if (in.Peek() != Kind::OBJECT) return in.Skip();
    in.BeginObject();
    std::string key;
    while (in.NextKey(key)) {
        if (Is(key, "asc_sat")) {
            if (std::optional<double> value = OptionalNumber(in)) {
                cdl.sat = true;
                cdl.saturation = *value;
            }
        } else if (Is(key, "asc_sop") && in.Peek() == Kind::OBJECT) {
            in.BeginObject();
            bool slope = false, offset = false, power = false;
            std::string part;
            while (in.NextKey(part)) {
                if (Is(part, "slope"))
                    slope = Triple(in, cdl.slope);
                else if (Is(part, "offset"))
                    offset = Triple(in, cdl.offset);
                else if (Is(part, "power"))
                    power = Triple(in, cdl.power);
                else
                    in.Skip();
            }
            cdl.sop = slope || offset || power;
        } else {
            in.Skip();
        }
    }
}

void ReadEventRecord(JsonScanner& in, EventRecord& record, std::unique_ptr<EventRecord>* from) {
    if (in.Peek() != Kind::OBJECT) return in.Skip();
    record.line = in.Line();
    in.BeginObject();
    record.present = true;
    std::string key;
    const auto text = [&](std::string& field) { field = OptionalText(in).value_or(""); };
    while (in.NextKey(key)) {
        if (Is(key, key::INDEX)) {
            std::optional<double> value = OptionalNumber(in);
            if (value && *value >= 0 && *value < 1e15 &&
                *value == static_cast<double>(static_cast<uint64_t>(*value)))
                record.index = static_cast<uint64_t>(*value);
        } else if (Is(key, key::EVENT)) {
            text(record.event);
        } else if (Is(key, key::EDIT)) {
            text(record.edit);
        } else if (Is(key, key::TRACKS)) {
            record.tracks = Texts(in);
            record.tracksGiven = true;
        } else if (Is(key, key::REEL)) {
            text(record.reel);
        } else if (Is(key, key::CLIP_NAME)) {
            text(record.clipName);
        } else if (Is(key, key::COMMENT)) {
            text(record.comment);
        } else if (Is(key, key::SOURCE_IN)) {
            text(record.times[0]);
        } else if (Is(key, key::SOURCE_OUT)) {
            text(record.times[1]);
        } else if (Is(key, key::RECORD_IN)) {
            text(record.times[2]);
        } else if (Is(key, key::RECORD_OUT)) {
            text(record.times[3]);
        } else if (Is(key, key::SOURCE_FRAMES)) {
            record.sourceFrames = in.Peek() == Kind::BOOLEAN ? in.Boolean() : (in.Skip(), false);
        } else if (Is(key, key::LATIN1)) {
            record.latin1 = Texts(in);
        } else if (Is(key, key::COUNTING)) {
            text(record.counting);
        } else if (Is(key, key::WRITTEN) && in.Peek() == Kind::OBJECT) {
            in.BeginObject();
            std::string field;
            static const char* const FIELDS[] = {key::SOURCE_IN, key::SOURCE_OUT, key::RECORD_IN,
                                                 key::RECORD_OUT};
            while (in.NextKey(field)) {
                std::optional<std::string> token = OptionalText(in);
                for (int i = 0; i < 4; ++i) {
                    if (!token || field != FIELDS[i]) continue;
                    record.written.resize(4);
                    record.written[i] = *token;
                }
            }
        } else if (from && Is(key, key::FROM)) {
            *from = std::make_unique<EventRecord>();
            ReadEventRecord(in, **from, nullptr);
            if (!(*from)->present) from->reset();
        } else {
            in.Skip();
        }
    }
}

void ReadTimelinePellago(JsonScanner& in, Timeline& timeline) {
    if (in.Peek() != Kind::OBJECT) return in.Skip();
    in.BeginObject();
    std::string key;
    while (in.NextKey(key)) {
        if (Is(key, key::FORMAT)) {
            std::optional<double> value = OptionalNumber(in);
            if (value && *value >= 0 && *value < 4294967296.0)
                timeline.format = static_cast<uint32_t>(*value);
        } else if (Is(key, key::RATE)) {
            timeline.rate = OptionalText(in).value_or("");
        } else if (Is(key, key::TIMECODE_MODE)) {
            timeline.timecodeMode = OptionalText(in).value_or("");
        } else if (Is(key, key::TITLE)) {
            timeline.title = OptionalText(in);
        } else if (Is(key, key::LATIN1)) {
            timeline.latin1 = Texts(in);
        } else if (Is(key, key::UNTRACKED) && in.Peek() == Kind::ARRAY) {
            in.BeginArray();
            while (in.NextElement()) {
                EventRecord record;
                ReadEventRecord(in, record, nullptr);
                if (record.present) timeline.untracked.push_back(std::move(record));
            }
        } else {
            in.Skip();
        }
    }
}

// The metadata of an item, a marker or the timeline: the parts a list can carry.
void ReadMetadata(JsonScanner& in, Item* item, Marker* marker, Timeline* timeline) {
    if (in.Peek() != Kind::OBJECT) return in.Skip();
    in.BeginObject();
    std::string key;
    while (in.NextKey(key)) {
        if (Is(key, key::CMX) && (item || marker)) {
            if (marker) marker->fromList = true;
            ReadCmx(in, item, marker);
        } else if (Is(key, key::CDL) && item) {
            ReadCdl(in, item->cdl);
        } else if (Is(key, key::PELLAGO) && item) {
            item->record = std::make_unique<EventRecord>();
            ReadEventRecord(in, *item->record, &item->from);
            if (!item->record->present) item->record.reset();
        } else if (Is(key, key::PELLAGO) && timeline) {
            ReadTimelinePellago(in, *timeline);
        } else {
            in.Skip();
        }
    }
}

Marker ReadMarker(JsonScanner& in) {
    Marker marker;
    marker.line = in.Line();
    if (in.Peek() != Kind::OBJECT) in.Fail("a marker that is no object");
    in.BeginObject();
    std::string key;
    while (in.NextKey(key)) {
        if (Is(key, "name"))
            marker.name = SchemaText(in, "name");
        else if (Is(key, "color"))
            marker.color = SchemaText(in, "color");
        else if (Is(key, "comment"))
            marker.comment = SchemaText(in, "comment");
        else if (Is(key, "marked_range"))
            marker.range = ReadRange(in, "marked_range");
        else if (Is(key, "metadata"))
            ReadMetadata(in, nullptr, &marker, nullptr);
        else
            in.Skip();
    }
    return marker;
}

Effect ReadEffect(JsonScanner& in) {
    Effect effect;
    effect.line = in.Line();
    if (in.Peek() != Kind::OBJECT) in.Fail("an effect that is no object");
    in.BeginObject();
    std::string key;
    while (in.NextKey(key)) {
        if (Is(key, "OTIO_SCHEMA"))
            effect.schema = SchemaText(in, "OTIO_SCHEMA");
        else if (Is(key, "effect_name"))
            effect.effectName = SchemaText(in, "effect_name");
        else if (Is(key, "time_scalar"))
            effect.timeScalar = OptionalNumber(in);
        else if (Is(key, "enabled"))
            effect.enabled = SchemaBoolean(in, "enabled");
        else
            in.Skip();
    }
    return effect;
}

MediaReference ReadReference(JsonScanner& in) {
    MediaReference reference;
    reference.line = in.Line();
    if (in.Peek() != Kind::OBJECT) in.Fail("a media reference that is no object");
    in.BeginObject();
    std::string key;
    std::string base, prefix, suffix;
    std::optional<double> startFrame;
    double padding = 0;
    while (in.NextKey(key)) {
        if (Is(key, "OTIO_SCHEMA"))
            reference.schema = SchemaText(in, "OTIO_SCHEMA");
        else if (Is(key, "name"))
            reference.name = SchemaText(in, "name");
        else if (Is(key, "target_url"))
            reference.targetUrl = SchemaText(in, "target_url");
        else if (Is(key, "generator_kind"))
            reference.generatorKind = SchemaText(in, "generator_kind");
        else if (Is(key, "available_range"))
            reference.available = ReadRange(in, "available_range");
        else if (Is(key, "target_url_base"))
            base = SchemaText(in, "target_url_base");
        else if (Is(key, "name_prefix"))
            prefix = SchemaText(in, "name_prefix");
        else if (Is(key, "name_suffix"))
            suffix = SchemaText(in, "name_suffix");
        else if (Is(key, "start_frame"))
            startFrame = OptionalNumber(in);
        else if (Is(key, "frame_zero_padding"))
            padding = OptionalNumber(in).value_or(0);
        else
            in.Skip();
    }
    // An image sequence is named by the file of its first frame.
    if (SchemaName(reference.schema) == "ImageSequenceReference" && reference.targetUrl.empty()) {
        std::string frame = std::to_string(static_cast<long long>(startFrame.value_or(0)));
        const size_t width = padding > 0 && padding < 32 ? static_cast<size_t>(padding) : 0;
        if (frame.size() < width) frame.insert(0, width - frame.size(), '0');
        reference.targetUrl = base;
        if (!reference.targetUrl.empty() && reference.targetUrl.back() != '/')
            reference.targetUrl += '/';
        reference.targetUrl += prefix + frame + suffix;
    }
    return reference;
}

void ReadItem(JsonScanner& in, Item& item, int depth);

void ReadChildren(JsonScanner& in, Item& item, int depth) {
    if (in.Peek() != Kind::ARRAY) in.Fail("\"children\" is not an array");
    in.BeginArray();
    while (in.NextElement()) {
        if (depth >= MAX_NESTING) in.Fail("compositions nested too deeply");
        ReadItem(in, item.children.emplace_back(), depth + 1);
    }
}

void ReadItem(JsonScanner& in, Item& item, int depth) {
    item.line = in.Line();
    if (in.Peek() != Kind::OBJECT) in.Fail("an item of a track that is no object");
    in.BeginObject();
    std::string key;
    while (in.NextKey(key)) {
        if (Is(key, "OTIO_SCHEMA")) {
            item.schema = SchemaText(in, "OTIO_SCHEMA");
        } else if (Is(key, "name")) {
            item.name = SchemaText(in, "name");
        } else if (Is(key, "enabled")) {
            item.enabled = SchemaBoolean(in, "enabled");
        } else if (Is(key, "source_range")) {
            item.sourceRange = ReadRange(in, "source_range");
        } else if (Is(key, "metadata")) {
            ReadMetadata(in, &item, nullptr, nullptr);
        } else if (Is(key, "markers")) {
            if (in.Peek() == Kind::NUL) {
                in.Null();
                continue;
            }
            if (in.Peek() != Kind::ARRAY) in.Fail("\"markers\" is not an array");
            in.BeginArray();
            while (in.NextElement()) item.markers.push_back(ReadMarker(in));
        } else if (Is(key, "effects")) {
            if (in.Peek() == Kind::NUL) {
                in.Null();
                continue;
            }
            if (in.Peek() != Kind::ARRAY) in.Fail("\"effects\" is not an array");
            in.BeginArray();
            while (in.NextElement()) item.effects.push_back(ReadEffect(in));
        } else if (Is(key, "media_reference")) {
            if (in.Peek() == Kind::NUL) {
                in.Null();
                continue;
            }
            item.references.emplace_back("", ReadReference(in));
        } else if (Is(key, "media_references")) {
            if (in.Peek() != Kind::OBJECT) in.Fail("\"media_references\" is not an object");
            in.BeginObject();
            std::string name;
            while (in.NextKey(name)) {
                if (in.Peek() == Kind::NUL) {
                    in.Null();
                    continue;
                }
                item.references.emplace_back(name, ReadReference(in));
            }
        } else if (Is(key, "active_media_reference_key")) {
            item.activeKey = SchemaText(in, "active_media_reference_key");
        } else if (Is(key, "in_offset")) {
            item.inOffset = ReadTime(in, "in_offset");
        } else if (Is(key, "out_offset")) {
            item.outOffset = ReadTime(in, "out_offset");
        } else if (Is(key, "transition_type")) {
            item.transitionType = SchemaText(in, "transition_type");
        } else if (Is(key, "kind")) {
            item.kind = SchemaText(in, "kind");
        } else if (Is(key, "children")) {
            ReadChildren(in, item, depth);
        } else {
            in.Skip();
        }
    }
}

} // namespace

const MediaReference* Item::Media() const {
    if (references.empty()) return nullptr;
    if (!activeKey) return &references.front().second;
    for (const auto& [name, reference] : references)
        if (name == *activeKey) return &reference;
    return nullptr;
}

Timeline ReadTimeline(JsonScanner& in) {
    Timeline timeline;
    timeline.line = in.Line();
    if (in.Peek() != Kind::OBJECT) in.Fail("the document is no object");
    in.BeginObject();
    std::string key;
    while (in.NextKey(key)) {
        if (Is(key, "OTIO_SCHEMA")) {
            timeline.schema = SchemaText(in, "OTIO_SCHEMA");
        } else if (Is(key, "name")) {
            timeline.name = SchemaText(in, "name");
        } else if (Is(key, "global_start_time")) {
            timeline.globalStart = ReadTime(in, "global_start_time");
        } else if (Is(key, "metadata")) {
            ReadMetadata(in, nullptr, nullptr, &timeline);
        } else if (Is(key, "tracks")) {
            if (in.Peek() == Kind::NUL) {
                in.Null();
                continue;
            }
            ReadItem(in, timeline.tracks.emplace(), 0);
        } else {
            in.Skip();
        }
    }
    in.Finish();
    return timeline;
}

} // namespace otio
