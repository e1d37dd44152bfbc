#include "read/record_texts.h"

#include "core/handle.h"
#include "text/text.h"

namespace {

constexpr uint32_t RECORD_FIELDS =
    (1u << (EDL_TEXT_REEL - 1)) | (1u << (EDL_TEXT_CLIP_NAME - 1)) | (1u << (EDL_TEXT_COMMENT - 1));

void TakeFromRecord(EventTexts* texts, uint32_t field, const char* text, size_t capacity) {
    if (HasEventText(*texts, field)) return;
    // Most records of such lists leave a field empty: nothing to copy then.
    if (!text[0]) {
        MarkEventText(texts, field);
        return;
    }
    TakeEventText(texts, field, text, BoundedLength(text, capacity));
}

} // namespace

// The held half of a transition pair brings its own texts, which the reader hands over.
void BeginRecordTexts(EdlHandle* handle) {
    if (!handle->holdsEvent) ClearEventTexts(&handle->texts);
}

// Readers that keep no text beyond the record (the default dialect, the logs) still answer
// with what the record holds; a read that ended the list leaves no texts.
void FinishRecordTexts(EdlHandle* handle, const EdlLineStruct* event, uint32_t result) {
    EventTexts* texts = &handle->texts;
    if (result != EDL_OK) {
        ClearEventTexts(texts);
        return;
    }
    if ((texts->taken & RECORD_FIELDS) == RECORD_FIELDS) return;
    TakeFromRecord(texts, EDL_TEXT_REEL, event->reelName, EDL_REEL_NAME_SIZE - 1);
    TakeFromRecord(texts, EDL_TEXT_CLIP_NAME, event->clipName, EDL_CLIP_NAME_SIZE - 1);
    TakeFromRecord(texts, EDL_TEXT_COMMENT, event->comment, EDL_COMMENT_SIZE - 1);
}
