// edlGetEventText and edlSetEventText: the whole texts of a record, beyond its capacities.
#include <cstring>

#include "api/entry_checks.h"
#include "core/whole_text.h"

uint32_t edlGetEventText(const EdlHandle* handle, uint32_t field, char* text, uint32_t size,
                         uint32_t* length) {
    if (!handle) return EDL_ERR_NULL_HANDLE;
    if (!text && size) return EDL_ERR_NO_HANDLE;
    if (!handle->reading) return EDL_ERR_WRONG_DIRECTION;
    if (!IsEventTextField(field)) return EDL_ERR_UNKNOWN_FIELD;
    uint32_t whole = 0;
    const char* bytes = EventTextBytes(handle->texts, field, &whole);
    if (length) *length = whole;
    if (size) {
        const uint32_t kept = whole < size - 1 ? whole : size - 1;
        if (kept) memcpy(text, bytes, kept);
        text[kept] = 0;
    }
    return EDL_OK;
}

uint32_t edlSetEventText(EdlHandle* handle, uint32_t field, const char* text) {
    if (!handle) return EDL_ERR_NULL_HANDLE;
    if (handle->reading) return EDL_ERR_WRONG_DIRECTION;
    if (!IsEventTextField(field)) return EDL_ERR_UNKNOWN_FIELD;
    EventTexts* texts = &handle->nextTexts;
    const size_t length = text ? strnlen(text, WHOLE_TEXT_LIMIT + 1) : 0;
    // An empty text leaves the record's own field to be written; so does one that memory
    // cannot hold, rather than a text of an earlier event.
    if (length == 0 || !TakeEventText(texts, field, text, length))
        texts->taken &= ~EventTextBit(field);
    return EDL_OK;
}
