// What the tool knows of OpenTimelineIO's schema: the names of its objects, its times, and the
// keys under which Pellago keeps the fields of a list that OTIO has no place for.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace otio {

// A time: value frames at rate frames a second, both as the file writes them (doubles).
struct RationalTime {
    double value = 0;
    double rate = 0;
};

struct TimeRange {
    RationalTime start;
    RationalTime duration;
};

// The name of an object's schema without its version: "Clip" of "Clip.2".
std::string_view SchemaName(std::string_view schema);

// Frames at rate of a time; a time at another rate is taken to that rate first. Not rounded.
double FramesAt(const RationalTime& time, double rate);

// The rate a list's frames run at, exactly as OTIO writes it: 24000/1001 for 23.976, 30000/1001
// for 29.97, 60000/1001 for 59.94, the whole number for the others. nominal is frames a second
// times 100, as the tool's catalogue gives it (2398, 2997, 2400 ...).
double ExactRate(uint32_t nominal);

// The nominal rate (frames a second times 100) of a rate that a file writes, if a list can run
// at it: 23.976, 24, 25, 29.97, 30, 50, 59.94, 60 and 100 (within a thousandth).
std::optional<uint32_t> NominalOf(double rate);

// The keys of metadata.pellago. A clip's (or a transition's outgoing half, or an event without
// tracks) holds the event record it was written from; the timeline's holds the list's fields.
namespace key {
inline constexpr const char* PELLAGO = "pellago";
inline constexpr const char* CMX = "cmx_3600";
inline constexpr const char* CDL = "cdl";
// Of an event record.
inline constexpr const char* INDEX = "index";       // its place in the list, from 0
inline constexpr const char* EVENT = "event";       // the event number as written: "003"
inline constexpr const char* EDIT = "edit";         // "C", "D 030", "W001 015", "K B"
inline constexpr const char* TRACKS = "tracks";     // ["V1", "A1", "A2"]
inline constexpr const char* CHANNELS = "channels"; // the channel field: "AA/V"
inline constexpr const char* REEL = "reel";
inline constexpr const char* CLIP_NAME = "clip_name";
inline constexpr const char* COMMENT = "comment";     // its comment lines, joined by "\n"
inline constexpr const char* SOURCE_IN = "source_in"; // the record's four times
inline constexpr const char* SOURCE_OUT = "source_out";
inline constexpr const char* RECORD_IN = "record_in";
inline constexpr const char* RECORD_OUT = "record_out";
inline constexpr const char* SOURCE_FRAMES = "source_frames"; // source times were frame numbers
inline constexpr const char* WRITTEN = "as_written"; // times whose text on the line was another
// The counting an FCM line switched the event to ("df", "ndf" ...), its times labelled alike.
inline constexpr const char* COUNTING = "counting";
inline constexpr const char* LATIN1 = "latin1"; // the texts (by key) that were Latin-1 bytes
inline constexpr const char* FROM = "from";     // of a transition: its outgoing half
// Of the timeline.
inline constexpr const char* FORMAT = "format";               // the code of the file read
inline constexpr const char* FORMAT_NAME = "format_name";     // its plain name
inline constexpr const char* RATE = "rate";                   // "29.97", "25" ...
inline constexpr const char* TIMECODE_MODE = "timecode_mode"; // "df", "ndf", "film" ...
inline constexpr const char* TITLE = "title";
inline constexpr const char* UNTRACKED = "events_without_tracks";
} // namespace key

} // namespace otio
