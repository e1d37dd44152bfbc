#include "read/record_texts.h"

namespace {

constexpr uint32_t RECORD_FIELDS =
    (1u << (EDL_TEXT_REEL - 1)) | (1u << (EDL_TEXT_CLIP_NAME - 1)) | (1u << (EDL_TEXT_COMMENT - 1));

} // namespace

// Readers that keep no text beyond the record (the default dialect, the logs) still answer
// with what the record holds; a read that ended the list leaves no texts.
void FinishRecordTexts(EdlHandle* handle, const EdlLineStruct* event, uint32_t result) {
    EventTexts* texts = &handle->texts;
    if (result != EDL_OK) {
        ClearEventTexts(texts);
        return;
    }
    // The bits are gathered here and stored once: the copies could be writing over them, as
    // far as the compiler knows.
    const uint32_t taken = texts->taken;
    if ((taken & RECORD_FIELDS) == RECORD_FIELDS) return;
    uint32_t viewed = 0;
    const auto take = [&](uint32_t field, const char* text, size_t size) {
        const uint32_t bit = EventTextBit(field);
        // Most records of such lists leave some field empty: nothing to copy then.
        if ((taken & bit) || !text[0]) return;
        KeepRecordText(texts, field, text, size);
        viewed |= bit;
    };
    take(EDL_TEXT_REEL, event->reelName, EDL_REEL_NAME_SIZE);
    take(EDL_TEXT_CLIP_NAME, event->clipName, EDL_CLIP_NAME_SIZE);
    take(EDL_TEXT_COMMENT, event->comment, EDL_COMMENT_SIZE);
    texts->taken = taken | RECORD_FIELDS;
    texts->viewed |= viewed;
}
