// What the comment lines of an event say (markers, ASC CDL, speed, source file, effect), as the
// tool's outputs show it.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "pellago/pellago.h"

class ListReader;

// A number of a grade or a speed: the shortest text that reads back as the same double, always
// with a decimal point or an exponent ("1.0", "0.9782", "-0.001", "1e-07"), as Python's repr
// writes it; PutDouble writes it into DOUBLE_ROOM bytes and returns its end.
constexpr size_t DOUBLE_ROOM = 32;
char* PutDouble(char* out, double value);
std::string NumberText(double value);
// "r g b" into 3 * DOUBLE_ROOM bytes.
char* PutTriple(char* out, const double (&values)[3]);
// The three numbers of a slope, offset or power, blank between them.
std::string TripleText(const double (&values)[3]);

// The notes of the event a reader read last, with its markers, in buffers that every event
// reuses.
class EventNotesText {
  public:
    void Read(const ListReader& reader);
    const EdlEventNotes& Notes() const { return notes_; }
    // The first MarkerCount() of Markers() are the event's.
    uint32_t MarkerCount() const { return notes_.markerCount; }
    const std::vector<EdlMarker>& Markers() const { return markers_; }
    bool Empty() const { return notes_.have == 0 && notes_.markerCount == 0; }

  private:
    EdlEventNotes notes_{};
    std::vector<EdlMarker> markers_;
};

// Whether the notes hold any of a grade: slope, offset and power or a saturation.
bool HasCdl(const EdlEventNotes& notes);

using ordered_json = nlohmann::ordered_json;

// {"frames", "timecode", "color", "colorName", "name", "comment", "duration"}; the timecode in
// mode, a duration of null where the line gave none.
ordered_json MarkerJson(const EdlMarker& marker, uint32_t mode);
// {"slope": [r, g, b], "offset", "power", "saturation"}, a part the lines did not give null;
// null without a grade.
ordered_json CdlJson(const EdlEventNotes& notes);
// {"fps", "ratio", "reverse", "freeze", "reel", "entry", "entryFrames"}; null without an M2
// line. An entry written as an offset ("+00:00:00:10") keeps its sign.
ordered_json SpeedJson(const EdlEventNotes& notes, uint32_t mode);
// "M2 A003 048.0 fps: 2.0x, entry 03:00:00:00", with "reverse" or "freeze" where it is one.
std::string SpeedText(const EdlEventNotes& notes, uint32_t mode);
// "slope 1.1 1.0 0.9, offset ..., power ..., saturation 0.8": the parts there are.
std::string CdlText(const EdlEventNotes& notes);
// "01:00:00:12 YELLOW first marker, 5 frames".
std::string MarkerText(const EdlMarker& marker, uint32_t mode);
