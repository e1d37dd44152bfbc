// Gaps and overlaps on the tracks of a list.
#include "track_check.h"

#include <algorithm>
#include <tuple>

void TrackCheck::Add(uint32_t in, uint32_t out, uint32_t video, uint32_t audio, uint32_t event,
                     bool pairsWithPrevious) {
    const Span span{in, out, event, pairsWithPrevious};
    for (unsigned track = 0; track < TRACK_COUNT; ++track) {
        const bool on = track < 8 ? (video >> track) & 1u : (audio >> (track - 8)) & 1u;
        if (on) tracks_[track].push_back(span);
    }
}

// Each track's events in record order: an event that starts after the latest record out before
// it leaves a gap, one that starts before it overlaps the event that holds it.
std::vector<TrackFinding> TrackCheck::Finish() {
    const auto isPair = [](const Span& a, const Span& b) {
        const Span& first = a.event < b.event ? a : b;
        const Span& second = a.event < b.event ? b : a;
        return second.event == first.event + 1 && second.pairsWithPrevious;
    };
    // One per track first; those of one event that say the same are joined below.
    std::vector<TrackFinding> found;
    for (unsigned track = 0; track < TRACK_COUNT; ++track) {
        std::vector<Span>& spans = tracks_[track];
        std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
            return a.in != b.in ? a.in < b.in : a.event < b.event;
        });
        for (size_t i = 1, latest = 0; i < spans.size(); ++i) {
            const Span& span = spans[i];
            const Span& before = spans[latest];
            if (span.in > before.out) {
                found.push_back({TrackFindingKind::GAP, span.event, before.event,
                                 span.in - before.out, 1u << track, span.in});
            } else if (span.in < before.out && !isPair(before, span)) {
                const uint32_t frames = std::min(before.out, span.out) - span.in;
                if (frames)
                    found.push_back({TrackFindingKind::OVERLAP, span.event, before.event, frames,
                                     1u << track, span.in});
            }
            if (span.out > before.out) latest = i;
        }
        std::vector<Span>().swap(spans);
    }
    // Found track by track: the same gap or overlap of one event on several tracks comes
    // together once sorted.
    const auto key = [](const TrackFinding& f) {
        return std::tie(f.event, f.kind, f.before, f.frames);
    };
    std::stable_sort(found.begin(), found.end(),
                     [&](const TrackFinding& a, const TrackFinding& b) { return key(a) < key(b); });
    std::vector<TrackFinding> joined;
    for (const TrackFinding& finding : found) {
        if (!joined.empty() && key(joined.back()) == key(finding))
            joined.back().tracks |= finding.tracks;
        else
            joined.push_back(finding);
    }
    return joined;
}
