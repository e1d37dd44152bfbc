// Placeholder until this part is built.
#include "pellago/pellago.h"
uint32_t edlReadColumnLine(EdlHandle* handle, EdlLineStruct*) { return handle ? EDL_ERR_NO_MORE_LINES : EDL_ERR_NO_HANDLE; }
