// A generator of cut versions: takes a CMX 3600 list, applies the edits an editor makes between
// two versions of a cut, writes the new list, and knows the change list that the edits make.
//
// It reads only what it edits: event lines (number, reel, channel, edit, four timecodes at a
// rate without drop frame) and the lines behind each, kept as they stand.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace cut_versions {

struct Event {
    int id = 0;                              // the same event in every version
    std::string number, reel, channel, edit; // edit: "C", "D    030", "W001 015", "K B"
    int64_t srcIn = 0, srcOut = 0, recIn = 0, recOut = 0; // frames
    std::vector<std::string> lines; // behind the event line: comments, M2, AUD ...

    bool IsTransition() const { return edit[0] == 'D' || edit[0] == 'W'; }
};

struct Cut {
    unsigned fps = 25;
    std::vector<std::string> head; // the lines in front of the first event
    std::vector<Event> events;     // in the order of the list
};

// The list text of a cut, its lines ended by LF. lines (unless null) receives the line number
// of each event's event line, by id.
std::string Write(const Cut& cut, std::map<int, uint64_t>* lines = nullptr);
Cut Parse(const std::string& text, unsigned fps);
std::string Timecode(int64_t frames, unsigned fps);

// One change as the change list names it.
struct Change {
    std::string change;              // "moved", "trimmed head", ...
    int64_t frames = 0;              // 0 where the change has none
    std::vector<std::string> fields; // of "changed": "reel", "clipName", "transition", "speed"
    int a = -1, b = -1;              // ids; -1 for the side the change has no event on
    bool operator<(const Change& other) const;
    bool operator==(const Change& other) const;
};
std::string ToString(const Change& change);

// Version B, made from A one edit at a time. Edits that ripple move every event from the edit
// point on, on every track; the others leave the record as it is.
class Version {
  public:
    explicit Version(Cut a);
    const Cut& A() const { return a_; }
    const Cut& B() const { return b_; }

    // Index (in B) of the first event at or after from that is a plain cut of video with media
    // at normal speed, neither half of a transition pair nor the outgoing event of one.
    size_t PlainCut(size_t from) const;
    // Index in B of the event with this id.
    size_t IndexOf(int id) const;

    void RippleTrimTail(size_t k, int64_t frames); // source and record out by frames
    void RippleTrimHead(size_t k, int64_t frames); // source in by frames, the length with it
    void Slip(size_t k, int64_t frames);
    void SwapReel(size_t k, const std::string& reel);
    void RippleRemove(size_t k);
    // A new event of length frames in front of event k, everything from there on later.
    void RippleInsert(size_t k, const std::string& reel, const std::string& clipName, int64_t srcIn,
                      int64_t frames);
    // A dissolve (event k is one already) to a new length; a cut becomes a dissolve from the
    // event before it, with the empty outgoing half of a transition pair in front of it.
    void SetDissolve(size_t k, int frames);
    // An M2 line of fps frames a second, in place of the event's M2 line if it has one.
    void SetSpeed(size_t k, double fps);

    // Every change from A to B: what the edits did and the moves of their ripples.
    std::vector<Change> Changes() const;

  private:
    void Shift(int64_t from, int64_t frames, int except);
    void Own(int id, Change change);

    Cut a_, b_;
    int nextId_;
    std::map<int, std::vector<Change>> own_; // by id
    std::vector<Change> gone_, added_;
};

// The list a test can take apart: video cuts of several reels (some source used twice), black
// with a fade from it, dissolves with their empty outgoing halves, a wipe, audio events on the
// video's cuts, and an event at double speed; at 25 frames a second.
std::string SyntheticList();

} // namespace cut_versions
