// Writing a list as an OTIO timeline.
//
// The layout follows OTIO's own reading of CMX lists, so that the tools built on OTIO find what
// they would have made themselves: a track "V" (then "V2" ...) and "A1", "A2" ..., clips named by
// their clip name or else by their event number, a clip's source range its source in and its
// record length, a dissolve or wipe as a Transition in front of its incoming clip that reaches
// 0 frames back and its length forward, the comment lines OTIO does not read as data under
// metadata.cmx_3600.comments, markers at their record time. The timeline starts at the first
// record in (global_start_time), where every track starts, with a gap until its first event.
//
// What OTIO has no place for keeps its place in metadata.pellago: the record of every event,
// the outgoing half of a transition (which is no item of its own) on the transition, events
// without tracks on the timeline. An event that overlaps another on the same track goes to a
// track of its own beside it.
#include "otio_write.h"

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>

#include "../catalogue.h"
#include "../event_text.h"
#include "../output.h"
#include "otio_schema.h"

namespace otio {

namespace {

using Json = nlohmann::ordered_json;

// Channel numbers run from 0 to 23: the first 8 are the bits of videoTracks, the other 16 those of
// audioTracks. Channel 0 is the first video track, channel 8 the first audio channel.
constexpr unsigned VIDEO_TRACKS = 8;
constexpr unsigned CHANNELS = 24;
// The buffered text goes to the stream once it reaches 1 MiB, so a long list is not held as one
// string.
constexpr size_t FLUSH_SIZE = 1u << 20;

// Serves both as the key under media_references and as the value of active_media_reference_key.
// The two must stay equal, or a clip would point at a reference it does not have.
const char* const MEDIA_KEY = "DEFAULT_MEDIA";

bool IsTransition(char editType) { return editType == 'D' || editType == 'W' || editType == 'K'; }

// Channel 9, for example, tests bit 1 of audioTracks, the track that TrackName calls "A2".
bool OnChannel(const EdlLineStruct& line, unsigned channel) {
    return channel < VIDEO_TRACKS ? (line.videoTracks >> channel) & 1u
                                  : (line.audioTracks >> (channel - VIDEO_TRACKS)) & 1u;
}

// The casts to unsigned char are needed because toupper is undefined for negative values, which a
// plain char may hold for bytes above 127.
bool StartsWithNoCase(std::string_view text, std::string_view start) {
    if (text.size() < start.size()) return false;
    for (size_t i = 0; i < start.size(); ++i)
        if (toupper(static_cast<unsigned char>(text[i])) !=
            toupper(static_cast<unsigned char>(start[i])))
            return false;
    return true;
}

// Dropping "\r" as well lets lines that ended in CRLF compare and print like the others. A text of
// blanks alone gives an empty string.
std::string Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

// The comment lines that OTIO reads as data of their own, which it leaves out of
// metadata.cmx_3600.comments.
bool IsDataLine(std::string_view line) {
    // Matched without regard to case at the start of the trimmed line. "M2" carries its blank or
    // tab so that a comment beginning with a longer word, such as "M2A", is not taken for one.
    static const char* const KEYWORDS[] = {
        "FROM CLIP NAME:", "TO CLIP NAME:",  "LOC:", "ASC_SOP", "ASC_SAT",
        "FROM FILE:",      "* FREEZE FRAME", "M2 ",  "M2\t"};
    const std::string text = Trimmed(line);
    for (const char* keyword : KEYWORDS)
        if (StartsWithNoCase(text, keyword)) return true;
    // Unlike the keywords, these two marks may stand anywhere on the line, but both must be there.
    return text.find("|C:") != std::string::npos && text.find("|M:") != std::string::npos;
}

// Whether a comment has a clip name line, even one without a name.
bool NamesClip(std::string_view comment) {
    size_t at = 0;
    // With <= an empty comment, or the empty line after a final "\n", still gets one pass. On the
    // last line find gives npos, which min turns into the size, so at ends one past it and the
    // loop stops.
    while (at <= comment.size()) {
        const size_t end = std::min(comment.find('\n', at), comment.size());
        const std::string line = Trimmed(comment.substr(at, end - at));
        if (StartsWithNoCase(line, "FROM CLIP NAME:") || StartsWithNoCase(line, "TO CLIP NAME:"))
            return true;
        at = end + 1;
    }
    return false;
}

// The text behind "FROM FILE:" on a comment line: the media file a list names.
std::string FromFile(std::string_view comment) {
    size_t at = 0;
    while (at <= comment.size()) {
        const size_t end = std::min(comment.find('\n', at), comment.size());
        const std::string line = Trimmed(comment.substr(at, end - at));
        // 10 is the length of "FROM FILE:". The first such line decides, even when nothing follows
        // the colon and the result is empty.
        if (StartsWithNoCase(line, "FROM FILE:")) return Trimmed(std::string_view(line).substr(10));
        at = end + 1;
    }
    return {};
}

// Looks the lower case colorName up in the table and returns it in capitals, "green" as "GREEN". A
// colour outside the table, or an empty name, becomes "RED"; the colour as written is kept by
// Marker.
std::string OtioColor(const EventMarker& marker) {
    static const char* const COLORS[] = {"pink", "red",    "orange",  "yellow", "green", "cyan",
                                         "blue", "purple", "magenta", "black",  "white"};
    for (const char* color : COLORS) {
        if (marker.colorName == color) {
            std::string upper = color;
            for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
            return upper;
        }
    }
    return "RED";
}

// Lays out and writes one list. It is good for a single Write, since Layout adds to tracks_ and
// untracked_ without emptying them first.
class Writer {
  public:
    // Facts and events are held by reference and must outlive the writer. The events are not const
    // because Layout corrects their record out times in place.
    Writer(const ListFacts& facts, std::vector<SourceEvent>& events)
        : facts_(facts), events_(events),
          rate_(ExactRate(NominalRate(facts.mode, facts.frameRate))) {}

    // The outer objects are written as literal text and only the metadata, names and single items
    // are built as JSON, so the document never exists as one tree. The literals must therefore
    // keep their commas and indentation in step with the levels given to Put.
    bool Write(FILE* out) {
        out_ = out;
        // Must run first: the metadata needs untracked_, the start time needs start_, and the
        // children need tracks_.
        Layout();
        text_ += "{\n    \"OTIO_SCHEMA\": \"Timeline.1\",\n    \"metadata\": ";
        Put(TimelineMetadata(), 1);
        text_ += ",\n    \"name\": ";
        Put(Text(facts_.title, key::TITLE, titleLatin1_), 1);
        text_ += ",\n    \"global_start_time\": ";
        // The start is null when no event has a track and facts_ gives no start either.
        Put(start_ ? Time(*start_) : Json(nullptr), 1);
        text_ += ",\n    \"tracks\": {\n"
                 "        \"OTIO_SCHEMA\": \"Stack.1\",\n"
                 "        \"metadata\": {},\n"
                 "        \"name\": \"tracks\",\n"
                 "        \"source_range\": null,\n"
                 "        \"effects\": [],\n"
                 "        \"markers\": [],\n"
                 "        \"enabled\": true,\n"
                 "        \"color\": null,\n"
                 "        \"children\": [";
        for (size_t i = 0; i < tracks_.size(); ++i) {
            text_ += i ? ",\n            " : "\n            ";
            WriteTrack(tracks_[i]);
            if (!Flush(false)) return false;
        }
        // Without tracks the bracket closes on the line that opened it, giving "[]".
        text_ += tracks_.empty() ? "]\n    }\n}\n" : "\n        ]\n    }\n}\n";
        return Flush(true);
    }

  private:
    // Both members are indices into events_, which is never reordered; only the entries are
    // sorted. Index i - 1 therefore still finds the record before i in the list when the items are
    // written.
    struct Entry {
        size_t record;
        std::optional<size_t> from; // the outgoing half of its transition
    };
    struct Track {
        unsigned channel;
        unsigned lane; // 0: the channel's own track; more: events that overlap on it
        std::vector<Entry> entries;
        // Highest record out placed so far, exclusive: an event that starts exactly here still
        // fits on the track.
        uint32_t end = 0;
    };

    // ---- Output ----------------------------------------------------------------------------

    // A value at an indentation level of the document.
    void Put(const Json& value, int level) {
        // Indents by 4 and leaves characters beyond ASCII unescaped. The replace handler puts
        // U+FFFD in place of invalid UTF-8, where the default handler would throw.
        const std::string text = value.dump(4, ' ', false, Json::error_handler_t::replace);
        const std::string indent(static_cast<size_t>(level) * 4, ' ');
        // Every line after the first gets the extra indent. A line break inside a string is
        // escaped by dump, so the breaks found here are layout only and no text is altered.
        size_t at = 0;
        for (;;) {
            const size_t end = text.find('\n', at);
            if (end == std::string::npos) {
                text_.append(text, at, std::string::npos);
                return;
            }
            text_.append(text, at, end + 1 - at);
            text_ += indent;
            at = end + 1;
        }
    }

    // Does nothing while the buffer is below FLUSH_SIZE, unless this is the last call. The last
    // call also runs fflush, because bytes accepted by fwrite may still sit in the stream's own
    // buffer and fail only there.
    bool Flush(bool last) {
        if (text_.size() < FLUSH_SIZE && !last) return true;
        const bool written = fwrite(text_.data(), 1, text_.size(), out_) == text_.size();
        text_.clear();
        return written && (!last || fflush(out_) == 0);
    }

    // ---- Values ----------------------------------------------------------------------------

    Json Time(double value) const {
        return Json{{"OTIO_SCHEMA", "RationalTime.1"}, {"rate", rate_}, {"value", value}};
    }

    Json Range(double start, double duration) const {
        return Json{{"OTIO_SCHEMA", "TimeRange.1"},
                    {"duration", Time(duration)},
                    {"start_time", Time(start)}};
    }

    // A text of the list as JSON text: UTF-8 as it is, other bytes taken as Latin-1, and the
    // name of the field noted so that reading gives back the bytes.
    static Json Text(const std::string& text, const char* field, std::vector<std::string>& latin1) {
        if (IsUtf8(text)) return text;
        // A field is noted once, however often its text is converted. The title depends on this,
        // as it passes through here twice.
        if (std::find(latin1.begin(), latin1.end(), field) == latin1.end()) latin1.push_back(field);
        return ToUtf8(text);
    }

    std::string Timecode(uint32_t frames) const {
        return FramesToTimecodeText(frames, facts_.mode);
    }

    // ---- Layout ----------------------------------------------------------------------------

    // Whether record i is the outgoing half of the transition that follows it: a cut of no
    // length with the number of the next record, which is a dissolve, wipe or key.
    bool IsOutgoingHalf(size_t i) const {
        // The last record has no follower and so cannot be an outgoing half.
        if (i + 1 >= events_.size()) return false;
        const EdlLineStruct& line = events_[i].line;
        const EdlLineStruct& next = events_[i + 1].line;
        // Record 003 as a cut from 90000 to 90000, followed by a dissolve also numbered 003 on the
        // same tracks, qualifies. The test for equal times relies on Layout having corrected
        // recOut of this record already.
        return line.editType == 'C' && IsTransition(next.editType) &&
               line.clipNumber == next.clipNumber && line.recIn == line.recOut &&
               line.videoTracks == next.videoTracks && line.audioTracks == next.audioTracks;
    }

    // Works in two passes: the first goes through the list in order, pairs transition halves and
    // sorts events by channel; the second orders each channel by record time and spreads its
    // events over lanes. Tracks come out by channel, and within a channel by lane.
    void Layout() {
        std::vector<Entry> byChannel[CHANNELS];
        for (size_t i = 0; i < events_.size(); ++i) {
            EdlLineStruct& line = events_[i].line;
            // An out time before the in time is taken as a length: in 90000 and out 48 give out
            // 90048. This has to precede IsOutgoingHalf, since an out of 0 becomes a cut of no
            // length here.
            if (line.recOut < line.recIn) line.recOut = line.recIn + line.recOut;
            // The half gets no entry of its own; the next record picks it up through from.
            if (IsOutgoingHalf(i)) continue;
            std::optional<size_t> from;
            if (i > 0 && IsOutgoingHalf(i - 1)) from = i - 1;
            if (!line.videoTracks && !line.audioTracks) {
                untracked_.push_back(i);
                // Puts the outgoing half in front of the record just added, so that untracked_
                // stays in list order: 4 with from 3 gives 3, 4.
                if (from) untracked_.insert(untracked_.end() - 1, *from);
                continue;
            }
            // Ends as the earliest record in of the events that have tracks; those without have
            // been passed over above.
            if (!start_ || line.recIn < *start_) start_ = line.recIn;
            // An event on V1, A1 and A2 is entered three times and becomes a clip on each of the
            // three tracks.
            for (unsigned channel = 0; channel < CHANNELS; ++channel)
                if (OnChannel(line, channel)) byChannel[channel].push_back({i, from});
        }
        // A given start counts only if it is not negative and not later than the first event. A
        // later one would put that event before the point where the tracks begin.
        if (facts_.start && (!start_ || *facts_.start <= *start_) && *facts_.start >= 0)
            start_ = static_cast<uint32_t>(*facts_.start);
        for (unsigned channel = 0; channel < CHANNELS; ++channel) {
            std::vector<Entry>& entries = byChannel[channel];
            // Events with the same record in keep their list order, because the sort is stable.
            // Lane placement and WriteTrack both need ascending start times.
            std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
                return events_[a.record].line.recIn < events_[b.record].line.recIn;
            });
            // Tracks from this index on belong to the current channel, so the lane search cannot
            // reach the track of another channel, and lane - first numbers the overlaps from 0.
            const size_t first = tracks_.size();
            for (const Entry& entry : entries) {
                const EdlLineStruct& line = events_[entry.record].line;
                // Takes the first lane that is free at the event's start. With events 0-100, 50-80
                // and 90-120, the first takes lane 0, the second opens lane 1, and the third,
                // still blocked on lane 0, follows on lane 1, which ended at 80.
                size_t lane = first;
                while (lane < tracks_.size() && tracks_[lane].end > line.recIn) ++lane;
                if (lane == tracks_.size())
                    tracks_.push_back({channel, static_cast<unsigned>(lane - first), {}, 0});
                tracks_[lane].entries.push_back(entry);
                tracks_[lane].end = std::max(tracks_[lane].end, line.recOut);
            }
        }
    }

    // ---- Metadata --------------------------------------------------------------------------

    Json TimelineMetadata() {
        Json pellago;
        // Filled first and erased if empty, so that the key stands ahead of "format" in name
        // order; ordered_json keeps the order of insertion.
        pellago[key::UNTRACKED] = Json::array();
        for (size_t i : untracked_) pellago[key::UNTRACKED].push_back(Record(i));
        if (pellago[key::UNTRACKED].empty()) pellago.erase(key::UNTRACKED);
        pellago[key::FORMAT] = facts_.format;
        pellago[key::FORMAT_NAME] = FormatName(facts_.format);
        // Called only for its note in titleLatin1_, which the next line stores. The title itself
        // is written later as the timeline's name.
        Text(facts_.title, key::TITLE, titleLatin1_);
        if (!titleLatin1_.empty()) pellago[key::LATIN1] = titleLatin1_;
        pellago[key::RATE] = NominalRateText(NominalRate(facts_.mode, facts_.frameRate));
        const TimecodeModeInfo* mode = FindTimecodeMode(facts_.mode);
        pellago[key::TIMECODE_MODE] = mode ? mode->name : "";
        return Json{{key::PELLAGO, pellago}};
    }

    // The record of event i as metadata.pellago holds it, keys in OTIO's order (by name).
    Json Record(size_t i) const {
        // Shared by clips, outgoing halves and events without tracks. Since ordered_json does not
        // sort, the assignments below must themselves follow the order of the key names.
        const SourceEvent& event = events_[i];
        const EdlLineStruct& line = event.line;
        std::vector<std::string> latin1;
        const bool frames = (line.eventFlags & EDL_EVENT_SOURCE_FRAMES) != 0;
        // Layout has already turned a length in recOut into a real out time. The length the line
        // wrote then differs from the text made here and is kept under "as_written".
        const uint32_t times[] = {line.srcIn, line.srcOut, line.recIn, line.recOut};
        static const char* const TIME_KEYS[] = {key::SOURCE_IN, key::SOURCE_OUT, key::RECORD_IN,
                                                key::RECORD_OUT};
        std::string written[4];
        Json tokens = Json::object();
        for (int t = 0; t < 4; ++t) {
            // The frame number flag concerns the two source times only; record times are always
            // written as timecode.
            written[t] = t < 2 && frames ? std::to_string(times[t]) : Timecode(times[t]);
            // The line's own spelling where it differs: a label the rate does not have, an out
            // point written as a duration.
            if (!event.tokens[t].empty() && event.tokens[t] != written[t] &&
                IsUtf8(event.tokens[t]))
                tokens[TIME_KEYS[t]] = event.tokens[t];
        }
        Json record;
        if (!tokens.empty()) record[key::WRITTEN] = tokens;
        char channels[EDL_CHANNEL_CODE_SIZE] = "";
        edlChannelCode(line.videoTracks, line.audioTracks, channels, sizeof channels);
        record[key::CHANNELS] = channels;
        record[key::CLIP_NAME] = Text(event.clipName, key::CLIP_NAME, latin1);
        record[key::COMMENT] = Text(event.comment, key::COMMENT, latin1);
        // The key is left out both when no FCM line switched the event and when the mode is not
        // one the catalogue knows.
        if (event.countingMode)
            if (const TimecodeModeInfo* counting = FindTimecodeMode(event.countingMode))
                record[key::COUNTING] = counting->name;
        char edit[48];
        record[key::EDIT] = std::string(TransitionText(line, edit));
        record[key::EVENT] = event.numberText;
        record[key::INDEX] = i;
        // Converted before its turn because "latin1" sorts ahead of "reel", and the list must
        // already include the reel when it is stored.
        const std::string reel = Text(event.reel, key::REEL, latin1);
        if (!latin1.empty()) record[key::LATIN1] = latin1;
        record[key::RECORD_IN] = written[2];
        record[key::RECORD_OUT] = written[3];
        record[key::REEL] = reel;
        // Present only when true; without the key the source times are timecode.
        if (frames) record[key::SOURCE_FRAMES] = true;
        record[key::SOURCE_IN] = written[0];
        record[key::SOURCE_OUT] = written[1];
        Json tracks = Json::array();
        for (const std::string& name : TrackNames(line.videoTracks, line.audioTracks))
            tracks.push_back(name);
        record[key::TRACKS] = tracks;
        return record;
    }

    // The name OTIO gives an event's clip: its clip name, else its number as written. A freeze
    // frame's name loses the " FF" that editing systems give it, as OTIO reads it.
    std::string ClipName(size_t i, bool freeze) const {
        const SourceEvent& event = events_[i];
        std::string name = event.clipName;
        // The incoming half of a transition without a clip name of its own takes the outgoing
        // half's; a clip name line without a name names the clip "".
        if (name.empty() && IsTransition(event.line.editType) && i > 0 && IsOutgoingHalf(i - 1))
            name = events_[i - 1].clipName;
        // A clip name line that names nothing suppresses the number, so the clip stays "".
        if (name.empty() && !NamesClip(event.comment)) name = event.numberText;
        // "BAR FF" becomes "BAR". The size test keeps a name that is nothing but " FF" from ending
        // up empty.
        if (freeze && name.size() > 3 && name.compare(name.size() - 3, 3, " FF") == 0)
            name.resize(name.size() - 3);
        return name;
    }

    // Collects the lines that are neither blank nor data, trimmed. The lines dropped here are
    // still in the full comment that Record stores.
    Json Comments(const SourceEvent& event) const {
        Json comments = Json::array();
        const std::string& text = event.comment;
        size_t at = 0;
        while (at <= text.size()) {
            const size_t end = std::min(text.find('\n', at), text.size());
            const std::string_view line(text.data() + at, end - at);
            if (!IsDataLine(line)) {
                const std::string shown = Trimmed(line);
                if (!shown.empty()) comments.push_back(ToUtf8(shown));
            }
            at = end + 1;
        }
        return comments;
    }

    Json Marker(const EventMarker& marker) const {
        // A marker without length gets zero at rate 1, OTIO's default RationalTime, instead of
        // zero at the list's rate.
        const Json duration =
            marker.duration
                ? Time(marker.duration)
                : Json{{"OTIO_SCHEMA", "RationalTime.1"}, {"rate", 1.0}, {"value", 0.0}};
        // The colour as written goes under metadata.cmx_3600, since OtioColor maps unknown ones to
        // "RED" and would lose them.
        return Json{{"OTIO_SCHEMA", "Marker.2"},
                    {"metadata", {{key::CMX, {{"color", ToUtf8(marker.color)}}}}},
                    {"name", ToUtf8(marker.name)},
                    {"color", OtioColor(marker)},
                    {"marked_range",
                     {{"OTIO_SCHEMA", "TimeRange.1"},
                      {"duration", duration},
                      {"start_time", Time(marker.frames)}}},
                    {"comment", ""}};
    }

    Json Effect(const char* schema, const char* name, double scalar) const {
        return Json{{"OTIO_SCHEMA", schema},
                    {"metadata", Json::object()},
                    {"name", ""},
                    {"effect_name", name},
                    {"enabled", true},
                    {"time_scalar", scalar}};
    }

    Json Reference(const SourceEvent& event) const {
        // The source file read by the library comes first, a "FROM FILE:" comment line second.
        std::string file;
        if (event.notes.have & EDL_NOTES_SOURCE_FILE) file = event.notes.sourceFile;
        if (file.empty()) file = FromFile(event.comment);
        // These reel names stand for generated pictures and win over any file name. They are
        // compared exactly, in capitals.
        const bool black = event.reel == "BL" || event.reel == "BLACK" || event.reel == "BLK";
        if (black || event.reel == "BARS")
            return Json{{"OTIO_SCHEMA", "GeneratorReference.1"},
                        {"metadata", Json::object()},
                        {"name", ""},
                        {"available_range", nullptr},
                        {"available_image_bounds", nullptr},
                        {"generator_kind", black ? "black" : "SMPTEBars"},
                        {"parameters", Json::object()}};
        // The file text goes into target_url as the list gave it, without being turned into a URL.
        if (!file.empty())
            return Json{{"OTIO_SCHEMA", "ExternalReference.1"},
                        {"metadata", Json::object()},
                        {"name", ""},
                        {"available_range", nullptr},
                        {"available_image_bounds", nullptr},
                        {"target_url", ToUtf8(file)}};
        return Json{{"OTIO_SCHEMA", "MissingReference.1"},
                    {"metadata", Json::object()},
                    {"name", ""},
                    {"available_range", nullptr},
                    {"available_image_bounds", nullptr}};
    }

    // ---- Items -----------------------------------------------------------------------------

    Json Clip(size_t i) const {
        const SourceEvent& event = events_[i];
        const EdlLineStruct& line = event.line;
        const EventNotes& notes = event.notes;
        // The unsigned difference relies on Layout having brought recOut up to recIn or beyond.
        const uint32_t length = line.recOut - line.recIn;

        // A speed change is an effect where it changes what the clip shows: a source of
        // another length than the record, or one that runs backwards.
        Json effects = Json::array();
        bool freeze = false;
        if (notes.have & EDL_NOTES_SPEED) {
            // Distance between the source times in either direction; a plain unsigned subtraction
            // would wrap when the source runs backwards.
            const uint32_t sourceLength =
                line.srcOut >= line.srcIn ? line.srcOut - line.srcIn : line.srcIn - line.srcOut;
            // At ratio 2, 48 source frames over 24 record frames give a LinearTimeWarp of 2, while
            // 24 over 24 give no effect. A negative ratio gives one even at equal lengths.
            if (notes.speedRatio < 0 || sourceLength != length) {
                freeze = notes.speedRatio == 0;
                effects.push_back(
                    freeze ? Effect("FreezeFrame.1", "FreezeFrame", 0.0)
                           : Effect("LinearTimeWarp.1", "LinearTimeWarp", notes.speedRatio));
            }
        }

        Json metadata = Json::object();
        if (notes.have &
            (EDL_NOTES_SLOPE | EDL_NOTES_OFFSET | EDL_NOTES_POWER | EDL_NOTES_SATURATION)) {
            Json cdl = Json::object();
            if (notes.have & EDL_NOTES_SATURATION) cdl["asc_sat"] = notes.saturation;
            // Any one of the three brings out the whole asc_sop; a value the notes leave alone
            // keeps its neutral default, 1 for slope and power and 0 for offset.
            if (notes.have & (EDL_NOTES_SLOPE | EDL_NOTES_OFFSET | EDL_NOTES_POWER)) {
                const auto triple = [](const double(&values)[3]) {
                    return Json::array({values[0], values[1], values[2]});
                };
                cdl["asc_sop"] = {{"offset", triple(notes.offset)},
                                  {"power", triple(notes.power)},
                                  {"slope", triple(notes.slope)}};
            }
            metadata[key::CDL] = cdl;
        }
        Json cmx = Json::object();
        Json comments = Comments(event);
        if (!comments.empty()) cmx["comments"] = comments;
        // OTIO takes the auxiliary source AX for a clip without reel.
        if (event.reel != "AX") cmx["reel"] = ToUtf8(event.reel);
        if (!cmx.empty()) metadata[key::CMX] = cmx;
        metadata[key::PELLAGO] = Record(i);

        Json markers = Json::array();
        for (const EventMarker& marker : event.markers) markers.push_back(Marker(marker));

        // The source range takes the record's length even under a speed change. The source out is
        // not lost, as the event record in metadata.pellago holds it.
        return Json{{"OTIO_SCHEMA", "Clip.2"},
                    {"metadata", metadata},
                    {"name", ToUtf8(ClipName(i, freeze))},
                    {"source_range", Range(line.srcIn, length)},
                    {"effects", effects},
                    {"markers", markers},
                    {"enabled", true},
                    {"color", nullptr},
                    {"media_references", {{MEDIA_KEY, Reference(event)}}},
                    {"active_media_reference_key", MEDIA_KEY}};
    }

    Json Gap(uint32_t length) const {
        return Json{{"OTIO_SCHEMA", "Gap.1"},
                    {"metadata", Json::object()},
                    {"name", ""},
                    {"source_range", Range(0, length)},
                    {"effects", Json::array()},
                    {"markers", Json::array()},
                    {"enabled", true},
                    {"color", nullptr}};
    }

    // Builds the item that stands in front of the incoming clip. The outgoing half's record
    // travels in its metadata, because that half has no clip to carry it.
    Json Transition(const Entry& entry) const {
        const SourceEvent& event = events_[entry.record];
        const EdlLineStruct& line = event.line;
        int32_t duration = line.wipeDuration;
        // A dissolve may have its length in wipeNumber instead: number 30 with duration 0 gives 30
        // frames. Wipes are left out of this, since theirs is the pattern number.
        if (line.editType == 'D' && duration == 0) duration = line.wipeNumber;
        duration = std::max(duration, 0);
        std::string type = "SMPTE_Dissolve";
        std::string code = "D";
        char text[48];
        if (line.editType == 'W') {
            type = "SMPTE_Wipe";
            // Pads the pattern to three digits, 1 as "W001"; a negative number counts as 0.
            snprintf(text, sizeof text, "W%03d", std::max(line.wipeNumber, 0));
            code = text;
        } else if (line.editType == 'K') {
            type = "Custom_Transition";
            // Only 'B' and 'O' are carried into the code, as "K B" or "K O"; any other extra text
            // leaves a plain "K".
            code = line.extraText[0] == 'B' || line.extraText[0] == 'O'
                       ? std::string("K ") + line.extraText[0]
                       : "K";
        }
        // Gives names like "SMPTE_Dissolve from A to B". The "from" part is left out when there is
        // no outgoing half or it has no clip name.
        std::string name = line.editType == 'K' ? "Key" : type;
        if (entry.from && !events_[*entry.from].clipName.empty())
            name += " from " + events_[*entry.from].clipName;
        name += " to " + ClipName(entry.record, false);

        Json metadata = Json::object();
        metadata[key::CMX] = {{"transition", code}, {"transition_duration", double(duration)}};
        if (entry.from) metadata[key::PELLAGO] = {{key::FROM, Record(*entry.from)}};
        return Json{{"OTIO_SCHEMA", "Transition.1"}, {"metadata", metadata},
                    {"name", ToUtf8(name)},          {"in_offset", Time(0)},
                    {"out_offset", Time(duration)},  {"transition_type", type}};
    }

    // Channel 0 is "V", channel 1 "V2" and channel 8 "A1"; the first overlap track beside "V" is
    // "V overlap 1".
    std::string TrackName(const Track& track) const {
        std::string name =
            track.channel < VIDEO_TRACKS
                ? (track.channel == 0 ? "V" : "V" + std::to_string(track.channel + 1))
                : "A" + std::to_string(track.channel - VIDEO_TRACKS + 1);
        if (track.lane > 0) name += " overlap " + std::to_string(track.lane);
        return name;
    }

    void WriteTrack(const Track& track) {
        // The cursor is the record time up to which the track is filled. start_ has a value here,
        // since a track exists only for an event that has set it in Layout.
        uint32_t cursor = *start_;
        text_ += "{\n"
                 "                \"OTIO_SCHEMA\": \"Track.1\",\n"
                 "                \"metadata\": {},\n"
                 "                \"name\": ";
        Put(TrackName(track), 4);
        text_ += ",\n"
                 "                \"source_range\": null,\n"
                 "                \"effects\": [],\n"
                 "                \"markers\": [],\n"
                 "                \"enabled\": true,\n"
                 "                \"color\": null,\n"
                 "                \"children\": [";
        bool any = false;
        // Writes the separator ahead of each item but the first. Its 20 spaces match level 5 in
        // Put, which does not indent a value's first line.
        const auto item = [&](const Json& value) {
            text_ += any ? ",\n                    " : "\n                    ";
            any = true;
            Put(value, 5);
        };
        for (const Entry& entry : track.entries) {
            const EdlLineStruct& line = events_[entry.record].line;
            if (line.recIn > cursor) item(Gap(line.recIn - cursor));
            // A transition does not move the cursor: in OTIO it overlaps its neighbours and takes
            // up no time on the track.
            if (IsTransition(line.editType)) item(Transition(entry));
            item(Clip(entry.record));
            cursor = std::max(cursor, line.recOut);
            if (text_.size() >= FLUSH_SIZE) Flush(false);
        }
        // Fills the track up to the given end, so a cursor at 90100 and an end of 90148 add a gap
        // of 48 frames. The upper limit keeps the end within the 32 bits it is cast to.
        if (facts_.end && *facts_.end > cursor && *facts_.end <= 0xFFFFFFFFll)
            item(Gap(static_cast<uint32_t>(*facts_.end) - cursor));
        text_ += any ? "\n                ]" : "]";
        text_ += ",\n                \"kind\": ";
        text_ += track.channel < VIDEO_TRACKS ? "\"Video\"" : "\"Audio\"";
        text_ += "\n            }";
    }

    const ListFacts& facts_;
    std::vector<SourceEvent>& events_;
    // The exact rate, such as 24000/1001, that Time gives to the times it makes.
    double rate_;
    FILE* out_ = nullptr;
    std::string text_;
    std::optional<uint32_t> start_;
    std::vector<Track> tracks_;
    std::vector<size_t> untracked_;
    std::vector<std::string> titleLatin1_;
};

} // namespace

// Defined here, out of the header's sight, so that a change to what the writer stores does not
// touch the class declaration.
struct TimelineWriter::Parts {
    ListFacts facts;
    std::vector<SourceEvent> events;
};

TimelineWriter::TimelineWriter(ListFacts facts) : parts_(std::make_unique<Parts>()) {
    parts_->facts = std::move(facts);
}

// Defaulted here and not in the header, because unique_ptr needs the complete Parts to delete it.
TimelineWriter::~TimelineWriter() = default;

// Events are only gathered until Write, since the layout compares neighbours and sorts the whole
// list by record time.
void TimelineWriter::Add(SourceEvent event) { parts_->events.push_back(std::move(event)); }

// Each call starts with a fresh Writer and so with empty tracks. The stored events keep the record
// out times that Layout corrected.
bool TimelineWriter::Write(FILE* out) { return Writer(parts_->facts, parts_->events).Write(out); }

} // namespace otio
