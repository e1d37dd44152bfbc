// Shot matching: the changes from one version of a cut to the next, as an editor names them.
//
// Events are matched as shots, not by record time, so that a trim does not turn every later
// shot into one removed and one added: first by reel and overlapping source range on the same
// kind of track, then by clip name, then by record position (where a ripple before them put
// them). What is left over was added or removed. Each matched pair gives every change that
// applies to it.
#pragma once

#include <cstdint>
#include <vector>

#include "cut.h"

// In the order that the changes of one pair are given in.
enum class ShotChangeKind : uint8_t {
    MOVED,        // record in shifted, and not by the shot's own head trim
    TRIMMED_HEAD, // source in changed (the shot's length with it)
    TRIMMED_TAIL, // source out changed
    SLIPPED,      // source range shifted, its length kept
    CHANGED,      // fields: reel, clip name, transition, speed, tracks
    ADDED,
    REMOVED,
};
constexpr ShotChangeKind SHOT_CHANGE_KINDS[] = {
    ShotChangeKind::MOVED,   ShotChangeKind::TRIMMED_HEAD, ShotChangeKind::TRIMMED_TAIL,
    ShotChangeKind::SLIPPED, ShotChangeKind::CHANGED,      ShotChangeKind::ADDED,
    ShotChangeKind::REMOVED,
};
// "moved", "trimmed head", "trimmed tail", "slipped", "changed", "added", "removed".
const char* ShotChangeName(ShotChangeKind kind);

// The fields that a CHANGED entry names, as bits.
enum ShotField : uint8_t {
    SHOT_REEL = 0x1,
    SHOT_CLIP_NAME = 0x2,
    SHOT_TRANSITION = 0x4, // edit type or the transition's length
    SHOT_SPEED = 0x8,      // the speed of an M2 line
    SHOT_TRACKS = 0x10,
};
constexpr ShotField SHOT_FIELDS[] = {SHOT_REEL, SHOT_CLIP_NAME, SHOT_TRANSITION, SHOT_SPEED,
                                     SHOT_TRACKS};
// "reel", "clip name", ... for people; "reel", "clipName", ... as keys.
const char* ShotFieldName(ShotField field);
const char* ShotFieldKey(ShotField field);

struct ShotChange {
    ShotChangeKind kind;
    uint8_t fields = 0; // CHANGED: ShotField bits
    int64_t frames = 0; // MOVED, TRIMMED_*, SLIPPED: signed frames (B minus A)
    const CutEvent* a;  // null when added
    const CutEvent* b;  // null when removed
};

// The changes from a to b (whose times are in one timecode mode), in the record order of b; a
// removed event stands where b would have it, after what was matched before it in a. The
// outgoing halves of transition pairs that hold no frames (CutEvent::emptyHalf) take no part:
// a change to a transition shows on its incoming event. Time and memory grow as n log n with
// the events; the pointers point into a and b.
std::vector<ShotChange> MatchShots(const Cut& a, const Cut& b);
