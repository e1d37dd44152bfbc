// Placeholder until this part is built.
#include "pellago/pellago.h"
uint32_t edlWriteLine(EdlHandle* handle, EdlLineStruct*) { return handle ? EDL_OK : EDL_ERR_NO_HANDLE; }
