// edlGetEventNotes and edlGetEventMarker: what the comment lines of the record returned last
// say, as data. Not parsed yet: every record reads as one without notes.
#include <cstring>

#include "api/entry_checks.h"

namespace {
uint32_t NotesRefusal(const EdlHandle* handle, const void* result) {
    if (!handle) return EDL_ERR_NULL_HANDLE;
    if (!result) return EDL_ERR_NO_HANDLE;
    if (!handle->reading) return EDL_ERR_WRONG_DIRECTION;
    return EDL_OK;
}
} // namespace

uint32_t edlGetEventNotes(const EdlHandle* handle, EdlEventNotes* notes) {
    if (const uint32_t refusal = NotesRefusal(handle, notes)) return refusal;
    if (notes->size < sizeof(EdlEventNotes)) return EDL_ERR_RECORD_SIZE;
    const uint32_t size = notes->size;
    memset(notes, 0, sizeof(EdlEventNotes));
    notes->size = size;
    return EDL_OK;
}

uint32_t edlGetEventMarker(const EdlHandle* handle, uint32_t index, EdlMarker* marker) {
    if (const uint32_t refusal = NotesRefusal(handle, marker)) return refusal;
    if (marker->size < sizeof(EdlMarker)) return EDL_ERR_RECORD_SIZE;
    (void)index;
    return EDL_ERR_UNKNOWN_FIELD;
}
