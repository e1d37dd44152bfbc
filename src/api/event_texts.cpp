// edlGetEventText and edlSetEventText: the whole texts of a record, beyond its capacities. Not
// kept yet: every text reads as empty and a text set is not written.
#include "api/entry_checks.h"

namespace {
bool IsTextField(uint32_t field) { return field >= EDL_TEXT_REEL && field <= EDL_TEXT_REC_OUT; }
} // namespace

uint32_t edlGetEventText(const EdlHandle* handle, uint32_t field, char* text, uint32_t size,
                         uint32_t* length) {
    if (!handle) return EDL_ERR_NULL_HANDLE;
    if (!text && size) return EDL_ERR_NO_HANDLE;
    if (!handle->reading) return EDL_ERR_WRONG_DIRECTION;
    if (!IsTextField(field)) return EDL_ERR_UNKNOWN_FIELD;
    if (size) text[0] = 0;
    if (length) *length = 0;
    return EDL_OK;
}

uint32_t edlSetEventText(EdlHandle* handle, uint32_t field, const char* text) {
    (void)text;
    if (!handle) return EDL_ERR_NULL_HANDLE;
    if (handle->reading) return EDL_ERR_WRONG_DIRECTION;
    if (!IsTextField(field)) return EDL_ERR_UNKNOWN_FIELD;
    return EDL_OK;
}
