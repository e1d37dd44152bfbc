// Parsers of the header blocks that set up the reading of a whole file.
#pragma once

#include <cstdint>

struct EdlHandle;

// The line buffer holds the "Heading" line; leaves the stream behind the "Data" line.
int ParseHeadingBlock(EdlHandle* handle);
// Collects source entries and the header's rate; leaves the stream at the start of the file.
int ParseDsHeader(EdlHandle* handle);
// Title row of a comma-separated file into the column order. A result code.
uint32_t ParseCsvHeader(EdlHandle* handle);
