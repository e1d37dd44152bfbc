// Placeholder until this part is built.
#include "read/line_reader.h"
char* ReadLineChars(char*, int32_t, FILE*) { return nullptr; }
int ReadNextLine(EdlHandle*, char*, int32_t) { return 0; }
int UnreadLine(EdlHandle*) { return 0; }
