// Placeholder until this part is built.
#include "read/line_tests.h"
int ReadFcmLine(EdlHandle*, const char*, uint32_t current, uint32_t* out) { *out = current; return 0; }
