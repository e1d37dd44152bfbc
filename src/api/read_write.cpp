// edlReadLine, edlReadColumnLine and edlWriteLine: the checks of the entry points, then the
// readers of read/ and the writer of write/.
#include "api/entry_checks.h"
#include "read/event_place.h"
#include "read/event_readers.h"
#include "read/record_texts.h"
#include "write/writers.h"

// The texts are begun before the reader runs and finished with its result, whatever that is. Once
// the result ends the list, the end is placed and the notes are dropped.
uint32_t edlReadLine(EdlHandle* handle, EdlLineStruct* event) {
    if (!handle) return EDL_ERR_NULL_HANDLE;
    if (!event) return EDL_ERR_NO_HANDLE;
    if (const uint32_t refusal = ReadRefusal(handle)) return refusal;
    BeginRecordTexts(handle);
    const uint32_t result = ReadEvent(handle, event);
    FinishRecordTexts(handle, event, result);
    if (EndsTheList(result)) {
        PlaceEnd(handle);
        ForgetNotes(handle);
    }
    return result;
}

// Unlike edlReadLine, this looks at the handle's state before the event pointer, so a writing
// handle with a null event gets the wrong-direction code.
uint32_t edlReadColumnLine(EdlHandle* handle, EdlLineStruct* event) {
    if (!handle) return EDL_ERR_NO_HANDLE;
    if (const uint32_t refusal = ReadRefusal(handle)) return refusal;
    if (!event) return EDL_ERR_NO_HANDLE;
    BeginRecordTexts(handle);
    const uint32_t result = ReadColumnLine(handle, event);
    FinishRecordTexts(handle, event, result);
    if (EndsTheList(result)) {
        PlaceEnd(handle);
        ForgetNotes(handle);
    }
    return result;
}

uint32_t edlWriteLine(EdlHandle* handle, EdlLineStruct* event) {
    if (!handle) return EDL_ERR_NO_HANDLE;
    if (const uint32_t refusal = WriteRefusal(handle)) return refusal;
    if (!event) return EDL_ERR_NO_HANDLE;
    const uint32_t result = WriteEventRecord(handle, event);
    // Texts from edlSetEventText serve one write attempt, even a failed one. A call refused above
    // keeps them.
    ClearEventTexts(&handle->nextTexts);
    return result;
}
