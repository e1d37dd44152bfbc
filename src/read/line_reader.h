// Line reader: the only way reading code takes text from a file.
#pragma once

#include <cstdint>
#include <cstdio>

struct EdlHandle;

// One line of at most size - 1 characters; a CR is stored as LF and ends the line, as does LF.
// Null when size < 1 or nothing could be read.
char* ReadLineChars(char* buffer, int32_t size, FILE* stream);
// 1 when buffer holds a line (without its line end), 0 at the end of the file or on failure.
// Records the line's start and end offsets in the handle.
int ReadNextLine(EdlHandle* handle, char* buffer, int32_t size);
// Steps back to the start of the line last read; 0 when the seek failed.
int UnreadLine(EdlHandle* handle);
