// Placeholder until this part is built.
#include "read/header_blocks.h"
int ParseHeadingBlock(EdlHandle*) { return 0; }
int ParseDsHeader(EdlHandle*) { return 1; }
uint32_t ParseCsvHeader(EdlHandle*) { return 0; }
