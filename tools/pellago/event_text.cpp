// Fields of an event as the outputs write them.
#include "event_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "catalogue.h"
#include "list_file.h"

namespace {

// Keeps a minus sign out of the zero-padded numbers of an event line.
int32_t NotNegative(int32_t value) { return value < 0 ? 0 : value; }

} // namespace

// The result may point into text, so the caller has to keep that buffer alive and unchanged while
// using the view, or copy it as ReadCut does.
std::string_view TransitionText(const EdlLineStruct& event, char (&text)[48]) {
    const int32_t duration = NotNegative(event.wipeDuration);
    int length;
    switch (event.editType) {
    case 0:
    case 'C':
        return "C";
    case 'D':
        // With a duration of 0 the number stands in for it: number 30 and duration 0 give "D 030".
        // TransitionFrames makes the same choice.
        length = snprintf(text, sizeof text, "D %03d",
                          NotNegative(duration ? duration : event.wipeNumber));
        break;
    case 'W':
        length = snprintf(text, sizeof text, "W%03d %03d", NotNegative(event.wipeNumber), duration);
        break;
    case 'K': {
        const std::string_view extra(event.extraText,
                                     strnlen(event.extraText, sizeof event.extraText));
        // The limit of 32 makes the longest key fit: "K", a space, 32 characters, a space and ten
        // digits are 45, plus the terminator.
        const int shown = static_cast<int>(std::min<size_t>(extra.size(), 32));
        if (duration > 0)
            length = snprintf(text, sizeof text, "K%s%.*s %03d", shown ? " " : "", shown,
                              extra.data(), duration);
        else
            length = snprintf(text, sizeof text, "K%s%.*s", shown ? " " : "", shown, extra.data());
        break;
    }
    default:
        length = snprintf(text, sizeof text, "%c", event.editType);
        break;
    }
    // snprintf returns a negative value on failure and otherwise the length it wanted, which may
    // exceed the buffer; the minimum keeps the view inside what was written.
    if (length < 0) return {};
    return std::string_view(text, std::min(static_cast<size_t>(length), sizeof text - 1));
}

uint32_t TransitionFrames(const EdlLineStruct& event) {
    // Only a dissolve falls back to its number; for a wipe that number is the pattern, not a
    // length.
    const int32_t frames =
        event.editType == 'D' && event.wipeDuration == 0 ? event.wipeNumber : event.wipeDuration;
    return frames > 0 ? static_cast<uint32_t>(frames) : 0;
}

uint32_t SameLabel(uint32_t frames, uint32_t from, uint32_t to) {
    // Modes are compared by their low byte alone; when it agrees, the count needs no conversion.
    if ((from & 0xFFu) == (to & 0xFFu)) return frames;
    char text[EDL_TIMECODE_TEXT_SIZE] = "";
    // The count goes out as a label and is read back in the other mode. At 30 frames, drop-frame
    // count 1800 bears the label 00:01:00:02, which is count 1802 in non-drop.
    edlFormatTimecode(frames, DisplayModeWord(from), text, sizeof text);
    uint32_t label = 0;
    edlParseTimecode(text, DisplayModeWord(to), &label);
    return label;
}

bool OutPointsAsWritten(const EdlListStruct& list) {
    if (!(ToolListFlags() & EDL_LIST_STANDARD_CMX) || (list.columnMask & EDL_COL_CSV_FILE))
        return false;
    switch (list.format) {
    case EDL_FORMAT_KVX_CLIP:
    case EDL_FORMAT_HEADING_LOG:
    case EDL_FORMAT_FLEX:
    case EDL_FORMAT_FLEX_AATON:
    case EDL_FORMAT_DS:
        return false;
    default:
        // Codes from EDL_FORMAT_CSV up to 249 take a smaller out point as a duration; those on
        // either side keep it as written.
        return list.format < EDL_FORMAT_CSV || list.format > 249;
    }
}

uint32_t RecordEnd(bool asWritten, const EdlLineStruct& event) {
    if (event.recOut >= event.recIn) return event.recOut;
    if (!asWritten) return OutPoint(event.recIn, event.recOut);
    // The source may run backwards, so its length is the distance between the two points: record
    // 1000 to 900 with source 500 to 450 ends at 1000 + 50 = 1050.
    const uint32_t source =
        event.srcOut > event.srcIn ? event.srcOut - event.srcIn : event.srcIn - event.srcOut;
    return event.recIn + source;
}
