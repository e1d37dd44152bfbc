// What one comment or note line of an event says as data: a marker (an Avid "LOC:" line or a
// Resolve " |C:... |M:... |D:..." line), an ASC CDL line (ASC_SOP, ASC_SAT), a speed change (M2),
// the media file (SOURCE FILE:) or an effect's name. The readers hand each line here as it
// passes, and the notes of the record (core/event_notes.h) gather what the lines say.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/event_notes.h"
#include "text/text.h"

enum class NoteKind : uint8_t { None, Marker, Sop, Sat, Speed, SourceFile, Effect };

struct TextRange {
    const char* text = nullptr;
    size_t length = 0;
};

struct ParsedNote {
    NoteKind kind = NoteKind::None;
    uint64_t line = 0; // the line of the file it stands on, which the reader fills in
    // Sop, Sat, Speed: the line's numbers read. A line that does not read is still one of its
    // kind: it gives none of its values.
    bool readable = false;
    // Marker: a LOC line's time in the mode word read with; a Resolve marker's time is the
    // record in of its event, which the reader fills in (flag EDL_MARKER_RESOLVE).
    uint32_t frames = 0;
    uint32_t duration = 0;
    uint32_t markerFlags = 0;
    TextRange color, name, comment;
    // Sop: slope, offset and power, red green blue each; Sat: values[0]. Set only when
    // readable.
    double values[9];
    // Speed.
    TextRange reel;
    double fps = 0;
    uint32_t entry = 0;
    bool signedEntry = false;
    // SourceFile (empty for Avid's "(NULL)"), Effect.
    TextRange text;
};

// Whether the line may be a note line, by its first byte, or a "|" for a Resolve marker: the
// test of every comment line, before anything is made for it.
inline bool MayBeNoteLine(const char* text) {
    switch (text[0] | 0x20) {
    case 'l': // LOC:
    case 'a': // ASC_SOP, ASC_SAT
    case 's': // SOURCE FILE:
    case 'e': // EFFECTS NAME IS, EFF2_, EFF_
    case 'm': // M2
        return true;
    case 'f':
        // Nearly every event has its clip-name line, which says nothing as data; the search for
        // a "|" refuses it sooner than its keyword.
        return strchr(text, '|') != nullptr && !StartsWithKeyword(text, "FROM CLIP NAME");
    default:
        break;
    }
    return strchr(text, '|') != nullptr;
}

// Reads the line's text (behind its comment marker and the blanks after it; a note line such as
// M2 as it stands). Returns note->kind; NoteKind::None for a line that says nothing as data,
// which is told by its first byte for all but a line that holds a "|".
NoteKind ReadNoteLine(const char* text, uint32_t modeWord, ParsedNote* note);

// What the line says, added to the record's notes: the first line of a kind gives its values
// (an ASC_SOP line slope, offset and power, ...) and later ones add only to the count of note
// lines; every marker is added. The speed ratio is the line's frames a second over the labels a
// second of modeWord.
void AddNote(EventNotes& notes, const ParsedNote& line, uint32_t modeWord);

// A log's field that says what a note line of its kind says (Sop, Sat, SourceFile): the text
// behind the line's keyword, zero-terminated at text + length. Added to the notes as AddNote
// adds the line, but a field is no line of its own and counts none.
void TakeNoteField(EventNotes& notes, NoteKind kind, const char* text, size_t length,
                   uint64_t line);

// ReadNoteLine, then AddNote, for a line that MayBeNoteLine, the line-th of the file. True when
// it was a note line.
bool TakeLikelyNoteLine(EventNotes& notes, const char* text, uint32_t modeWord, uint64_t line);
// The same for any line: most are told apart by their first byte, in place.
inline bool TakeNoteLine(EventNotes& notes, const char* text, uint32_t modeWord, uint64_t line) {
    return MayBeNoteLine(text) && TakeLikelyNoteLine(notes, text, modeWord, line);
}

// The time of the record's Resolve markers: its record in.
void PlaceResolveMarkers(EventNotes& notes, uint32_t recordIn);
