// Gaps and overlaps on the tracks of a list, as lint reports them and view draws them.
//
// Each track's events are followed in record order, which need not be the list's order, so
// every event's record times are kept until the list has been read.
#pragma once

#include <cstdint>
#include <vector>

// V1 to V8, then A1 to A16: bit 0 of a track mask is V1, bit 8 A1.
constexpr unsigned TRACK_COUNT = 24;

enum class TrackFindingKind : uint8_t { GAP, OVERLAP };

struct TrackFinding {
    TrackFindingKind kind;
    uint32_t event;  // the event that starts after the gap, or overlaps
    uint32_t before; // the event it follows or overlaps
    uint32_t frames;
    uint32_t tracks; // every track where the same is found, as a track mask
    // Where the gap ends and the event starts; where an overlap begins. In the frames that
    // the times were added in.
    uint32_t at;
};

class TrackCheck {
  public:
    // One event on the tracks of its masks (bit 0 of video is V1, of audio A1), with record
    // times in one timecode mode for the whole list. Events are numbered by their callers, in
    // the order they are added; pairsWithPrevious marks the incoming half of a transition pair,
    // whose overlap with the event added just before it is no finding.
    void Add(uint32_t in, uint32_t out, uint32_t video, uint32_t audio, uint32_t event,
             bool pairsWithPrevious);
    // Every finding, ordered by event, kind, the event before and frames; the same finding of
    // one event on several tracks once, with all its tracks. The kept times are let go.
    std::vector<TrackFinding> Finish();

  private:
    struct Span {
        uint32_t in;
        uint32_t out;
        uint32_t event;
        bool pairsWithPrevious;
    };
    std::vector<Span> tracks_[TRACK_COUNT];
};
