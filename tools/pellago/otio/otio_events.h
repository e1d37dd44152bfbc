// The events of a timeline, as a list holds them: the clips of its tracks with their source and
// record times, a transition as the two events that CMX writes for it, gaps as nothing, and
// markers, colour decisions and speed changes as the comment lines that say them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "otio_read.h"

namespace otio {

// One event record of the list.
struct ListEvent {
    uint32_t number = 0;
    char editType = 'C';
    int32_t wipeNumber = 0;
    int32_t wipeDuration = 0;
    char keyKind = 0; // 'B', 'O' or 0
    uint32_t video = 0;
    uint32_t audio = 0;
    std::string reel;
    std::string clipName;
    std::string comment;    // its comment lines, joined by "\n"
    uint32_t times[4] = {}; // source in, source out, record in, record out
    // The texts to write in place of the four times, where a list spelt them otherwise: none,
    // or four (an empty one: that time's timecode).
    std::vector<std::string> tokens;
    bool sourceFrames = false;
    // The counting an FCM line switched the event to (a timecode mode); 0: the list's. Its times
    // are labels of the list's mode that the list writes in this counting.
    uint32_t countingMode = 0;
    uint64_t line = 0; // where in the file the event comes from
};

// Something that a list cannot hold and was left out or changed, at a line of the file.
struct Notice {
    uint64_t line = 0;
    std::string message;
};

struct ListOfTimeline {
    std::string title;
    uint32_t mode = 0;      // EDL_TC_*
    uint32_t frameRate = 0; // frames a second times 100
    std::vector<ListEvent> events;
    // Where the timeline starts and ends in record time: before its first event and after its
    // last, a timeline may hold record time that a list has no place for.
    int64_t start = 0;
    int64_t end = 0;
    std::vector<Notice> notices;
    // The name of the track each list track came from: V1 to V8, then A1 to A16.
    std::string trackNames[24];
};

// The list a timeline makes. requestedMode and requestedRate (the caller's --rate) choose the
// counting of a timeline whose rate they share (drop or non-drop frame) and that does not name
// its own. JsonError, at the line of the object, for a timeline that no list can be made of: no
// Timeline, an object of an unknown schema in a track, a nested stack of several layers, a clip
// without times, a rate that no timecode counts.
// The items of the timeline are let go as their events are made, which keeps memory to about
// the size of one of them.
ListOfTimeline ListOf(Timeline& timeline, uint32_t requestedMode, uint32_t requestedRate);

} // namespace otio
