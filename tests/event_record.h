// An event record for the tests of the readers.
#pragma once

#include "pellago/pellago.h"

namespace testing_support {

// An event record with text buffers of its own, at their real capacities.
struct EventRecord {
    EdlLineStruct line{};
    char name[EDL_NAME_SIZE] = {};
    char clipName[EDL_CLIP_NAME_SIZE] = {};
    char comment[EDL_COMMENT_SIZE] = {};
    char reelName[EDL_REEL_NAME_SIZE] = {};
    char fileName[EDL_FILE_NAME_SIZE] = {};

    EventRecord() {
        line.name = name;
        line.clipName = clipName;
        line.comment = comment;
        line.reelName = reelName;
        line.fileName = fileName;
        edlInitEdlLineStruct(&line);
    }
    EventRecord(const EventRecord&) = delete;
};

} // namespace testing_support
