// Whole texts: growable buffers from the C allocator, so that a text that memory cannot hold
// is simply shorter and nothing throws across the library's boundary.
#include "core/whole_text.h"

#include <cstdlib>
#include <cstring>

namespace {

// Room for at least `needed` bytes and a zero; false when memory ran out.
bool Reserve(WholeText* text, size_t needed) {
    // needed must be below capacity, not equal to it, to leave a byte for the zero: 63 bytes fit
    // in 64, but 64 bytes take 128.
    if (text->bytes && needed < text->capacity) return true;
    size_t capacity = text->capacity ? text->capacity : 64;
    while (capacity <= needed) capacity *= 2;
    // A failed realloc leaves the old block allocated, so text keeps its buffer and content until
    // the new pointer is known to be good.
    auto* bytes = static_cast<char*>(realloc(text->bytes, capacity));
    if (!bytes) return false;
    text->bytes = bytes;
    text->capacity = static_cast<uint32_t>(capacity);
    return true;
}

// Replaces the text and cuts it to the limit; a cut text still counts as stored. Without memory
// the old text is dropped, so that it cannot pass for the new one.
bool Store(WholeText* text, const char* bytes, size_t length) {
    if (length > WHOLE_TEXT_LIMIT) length = WHOLE_TEXT_LIMIT;
    if (!Reserve(text, length)) {
        text->length = 0;
        if (text->bytes) text->bytes[0] = 0;
        return false;
    }
    if (length) memcpy(text->bytes, bytes, length);
    text->bytes[length] = 0;
    text->length = static_cast<uint32_t>(length);
    return true;
}

constexpr uint32_t COMMENT_INDEX = EDL_TEXT_COMMENT - 1;

} // namespace

void ClearEventTexts(EventTexts* texts) {
    if (!texts->taken) return;
    for (WholeText& text : texts->own) text.length = 0;
    texts->eventLine.length = 0;
    // An old view would otherwise point into the next event's line or comment.
    for (TextView& view : texts->view) view = TextView{};
    texts->taken = 0;
}

bool TakeEventText(EventTexts* texts, uint32_t field, const char* bytes, size_t length) {
    MarkEventText(texts, field);
    const bool stored = Store(&texts->own[field - 1], bytes, length);
    texts->view[field - 1] = {TextPlace::OWN, 0, texts->own[field - 1].length};
    return stored;
}

// Overwrites the line kept before, so views into it have to be set anew.
void KeepEventLine(EventTexts* texts, const char* bytes, size_t length) {
    Store(&texts->eventLine, bytes, length);
}

int64_t AppendCommentText(EventTexts* texts, const char* bytes, size_t length) {
    MarkEventText(texts, EDL_TEXT_COMMENT);
    WholeText* text = &texts->own[COMMENT_INDEX];
    const size_t separator = text->length ? 1 : 0;
    const size_t total = text->length + separator + length;
    // Checked before anything is written, so a refused line leaves the earlier comment whole.
    if (total > WHOLE_TEXT_LIMIT || !Reserve(text, total)) return -1;
    char* at = text->bytes + text->length + separator;
    if (separator) at[-1] = '\n';
    if (length) memcpy(at, bytes, length);
    at[length] = 0;
    // Taken before length changes: "cd" appended to "ab" starts at 3, behind the line feed, and
    // the total becomes 5.
    const int64_t offset = text->length + separator;
    text->length = static_cast<uint32_t>(total);
    // The view has to grow with the comment, since EventTextBytes reads no further than the view's
    // length.
    texts->view[COMMENT_INDEX] = {TextPlace::OWN, 0, text->length};
    return offset;
}

const char* EventTextBytes(const EventTexts& texts, uint32_t field, uint32_t* length) {
    const TextView& view = texts.view[field - 1];
    const WholeText& whole = view.place == TextPlace::EVENT_LINE ? texts.eventLine
                             : view.place == TextPlace::COMMENT  ? texts.own[COMMENT_INDEX]
                                                                 : texts.own[field - 1];
    // A line that memory could not keep leaves its views pointing at nothing.
    if (view.length == 0 || static_cast<uint64_t>(view.offset) + view.length > whole.length) {
        *length = 0;
        return "";
    }
    *length = view.length;
    // A view inside a line or comment need not end at a zero, so callers must go by length. The
    // pointer holds only until that buffer grows or is freed.
    return whole.bytes + view.offset;
}

// Makes room only; text->length is left for the caller to set.
bool ReserveWholeText(WholeText* text, size_t needed) {
    return needed <= WHOLE_TEXT_LIMIT && Reserve(text, needed);
}

void ReleaseWholeText(WholeText* text) {
    free(text->bytes);
    *text = WholeText{};
}

void ReleaseEventTexts(EventTexts* texts) {
    for (WholeText& text : texts->own) free(text.bytes);
    free(texts->eventLine.bytes);
    *texts = EventTexts{};
}
