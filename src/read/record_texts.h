// The whole texts of the record a reader returns (edlGetEventText), around every reading entry
// point: emptied before a new record is gathered, and filled from the record itself for the
// fields its reader had no whole text of.
#pragma once

#include <cstdint>

#include "core/handle.h"
#include "pellago/pellago.h"

// The held half of a transition pair brings its own texts, which the reader hands over.
inline void BeginRecordTexts(EdlHandle* handle) {
    if (!handle->holdsEvent) ClearEventTexts(&handle->texts);
}
void FinishRecordTexts(EdlHandle* handle, const EdlLineStruct* event, uint32_t result);
