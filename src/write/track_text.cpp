// Placeholder until this part is built.
#include "write/writers.h"
const char* FormatTrackText(int32_t, uint32_t, uint32_t) { return ""; }
