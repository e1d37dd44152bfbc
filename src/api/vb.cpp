// Placeholder until this part is built.
#include "pellago/pellago.h"
uint32_t edlReadLineVB(EdlHandle* handle, EdlLineStructVB*) { return handle ? EDL_ERR_NO_MORE_LINES : EDL_ERR_NULL_HANDLE; }
uint32_t edlWriteLineVB(EdlHandle* handle, EdlLineStructVB* e) { return edlWriteLine(handle, e ? &e->line : nullptr); }
