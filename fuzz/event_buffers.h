// Event records whose texts live in heap buffers of exactly their capacity, so that the address
// sanitizer sees any byte written past a capacity. Shared by the fuzz targets and the tests.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>

#include "pellago/pellago.h"

// True when text (null counts as empty) has its terminating zero within capacity bytes.
inline bool TerminatedWithin(const char* text, size_t capacity) {
    return !text || memchr(text, 0, capacity) != nullptr;
}

struct EventBuffers {
    std::unique_ptr<char[]> name{new char[EDL_NAME_SIZE]()};
    std::unique_ptr<char[]> clipName{new char[EDL_CLIP_NAME_SIZE]()};
    std::unique_ptr<char[]> comment{new char[EDL_COMMENT_SIZE]()};
    std::unique_ptr<char[]> reelName{new char[EDL_REEL_NAME_SIZE]()};
    std::unique_ptr<char[]> fileName{new char[EDL_FILE_NAME_SIZE]()};
    EdlLineStruct event{};

    EventBuffers() { Attach(); }

    // Points the record's texts at this object's buffers (again).
    void Attach() {
        event.name = name.get();
        event.clipName = clipName.get();
        event.comment = comment.get();
        event.reelName = reelName.get();
        event.fileName = fileName.get();
    }

    // The whole record of from, texts copied into this object's buffers.
    void CopyFrom(const EdlLineStruct& from) {
        event = from;
        Attach();
        CopyText(name.get(), from.name, EDL_NAME_SIZE);
        CopyText(clipName.get(), from.clipName, EDL_CLIP_NAME_SIZE);
        CopyText(comment.get(), from.comment, EDL_COMMENT_SIZE);
        CopyText(reelName.get(), from.reelName, EDL_REEL_NAME_SIZE);
        CopyText(fileName.get(), from.fileName, EDL_FILE_NAME_SIZE);
    }

  private:
    static void CopyText(char* to, const char* from, size_t capacity) {
        memset(to, 0, capacity);
        if (from) memcpy(to, from, strnlen(from, capacity - 1));
    }
};

inline bool EventTextsTerminated(const EdlLineStruct& event) {
    return TerminatedWithin(event.name, EDL_NAME_SIZE) &&
           TerminatedWithin(event.clipName, EDL_CLIP_NAME_SIZE) &&
           TerminatedWithin(event.comment, EDL_COMMENT_SIZE) &&
           TerminatedWithin(event.reelName, EDL_REEL_NAME_SIZE) &&
           TerminatedWithin(event.fileName, EDL_FILE_NAME_SIZE) &&
           TerminatedWithin(event.extraText, EDL_EXTRA_TEXT_SIZE);
}

inline bool InlineTextsTerminated(const EdlLineStructVB& record) {
    return TerminatedWithin(record.nameText, EDL_NAME_SIZE) &&
           TerminatedWithin(record.clipNameText, EDL_CLIP_NAME_SIZE) &&
           TerminatedWithin(record.commentText, EDL_COMMENT_SIZE) &&
           TerminatedWithin(record.reelNameText, EDL_REEL_NAME_SIZE) &&
           TerminatedWithin(record.fileNameText, EDL_FILE_NAME_SIZE) &&
           TerminatedWithin(record.line.extraText, EDL_EXTRA_TEXT_SIZE);
}

inline bool ListTextsTerminated(const EdlListStruct& list) {
    return TerminatedWithin(list.title, EDL_TITLE_SIZE) &&
           TerminatedWithin(list.tapeName, EDL_SHORT_TEXT_SIZE) &&
           TerminatedWithin(list.defaultReel, EDL_SHORT_TEXT_SIZE) &&
           TerminatedWithin(list.logName, EDL_SHORT_TEXT_SIZE) &&
           TerminatedWithin(list.columnTitles, EDL_COLUMN_TITLES_SIZE);
}

// Results with which reading a file may end: the two end codes, and the answer of the
// comma-separated reader for a file without a column-title row.
inline bool IsEndOfReading(uint32_t result) {
    return result == EDL_ERR_END_OF_FILE || result == EDL_ERR_NO_MORE_LINES ||
           result == EDL_ERR_NULL_HANDLE;
}
