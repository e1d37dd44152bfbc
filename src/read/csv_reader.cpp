// Placeholder until this part is built.
#include "read/event_readers.h"
uint32_t ReadCsvLine(EdlHandle* handle, EdlLineStruct*) { return handle ? EDL_ERR_NO_MORE_LINES : EDL_ERR_NULL_HANDLE; }
