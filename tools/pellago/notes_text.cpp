// The notes of an event in the tool's words.
#include "notes_text.h"

#include <charconv>
#include <cstring>

#include "catalogue.h"
#include "list_file.h"
#include "output.h"

char* PutDouble(char* out, double value) {
    // The shortest form has at most 24 characters; two more make room for ".0".
    char* const end = std::to_chars(out, out + DOUBLE_ROOM - 2, value).ptr;
    for (const char* p = out; p < end; ++p)
        if (*p == '.' || *p == 'e' || *p == 'n') return end;
    end[0] = '.';
    end[1] = '0';
    return end + 2;
}

std::string NumberText(double value) {
    char text[DOUBLE_ROOM];
    return std::string(text, PutDouble(text, value));
}

char* PutTriple(char* out, const double (&values)[3]) {
    for (int i = 0; i < 3; ++i) {
        if (i) *out++ = ' ';
        out = PutDouble(out, values[i]);
    }
    return out;
}

std::string TripleText(const double (&values)[3]) {
    char text[3 * DOUBLE_ROOM];
    return std::string(text, PutTriple(text, values));
}

void EventNotesText::Read(const ListReader& reader) {
    reader.Notes(notes_);
    if (markers_.size() < notes_.markerCount) markers_.resize(notes_.markerCount);
    for (uint32_t i = 0; i < notes_.markerCount; ++i) reader.Marker(i, markers_[i]);
}

bool HasCdl(const EdlEventNotes& notes) {
    return (notes.have & (EDL_NOTES_SLOPE | EDL_NOTES_SATURATION)) != 0;
}

namespace {

std::string Text(const char* text, size_t size) { return ToUtf8({text, strnlen(text, size)}); }

ordered_json Triple(const double (&values)[3]) {
    return ordered_json::array({values[0], values[1], values[2]});
}

std::string EntryText(const EdlEventNotes& notes, uint32_t mode) {
    const std::string label = FramesToTimecodeText(notes.speedEntry, mode);
    return (notes.speedFlags & EDL_SPEED_ENTRY_SIGNED) ? "+" + label : label;
}

} // namespace

ordered_json MarkerJson(const EdlMarker& marker, uint32_t mode) {
    ordered_json duration = nullptr;
    if (marker.flags & EDL_MARKER_DURATION) duration = marker.duration;
    return {{"frames", marker.frames},
            {"timecode", FramesToTimecodeText(marker.frames, mode)},
            {"color", Text(marker.color, sizeof marker.color)},
            {"colorName", Text(marker.colorName, sizeof marker.colorName)},
            {"name", Text(marker.name, sizeof marker.name)},
            {"comment", Text(marker.comment, sizeof marker.comment)},
            {"duration", duration}};
}

ordered_json CdlJson(const EdlEventNotes& notes) {
    if (!HasCdl(notes)) return nullptr;
    const bool sop = notes.have & EDL_NOTES_SLOPE;
    ordered_json saturation = nullptr;
    if (notes.have & EDL_NOTES_SATURATION) saturation = notes.saturation;
    return {{"slope", sop ? Triple(notes.slope) : ordered_json(nullptr)},
            {"offset", sop ? Triple(notes.offset) : ordered_json(nullptr)},
            {"power", sop ? Triple(notes.power) : ordered_json(nullptr)},
            {"saturation", saturation}};
}

ordered_json SpeedJson(const EdlEventNotes& notes, uint32_t mode) {
    if (!(notes.have & EDL_NOTES_SPEED)) return nullptr;
    return {{"fps", notes.speedFps},
            {"ratio", notes.speedRatio},
            {"reverse", (notes.speedFlags & EDL_SPEED_REVERSE) != 0},
            {"freeze", (notes.speedFlags & EDL_SPEED_FREEZE) != 0},
            {"reel", Text(notes.speedReel, sizeof notes.speedReel)},
            {"entry", EntryText(notes, mode)},
            {"entryFrames", notes.speedEntry}};
}

std::string SpeedText(const EdlEventNotes& notes, uint32_t mode) {
    std::string text = "M2 " + std::string(notes.speedReel) + " " + NumberText(notes.speedFps) +
                       " fps: " + NumberText(notes.speedRatio) + "x";
    if (notes.speedFlags & EDL_SPEED_FREEZE) text += " (freeze)";
    if (notes.speedFlags & EDL_SPEED_REVERSE) text += " (reverse)";
    return text + ", entry " + EntryText(notes, mode);
}

std::string CdlText(const EdlEventNotes& notes) {
    std::string text;
    if (notes.have & EDL_NOTES_SLOPE)
        text = "slope " + TripleText(notes.slope) + ", offset " + TripleText(notes.offset) +
               ", power " + TripleText(notes.power);
    if (notes.have & EDL_NOTES_SATURATION)
        text += (text.empty() ? "saturation " : ", saturation ") + NumberText(notes.saturation);
    return text;
}

std::string MarkerText(const EdlMarker& marker, uint32_t mode) {
    std::string text = FramesToTimecodeText(marker.frames, mode);
    if (marker.color[0]) text += std::string(" ") + marker.color;
    if (marker.name[0]) text += std::string(" ") + marker.name;
    if (marker.flags & EDL_MARKER_DURATION)
        text +=
            ", " + std::to_string(marker.duration) + (marker.duration == 1 ? " frame" : " frames");
    return text;
}
