// What a reading handle tells about where it stands: the bytes it has read, the timecode mode
// of the event read last and the lines it came from.
#include "api/entry_checks.h"

namespace {
uint32_t QueryRefusal(const EdlHandle* handle, const void* result) {
    if (!handle) return EDL_ERR_NULL_HANDLE;
    if (!result) return EDL_ERR_NO_HANDLE;
    if (!handle->reading) return EDL_ERR_WRONG_DIRECTION;
    return EDL_OK;
}
} // namespace

// The line reader's own offset, not the stream's: a reader may have read ahead of the lines it
// took, or stepped back to a line that belongs to the next event.
uint32_t edlGetReadPosition(const EdlHandle* handle, uint64_t* position) {
    if (const uint32_t refusal = QueryRefusal(handle, position)) return refusal;
    *position = handle->lineEnd > 0 ? static_cast<uint64_t>(handle->lineEnd) : 0;
    return EDL_OK;
}

// The default reader steps a frame-code-mode line behind an event back before the mode word
// changes, so the word still holds the mode that the last event was read in; the standard
// dialect's reader takes such a line while it gathers the event, and notes the event's word.
uint32_t edlGetEventTcMode(const EdlHandle* handle, uint32_t* mode) {
    if (const uint32_t refusal = QueryRefusal(handle, mode)) return refusal;
    *mode = (handle->recordModeWord ? handle->recordModeWord : handle->modeWord) & 0xFFu;
    return EDL_OK;
}

// The size field lets a caller built against an older header be told apart; a newer one gets
// the fields known here and keeps the rest of its record.
uint32_t edlGetEventPlace(const EdlHandle* handle, EdlEventPlace* place) {
    if (const uint32_t refusal = QueryRefusal(handle, place)) return refusal;
    if (place->size < sizeof(EdlEventPlace)) return EDL_ERR_RECORD_SIZE;
    const uint32_t size = place->size;
    *place = handle->place;
    place->size = size;
    // Frame-code-mode lines count from the start of the file, also those read while opening.
    place->fcmLines = handle->placeTally.fcmLines;
    return EDL_OK;
}

// A handle that was never looked over tells the mode it opened in.
uint32_t edlGetFileLook(const EdlHandle* handle, EdlFileLook* look) {
    if (const uint32_t refusal = QueryRefusal(handle, look)) return refusal;
    if (look->size < sizeof(EdlFileLook)) return EDL_ERR_RECORD_SIZE;
    const uint32_t size = look->size;
    *look = handle->fileLook;
    look->size = size;
    return EDL_OK;
}
