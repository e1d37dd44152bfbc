// Where the events read stand in the file (edlGetEventPlace): the readers note the lines they
// take, and each record they return gets the place of its lines.
#pragma once

#include <cstdint>

#include "core/handle.h"

// How a line that a reader took counts.
enum class LineSort : uint8_t { Understood, NotUnderstood, FrameCodeMode };

// Notes the line last read (its number and offsets in the handle). A line noted before, read
// again after a step back, is passed over.
void NoteLine(EdlHandle* handle, LineSort sort);

// Nothing but blanks, tabs and the end-of-file mark (Ctrl-Z) that old systems pad the end of a
// list with.
inline bool IsBlankText(const char* line) {
    while (*line == ' ' || *line == '\t' || *line == '\x1a') ++line;
    return !*line;
}

// Lines that are understood without being an event: blank lines, comment lines with their
// marker and keyword lines. The readers ask only of lines they found no other use for.
bool IsKnownLine(const char* line);
inline LineSort SortOfOtherLine(const char* line) {
    return IsKnownLine(line) ? LineSort::Understood : LineSort::NotUnderstood;
}

// The lines of one record as a reader takes them.
struct EventLines {
    uint64_t firstLine = 0;
    uint64_t lastLine = 0;

    // The line last read is the record's own line.
    void Own(const EdlHandle* handle) { firstLine = lastLine = handle->lineNumber; }
    // The line last read belongs to the record; a blank line does not move its end.
    void Add(const EdlHandle* handle, const char* line) {
        if (!IsBlankText(line)) lastLine = handle->lineNumber;
    }
};

// The EDL_PLACE_* bit of the time slot (0 source in, 1 source out, 2 record in, 3 record out).
constexpr uint32_t PlaceBitOfSlot(uint32_t slot) { return 1u << slot; }
// The bits of source and record times changed places, as EDL_LIST_SWAP_SRC_REC changes them.
constexpr uint32_t SwapPlaceBits(uint32_t bits) { return (bits & 0x3u) << 2 | (bits & 0xCu) >> 2; }

// The place of the record a reader returns; the lines not understood that it counts are
// counted no more.
void PlaceEvent(EdlHandle* handle, const EventLines& lines, uint32_t problems);
// The place of the record held for the next call (the incoming half of a transition pair),
// which counts no lines of its own; PlaceHeldEvent makes it the place when that call returns it.
void KeepHeldPlace(EdlHandle* handle, const EventLines& lines, uint32_t problems);
void PlaceHeldEvent(EdlHandle* handle);
// The place after a read that ended the list: no record, the lines behind the last one.
void PlaceEnd(EdlHandle* handle);
// True for the results that end a list.
bool EndsTheList(uint32_t result);
