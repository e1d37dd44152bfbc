// The notes of an event in the tool's words.
#include "notes_text.h"

#include <charconv>
#include <cstring>

#include "catalogue.h"
#include "list_file.h"
#include "output.h"

// Python's repr and JSON libraries write the shortest digits in fixed notation for exponents
// from -4 to 15, else as "1e-05" or "1.5e+16"; so does this, with ".0" behind a whole number.
char* PutDouble(char* out, double value) {
    // The longest text to_chars makes here is 24 characters, a sign, 17 digits, a point and
    // "e-308", and neither layout below needs more, so DOUBLE_ROOM covers the output as well.
    char scientific[DOUBLE_ROOM];
    const char* const end = std::to_chars(scientific, scientific + sizeof scientific, value,
                                          std::chars_format::scientific)
                                .ptr;
    const char* p = scientific;
    if (*p == '-') *out++ = *p++;
    // With sign and point taken out, digits holds the significant digits alone: 23.976 arrives as
    // "2.3976e+01" and leaves "23976" with an exponent of 1.
    char digits[24];
    size_t count = 0;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.') digits[count++] = *p;
    int exponent = 0;
    // from_chars accepts a minus sign but no plus sign, so a plus has to be stepped over first.
    std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
    if (exponent < -4 || exponent >= 16) {
        *out++ = digits[0];
        if (count > 1) {
            *out++ = '.';
            for (size_t i = 1; i < count; ++i) *out++ = digits[i];
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        // The exponent has at least two digits: 1e-7 ends in "e-07", 1e100 in "e+100".
        if (magnitude < 10) *out++ = '0';
        return std::to_chars(out, out + 4, magnitude).ptr;
    }
    if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        // The zeros number one less than the exponent's magnitude: 0.00012 has exponent -4, so
        // "0." is followed by "000" and then "12".
        for (int i = -1; i > exponent; --i) *out++ = '0';
        for (size_t i = 0; i < count; ++i) *out++ = digits[i];
        return out;
    }
    // The digits before the point are one more than the exponent. 1500 has the digits "15" and
    // exponent 3, so two zeros fill up the four places and ".0" follows.
    const auto whole = static_cast<size_t>(exponent) + 1;
    for (size_t i = 0; i < whole; ++i) *out++ = i < count ? digits[i] : '0';
    *out++ = '.';
    if (count <= whole) {
        *out++ = '0';
        return out;
    }
    // For 23.976 whole is 2, so "23" is already out and "976" goes behind the point.
    for (size_t i = whole; i < count; ++i) *out++ = digits[i];
    return out;
}

std::string NumberText(double value) {
    char text[DOUBLE_ROOM];
    // PutDouble writes no terminating zero; the end it returns is what bounds the string.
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
    // The notes come first because the marker count used below is taken from them.
    reader.Notes(notes_);
    // The vector grows but never shrinks. After an event with five markers, one with two leaves
    // three old entries at the back, so its size says nothing about the current event.
    if (markers_.size() < notes_.markerCount) markers_.resize(notes_.markerCount);
    for (uint32_t i = 0; i < notes_.markerCount; ++i) reader.Marker(i, markers_[i]);
}

bool HasCdl(const EdlEventNotes& notes) {
    // The slope flag also stands for offset and power, which are not tested on their own.
    return (notes.have & (EDL_NOTES_SLOPE | EDL_NOTES_SATURATION)) != 0;
}

namespace {

// strnlen stops at the first zero byte or at the end of the array, so a field filled to its last
// byte is not read past.
std::string Text(const char* text, size_t size) { return ToUtf8({text, strnlen(text, size)}); }

ordered_json Triple(const double (&values)[3]) {
    return ordered_json::array({values[0], values[1], values[2]});
}

std::string EntryText(const EdlEventNotes& notes, uint32_t mode) {
    const std::string label = FramesToTimecodeText(notes.speedEntry, mode);
    // The plus sign comes from the flag, not from the number, so an offset stays distinct from a
    // plain timecode.
    return (notes.speedFlags & EDL_SPEED_ENTRY_SIGNED) ? "+" + label : label;
}

} // namespace

ordered_json MarkerJson(const EdlMarker& marker, uint32_t mode) {
    // Null stays unless the flag is set, so a given duration of 0 shows as 0.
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
    // One flag decides for all three triples, so they are either all arrays or all null.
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

// Unlike SpeedJson this does not test EDL_NOTES_SPEED, so the caller must know that the notes hold
// a speed.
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
    // The comma is needed only behind a slope part; a saturation alone starts the text, and with
    // neither part the text is empty.
    if (notes.have & EDL_NOTES_SATURATION)
        text += (text.empty() ? "saturation " : ", saturation ") + NumberText(notes.saturation);
    return text;
}

std::string MarkerText(const EdlMarker& marker, uint32_t mode) {
    std::string text = FramesToTimecodeText(marker.frames, mode);
    // An empty color or name drops its leading blank too, so no double blanks appear.
    if (marker.color[0]) text += std::string(" ") + marker.color;
    if (marker.name[0]) text += std::string(" ") + marker.name;
    if (marker.flags & EDL_MARKER_DURATION)
        text +=
            ", " + std::to_string(marker.duration) + (marker.duration == 1 ? " frame" : " frames");
    return text;
}
