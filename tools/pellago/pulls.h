// Pulls: the source range of each shot of a cut that a VFX vendor or the lab is sent, with its
// handles, the frames a dissolve takes from it and its speed applied, numbered from a head-in
// frame as plates are.
#pragma once

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "commands.h"
#include "cut.h"

struct Pull {
    std::string shot, reel, clipName;
    // Frames in the cut's mode, the handles included; out is the frame after the last, as an
    // event line has it.
    uint32_t srcIn = 0, srcOut = 0;
    uint32_t first = 0, last = 0, length = 0; // plate frame numbers from the head-in
    uint32_t recIn = 0, recOut = 0;           // where the shot's events stand in the cut
    bool oneSpeed = true;                     // every event at speed
    double speed = 1.0;
    uint32_t handles = 0;
    std::vector<uint32_t> events; // event numbers, in record order
    bool sourceFrames = false;    // every event wrote its source times as frame numbers
};

struct Pulls {
    std::vector<Pull> rows; // in record order of their first event
    size_t unnamed = 0;     // events with media that got no shot name and are not pulled
};

// The pulls of the video events of cut (black has none). pattern: the compiled
// options.pattern when the shot names come from it.
//
// An event's source range is its event line's; with an M2 line, the frames its speed runs
// through over the record length, from the source in on (backwards for a negative speed, one
// frame for a freeze). A dissolve or wipe out of an event widens its range by the frames the
// transition shows of it after its out point; the empty outgoing half of a transition pair
// belongs to the shot it continues. Events of one shot name and reel are one pull over the
// whole of their ranges. Handles widen the range on each side (not below frame 0).
Pulls MakePulls(const Cut& cut, const PullOptions& options, const std::regex* pattern);
