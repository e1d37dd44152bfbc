// A list written as an OpenTimelineIO timeline (Timeline.1): a track for each video track and
// audio channel the list uses, its events as clips, gaps and transitions in record order, what
// their comment lines say as OTIO's own metadata, markers and effects, and the record of each
// event under metadata.pellago, from which the list can be made again as it was.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pellago/pellago.h"

namespace otio {

// What the comment lines of an event say (edlGetEventNotes), as far as a timeline holds it.
struct EventNotes {
    uint32_t have = 0; // EDL_NOTES_*
    double slope[3] = {1, 1, 1};
    double offset[3] = {0, 0, 0};
    double power[3] = {1, 1, 1};
    double saturation = 1;
    double speedRatio = 1;
    std::string sourceFile;
};

struct EventMarker {
    uint32_t frames = 0; // record time
    uint32_t duration = 0;
    std::string color;     // as written
    std::string colorName; // lower case; empty when unknown
    std::string name;
};

// One event record of the list with what the library read of it beyond the record.
struct SourceEvent {
    EdlLineStruct line;     // its text pointers are not used: the texts are those below
    std::string numberText; // the event number as the line wrote it
    std::string reel;       // whole texts
    std::string clipName;
    std::string comment;
    std::string tokens[4]; // the four times as the line wrote them; empty: not known
    EventNotes notes;
    std::vector<EventMarker> markers;
    // The mode an FCM line switched the event to (EDL_EVENT_COUNTING); 0: the list's. Its times
    // are labelled alike in the list's mode.
    uint32_t countingMode = 0;
};

struct ListFacts {
    std::string title;
    uint32_t format = 0; // the code of the list read
    uint32_t mode = 0;   // EDL_TC_* of every time of the events
    uint32_t frameRate = 0;
    // Record time that the timeline holds before the first event and after the last (that of
    // a timeline read); none for a list, whose timeline runs from its first event to its last.
    std::optional<int64_t> start;
    std::optional<int64_t> end;
};

class TimelineWriter {
  public:
    explicit TimelineWriter(ListFacts facts);
    ~TimelineWriter();
    TimelineWriter(const TimelineWriter&) = delete;
    TimelineWriter& operator=(const TimelineWriter&) = delete;

    // The events in the order of the list; their times in facts.mode.
    void Add(SourceEvent event);
    // The whole timeline to out. False when out refused bytes (errno set by the stream).
    bool Write(FILE* out);

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace otio
