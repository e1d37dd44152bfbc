// A cut as the change list and the pull list see it: every event of a list with its times in one
// timecode mode, its whole texts, its speed and, when asked for, the names of its markers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue.h"

// Where an event plays: a video track, else an audio track, else none (a channel of NONE).
enum class TrackKind : uint8_t { VIDEO, AUDIO, NONE };

struct CutEvent {
    uint64_t line = 0; // the event line's
    uint32_t number = 0;
    uint32_t video = 0, audio = 0; // track masks
    // Frames in the cut's mode, by the labels of the list (an FCM line may have switched the
    // event to the other counting of the rate). Record out is never before record in.
    uint32_t srcIn = 0, srcOut = 0, recIn = 0, recOut = 0;
    // The same times in the mode the event was read in, to be shown as the list wrote them.
    uint32_t mode = 0;
    uint32_t shownSrcIn = 0, shownSrcOut = 0, shownRecIn = 0, shownRecOut = 0;
    char editType = 'C';
    uint32_t transitionFrames = 0; // D and W: the length of the transition
    std::string transition;        // as an event line writes it: "C", "D 030", "W001 015"
    std::string reel, clipName;    // whole, also past the record's capacity
    // Source frames a record frame: 1 without an M2 line, 2.0 at double speed, -1.0 backwards,
    // 0 a freeze.
    double speed = 1.0;
    bool hasSpeed = false;     // an M2 line gave the speed
    bool sourceFrames = false; // the source times were written as frame numbers
    bool timed = true;         // the record gave record in and out (a log may give none)
    bool numbered = true;      // the record gave an event number
    bool key = false;          // a key over its track ("K" but not its background, "K B")
    // The outgoing half of a transition pair that holds no frames of its own: both of its
    // ranges empty, and the next record, of the same number, the transition.
    bool emptyHalf = false;
    std::vector<std::string> markers; // marker texts, in the order of their lines

    TrackKind Kind() const {
        return video ? TrackKind::VIDEO : audio ? TrackKind::AUDIO : TrackKind::NONE;
    }
    bool IsTransition() const { return editType == 'D' || editType == 'W'; }
};

struct Cut {
    std::string name;      // as messages name the list
    uint32_t mode = 0;     // the timecode mode of every time of the events
    uint32_t listMode = 0; // the mode the list names, or was opened with, for its rate
    uint32_t frameRate = 0;
    std::string title;
    std::vector<CutEvent> events; // in the order of the list
};

// Reads the list at path (ToolError as ListReader throws them). withMarkers also reads the
// marker texts of every event, which the change list does not need. mode: the timecode mode of
// the cut's times (that of another cut, to compare the two by their labels); 0 takes the mode of
// the first event.
Cut ReadCut(const std::string& path, Rate rate, bool withMarkers, uint32_t mode = 0);

// Black and its usual reel names: no media to compare or to pull.
bool IsBlackReel(const std::string& reel);

// "1", "2", "-1.4", "0": a speed as the outputs show it, six digits at most.
std::string SpeedText(double speed);
