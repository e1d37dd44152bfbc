// Placeholder until this part is built.
#include "host/clip_name.h"
void ClipNameCopy(char* name, const char*) { *name = 0; }
