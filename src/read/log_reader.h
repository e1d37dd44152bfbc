// Tab logs and comma-separated logs as editing systems exchange them, read under list flag
// EDL_LIST_STANDARD_CMX. The default readers hand over to these when the flag is set.
#pragma once

#include <cstdint>

#include "pellago/pellago.h"

struct EdlHandle;

// The "Heading" block in the line buffer, up to and with its "Data" line: the rate of the FPS
// line (VIDEO_FORMAT only without one), drop frame where the first row with times writes ";",
// and the kinds of the title row's columns. The result of ParseHeadingBlock.
int ParseLogHeading(EdlHandle* handle);
// The title row of a comma-separated log without the XFile3 mark, mapped by title; the rate
// of its FPS column, else the list's own, drop frame where the first row with times writes ";".
// Leaves the stream behind the title row. A result code.
uint32_t ParseLogTitleRow(EdlHandle* handle);
// The kinds of a tab log's title row ("Name", tab, "Start", ...) into the handle.
void MapTabTitles(EdlHandle* handle, const char* row);

// The next row of a tab log (edlReadColumnLine) or of a comma-separated log (ReadCsvLine).
// Rows that give no field are passed over; a row is read up to its last titled column. A
// result code.
uint32_t ReadLogRow(EdlHandle* handle, EdlLineStruct* event);
uint32_t ReadLogCsvRow(EdlHandle* handle, EdlLineStruct* event);
