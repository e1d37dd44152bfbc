// Entry points for callers whose event record carries its own text buffers.
#include <cstring>

#include "api/entry_checks.h"
#include "read/event_place.h"
#include "read/event_readers.h"
#include "read/record_texts.h"
#include "text/text.h"
#include "write/writers.h"

namespace {

// The longest texts the inline buffers hand over, one byte short of each buffer.
constexpr uint32_t NAME_LENGTH = EDL_NAME_SIZE - 1;
constexpr uint32_t CLIP_NAME_LENGTH = EDL_CLIP_NAME_SIZE - 1;
constexpr uint32_t COMMENT_LENGTH = EDL_COMMENT_SIZE - 1;
constexpr uint32_t REEL_NAME_LENGTH = EDL_REEL_NAME_SIZE - 1;
constexpr uint32_t FILE_NAME_LENGTH = EDL_FILE_NAME_SIZE - 1;

// Runs on every call, because a record that was copied or moved would still point into the buffers
// of its old place.
void AttachInlineBuffers(EdlLineStructVB* event) {
    event->line.name = event->nameText;
    event->line.clipName = event->clipNameText;
    event->line.comment = event->commentText;
    event->line.reelName = event->reelNameText;
    event->line.fileName = event->fileNameText;
}

// The padding of fixed-length strings goes; letters of 8-bit text stay.
void TrimInlineBuffers(EdlLineStructVB* event) {
    TrimTextKeepingHighBytes(event->nameText, NAME_LENGTH);
    TrimTextKeepingHighBytes(event->clipNameText, CLIP_NAME_LENGTH);
    TrimTextKeepingHighBytes(event->commentText, COMMENT_LENGTH);
    TrimTextKeepingHighBytes(event->reelNameText, REEL_NAME_LENGTH);
    TrimTextKeepingHighBytes(event->fileNameText, FILE_NAME_LENGTH);
}

} // namespace

// Reads one event into the record's own buffers. The reader follows the list's flags here, while
// edlReadLine goes to ReadEvent whatever they say.
uint32_t edlReadLineVB(EdlHandle* handle, EdlLineStructVB* event) {
    if (!event) return handle ? EDL_ERR_NO_HANDLE : EDL_ERR_NULL_HANDLE;
    if (handle) {
        // This refusal comes before the buffers are cleared, so the caller's record stays as it
        // was.
        if (const uint32_t refusal = ReadRefusal(handle)) return refusal;
    }
    // A null handle still gets emptied inline buffers: callers have long relied on that.
    AttachInlineBuffers(event);
    // Cleared in full, so that a field the reader leaves alone doesn't show the text of the
    // preceding event.
    memset(event->nameText, 0, sizeof event->nameText);
    memset(event->clipNameText, 0, sizeof event->clipNameText);
    memset(event->commentText, 0, sizeof event->commentText);
    memset(event->reelNameText, 0, sizeof event->reelNameText);
    memset(event->fileNameText, 0, sizeof event->fileNameText);
    if (!handle) return EDL_ERR_NULL_HANDLE;

    uint32_t result;
    BeginRecordTexts(handle);
    // The comma flag is tested first and wins when both flags are set.
    if (handle->list.flags & EDL_LIST_COMMA_COLUMNS)
        result = ReadCsvLine(handle, &event->line);
    else if (handle->list.flags & EDL_LIST_COLUMN_TITLES)
        result = ReadColumnLine(handle, &event->line);
    else
        result = ReadEvent(handle, &event->line);
    FinishRecordTexts(handle, &event->line, result);
    if (EndsTheList(result)) {
        PlaceEnd(handle);
        ForgetNotes(handle);
    }
    // Trimming comes last, since FinishRecordTexts still receives the record after the reader is
    // done, and it runs for failed reads too.
    TrimInlineBuffers(event);
    return result;
}

// The caller's buffers are trimmed in place, so they come back changed. Pointers already in the
// record are replaced by its inline buffers, and texts set for this event are dropped after the
// attempt, whether or not it succeeded.
uint32_t edlWriteLineVB(EdlHandle* handle, EdlLineStructVB* event) {
    if (!handle) return EDL_ERR_NO_HANDLE;
    if (const uint32_t refusal = WriteRefusal(handle)) return refusal;
    if (!event) return EDL_ERR_NO_HANDLE;
    TrimInlineBuffers(event);
    AttachInlineBuffers(event);
    const uint32_t result = WriteEventRecord(handle, &event->line);
    ClearEventTexts(&handle->nextTexts);
    return result;
}
