// ReadCsvLine: one data line of a comma-separated file, its fields taken by the column order
// that the title row gave; a metadata-file column is resolved to the media file beside it.
#include <cstring>

#include "core/handle.h"
#include "host/timecode.h"
#include "read/event_place.h"
#include "read/event_readers.h"
#include "read/line_reader.h"
#include "read/log_reader.h"
#include "text/text.h"

namespace {

constexpr size_t CSV_NAME_LENGTH = 8;
constexpr size_t REPLACED_TAIL_LENGTH = 7; // ".mov.xml" keeps its "A001." and gets "mov"

constexpr const char* mediaTails[] = {"mov", "mxf", "avi"};
constexpr const char* mediaExtensions[] = {".mov", ".mxf", ".avi"};

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

void SetName(EdlLineStruct* event, const char* field) {
    size_t length = BoundedLength(field, CSV_NAME_LENGTH);
    memcpy(event->name, field, length);
    event->name[length] = 0;
}

// The last folder name of folder ("\clips\day1\" gives "day1"), empty when it has none.
void LastFolderName(const char* folder, char* name) {
    size_t end = strlen(folder);
    while (end > 0 && IsPathSeparator(folder[end - 1])) --end;
    size_t begin = end;
    while (begin > 0 && !IsPathSeparator(folder[begin - 1])) --begin;
    memcpy(name, folder + begin, end - begin);
    name[end - begin] = 0;
}

// «A001.mov» of a metadata file «A001.mov.xml» names the media file «A001»; the extensions are
// tried afresh.
void DropMediaExtension(char* fileName) {
    char extension[KX_PATH_SIZE] = {};
    kxOSSplitPath(fileName, nullptr, nullptr, nullptr, extension);
    for (const char* media : mediaExtensions) {
        if (StartsWithNoCase(extension, media) && extension[strlen(media)] == 0) {
            fileName[strlen(fileName) - strlen(extension)] = 0;
            return;
        }
    }
}

// The media file that a metadata file such as «A001.mov.xml» stands for: beside it, or beside
// the list file (also in a folder of the same name there). found receives its path.
bool FindMediaFile(EdlHandle* handle, const char* field, char* found) {
    char path[KX_PATH_SIZE] = {};
    CopyBounded(path, field, sizeof path);
    kxOSFixSeparators(path);

    const size_t length = strlen(path);
    if (length >= REPLACED_TAIL_LENGTH) {
        // The tries beside the field work on a copy: the search beside the list file splits
        // the field's own path.
        char tried[KX_PATH_SIZE];
        memcpy(tried, path, sizeof tried);
        for (const char* tail : mediaTails) {
            CopyBounded(tried + length - REPLACED_TAIL_LENGTH, tail,
                        sizeof tried - (length - REPLACED_TAIL_LENGTH));
            if (kxOSFileExists(tried)) {
                CopyBounded(found, tried, KX_PATH_SIZE);
                return true;
            }
        }
    }

    char listPath[KX_PATH_SIZE] = {};
    if (!kxOSFullPath(listPath, handle->path, sizeof listPath)) return false;
    char listDrive[KX_PATH_SIZE] = {};
    char listFolder[KX_PATH_SIZE] = {};
    kxOSSplitPath(listPath, listDrive, listFolder, nullptr, nullptr);

    char fieldFolder[KX_PATH_SIZE] = {};
    char fieldName[KX_PATH_SIZE] = {};
    kxOSSplitPath(path, nullptr, fieldFolder, fieldName, nullptr);
    DropMediaExtension(fieldName);
    if (!fieldName[0]) return false;

    char lastFolder[KX_PATH_SIZE] = {};
    LastFolderName(fieldFolder, lastFolder);
    if (lastFolder[0]) {
        char folder[KX_PATH_SIZE] = {};
        kxOSMakePath(folder, nullptr, listFolder, lastFolder, nullptr);
        char candidate[KX_PATH_SIZE] = {};
        kxOSMakePath(candidate, listDrive, folder, nullptr, nullptr);
        if (folder[0] && candidate[0] && kxOSFileIsDir(candidate))
            CopyBounded(listFolder, folder, sizeof listFolder);
    }

    for (const char* extension : mediaExtensions) {
        char candidate[KX_PATH_SIZE] = {};
        kxOSMakePath(candidate, listDrive, listFolder, fieldName, extension);
        if (candidate[0] && kxOSFileExists(candidate)) {
            CopyBounded(found, candidate, KX_PATH_SIZE);
            return true;
        }
    }
    return false;
}

void TakeMetadataFile(EdlHandle* handle, EdlLineStruct* event, const char* field) {
    CopyBounded(event->clipName, field, EDL_CLIP_NAME_SIZE);
    char found[KX_PATH_SIZE] = {};
    if (FindMediaFile(handle, field, found) && found[0]) {
        CopyBounded(event->clipName, found, EDL_CLIP_NAME_SIZE);
        event->fieldMask |= EDL_COL_FRAMEGRAB;
    } else {
        event->fieldMask |= EDL_COL_METADATA_FILE;
    }
}

// A time column; *problems gets placeBit when its label does not exist.
void TakeTime(EdlHandle* handle, const char* field, uint32_t* frames, uint32_t placeBit,
              uint32_t* problems) {
    const uint32_t read = TimecodeFromTextChecked(field, handle->modeWord, frames);
    *problems = (read & TC_LABEL_EXISTS) ? *problems & ~placeBit : *problems | placeBit;
}

void TakeField(EdlHandle* handle, EdlLineStruct* event, uint32_t column, const char* field,
               uint32_t* problems) {
    switch (column) {
    case EDL_COL_TAPE:
        CopyBounded(event->reelName, field, EDL_REEL_NAME_SIZE);
        break;
    case EDL_COL_REEL:
        if (!event->reelName[0]) CopyBounded(event->reelName, field, EDL_REEL_NAME_SIZE);
        break;
    case EDL_COL_SRC_IN:
        TakeTime(handle, field, &event->srcIn, EDL_PLACE_BAD_SRC_IN, problems);
        break;
    case EDL_COL_SRC_OUT:
        TakeTime(handle, field, &event->srcOut, EDL_PLACE_BAD_SRC_OUT, problems);
        break;
    case EDL_COL_DURATION: {
        uint32_t duration = 0;
        TimecodeFromText(field, handle->modeWord, &duration);
        event->srcOut = event->srcIn + duration;
        break;
    }
    case EDL_COL_CLIP:
        if (!event->name[0]) SetName(event, field);
        break;
    case EDL_COL_NAME:
        SetName(event, field);
        break;
    case EDL_COL_FRAMEGRAB:
        CopyBounded(event->clipName, field, EDL_CLIP_NAME_SIZE);
        break;
    case EDL_COL_METADATA_FILE:
        TakeMetadataFile(handle, event, field);
        return; // its field-mask bit tells whether a media file was found
    default:
        return;
    }
    event->fieldMask |= column;
}

} // namespace

uint32_t ReadCsvLine(EdlHandle* handle, EdlLineStruct* event) {
    if (!handle) return EDL_ERR_NULL_HANDLE;
    // A comma-separated log that the standard dialect mapped by its titles; XFile3 exports keep
    // the column order.
    const bool log = (handle->list.flags & EDL_LIST_STANDARD_CMX) && handle->logColumns.active &&
                     handle->logColumns.commas;
    if (!log && !(handle->list.flags & EDL_LIST_COLUMN_TITLES)) return EDL_ERR_NULL_HANDLE;
    if (!handle->line || !event) return EDL_ERR_NO_HANDLE;
    if (!handle->reading) return EDL_ERR_WRONG_DIRECTION;
    if (log) return ReadLogCsvRow(handle, event);
    // Every event starts from a clean record, also when a caller comes here directly.
    ResetEventRecord(handle, event);
    if (!ReadNextLine(handle, handle->line, LINE_READ_SIZE))
        return EndOfLines(handle, EDL_ERR_NO_MORE_LINES);

    NoteLine(handle, LineSort::Understood);
    EventLines lines;
    lines.Own(handle);
    uint32_t problems = 0;
    char* cursor = handle->line;
    for (size_t column = 0;; ++column) {
        char* comma = strchr(cursor, ',');
        if (comma) *comma = 0;
        if (*cursor && column < EDL_COLUMN_ORDER_COUNT)
            TakeField(handle, event, handle->list.columnOrder[column], cursor, &problems);
        if (!comma) break;
        cursor = comma + 1;
    }

    event->videoTracks = 1;
    event->audioTracks = 0xFFFF;
    event->recIn = handle->recordPosition;
    const uint32_t length =
        event->srcOut > event->srcIn ? event->srcOut - event->srcIn : event->srcIn - event->srcOut;
    event->recOut = length;
    handle->recordPosition += length;
    ++handle->eventCount;
    PlaceEvent(handle, lines, problems);
    return EDL_OK;
}
