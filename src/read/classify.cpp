// Placeholder until this part is built.
#include "read/line_tests.h"
int IsAudLine(const char*) { return 0; }
int IsGpiLine(const char*) { return 0; }
int IsM2Line(const char*) { return 0; }
int IsMsLine(const char*) { return 0; }
int IsSwmLine(const char*) { return 0; }
int IsCommentLine(EdlHandle*, const char*) { return 0; }
int IsCommentToken(const char*) { return 0; }
int ParseNumberToken(const char*, uint32_t*) { return 0; }
int ParseTimecodeToken(EdlHandle*, const char*, uint32_t*, uint32_t*) { return 0; }
int ParseTrackToken(const char*, uint32_t*, uint32_t*) { return 0; }
int ParseEditType(const char*, const char*, char*, uint32_t*, int*, int*) { return 0; }
