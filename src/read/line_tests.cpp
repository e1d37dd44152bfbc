// Placeholder until this part is built.
#include "read/line_tests.h"
int IsClipTypeLine(EdlHandle*, const char*) { return 0; }
int IsListTypeLine(EdlHandle*, const char*) { return 0; }
int ReadTitleLine(EdlHandle*, const char*) { return 0; }
int IsEventLine(EdlHandle*, const char*) { return 0; }
int IsClipLine(EdlHandle*, const char*) { return 0; }
