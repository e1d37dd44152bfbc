// Helpers of the handle shared by the API, the readers and the writers.
#include "core/handle.h"

#include <cstring>

// Derives the timecode mode word from the list flags, three of which switch a bit off, and sends
// output through one routine with a lasting failure flag.
uint32_t ModeWordFor(uint32_t mode, uint32_t flags, bool writing) {
    uint32_t word = (mode & 0xFFu) | EDL_TCW_ALWAYS;
    if (!(flags & EDL_LIST_NO_TC_SEPARATORS)) word |= EDL_TCW_SEPARATORS;
    if (!(flags & EDL_LIST_NO_DROP_SEPARATOR)) word |= EDL_TCW_DROP_SEMICOLON;
    if (flags & EDL_LIST_WRAP_24_HOURS) word |= EDL_TCW_WRAP_24H;
    if (writing && !(flags & EDL_LIST_NO_WRITE_MODE_BIT)) word |= EDL_TCW_WRITING;
    return word;
}

uint32_t BuildModeWord(EdlListStruct* list, bool writing) {
    // The default is stored before the copy, so fileTcMode receives it too.
    if ((list->tcMode & 0xFFu) == 0) list->tcMode = EDL_TC_DF;
    list->fileTcMode = list->tcMode;
    return ModeWordFor(list->tcMode, list->flags, writing);
}

bool WriteBytes(EdlHandle* handle, const char* bytes, size_t count) {
    // Nothing here clears writeFailed, so after one failure even an empty or successful write
    // returns false.
    if (count == 0) return !handle->writeFailed;
    if (fwrite(bytes, 1, count, handle->stream) != count) handle->writeFailed = true;
    return !handle->writeFailed;
}

bool WriteText(EdlHandle* handle, const char* text) {
    return WriteBytes(handle, text, strlen(text));
}
