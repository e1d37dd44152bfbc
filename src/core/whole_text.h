// The texts of a record as the file had them, beyond the record's fixed capacities
// (edlGetEventText), and the texts a caller hands the writer for its next event
// (edlSetEventText). Kept in the handle; their buffers are reused from event to event.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pellago/pellago.h"

// The longest whole text; a comment that would grow past it keeps its first whole lines.
constexpr size_t WHOLE_TEXT_LIMIT = EDL_WHOLE_TEXT_SIZE;

struct WholeText {
    char* bytes; // null until the first text; ends with a zero once allocated
    uint32_t length;
    uint32_t capacity; // bytes allocated, the zero included
};

constexpr uint32_t EVENT_TEXT_COUNT = EDL_TEXT_REC_OUT; // fields EDL_TEXT_REEL (1) to 7

// Where a field's text stands: in a buffer of its own, or inside the event line or the comment
// that the record keeps anyway, so that reading an event copies no token twice.
enum class TextPlace : uint8_t { OWN, EVENT_LINE, COMMENT };

struct TextView {
    TextPlace place;
    uint32_t offset; // in the event line or the comment
    uint32_t length;
};

struct EventTexts {
    WholeText own[EVENT_TEXT_COUNT];
    WholeText eventLine; // the event line as read
    TextView view[EVENT_TEXT_COUNT];
    uint32_t taken; // bit (1 << (field - 1)) for each field that was given a text
};

inline bool IsEventTextField(uint32_t field) {
    return field >= EDL_TEXT_REEL && field <= EDL_TEXT_REC_OUT;
}
inline uint32_t EventTextBit(uint32_t field) { return 1u << (field - 1); }

// Room in text for at least needed bytes and a zero (at most WHOLE_TEXT_LIMIT and the zero);
// false when memory ran out or needed is past the limit. For readers that gather a text before
// they know its length.
bool ReserveWholeText(WholeText* text, size_t needed);
// Frees the text's buffer.
void ReleaseWholeText(WholeText* text);
// Field no longer has a text of its own: the record's field counts again.
inline void ForgetEventText(EventTexts* texts, uint32_t field) {
    texts->taken &= ~EventTextBit(field);
}

// Every text empty and none taken; the buffers stay for the next event.
void ClearEventTexts(EventTexts* texts);
// Marks field as taken with the text it holds (possibly none).
inline void MarkEventText(EventTexts* texts, uint32_t field) {
    texts->taken |= EventTextBit(field);
}
inline void MarkAllEventTexts(EventTexts* texts) {
    texts->taken = (1u << EVENT_TEXT_COUNT) - 1;
}
inline bool HasEventText(const EventTexts& texts, uint32_t field) {
    return (texts.taken & EventTextBit(field)) != 0;
}
// Gives field a copy of the text (at most WHOLE_TEXT_LIMIT bytes of it) and marks it taken.
// False when memory cannot hold it: the field is then empty, still marked.
bool TakeEventText(EventTexts* texts, uint32_t field, const char* bytes, size_t length);
// Keeps the event line, for the fields that are tokens of it.
void KeepEventLine(EventTexts* texts, const char* bytes, size_t length);
// Gives field the bytes [offset, offset + length) of the event line kept, or of the comment.
// A view past what could be kept reads as empty.
inline void ViewEventText(EventTexts* texts, uint32_t field, TextPlace place, size_t offset,
                          size_t length) {
    texts->taken |= EventTextBit(field);
    texts->view[field - 1] = {place, static_cast<uint32_t>(offset),
                              static_cast<uint32_t>(length)};
}
// Appends a line to the comment, behind a line feed when it holds text already, and returns
// the offset of the line in it; a line that would make the comment longer than
// WHOLE_TEXT_LIMIT, or that memory cannot hold, is left out whole (and gives -1).
int64_t AppendCommentText(EventTexts* texts, const char* bytes, size_t length);
// The text of a field and its length; "" for a field without one.
const char* EventTextBytes(const EventTexts& texts, uint32_t field, uint32_t* length);
// Frees every buffer.
void ReleaseEventTexts(EventTexts* texts);
