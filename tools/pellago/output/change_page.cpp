// The page of a change list. Both cuts are in memory already (the matching needs them whole),
// so each timeline is laid out first, then written a group of records at a time with the
// texts of that group alone.
#include "change_page.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "catalogue.h"
#include "change_text.h"
#include "output.h"
#include "output/timeline_html.h"

namespace {

// Changes listed beside the timelines one by one; the rest are counted (and drawn).
constexpr size_t LISTED_CHANGES = 10000;

// The changes of one shot that a box shows: a pair has four at most (moved, trimmed head and
// tail or slipped, changed).
constexpr size_t SHOWN_CHANGES = 4;

// Stands for "no event on this side". It comes from IndexOf for a null event and lies past every
// index, so it must be tested for before places, pair or changes are indexed with it.
constexpr size_t NONE = SIZE_MAX;

using timeline::Count;
using timeline::Decimal;
using timeline::EndOf;
using timeline::GROUP_SIZE;

std::string Title(const Cut& cut) { return timeline::Title(cut.title, cut.name); }

// The id of a matched pair's boxes, "s" and its number: built by appending, as GCC 12 takes the
// sum of a literal and a string for an overlapping copy at -O3.
std::string PairId(size_t pair) {
    // Pair 12 gives "s12". Side::Id adds the side's letter to that, so the boxes of the two
    // versions get "s12a" and "s12b" and share the part in front.
    std::string id = "s";
    id += std::to_string(pair);
    return id;
}

// The word of CSS of a kind: its class, c-WORD, and its colour, var(--WORD).
const char* KindWord(ShotChangeKind kind) {
    // Each kind returns from its own case and there is no default, so a compiler that checks
    // switches over enums can point out a kind added later. The return after the switch only
    // serves a value that is none of the enumerators.
    switch (kind) {
    case ShotChangeKind::MOVED:
        return "moved";
    case ShotChangeKind::TRIMMED_HEAD:
        return "trimmed-head";
    case ShotChangeKind::TRIMMED_TAIL:
        return "trimmed-tail";
    case ShotChangeKind::SLIPPED:
        return "slipped";
    case ShotChangeKind::CHANGED:
        return "changed";
    case ShotChangeKind::ADDED:
        return "added";
    case ShotChangeKind::REMOVED:
        return "removed";
    }
    return "changed";
}

// The events of a cut as the page counts them: the two records of a transition pair are one.
bool PairsWithPrevious(const Cut& cut, size_t i) {
    // The first record has nothing before it, and the test keeps i - 1 from wrapping.
    if (i == 0) return false;
    const CutEvent& event = cut.events[i];
    const CutEvent& before = cut.events[i - 1];
    const bool transition = event.editType == 'D' || event.editType == 'W' || event.editType == 'K';
    // Only the second record of a pair answers true, so a caller that skips or subtracts such
    // records counts each pair once. An equal number is not enough: both records must carry a
    // number and this one must be of type D, W or K.
    return transition && event.numbered && before.numbered && event.number == before.number;
}

// Where a record's boxes stand once the record after it has said whether a transition joins
// the two.
struct Place {
    uint32_t at = 0, length = 0;
    timeline::PairHalf half = timeline::PairHalf::NONE;
};

// One forward pass, with a place for every record so that places and events share their indexes.
// Untimed records get a place too, but are never joined; Side::Drawn keeps them off the page.
std::vector<Place> Layout(const Cut& cut) {
    std::vector<Place> places(cut.events.size());
    for (size_t i = 0; i < cut.events.size(); ++i) {
        const CutEvent& event = cut.events[i];
        places[i] = {event.recIn, event.recOut - event.recIn, timeline::PairHalf::NONE};
        // A join needs record times on both sides. If either record has none, both places stay as
        // their own times give them.
        if (!event.timed || !PairsWithPrevious(cut, i) || !cut.events[i - 1].timed) continue;
        timeline::Box before, after;
        // Taken from the place and not from the event: the record before may itself have been the
        // second of a join one step earlier, and its changed length and half must be carried on.
        // The record after is fresh, so its half is left at the default.
        before.length = places[i - 1].length;
        before.half = places[i - 1].half;
        after.length = places[i].length;
        after.key = event.key;
        timeline::JoinTransition(before, after, event.editType, event.transitionFrames);
        // Only lengths and halves come back from the join. The start of a place stays the record's
        // own recIn.
        places[i - 1].length = before.length;
        places[i - 1].half = before.half;
        places[i].length = after.length;
        places[i].half = after.half;
    }
    return places;
}

// One version: its cut, where its records stand, and the changes and pair of each event.
struct Side {
    // Held by reference, so the cut must outlive the Side. Its events must not move either, as
    // IndexOf works on their addresses.
    const Cut& cut;
    char letter; // 'a' or 'b', in the ids of its boxes
    std::vector<Place> places;
    std::vector<std::vector<size_t>> changes; // indexes into the change list, by event
    std::vector<uint32_t> pair;               // the shot's number in both versions; 0 for none

    // The places are final here, while changes and pair start empty and zero; the constructor of
    // ChangePage fills them in.
    Side(const Cut& c, char l)
        : cut(c), letter(l), places(Layout(c)), changes(c.events.size()), pair(c.events.size()) {}

    // The index is the distance from the first event, so the pointer must point into this very
    // cut's events; one into a copy or into the other version gives a meaningless index. Null, the
    // missing side of an added or removed shot, gives NONE.
    size_t IndexOf(const CutEvent* event) const {
        return event ? static_cast<size_t>(event - cut.events.data()) : NONE;
    }
    // Takes NONE as well, so callers may pass the result of IndexOf untested.
    bool Drawn(size_t i) const { return i != NONE && cut.events[i].timed; }
    // Has a meaning only for an event with a pair number; with 0 all unchanged events of a side
    // would share one id, which is why Fill tests first.
    std::string Id(size_t i) const { return PairId(pair[i]) + letter; }
};

// The texts of one record's boxes, kept while its group is written.
struct Shown {
    // WriteGroup hands boxes a span over the changes below, so a Shown must stay where it is,
    // unchanged, until its box has been added.
    std::string source, record, tracks, speed, speedSign, changeText, match, id, pair;
    std::array<std::string, SHOWN_CHANGES> signs;
    std::array<timeline::BoxChange, SHOWN_CHANGES> changes;
    size_t changeCount = 0;
};

// The constructor numbers the shots and hands each event its changes; Write then goes through the
// page from top to bottom once. The cuts and the change list are kept by reference and must
// outlive the object.
class ChangePage {
  public:
    ChangePage(const Cut& a, const Cut& b, const std::vector<ShotChange>& changes, PageFile& file)
        : changes_(changes), a_(a, 'a'), b_(b, 'b'), page_(file, timeline::PageKind::CHANGES) {
        // Numbers start at 1, as 0 marks an event without changes.
        uint32_t pairs = 0;
        for (size_t c = 0; c < changes.size(); ++c) {
            const size_t ia = a_.IndexOf(changes[c].a), ib = b_.IndexOf(changes[c].b);
            // Several changes of one shot must share its number, so one given earlier is used
            // again, B's before A's. Changes (a0, b0), (a0, b0), (none, b1), (a1, none) get the
            // numbers 1, 1, 2 and 3.
            uint32_t pair = ib != NONE && b_.pair[ib] ? b_.pair[ib] : 0;
            if (!pair && ia != NONE && a_.pair[ia]) pair = a_.pair[ia];
            if (!pair) pair = ++pairs;
            for (auto [side, i] : {std::pair(&a_, ia), std::pair(&b_, ib)}) {
                if (i == NONE) continue;
                side->pair[i] = pair;
                // The index goes to both sides, and each event's list keeps the order of the
                // change list.
                side->changes[i].push_back(c);
            }
        }
    }

    void Write() {
        const Cut& a = a_.cut;
        const Cut& b = b_.cut;
        page_.Begin(Title(a) + " \xE2\x86\x92 " + Title(b), {{"A", Facts(a)}, {"B", Facts(b)}});

        // The span covers the drawn records of both versions, and both timelines end with the same
        // first and last, which keeps them aligned in record time.
        uint32_t first = UINT32_MAX, last = 0;
        for (const Side* side : {&a_, &b_})
            for (size_t i = 0; i < side->places.size(); ++i) {
                if (!side->Drawn(i)) continue;
                first = std::min(first, side->places[i].at);
                last = std::max(last, EndOf(side->places[i].at, side->places[i].length));
            }
        // Still so when no record was drawn: first is UINT32_MAX and last 0. The span then becomes
        // empty at 0.
        if (first > last) first = last = 0;
        // Both in the mode of A's first event, which B's times were read in.
        page_.BeginTimelines(first, a.mode);
        for (const Side* side : {&a_, &b_}) {
            const std::string title = Title(side->cut);
            // The letter of the ids in upper case: 'b' - 'a' + 'A' is 'B'. The name follows in
            // brackets only where the title is not the name already.
            std::string label = std::string(1, static_cast<char>(side->letter - 'a' + 'A'));
            label += ": ";
            label += title;
            if (title != side->cut.name) label += " (" + side->cut.name + ")";
            page_.BeginTimeline(label);
            WriteBoxes(*side);
            page_.EndTimeline(first, last);
        }
        page_.EndTimelines();

        page_.BeginChangeList(changes_.empty()
                                  ? std::string("No changes")
                                  : "Changes (" + std::to_string(changes_.size()) + ")");
        // With 10250 changes, 10000 are listed and the note below counts the other 250.
        const size_t listed = std::min(changes_.size(), LISTED_CHANGES);
        for (size_t c = 0; c < listed; ++c) List(changes_[c]);
        if (changes_.empty()) page_.AddChangeListNote("None: the two lists hold the same cut.");
        if (changes_.size() > listed)
            page_.AddChangeListNote("And " + std::to_string(changes_.size() - listed) +
                                    " more, drawn on their shots.");
        page_.EndChangeList();

        page_.BeginSummary(Counts());
        size_t untimed = 0;
        // Each false timed adds one. These records are left out by Drawn, so the note accounts for
        // boxes a reader would miss.
        for (const Side* side : {&a_, &b_})
            for (const CutEvent& event : side->cut.events) untimed += !event.timed;
        if (untimed)
            page_.AddSummaryNote(Count(untimed, "record has", "records have") +
                                 " no record times and no place on the timelines.");
        page_.AddSummaryNote("Shots are matched by reel and source range, then by clip name, "
                             "then by record place: pellago help diff.");
        page_.End();
    }

  private:
    static std::string Facts(const Cut& cut) {
        uint64_t events = 0;
        // Three records of which the last two are a transition pair add 1, 1 and 0: two events.
        for (size_t i = 0; i < cut.events.size(); ++i) events += !PairsWithPrevious(cut, i);
        return cut.name + ": " + Count(events, "event", "events") + ", " +
               timeline::RateText(cut.listMode, cut.frameRate);
    }

    std::string Counts() const {
        if (changes_.empty()) return "No changes: the same cut";
        // Indexed by the value of the kind, so the enumerators must run from 0 without gaps, as
        // many as SHOT_CHANGE_KINDS holds.
        size_t counts[std::size(SHOT_CHANGE_KINDS)] = {};
        for (const ShotChange& change : changes_) ++counts[static_cast<size_t>(change.kind)];
        std::string text;
        // The kinds appear in the order of SHOT_CHANGE_KINDS, whatever the order of the changes,
        // and those that did not occur are left out.
        for (ShotChangeKind kind : SHOT_CHANGE_KINDS) {
            const size_t count = counts[static_cast<size_t>(kind)];
            if (count) JoinText(text, ", ", std::to_string(count) + " " + ShotChangeName(kind));
        }
        return Count(changes_.size(), "change", "changes") + ": " + text;
    }

    void List(const ShotChange& change) {
        const size_t ia = a_.IndexOf(change.a), ib = b_.IndexOf(change.b);
        const std::string head = ChangeHead(change);
        const std::string text = ChangePlace(change, true);
        // B's box is preferred, then A's, as for a removed shot. The target is empty when neither
        // event has a place on the timelines.
        const std::string target = b_.Drawn(ib) ? b_.Id(ib) : a_.Drawn(ia) ? a_.Id(ia) : "";
        // A change must name an event on at least one side: without B's, A's index is used
        // untested. The number is there even for an untimed event, since the constructor numbers
        // all changes.
        const std::string pair = PairId(ib != NONE ? b_.pair[ib] : a_.pair[ia]);
        timeline::ListedChange listed;
        listed.kind = KindWord(change.kind);
        listed.name = ShotChangeName(change.kind);
        listed.head = head;
        listed.text = text;
        listed.target = target;
        listed.pair = pair;
        // 0 stands for the side on which the shot does not exist.
        listed.lineA = change.a ? change.a->line : 0;
        listed.lineB = change.b ? change.b->line : 0;
        page_.AddChange(listed);
    }

    void WriteBoxes(const Side& side) {
        std::vector<size_t> group;
        group.reserve(GROUP_SIZE);
        for (size_t i = 0; i < side.cut.events.size(); ++i) {
            if (!side.Drawn(i)) continue;
            group.push_back(i);
            if (group.size() == GROUP_SIZE) {
                WriteGroup(side, group);
                group.clear();
            }
        }
        // The remainder that did not fill a group. It is empty when the drawn events divide evenly
        // or there are none, and WriteGroup then returns without opening a group.
        WriteGroup(side, group);
    }

    void WriteGroup(const Side& side, const std::vector<size_t>& group) {
        if (group.empty()) return;
        // Two passes, because BeginGroup wants the record span of the whole group before its first
        // box. The first pass finds the span and fills the texts on the way; the second only puts
        // boxes together.
        uint32_t low = UINT32_MAX, high = 0;
        for (size_t k = 0; k < group.size(); ++k) {
            const Place& place = side.places[group[k]];
            low = std::min(low, place.at);
            high = std::max(high, EndOf(place.at, place.length));
            // Slots go by position in the group, not by event index, so a group may hold no more
            // than GROUP_SIZE events.
            Fill(side, group[k], shown_[k]);
        }
        page_.BeginGroup(low, high);
        for (size_t k = 0; k < group.size(); ++k) {
            const size_t i = group[k];
            const CutEvent& event = side.cut.events[i];
            const Place& place = side.places[i];
            const Shown& shown = shown_[k];
            timeline::Box box;
            box.at = place.at;
            box.length = place.length;
            box.half = place.half;
            box.video = event.video;
            box.audio = event.audio;
            box.key = event.key;
            // An event without a clip name is labelled with its reel.
            box.label = event.clipName.empty() ? event.reel : event.clipName;
            box.speedSign = shown.speedSign;
            box.transitionSign = event.IsTransition();
            box.changes = std::span(shown.changes.data(), shown.changeCount);
            box.id = shown.id;
            box.pair = shown.pair;
            box.line = event.line;
            box.number = event.number;
            box.numbered = event.numbered;
            box.tracks = shown.tracks;
            box.reel = event.reel;
            box.clipName = event.clipName;
            box.transition = event.transition == "C" ? std::string_view() : event.transition;
            box.source = shown.source;
            box.record = shown.record;
            box.speed = shown.speed;
            box.changeText = shown.changeText;
            box.match = shown.match;
            page_.AddBox(box);
        }
        page_.EndGroup();
    }

    // The texts of event i of side into shown.
    void Fill(const Side& side, size_t i, Shown& shown) const {
        // Slots are used again for group after group, so each field must be assigned or cleared
        // here, or a box would show the text of an earlier event.
        const CutEvent& event = side.cut.events[i];
        const uint32_t mode = event.mode;
        shown.source =
            timeline::SourceText(event.shownSrcIn, event.shownSrcOut, event.sourceFrames, mode);
        shown.record = timeline::RecordText(event.shownRecIn, event.shownRecOut,
                                            event.recOut - event.recIn, mode);
        shown.tracks.clear();
        for (const std::string& name : TrackNames(event.video, event.audio))
            JoinText(shown.tracks, " ", name);
        shown.speed.clear();
        shown.speedSign.clear();
        if (event.hasSpeed) {
            // speed is a factor: 0.5 is shown as 50 percent and 0 as a freeze. At -0.5 the sign on
            // the box keeps the minus, while the longer text gives 50 percent and the word
            // reverse.
            shown.speedSign = event.speed == 0 ? "freeze" : Decimal(event.speed * 100) + "%";
            shown.speed = event.speed == 0  ? "freeze: one frame held"
                          : event.speed < 0 ? Decimal(-event.speed * 100) + "%, reverse"
                                            : Decimal(event.speed * 100) + "%";
        }
        shown.changeText.clear();
        shown.match.clear();
        shown.changeCount = 0;
        shown.id.clear();
        shown.pair.clear();
        // An event without changes keeps an empty id and pair.
        if (side.pair[i]) {
            shown.id = side.Id(i);
            shown.pair = PairId(side.pair[i]);
        }
        for (size_t c : side.changes[i]) {
            const ShotChange& change = changes_[c];
            // The rest of what the change list says is in the other details of the box.
            if (!shown.changeText.empty()) shown.changeText += '\n';
            shown.changeText += ChangeHead(change);
            shown.changeText += ": ";
            shown.changeText += ChangeWhat(change, true);
            const CutEvent* other = side.letter == 'a' ? change.b : change.a;
            if (other && shown.match.empty())
                shown.match = (other->numbered ? "event " + std::to_string(other->number) + ", "
                                               : std::string()) +
                              "line " + std::to_string(other->line) + " of " +
                              (side.letter == 'a' ? "B" : "A");
            // Tested only after the text was added, so a change beyond the fourth gets no sign but
            // still has its line in changeText.
            if (shown.changeCount == SHOWN_CHANGES) continue;
            shown.signs[shown.changeCount] = ChangeSign(change);
            shown.changes[shown.changeCount] = {KindWord(change.kind),
                                                shown.signs[shown.changeCount]};
            ++shown.changeCount;
        }
    }

    const std::vector<ShotChange>& changes_;
    Side a_, b_;
    timeline::TimelinePage page_;
    // All slots are made once, and their strings keep their memory from group to group.
    std::vector<Shown> shown_ = std::vector<Shown>(GROUP_SIZE);
};

} // namespace

void WriteChangePage(const Cut& a, const Cut& b, const std::vector<ShotChange>& changes,
                     PageFile& file) {
    // The temporary lives until Write returns, so its references to the arguments stay valid
    // throughout.
    ChangePage(a, b, changes, file).Write();
}
