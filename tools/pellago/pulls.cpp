// Pulls: each event's range, then the shots they make.
#include "pulls.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace {

bool HasMedia(const CutEvent& event) { return event.video && !IsBlackReel(event.reel); }

// The empty outgoing half of a pair continues the event before it: the same reel, and both of
// its ranges where that event's end.
bool Continues(const CutEvent& half, const CutEvent& before) {
    return half.emptyHalf && before.reel == half.reel && before.srcOut == half.srcIn &&
           before.recOut == half.recIn && before.video;
}

// Record frames k * |speed| from the source in, for k up to frames - 1: the last such frame,
// counted from the source in. A fraction takes the frame after it, which frame blending shows.
uint32_t SpeedSpan(uint32_t frames, double speed) {
    if (frames == 0) return 0;
    const double span = std::ceil((frames - 1) * std::fabs(speed) - 1e-9);
    return span <= 0 ? 0 : span >= UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(span);
}

uint32_t Add(uint32_t a, uint32_t b) { return a > UINT32_MAX - b ? UINT32_MAX : a + b; }

struct Range {
    uint32_t lo, hi; // hi: the frame after the last
};

// The source frames an event shows over its record length and the transition frames after it.
Range SourceRange(const CutEvent& event, uint32_t tail) {
    const uint32_t frames = Add(event.recOut - event.recIn, tail);
    if (event.hasSpeed) {
        if (event.speed == 0) return {event.srcIn, Add(event.srcIn, 1)};
        const uint32_t span = SpeedSpan(frames, event.speed);
        if (event.speed > 0) return {event.srcIn, Add(Add(event.srcIn, span), 1)};
        return {event.srcIn > span ? event.srcIn - span : 0, Add(event.srcIn, 1)};
    }
    const uint32_t lo = std::min(event.srcIn, event.srcOut);
    const uint32_t hi = Add(std::max(event.srcIn, event.srcOut), tail);
    return {lo, std::max(hi, Add(lo, 1))};
}

std::string FirstWord(const std::string& text) {
    const size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return "";
    return text.substr(begin, text.find_first_of(" \t", begin) - begin);
}

// The first group of the pattern where it has one and took part, else the whole match.
std::string Found(const std::string& text, const std::regex& pattern) {
    std::smatch match;
    if (!std::regex_search(text, match, pattern)) return "";
    if (match.size() > 1 && match[1].matched) return match[1].str();
    return match[0].str();
}

std::string ShotName(const std::vector<const CutEvent*>& events, const PullOptions& options,
                     const std::regex* pattern) {
    switch (options.shotFrom) {
    case ShotSource::EVENT:
        return std::to_string(events.front()->number);
    case ShotSource::CLIP:
        return events.front()->clipName;
    case ShotSource::LOCATOR:
        for (const CutEvent* event : events)
            for (const std::string& marker : event->markers)
                if (std::string word = FirstWord(marker); !word.empty()) return word;
        return "";
    case ShotSource::PATTERN:
        for (const CutEvent* event : events)
            for (const std::string& marker : event->markers)
                if (std::string name = Found(marker, *pattern); !name.empty()) return name;
        return Found(events.front()->clipName, *pattern);
    }
    return "";
}

} // namespace

Pulls MakePulls(const Cut& cut, const PullOptions& options, const std::regex* pattern) {
    const std::vector<CutEvent>& events = cut.events;
    // Each event's owner: itself, or for an empty half the event it continues. Sound cut with
    // the picture may stand in the list between a shot and what follows it, so the event
    // "before" is the last one with a video track.
    std::vector<size_t> owner(events.size());
    std::vector<uint32_t> tail(events.size(), 0);
    size_t video = SIZE_MAX; // the last event with a video track so far
    for (size_t i = 0; i < events.size(); ++i) {
        const CutEvent& event = events[i];
        owner[i] = i;
        if (video != SIZE_MAX && event.video) {
            const CutEvent& before = events[video];
            if (Continues(event, before)) owner[i] = owner[video];
            // A transition shows the shot before it for its length past that shot's out.
            if (event.IsTransition() && before.recOut == event.recIn)
                tail[owner[video]] = Add(tail[owner[video]], event.transitionFrames);
        }
        if (event.video) video = i;
    }
    std::vector<std::vector<const CutEvent*>> members(events.size());
    for (size_t i = 0; i < events.size(); ++i) members[owner[i]].push_back(&events[i]);

    Pulls pulls;
    std::map<std::pair<std::string, std::string>, size_t> byName; // shot and reel: row
    // The events of each row with their place in the list, for their order and the rows'.
    std::vector<std::vector<std::pair<size_t, const CutEvent*>>> rowEvents;
    for (size_t i = 0; i < events.size(); ++i) {
        if (owner[i] != i || !HasMedia(events[i])) continue;
        const CutEvent& event = events[i];
        // An empty event that no transition follows shows nothing.
        if (event.recOut == event.recIn && tail[i] == 0) continue;
        std::string shot = ShotName(members[i], options, pattern);
        if (shot.empty()) {
            ++pulls.unnamed;
            continue;
        }
        const Range range = SourceRange(event, tail[i]);
        size_t row = pulls.rows.size();
        if (options.shotFrom != ShotSource::EVENT)
            row = byName.try_emplace({shot, event.reel}, row).first->second;
        if (row == pulls.rows.size()) {
            Pull& pull = pulls.rows.emplace_back();
            rowEvents.emplace_back();
            pull.shot = std::move(shot);
            pull.reel = event.reel;
            pull.clipName = event.clipName;
            pull.srcIn = range.lo;
            pull.srcOut = range.hi;
            pull.recIn = event.recIn;
            pull.speed = event.speed;
            pull.sourceFrames = event.sourceFrames;
        }
        Pull& pull = pulls.rows[row];
        pull.srcIn = std::min(pull.srcIn, range.lo);
        pull.srcOut = std::max(pull.srcOut, range.hi);
        pull.recIn = std::min(pull.recIn, event.recIn);
        if (event.speed != pull.speed) pull.oneSpeed = false;
        pull.sourceFrames = pull.sourceFrames && event.sourceFrames;
        for (const CutEvent* member : members[i]) {
            pull.recOut = std::max(pull.recOut, member->recOut);
            rowEvents[row].emplace_back(static_cast<size_t>(member - events.data()), member);
        }
    }
    for (size_t row = 0; row < pulls.rows.size(); ++row) {
        auto& list = rowEvents[row];
        std::stable_sort(list.begin(), list.end(), [](const auto& x, const auto& y) {
            return std::tie(x.second->recIn, x.first) < std::tie(y.second->recIn, y.first);
        });
        for (const auto& [place, event] : list) pulls.rows[row].events.push_back(event->number);
    }
    for (Pull& pull : pulls.rows) {
        pull.handles = options.handles;
        pull.srcIn = pull.srcIn > options.handles ? pull.srcIn - options.handles : 0;
        pull.srcOut = Add(pull.srcOut, options.handles);
        pull.length = pull.srcOut - pull.srcIn;
        pull.first = options.headIn;
        pull.last = Add(options.headIn, pull.length - 1);
    }
    // Record order of the first event of each shot; a list out of record order keeps its own
    // order where record ins are equal.
    std::vector<size_t> order(pulls.rows.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        return std::tie(pulls.rows[x].recIn, rowEvents[x].front().first) <
               std::tie(pulls.rows[y].recIn, rowEvents[y].front().first);
    });
    std::vector<Pull> sorted;
    sorted.reserve(order.size());
    for (size_t i : order) sorted.push_back(std::move(pulls.rows[i]));
    pulls.rows = std::move(sorted);
    return pulls;
}
