// What the comment and note lines of a record say as data (edlGetEventNotes): the readers add to
// it line by line, the API hands it out. One of these for the record being gathered and one for
// the held incoming record of a transition pair live in the handle.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pellago/pellago.h"

// A marker kept by the reader. Its texts stand in the notes' text pool, so that a marker costs
// what its line holds and any number of them fit.
struct StoredMarker {
    uint64_t line;
    uint32_t frames;
    uint32_t duration;
    uint32_t flags; // EDL_MARKER_*
    uint32_t colorAt, colorLength;
    uint32_t nameAt, nameLength;
    uint32_t commentAt, commentLength;
};

struct EventNotes {
    // The fixed fields of EdlEventNotes; a field counts only under its bit in have (Reset
    // clears the bits, not the fields, since it runs for every record).
    uint32_t have;
    uint32_t speedFlags;
    uint32_t lines; // lines read as notes
    double slope[3], offset[3], power[3];
    double saturation;
    double speedFps;
    double speedRatio;
    uint32_t speedEntry;
    uint64_t cdlLine, badCdlLine, speedLine;
    char speedReel[EDL_NOTE_TEXT_SIZE];
    char sourceFile[EDL_NOTE_TEXT_SIZE];
    char effectName[EDL_NOTE_TEXT_SIZE];

    // Grown by doubling from kxHeapAlloc and kept from record to record; freed by ReleaseNotes.
    StoredMarker* markers;
    uint32_t markerCount;
    uint32_t markerCapacity;
    char* texts;
    size_t textLength;
    size_t textCapacity;
};

// Empties the notes for the next record; the memory stays for it.
inline void ResetNotes(EventNotes& notes) {
    notes.have = 0;
    notes.speedFlags = 0;
    notes.lines = 0;
    notes.markerCount = 0;
    notes.textLength = 0;
}

// The texts of a marker being added; each one is cut to EDL_NOTE_TEXT_SIZE - 1 characters.
struct MarkerTexts {
    const char* color;
    size_t colorLength;
    const char* name;
    size_t nameLength;
    const char* comment;
    size_t commentLength;
};

// Adds a marker at the end. False without memory for it: the record goes on without it.
bool AddMarker(EventNotes& notes, uint64_t line, uint32_t frames, uint32_t duration, uint32_t flags,
               const MarkerTexts& texts);

// The plain lower-case name of a marker colour as a list writes it ("YELLOW", "ResolveColorBlue"),
// null for a word that is no known colour.
const char* PlainColorName(const char* color, size_t length);

// Frees the markers and their texts.
void ReleaseNotes(EventNotes& notes);

// Fills the caller's records from the notes (the fields of a clear bit 0 or "").
void CopyNotesOut(const EventNotes& notes, EdlEventNotes* out);
void CopyMarkerOut(const EventNotes& notes, uint32_t index, EdlMarker* out);
