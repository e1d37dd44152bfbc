// Shared pieces of the event readers.
#pragma once

#include <cstdint>

#include "pellago/pellago.h"

struct EdlHandle;

// The readers behind edlReadLine and edlReadColumnLine, on a reading handle with its line
// buffer and an event (the API has checked them). Result codes.
uint32_t ReadEvent(EdlHandle* handle, EdlLineStruct* event);
uint32_t ReadColumnLine(EdlHandle* handle, EdlLineStruct* event);

// The per-event reset of every reader; event flags and extra text are kept.
void ResetEventRecord(EdlHandle* handle, EdlLineStruct* event);
// One data line of a comma-separated file. A result code.
uint32_t ReadCsvLine(EdlHandle* handle, EdlLineStruct* event);
// The event line in the handle's line buffer, its fields taken by their kind (the default
// dialect); the buffer is cut into tokens. Returns the EDL_PLACE_* bits of its times.
uint32_t ReadEventLineByKinds(EdlHandle* handle, EdlLineStruct* event);
// One event of a list in the standard CMX 3600 dialect (list flag EDL_LIST_STANDARD_CMX). A
// result code, as edlReadLine gives.
uint32_t ReadStandardEvent(EdlHandle* handle, EdlLineStruct* event);
