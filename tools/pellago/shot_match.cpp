// Shot matching in four rounds, each on what the ones before left over: the same reel and the
// same source range; the same reel and overlapping source ranges; the same clip name; an
// overlapping record range. The later rounds look for a shot where the ripple of the matched
// shots before it put it.
//
// Each round that may offer one event several partners collects candidate pairs, ranks them and
// takes them best first, skipping pairs of which one event is taken already. Every event offers
// a bounded number of candidates (sorting and binary searches do the rest), so the whole is
// n log n in the events even where one source range is used over and over.
#include "shot_match.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <tuple>
#include <unordered_map>

namespace {

constexpr size_t NONE = SIZE_MAX;
// Overlapping source ranges an event is paired with at most, the latest to begin first.
constexpr size_t SOURCE_CANDIDATES = 64;
// Events looked at on each side of where a shot is expected in the other cut.
constexpr size_t NEIGHBOURS = 8;

// A range as the rounds compare them: an empty one holds the frame it stands at (but at the
// last frame count, which has none behind it), and a source that runs backwards covers the same
// frames.
struct Range {
    uint32_t lo, hi;
};
Range Holding(uint32_t lo, uint32_t hi) { return {lo, hi > lo || lo == UINT32_MAX ? hi : lo + 1}; }
Range SourceRange(const CutEvent& e) {
    return Holding(std::min(e.srcIn, e.srcOut), std::max(e.srcIn, e.srcOut));
}
Range RecordRange(const CutEvent& e) { return Holding(e.recIn, e.recOut); }

uint64_t Overlap(Range x, Range y) {
    const uint32_t lo = std::max(x.lo, y.lo), hi = std::min(x.hi, y.hi);
    return hi > lo ? hi - lo : 0;
}
uint64_t Span(Range x, Range y) { return std::max(x.hi, y.hi) - std::min(x.lo, y.lo); }

struct Candidate {
    size_t a, b;
    uint8_t first, second;  // ranked before anything else, higher better
    uint64_t overlap, span; // the larger share of the two ranges' span overlapping, the better
    uint64_t distance;      // then the nearer, in record frames
};

bool Better(const Candidate& x, const Candidate& y) {
    if (x.first != y.first) return x.first > y.first;
    if (x.second != y.second) return x.second > y.second;
    // Ranges of 32-bit frames: the products fit.
    const uint64_t left = x.overlap * y.span, right = y.overlap * x.span;
    if (left != right) return left > right;
    if (x.distance != y.distance) return x.distance < y.distance;
    return std::tie(x.a, x.b) < std::tie(y.a, y.b);
}

int64_t Signed(uint32_t value) { return static_cast<int64_t>(value); }
uint64_t Distance(int64_t x, int64_t y) { return static_cast<uint64_t>(x > y ? x - y : y - x); }

// What the rounds compare of an event, as numbers: texts by an id that both cuts share.
struct Facts {
    uint64_t reel; // kind and reel
    uint64_t name; // kind and clip name; 0 without a clip name
    Range source;
    bool media; // not black
};

class Ids {
  public:
    explicit Ids(size_t count) { ids_.reserve(count); }
    uint64_t Of(TrackKind kind, const std::string& text) {
        const auto [at, added] = ids_.try_emplace(text, ids_.size() + 1);
        return uint64_t{static_cast<uint8_t>(kind)} << 32 | at->second;
    }

  private:
    std::unordered_map<std::string_view, uint32_t> ids_;
};

class Matcher {
  public:
    Matcher(const Cut& a, const Cut& b)
        : a_(a.events), b_(b.events), partnerA_(a_.size(), NONE), partnerB_(b_.size(), NONE) {
        Ids reels(a_.size() + b_.size()), names(a_.size() + b_.size());
        for (const auto& [events, facts] : {std::pair(&a_, &factsA_), std::pair(&b_, &factsB_)}) {
            facts->reserve(events->size());
            for (const CutEvent& e : *events)
                facts->push_back({reels.Of(e.Kind(), e.reel),
                                  e.clipName.empty() ? 0 : names.Of(e.Kind(), e.clipName),
                                  SourceRange(e), !IsBlackReel(e.reel)});
        }
    }

    std::vector<ShotChange> Run() {
        SameSource();
        OverlappingSource();
        UpdateOffsets();
        SameClipName();
        UpdateOffsets();
        SameRecordPlace();
        UpdateOffsets();
        return Changes();
    }

  private:
    bool Takes(const std::vector<CutEvent>& events, size_t i) const { return !events[i].emptyHalf; }
    bool FreeA(size_t i) const { return partnerA_[i] == NONE && Takes(a_, i); }
    bool FreeB(size_t i) const { return partnerB_[i] == NONE && Takes(b_, i); }
    void Pair(size_t a, size_t b) {
        partnerA_[a] = b;
        partnerB_[b] = a;
    }

    // Kind, reel and source range: the key of the first two rounds.
    static std::tuple<uint64_t, uint32_t, uint32_t> SourceKey(const Facts& f) {
        return {f.reel, f.source.lo, f.source.hi};
    }

    // The free events of a cut with media, by kind, reel and source range, then record place:
    // sorted as keys of their own, which is faster than through indexes.
    std::vector<size_t> BySource(bool a) const {
        const std::vector<CutEvent>& events = a ? a_ : b_;
        const std::vector<Facts>& facts = a ? factsA_ : factsB_;
        struct Key {
            uint64_t reel;
            uint32_t lo, hi, recIn;
            size_t index;
            bool operator<(const Key& o) const {
                return std::tie(reel, lo, hi, recIn, index) <
                       std::tie(o.reel, o.lo, o.hi, o.recIn, o.index);
            }
        };
        std::vector<Key> keys;
        for (size_t i = 0; i < events.size(); ++i)
            if ((a ? FreeA(i) : FreeB(i)) && facts[i].media)
                keys.push_back(
                    {facts[i].reel, facts[i].source.lo, facts[i].source.hi, events[i].recIn, i});
        std::sort(keys.begin(), keys.end());
        std::vector<size_t> order(keys.size());
        for (size_t k = 0; k < keys.size(); ++k) order[k] = keys[k].index;
        return order;
    }

    // Round one: the same reel and source range. Where both cuts hold a range equally often
    // (one shot, or a shot used again), its events pair in record order, as a ripple keeps
    // them; other counts are left to the ranking of round two.
    void SameSource() {
        const std::vector<size_t> a = BySource(true), b = BySource(false);
        const auto keyA = [&](size_t i) { return SourceKey(factsA_[a[i]]); };
        const auto keyB = [&](size_t j) { return SourceKey(factsB_[b[j]]); };
        size_t i = 0, j = 0;
        while (i < a.size() && j < b.size()) {
            const auto ka = keyA(i), kb = keyB(j);
            if (ka < kb) {
                ++i;
                continue;
            }
            if (kb < ka) {
                ++j;
                continue;
            }
            size_t ie = i, je = j;
            while (ie < a.size() && keyA(ie) == ka) ++ie;
            while (je < b.size() && keyB(je) == kb) ++je;
            if (ie - i == je - j)
                for (size_t k = 0; k < ie - i; ++k) Pair(a[i + k], b[j + k]);
            i = ie;
            j = je;
        }
    }

    // Round two: the same reel and overlapping source ranges, swept in the order of their
    // starts. An event meets those of the other cut that began before it and still run.
    void OverlappingSource() {
        const std::vector<size_t> a = BySource(true), b = BySource(false);
        std::vector<Candidate> candidates;
        size_t i = 0, j = 0;
        while (i < a.size() || j < b.size()) {
            // The next group of kind and reel in either cut.
            uint64_t group = i < a.size() ? factsA_[a[i]].reel : UINT64_MAX;
            if (j < b.size()) group = std::min(group, factsB_[b[j]].reel);
            size_t ie = i, je = j;
            while (ie < a.size() && factsA_[a[ie]].reel == group) ++ie;
            while (je < b.size() && factsB_[b[je]].reel == group) ++je;
            Sweep(a, i, ie, b, j, je, candidates);
            i = ie;
            j = je;
        }
        Take(candidates);
    }

    struct Active {
        Range range;
        size_t index;
    };

    void Sweep(const std::vector<size_t>& a, size_t i, size_t ie, const std::vector<size_t>& b,
               size_t j, size_t je, std::vector<Candidate>& candidates) const {
        std::vector<Active> activeA, activeB;
        while (i < ie || j < je) {
            const bool fromA =
                j == je || (i < ie && SourceRange(a_[a[i]]).lo <= SourceRange(b_[b[j]]).lo);
            const size_t index = fromA ? a[i++] : b[j++];
            const CutEvent& event = fromA ? a_[index] : b_[index];
            const Range range = SourceRange(event);
            std::vector<Active>& others = fromA ? activeB : activeA;
            // The latest to begin first; those that ended before this one begins go.
            size_t k = others.size(), live = 0;
            while (k > 0 && live < SOURCE_CANDIDATES) {
                const Active& other = others[--k];
                if (other.range.hi <= range.lo) continue;
                ++live;
                const CutEvent& o = fromA ? b_[other.index] : a_[other.index];
                const CutEvent& ea = fromA ? event : o;
                const CutEvent& eb = fromA ? o : event;
                Candidate c{
                    fromA ? index : other.index,
                    fromA ? other.index : index,
                    static_cast<uint8_t>(range.lo == other.range.lo && range.hi == other.range.hi),
                    static_cast<uint8_t>(!ea.clipName.empty() && ea.clipName == eb.clipName),
                    Overlap(range, other.range),
                    Span(range, other.range),
                    Distance(Signed(ea.recIn), Signed(eb.recIn))};
                candidates.push_back(c);
            }
            size_t kept = k;
            for (size_t r = k; r < others.size(); ++r)
                if (others[r].range.hi > range.lo) others[kept++] = others[r];
            others.resize(kept);
            (fromA ? activeA : activeB).push_back({range, index});
        }
    }

    void Take(std::vector<Candidate>& candidates) {
        std::sort(candidates.begin(), candidates.end(), Better);
        for (const Candidate& c : candidates)
            if (partnerA_[c.a] == NONE && partnerB_[c.b] == NONE) Pair(c.a, c.b);
        candidates.clear();
    }

    // For every event of a, how far b has the shots around it moved: the shift of the end of
    // the matched event before it in record order (its own, when matched), 0 before the first.
    // The end, since a trim of that event moves what follows it as its end moves.
    void UpdateOffsets() {
        if (recordOrderA_.empty()) {
            for (size_t i = 0; i < a_.size(); ++i)
                if (Takes(a_, i)) recordOrderA_.push_back(i);
            std::stable_sort(recordOrderA_.begin(), recordOrderA_.end(),
                             [&](size_t x, size_t y) { return a_[x].recIn < a_[y].recIn; });
            offsets_.assign(a_.size(), 0);
        }
        int64_t offset = 0;
        for (size_t i : recordOrderA_) {
            if (partnerA_[i] != NONE)
                offset = Signed(b_[partnerA_[i]].recOut) - Signed(a_[i].recOut);
            offsets_[i] = offset;
        }
    }
    int64_t Expected(size_t a) const { return Signed(a_[a].recIn) + offsets_[a]; }

    // The free events of b in order of their key, then record in; key(facts, event).
    template <typename Key> std::vector<size_t> FreeOfB(Key key) const {
        std::vector<size_t> order;
        for (size_t i = 0; i < b_.size(); ++i)
            if (FreeB(i)) order.push_back(i);
        std::sort(order.begin(), order.end(), [&](size_t x, size_t y) {
            return std::make_tuple(key(factsB_[x], b_[x]), b_[x].recIn, x) <
                   std::make_tuple(key(factsB_[y], b_[y]), b_[y].recIn, y);
        });
        return order;
    }

    // The events of b around where a's event is expected, among those of the same key; rank
    // gives each pair's candidate, or nothing.
    template <typename Key, typename Rank>
    void Around(const std::vector<size_t>& order, Key key, Rank rank,
                std::vector<Candidate>& candidates) const {
        for (size_t i = 0; i < a_.size(); ++i) {
            if (!FreeA(i)) continue;
            const uint64_t k = key(factsA_[i], a_[i]);
            const int64_t expected = Expected(i);
            const auto at = std::lower_bound(
                order.begin(), order.end(), std::make_pair(k, expected),
                [&](size_t x, const std::pair<uint64_t, int64_t>& value) {
                    return std::make_pair(key(factsB_[x], b_[x]), Signed(b_[x].recIn)) < value;
                });
            const auto begin = at - std::min<ptrdiff_t>(NEIGHBOURS, at - order.begin());
            const auto end = at + std::min<ptrdiff_t>(NEIGHBOURS, order.end() - at);
            for (auto it = begin; it != end; ++it)
                if (key(factsB_[*it], b_[*it]) == k) rank(i, *it, candidates);
        }
    }

    // Round three: the same clip name, the nearest to where the shot is expected.
    void SameClipName() {
        const auto key = [](const Facts& f, const CutEvent&) { return f.name; };
        const std::vector<size_t> order = FreeOfB(key);
        std::vector<Candidate> candidates;
        Around(
            order, key,
            [&](size_t a, size_t b, std::vector<Candidate>& out) {
                if (factsA_[a].name == 0) return;
                out.push_back({a, b, 0, 0, 0, 1, Distance(Expected(a), Signed(b_[b].recIn))});
            },
            candidates);
        Take(candidates);
    }

    // Round four: a record range that overlaps where the shot is expected, on the same kind of
    // track; the same tracks first.
    void SameRecordPlace() {
        const auto key = [](const Facts&, const CutEvent& e) {
            return uint64_t{static_cast<uint8_t>(e.Kind())};
        };
        const std::vector<size_t> order = FreeOfB(key);
        std::vector<Candidate> candidates;
        Around(
            order, key,
            [&](size_t a, size_t b, std::vector<Candidate>& out) {
                const CutEvent &ea = a_[a], &eb = b_[b];
                const int64_t expected = std::max<int64_t>(0, Expected(a));
                const Range own = RecordRange(ea);
                const auto lo = static_cast<uint32_t>(std::min<int64_t>(expected, UINT32_MAX));
                const Range shifted = Holding(lo, lo + std::min(own.hi - own.lo, UINT32_MAX - lo));
                const Range other = RecordRange(eb);
                const uint64_t overlap = Overlap(shifted, other);
                if (overlap == 0) return;
                out.push_back(
                    {a, b, static_cast<uint8_t>(ea.video == eb.video && ea.audio == eb.audio), 0,
                     overlap, Span(shifted, other), Distance(Expected(a), Signed(eb.recIn))});
            },
            candidates);
        Take(candidates);
    }

    static void Compare(const CutEvent& a, const CutEvent& b, std::vector<ShotChange>& out) {
        const int64_t record = Signed(b.recIn) - Signed(a.recIn);
        const auto add = [&](ShotChangeKind kind, int64_t frames) {
            out.push_back({kind, 0, frames, &a, &b});
        };
        if (a.reel == b.reel) {
            const int64_t in = Signed(b.srcIn) - Signed(a.srcIn);
            const int64_t outPoint = Signed(b.srcOut) - Signed(a.srcOut);
            if (in == outPoint && in != 0 && record != in) {
                if (record != 0) add(ShotChangeKind::MOVED, record);
                add(ShotChangeKind::SLIPPED, in);
            } else {
                // A head trim moves the record in with it when the shot keeps its end; any
                // other shift is the shot's own move.
                if (record != 0 && record != in) add(ShotChangeKind::MOVED, record);
                if (in != 0) add(ShotChangeKind::TRIMMED_HEAD, in);
                if (outPoint != 0) add(ShotChangeKind::TRIMMED_TAIL, outPoint);
            }
        } else if (record != 0) {
            // Source times of another reel say nothing about this one's.
            add(ShotChangeKind::MOVED, record);
        }
        uint8_t fields = 0;
        if (a.reel != b.reel) fields |= SHOT_REEL;
        if (a.clipName != b.clipName) fields |= SHOT_CLIP_NAME;
        if (a.transition != b.transition) fields |= SHOT_TRANSITION;
        if (a.speed != b.speed) fields |= SHOT_SPEED;
        if (a.video != b.video || a.audio != b.audio) fields |= SHOT_TRACKS;
        if (fields) out.push_back({ShotChangeKind::CHANGED, fields, 0, &a, &b});
    }

    std::vector<ShotChange> Changes() const {
        struct Placed {
            int64_t place;
            bool removed;
            size_t index; // in its own cut
            ShotChange change;
        };
        std::vector<Placed> placed;
        std::vector<ShotChange> pair;
        for (size_t i = 0; i < b_.size(); ++i) {
            if (!Takes(b_, i)) continue;
            if (partnerB_[i] == NONE) {
                placed.push_back({Signed(b_[i].recIn),
                                  false,
                                  i,
                                  {ShotChangeKind::ADDED, 0, 0, nullptr, &b_[i]}});
                continue;
            }
            pair.clear();
            Compare(a_[partnerB_[i]], b_[i], pair);
            for (const ShotChange& change : pair)
                placed.push_back({Signed(b_[i].recIn), false, i, change});
        }
        for (size_t i = 0; i < a_.size(); ++i)
            if (FreeA(i))
                placed.push_back(
                    {Expected(i), true, i, {ShotChangeKind::REMOVED, 0, 0, &a_[i], nullptr}});
        // What went comes before what stands in its place; the changes of one pair keep their
        // order.
        std::stable_sort(placed.begin(), placed.end(), [](const Placed& x, const Placed& y) {
            return std::make_tuple(x.place, !x.removed, x.index) <
                   std::make_tuple(y.place, !y.removed, y.index);
        });
        std::vector<ShotChange> changes;
        changes.reserve(placed.size());
        for (const Placed& p : placed) changes.push_back(p.change);
        return changes;
    }

    const std::vector<CutEvent>& a_;
    const std::vector<CutEvent>& b_;
    std::vector<Facts> factsA_, factsB_;
    std::vector<size_t> partnerA_, partnerB_;
    std::vector<size_t> recordOrderA_;
    std::vector<int64_t> offsets_;
};

} // namespace

const char* ShotChangeName(ShotChangeKind kind) {
    switch (kind) {
    case ShotChangeKind::MOVED:
        return "moved";
    case ShotChangeKind::TRIMMED_HEAD:
        return "trimmed head";
    case ShotChangeKind::TRIMMED_TAIL:
        return "trimmed tail";
    case ShotChangeKind::SLIPPED:
        return "slipped";
    case ShotChangeKind::CHANGED:
        return "changed";
    case ShotChangeKind::ADDED:
        return "added";
    case ShotChangeKind::REMOVED:
        return "removed";
    }
    return "";
}

const char* ShotFieldName(ShotField field) {
    switch (field) {
    case SHOT_REEL:
        return "reel";
    case SHOT_CLIP_NAME:
        return "clip name";
    case SHOT_TRANSITION:
        return "transition";
    case SHOT_SPEED:
        return "speed";
    case SHOT_TRACKS:
        return "tracks";
    }
    return "";
}

const char* ShotFieldKey(ShotField field) {
    return field == SHOT_CLIP_NAME ? "clipName" : ShotFieldName(field);
}

std::vector<ShotChange> MatchShots(const Cut& a, const Cut& b) { return Matcher(a, b).Run(); }
