// The look over a list's event lines before they are read: the frames fields of the record
// times, from which edlOpen infers the rate (EDL_LIST_INFER_RATE), and how the list numbers its
// "A" channel fields of several digits, which the standard reader needs to know for the whole
// list before it reads the first such field. One pass over the file's bytes, a line at a time,
// that takes apart only the ends of event lines and the lines that hold an "A" and two digits.
#pragma once

#include <cstdint>

#include "core/handle.h"

// What a look found.
struct FileLook {
    uint64_t recordLabels = 0;  // record in and out labels
    uint32_t lowestFrames = 0;  // their smallest frames field (0 without labels)
    uint32_t highestFrames = 0; // their largest
    bool trackNumbers = false;  // some channel field names a track number (ChannelNumbering)
};

// What a look looks at.
enum LookParts : unsigned {
    LOOK_RATES = 0x1,
    LOOK_CHANNELS = 0x2,
};

// Looks over the file from offset to its end; the line reader stays where it stood. False when
// the file cannot be read there.
bool LookOverFile(EdlHandle* handle, int64_t offset, unsigned parts, FileLook* look);

// The timecode mode that record labels whose largest frames field is highest (labels of them)
// show for a list opened in mode opened: its own low byte when they show no other.
uint32_t InferredMode(uint32_t opened, uint32_t highest, uint64_t labels);
// The frame rate (hundredths) of the inferred mode, for a list opened in mode opened at
// frameRate.
uint32_t InferredFrameRate(uint32_t opened, uint32_t frameRate, uint32_t inferred);

// At open, once the format is known and the reading stands at the first event: with
// EDL_LIST_INFER_RATE the rate found from the record labels goes to the handle's list (tcMode,
// fileTcMode, frameRate and EDL_LIST_RATE_INFERRED), and the look's findings to its fileLook.
void LookAtOpen(EdlHandle* handle);
