// edlReadLine, edlReadColumnLine and edlWriteLine: the checks of the entry points, then the
// readers of read/ and the writer of write/.
#include "api/entry_checks.h"
#include "read/event_readers.h"
#include "write/writers.h"

uint32_t edlReadLine(EdlHandle* handle, EdlLineStruct* event) {
    if (!handle) return EDL_ERR_NULL_HANDLE;
    if (!event) return EDL_ERR_NO_HANDLE;
    if (const uint32_t refusal = ReadRefusal(handle)) return refusal;
    return ReadEvent(handle, event);
}

uint32_t edlReadColumnLine(EdlHandle* handle, EdlLineStruct* event) {
    if (!handle) return EDL_ERR_NO_HANDLE;
    if (const uint32_t refusal = ReadRefusal(handle)) return refusal;
    if (!event) return EDL_ERR_NO_HANDLE;
    return ReadColumnLine(handle, event);
}

uint32_t edlWriteLine(EdlHandle* handle, EdlLineStruct* event) {
    if (!handle) return EDL_ERR_NO_HANDLE;
    if (const uint32_t refusal = WriteRefusal(handle)) return refusal;
    if (!event) return EDL_ERR_NO_HANDLE;
    return WriteEventRecord(handle, event);
}
