// Placeholder until this part is built.
#include "host/timecode.h"
uint32_t TimecodeFrameRate(uint32_t) { return 30; }
bool TimecodeIsDropFrame(uint32_t) { return false; }
uint32_t TimecodeFromText(const char*, uint32_t, uint32_t* frames) { *frames = 0; return 0; }
uint32_t TimecodeToText(uint32_t, uint32_t, char* out) { *out = 0; return 0; }
