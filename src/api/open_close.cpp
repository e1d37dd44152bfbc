// edlOpen and edlClose: the life of a handle.
#include <cerrno>
#include <cstring>

#include "core/handle.h"
#include "read/detect.h"
#include "read/file_look.h"
#include "read/header_blocks.h"
#include "read/line_reader.h"
#include "text/text.h"
#include "write/writers.h"

// The prefix test starts four characters before the terminator, so a match covers the whole
// extension, in either case. A path that is just ".csv" has length 4 and doesn't count.
static bool HasCsvExtension(const char* path, size_t length) {
    return length > 4 && StartsWithNoCase(path + length - 4, ".csv");
}

// Releases what the handle owns, then the handle. A failing edlOpen calls it on a half-built
// handle and edlClose as its last step, so whoever closes the stream or frees the line first must
// null that field, or it is released twice.
static void Discard(EdlHandle* handle) {
    if (handle->stream) fclose(handle->stream);
    KxFree(handle->line);
    ReleaseSources(handle);
    kx_ListClose(&handle->sources);
    ReleaseEventTexts(&handle->texts);
    ReleaseEventTexts(&handle->heldTexts);
    ReleaseEventTexts(&handle->nextTexts);
    ReleaseEventTexts(&handle->heldWriting);
    ReleaseWholeText(&handle->logField);
    for (EventNotes& notes : handle->notes) ReleaseNotes(notes);
    kxHeapFree(handle);
}

EdlHandle* edlOpen(const char* path, void* reserved, unsigned char mode, EdlListStruct* list) {
    (void)reserved;
    if (!path || !list) return nullptr;
    // The terminator must lie within EDL_MAX_PATH bytes: a length equal to the limit is refused,
    // and the copy below takes pathLength + 1 bytes to include it.
    const size_t pathLength = BoundedLength(path, EDL_MAX_PATH);
    if (pathLength >= EDL_MAX_PATH) return nullptr;

    auto* handle = static_cast<EdlHandle*>(kxHeapAlloc(sizeof(EdlHandle)));
    if (!handle) return nullptr;
    handle->reading = 1;
    kx_ListInit(&handle->sources);
    memcpy(handle->path, path, pathLength + 1);

    handle->line = static_cast<char*>(KxAlloc(LINE_BUFFER_SIZE));
    if (!handle->line) {
        Discard(handle);
        return nullptr;
    }
    kxOSCopyMemory(&handle->list, list, sizeof(EdlListStruct));

    // The low three bits alone decide: modes 0 and 8 read, modes 1 to 7 write.
    const bool writing = (mode & 0x07) != 0;
    if (writing) {
        handle->reading = 0;
        // Cleared first, so that ENOENT afterwards can't be left over from an earlier call.
        errno = 0;
        handle->stream = kxOSOpenFile(path, "wb+");
        if (!handle->stream && errno == ENOENT) handle->stream = kxOSOpenFile(path, "wb");
    } else {
        handle->list.columnOrderValid = 0;
        memset(handle->list.columnOrder, 0, sizeof handle->list.columnOrder);
        // A folder opens as a stream on some systems but has no lines to read.
        if (!kxOSFileIsDir(path)) handle->stream = kxOSOpenFile(path, "rb");
    }
    if (!handle->stream) {
        Discard(handle);
        return nullptr;
    }
    if (writing)
        fseek(handle->stream, 0, SEEK_SET);
    else
        Rewind(handle);

    // Provisional for a reader: the word is built again once detection has settled the format and
    // flags.
    handle->modeWord = BuildModeWord(list, true);

    if (!writing) {
        // The extension outranks the content: a .csv path never reaches DetectFormat, so it can't
        // be refused as unknown.
        if (HasCsvExtension(path, pathLength)) {
            ParseCsvHeader(handle);
            handle->list.columnMask |= EDL_COL_CSV_FILE;
            handle->list.format = EDL_FORMAT_CSV;
        } else {
            handle->list.format = DetectFormat(handle);
            if (handle->list.format == EDL_FORMAT_UNKNOWN) {
                Discard(handle);
                return nullptr;
            }
        }
        LookAtOpen(handle);
        // What a failing stream gave is no list to read, whatever detection made of it.
        if (ReadFailed(handle)) {
            Discard(handle);
            return nullptr;
        }
        if (handle->list.format != EDL_FORMAT_KVX_LIST &&
            handle->list.format != EDL_FORMAT_KVX_CLIP)
            handle->list.flags |= EDL_LIST_NO_TC_SEPARATOR_MODE;
        // The caller's list receives what was found, and must do so before the mode word is
        // rebuilt from it.
        kxOSCopyMemory(list, &handle->list, sizeof(EdlListStruct));
        handle->modeWord = BuildModeWord(list, false);
    } else if (!(list->flags & EDL_LIST_NO_HEADER)) {
        WriteHeader(handle);
    }

    kxOSCopyMemory(&handle->list, list, sizeof(EdlListStruct));
    return handle;
}

// The handle is gone whatever code comes back. The trailer goes out before the flush, so that a
// failure to store it is still reported.
uint32_t edlClose(EdlHandle* handle) {
    if (!handle) return EDL_ERR_CLOSE_NULL;
    if (handle->line) {
        if (!handle->reading) WriteTrailer(handle);
        KxFree(handle->line);
        handle->line = nullptr;
    }
    bool failed = false;
    if (!handle->reading && fflush(handle->stream) != 0) failed = true;
    if (!handle->reading && handle->writeFailed) failed = true;
    const bool closed = fclose(handle->stream) == 0;
    // Discard would close a stream that is still set a second time.
    handle->stream = nullptr;
    Discard(handle);
    // A refused write says more than the failed close that usually follows it.
    if (failed) return EDL_ERR_WRITE_FAILED;
    return closed ? EDL_OK : EDL_ERR_CLOSE_FAILED;
}
