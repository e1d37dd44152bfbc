// Record initialisation and the version check.
#include <cstring>

#include "core/handle.h"

namespace {
// Default buffers of the calling thread: every record that a thread initialises without
// buffers of its own shares them, and readers in other threads never touch them.
thread_local char defaultName[EDL_NAME_SIZE];
thread_local char defaultClipName[EDL_CLIP_NAME_SIZE];
thread_local char defaultComment[EDL_COMMENT_SIZE];
thread_local char defaultReelName[EDL_REEL_NAME_SIZE];
thread_local char defaultFileName[EDL_FILE_NAME_SIZE];

// Takes and returns the pointer by value: the record's pointers sit on 4-byte boundaries, so
// no reference may bind to them.
template <size_t N> char* OrDefault(char* field, char (&buffer)[N]) {
    if (field) return field;
    memset(buffer, 0, N);
    return buffer;
}
} // namespace

uint32_t edlVersion(void) { return PELLAGO_VERSION; }

// Every field, so that a record on a dirty stack reads like a zeroed one: edlOpen copies the
// column mask and the readers branch on it.
void edlInitEdlListStruct(EdlListStruct* list) {
    if (!list) return;
    memset(list, 0, sizeof *list);
    list->format = EDL_FORMAT_UNKNOWN;
    list->tcMode = EDL_TC_DF;
    list->frameRate = 2997;
    list->audioRate = 44;
}

void edlInitEdlLineStruct(EdlLineStruct* event) {
    if (!event) return;
    char* name = event->name;
    char* clipName = event->clipName;
    char* comment = event->comment;
    char* reelName = event->reelName;
    char* fileName = event->fileName;
    memset(event, 0, sizeof *event);
    event->name = OrDefault(name, defaultName);
    event->clipName = OrDefault(clipName, defaultClipName);
    event->comment = OrDefault(comment, defaultComment);
    event->reelName = OrDefault(reelName, defaultReelName);
    event->fileName = OrDefault(fileName, defaultFileName);
}
