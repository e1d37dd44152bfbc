// edlGetEventNotes and edlGetEventMarker: what the comment lines of the record returned last
// say, as data, gathered by the readers line by line.
#include "core/event_notes.h"
#include "api/entry_checks.h"

namespace {
uint32_t NotesRefusal(const EdlHandle* handle, const void* result) {
    if (!handle) return EDL_ERR_NULL_HANDLE;
    if (!result) return EDL_ERR_NO_HANDLE;
    if (!handle->reading) return EDL_ERR_WRONG_DIRECTION;
    return EDL_OK;
}
} // namespace

// A record of a newer header (a larger size) gets the fields known here and keeps the rest.
uint32_t edlGetEventNotes(const EdlHandle* handle, EdlEventNotes* notes) {
    if (const uint32_t refusal = NotesRefusal(handle, notes)) return refusal;
    if (notes->size < sizeof(EdlEventNotes)) return EDL_ERR_RECORD_SIZE;
    const uint32_t size = notes->size;
    CopyNotesOut(ShownNotes(handle), notes);
    notes->size = size;
    return EDL_OK;
}

uint32_t edlGetEventMarker(const EdlHandle* handle, uint32_t index, EdlMarker* marker) {
    if (const uint32_t refusal = NotesRefusal(handle, marker)) return refusal;
    if (marker->size < sizeof(EdlMarker)) return EDL_ERR_RECORD_SIZE;
    const EventNotes& notes = ShownNotes(handle);
    if (index >= notes.markerCount) return EDL_ERR_UNKNOWN_FIELD;
    const uint32_t size = marker->size;
    CopyMarkerOut(notes, index, marker);
    marker->size = size;
    return EDL_OK;
}
