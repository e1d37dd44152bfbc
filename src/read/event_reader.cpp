// Placeholder until this part is built.
#include "read/event_readers.h"
void ResetEventRecord(EdlHandle*, EdlLineStruct*) {}
uint32_t edlReadLine(EdlHandle* handle, EdlLineStruct*) { return handle ? EDL_ERR_NO_MORE_LINES : EDL_ERR_NULL_HANDLE; }
