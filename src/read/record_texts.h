// The whole texts of the record a reader returns (edlGetEventText), around every reading entry
// point: emptied before a new record is gathered, and filled from the record itself for the
// fields its reader had no whole text of.
#pragma once

#include <cstdint>

#include "pellago/pellago.h"

struct EdlHandle;

void BeginRecordTexts(EdlHandle* handle);
void FinishRecordTexts(EdlHandle* handle, const EdlLineStruct* event, uint32_t result);
