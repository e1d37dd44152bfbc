// Shared pieces of the event readers.
#pragma once

#include <cstdint>

#include "pellago/pellago.h"

struct EdlHandle;

// The per-event reset of every reader; event flags and extra text are kept.
void ResetEventRecord(EdlHandle* handle, EdlLineStruct* event);
// One data line of a comma-separated file. A result code.
uint32_t ReadCsvLine(EdlHandle* handle, EdlLineStruct* event);
