/*
 * Reads edit-list text into events with times in frames, writes them back, and keeps two states of
 * one cut together with the changes that separate them. A Version starts with both states equal;
 * its edits touch B alone and log what they did under the event's id, since ids survive insertions
 * and removals while indexes shift. Changes() then compares record times between A and B to add
 * the moves that the ripples caused. SyntheticList() supplies a fixed cut with dissolves, a wipe,
 * sound, a speed change and a reused source to run this on.
 */
#include "cut_versions.h"

#include <algorithm>
#include <cstdio>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <tuple>

namespace cut_versions {

namespace {

// Counts frames without skipping numbers: a semicolon is accepted as the last separator but read
// like a colon. At 25 frames a second 01:00:02:05 gives 3602 * 25 + 5 = 90055.
int64_t Frames(const std::string& text, unsigned fps) {
    unsigned h = 0, m = 0, s = 0, f = 0;
    if (sscanf(text.c_str(), "%u:%u:%u%*[:;]%u", &h, &m, &s, &f) != 4)
        throw std::runtime_error("not a timecode: " + text);
    return ((int64_t{h} * 60 + m) * 60 + s) * fps + f;
}

// Whether event i of cut is the empty outgoing half of a transition pair.
bool EmptyHalf(const Cut& cut, size_t i) {
    // Both source and record must be empty, and the next event must carry the same number and be a
    // transition or a key; a lone event of no length does not count.
    const Event& e = cut.events[i];
    if (i + 1 >= cut.events.size() || e.srcIn != e.srcOut || e.recIn != e.recOut) return false;
    const Event& next = cut.events[i + 1];
    return next.number == e.number && (next.IsTransition() || next.edit[0] == 'K');
}

bool IsBlack(const std::string& reel) { return reel == "BL" || reel == "BLK" || reel == "BLACK"; }

} // namespace

std::string Timecode(int64_t frames, unsigned fps) {
    // An edit that ripples an event to before zero ends up here when it is written.
    if (frames < 0) throw std::runtime_error("a time before 00:00:00:00");
    char text[96];
    snprintf(text, sizeof text, "%02lld:%02lld:%02lld:%02lld",
             static_cast<long long>(frames / (3600 * fps)),
             static_cast<long long>(frames / (60 * fps) % 60),
             static_cast<long long>(frames / fps % 60), static_cast<long long>(frames % fps));
    return text;
}

Cut Parse(const std::string& text, unsigned fps) {
    // The edit field is matched lazily so that it may hold inner spaces: "D    025" is captured
    // whole, and the padding behind it goes to the separator.
    static const std::regex eventLine(R"(^\s*(\d+)\s+(\S+)\s+(\S+)\s+(.+?)\s+)"
                                      R"((\d\d:\d\d:\d\d[:;]\d\d)\s+(\d\d:\d\d:\d\d[:;]\d\d)\s+)"
                                      R"((\d\d:\d\d:\d\d[:;]\d\d)\s+(\d\d:\d\d:\d\d[:;]\d\d)\s*$)");
    Cut cut;
    cut.fps = fps;
    std::istringstream in(text);
    std::string line;
    int id = 0;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\x1a')) line.pop_back();
        std::smatch match;
        if (std::regex_match(line, match, eventLine)) {
            Event& event = cut.events.emplace_back();
            // Ids run from 1 in list order, which leaves -1 free to mean no event.
            event.id = ++id;
            event.number = match[1];
            event.reel = match[2];
            event.channel = match[3];
            event.edit = match[4];
            event.srcIn = Frames(match[5], fps);
            event.srcOut = Frames(match[6], fps);
            event.recIn = Frames(match[7], fps);
            event.recOut = Frames(match[8], fps);
        } else if (cut.events.empty()) {
            cut.head.push_back(line);
        } else {
            // Whatever follows an event line belongs to that event, so comment and M2 lines travel
            // with it when it is moved or removed.
            cut.events.back().lines.push_back(line);
        }
    }
    return cut;
}

// Fields are set two spaces apart, not in columns, and times use colons only; Parse takes both.
// With lines given, it receives the line number of each event, counted from 1 and including head
// and comment lines.
std::string Write(const Cut& cut, std::map<int, uint64_t>* lines) {
    std::string text;
    uint64_t line = 0;
    for (const std::string& head : cut.head) {
        text += head + "\n";
        ++line;
    }
    for (const Event& e : cut.events) {
        text += e.number + "  " + e.reel + "  " + e.channel + "  " + e.edit + "  " +
                Timecode(e.srcIn, cut.fps) + " " + Timecode(e.srcOut, cut.fps) + " " +
                Timecode(e.recIn, cut.fps) + " " + Timecode(e.recOut, cut.fps) + "\n";
        if (lines) (*lines)[e.id] = ++line;
        for (const std::string& behind : e.lines) {
            text += behind + "\n";
            ++line;
        }
    }
    return text;
}

bool Change::operator<(const Change& other) const {
    return std::tie(change, frames, fields, a, b) <
           std::tie(other.change, other.frames, other.fields, other.a, other.b);
}
// Built on the ordering, so that equality and sorting cannot disagree about which members count.
bool Change::operator==(const Change& other) const { return !(*this < other) && !(other < *this); }

std::string ToString(const Change& c) {
    std::string text = c.change + " " + std::to_string(c.frames) + " [";
    for (const std::string& field : c.fields) text += field + " ";
    return text + "] a " + std::to_string(c.a) + " b " + std::to_string(c.b);
}

// b_ copies a_ and not the parameter, which has been moved from by then; this needs a_ declared
// before b_. New ids start above the largest in A, so an inserted event is never taken for one of
// A's.
Version::Version(Cut a) : a_(std::move(a)), b_(a_), nextId_(0) {
    for (const Event& e : a_.events) nextId_ = std::max(nextId_, e.id + 1);
}

// Gives an index into B as edited so far, so look it up again after an insertion or removal. An
// event that shares its number with a neighbour is part of a pair and is passed over. So is the
// cut before an empty half, because in the synthetic list that half repeats the cut's source out.
size_t Version::PlainCut(size_t from) const {
    for (size_t i = from; i < b_.events.size(); ++i) {
        const Event& e = b_.events[i];
        const bool outgoing = i + 1 < b_.events.size() && b_.events[i + 1].number == e.number;
        const bool incoming = i > 0 && b_.events[i - 1].number == e.number;
        const bool speed = std::any_of(e.lines.begin(), e.lines.end(),
                                       [](const std::string& l) { return l.rfind("M2", 0) == 0; });
        if (e.edit == "C" && e.channel.find('V') != std::string::npos && !IsBlack(e.reel) &&
            !outgoing && !incoming && !speed && e.recOut > e.recIn &&
            !(i + 1 < b_.events.size() && EmptyHalf(b_, i + 1)))
            return i;
    }
    throw std::runtime_error("no plain cut from event index " + std::to_string(from));
}

size_t Version::IndexOf(int id) const {
    for (size_t i = 0; i < b_.events.size(); ++i)
        if (b_.events[i].id == id) return i;
    throw std::runtime_error("no event of id " + std::to_string(id));
}

// Moves whole events that start at from or later; one that starts earlier and runs across it stays
// as it is. An except of -1 spares none.
void Version::Shift(int64_t from, int64_t frames, int except) {
    for (Event& e : b_.events) {
        if (e.id == except || e.recIn < from) continue;
        e.recIn += frames;
        e.recOut += frames;
    }
}

void Version::Own(int id, Change change) {
    // The change list gives what two edits of one shot add up to, not each.
    if (own_.count(id)) throw std::runtime_error("a second edit of event id " + std::to_string(id));
    change.a = change.b = id;
    own_[id].push_back(std::move(change));
}

// A negative count shortens the shot. With a record of 100 to 150 and frames -10 it ends at 140,
// and what started at 150 starts at 140. The old end is kept because the events behind still stand
// at their old times when Shift looks for them.
void Version::RippleTrimTail(size_t k, int64_t frames) {
    Event& e = b_.events[k];
    const int64_t end = e.recOut;
    e.srcOut += frames;
    e.recOut += frames;
    Own(e.id, {"trimmed tail", frames, {}});
    Shift(end, frames, e.id);
}

// Here a positive count shortens the shot. Its record in stays put while the source in advances,
// so the record out and everything behind move back by frames.
void Version::RippleTrimHead(size_t k, int64_t frames) {
    Event& e = b_.events[k];
    const int64_t end = e.recOut;
    e.srcIn += frames;
    e.recOut -= frames;
    Own(e.id, {"trimmed head", frames, {}});
    Shift(end, -frames, e.id);
}

void Version::Slip(size_t k, int64_t frames) {
    Event& e = b_.events[k];
    e.srcIn += frames;
    e.srcOut += frames;
    Own(e.id, {"slipped", frames, {}});
}

void Version::SwapReel(size_t k, const std::string& reel) {
    Event& e = b_.events[k];
    e.reel = reel;
    Own(e.id, {"changed", 0, {"reel"}});
}

void Version::RippleRemove(size_t k) {
    // A copy, since the erase would leave a reference pointing at the next event.
    const Event e = b_.events[k];
    b_.events.erase(b_.events.begin() + static_cast<ptrdiff_t>(k));
    // Kept apart from own_, which Changes() consults only for events still in B.
    gone_.push_back({"removed", 0, {}, e.id, -1});
    Shift(e.recOut, -(e.recOut - e.recIn), -1);
}

void Version::RippleInsert(size_t k, const std::string& reel, const std::string& clipName,
                           int64_t srcIn, int64_t frames) {
    const int64_t at = b_.events[k].recIn;
    // Shifting comes before the insert, or the new event, which starts at the same time, would be
    // moved too.
    Shift(at, frames, -1);
    Event e;
    e.id = nextId_++;
    // As wide as the number at k, such as 998 beside 031. A number equal to a neighbour's would
    // make the two look like a transition pair.
    e.number = std::string(b_.events[k].number.size() - 1, '9') + "8";
    e.reel = reel;
    e.channel = "V";
    e.edit = "C";
    e.srcIn = srcIn;
    e.srcOut = srcIn + frames;
    e.recIn = at;
    e.recOut = at + frames;
    e.lines = {"* FROM CLIP NAME: " + clipName};
    added_.push_back({"added", 0, {}, -1, e.id});
    b_.events.insert(b_.events.begin() + static_cast<ptrdiff_t>(k), e);
}

// An event that is already a transition only gets a new edit text. A cut also needs an empty
// outgoing half in front, which takes its number and is not logged as added: the pair counts as
// one changed transition.
void Version::SetDissolve(size_t k, int frames) {
    char edit[16];
    snprintf(edit, sizeof edit, "D    %03d", frames);
    Event& e = b_.events[k];
    Own(e.id, {"changed", 0, {"transition"}});
    if (e.IsTransition()) {
        e.edit = edit;
        return;
    }
    // Sound events may stand between the two shots, so step back to the nearest event with a video
    // channel.
    size_t before = k;
    while (before > 0 && b_.events[before - 1].channel.find('V') == std::string::npos) --before;
    if (before == 0) throw std::runtime_error("no video event before a new dissolve");
    const Event& outgoing = b_.events[before - 1];
    Event half;
    half.id = nextId_++;
    half.number = e.number;
    half.reel = outgoing.reel;
    half.channel = e.channel;
    half.edit = "C";
    // The half has no length: its source stands where the outgoing shot stops, its record where
    // the incoming one starts.
    half.srcIn = half.srcOut = outgoing.srcOut;
    half.recIn = half.recOut = e.recIn;
    e.edit = edit;
    // The clip names of a pair stand behind it, the outgoing one's first, as editing systems
    // write them.
    const auto clipName = [](const Event& event) -> std::string {
        for (const std::string& line : event.lines) {
            const size_t at = line.find("FROM CLIP NAME:");
            // 15 is the length of "FROM CLIP NAME:". The space behind it stays in the name, which
            // is why the new lines are built without one.
            if (line[0] == '*' && at != std::string::npos) return line.substr(at + 15);
        }
        return "";
    };
    const std::string outgoingName = clipName(outgoing), incomingName = clipName(e);
    e.lines.erase(std::remove_if(e.lines.begin(), e.lines.end(),
                                 [](const std::string& line) {
                                     return line[0] == '*' &&
                                            line.find("FROM CLIP NAME:") != std::string::npos;
                                 }),
                  e.lines.end());
    // Both go to the front, so the TO line is inserted first to end up second.
    if (!incomingName.empty()) e.lines.insert(e.lines.begin(), "* TO CLIP NAME:" + incomingName);
    if (!outgoingName.empty()) e.lines.insert(e.lines.begin(), "* FROM CLIP NAME:" + outgoingName);
    // Last, because inserting may move the events that e and outgoing refer to.
    b_.events.insert(b_.events.begin() + static_cast<ptrdiff_t>(k), half);
}

// The source out is left alone. A speed of 50 is written as "050.0".
void Version::SetSpeed(size_t k, double fps) {
    Event& e = b_.events[k];
    e.lines.erase(std::remove_if(e.lines.begin(), e.lines.end(),
                                 [](const std::string& line) { return line.rfind("M2", 0) == 0; }),
                  e.lines.end());
    char speed[32];
    snprintf(speed, sizeof speed, "%05.1f", fps);
    e.lines.insert(e.lines.begin(), "M2   " + e.reel + "       " + speed + "                " +
                                        Timecode(e.srcIn, b_.fps));
    Own(e.id, {"changed", 0, {"speed"}});
}

std::vector<Change> Version::Changes() const {
    std::vector<Change> changes = gone_;
    changes.insert(changes.end(), added_.begin(), added_.end());
    for (size_t i = 0; i < a_.events.size(); ++i) {
        const Event& before = a_.events[i];
        // An empty half is part of its transition, so its shift is not listed as a move of its
        // own.
        if (EmptyHalf(a_, i)) continue;
        const auto after = std::find_if(b_.events.begin(), b_.events.end(),
                                        [&](const Event& e) { return e.id == before.id; });
        if (after == b_.events.end()) continue;
        const int64_t shift = after->recIn - before.recIn;
        const auto own = own_.find(before.id);
        bool headTrimOfShift = false;
        if (own != own_.end())
            for (const Change& change : own->second) {
                changes.push_back(change);
                // A head trim of 5 on a shot that other edits moved by 5 advances source in and
                // record in together and leaves both outs in place. That is a plain head trim, so
                // no move is added.
                headTrimOfShift |= change.change == "trimmed head" && change.frames == shift;
            }
        if (shift != 0 && !headTrimOfShift)
            changes.push_back({"moved", shift, {}, before.id, before.id});
    }
    // Sorted so that lists can be compared whatever order the edits came in.
    std::sort(changes.begin(), changes.end());
    return changes;
}

std::string SyntheticList() {
    const unsigned fps = 25;
    const auto tc = [&](int64_t frames) { return Timecode(frames, fps); };
    const int64_t hour = 3600 * fps;
    std::string text = "TITLE: Synthetic cut\nFCM: NON-DROP FRAME\n";
    int64_t record = hour;
    unsigned number = 0;
    const auto line = [&](unsigned n, const std::string& reel, const std::string& channel,
                          const std::string& edit, int64_t srcIn, int64_t srcOut, int64_t recIn,
                          int64_t recOut) {
        char head[64];
        snprintf(head, sizeof head, "%03u  %-8s %-5s %-8s ", n, reel.c_str(), channel.c_str(),
                 edit.c_str());
        text += head + tc(srcIn) + " " + tc(srcOut) + " " + tc(recIn) + " " + tc(recOut) + "\n";
    };
    // A fade from black into the first shot.
    ++number;
    // Shares number 001 with the first shot's dissolve, which is why the loop does not count up
    // for shot 0.
    line(number, "BL", "V", "C", 0, 0, record, record);
    int64_t previousOut = 0;
    std::string previousReel;
    for (unsigned i = 0; i < 48; ++i) {
        const std::string reel = "R" + std::to_string(100 + i % 12);
        // Sources of one reel apart by twenty seconds; shot 30 uses shot 6's source again.
        const unsigned shot = i == 30 ? 6 : i;
        // Shot 14 is on R102 and starts at 10:00:24:00: 20 seconds for 14 / 12 and 4 for 14 % 3.
        // Shot 30 lands on R106 like shot 6, as 30 % 12 is 6.
        const int64_t srcIn = 10 * hour + (shot / 12) * 20 * fps + (shot % 3) * 2 * fps;
        // From 50 to 99 frames, so even at double speed a shot stays well inside its twenty
        // seconds.
        const int64_t length = 50 + (i * 37) % 50;
        const std::string clip = "shot_" + std::to_string(shot) + ".mov";
        if (i > 0) ++number;
        std::string edit = "C";
        if (i == 0) {
            edit = "D    025";
        } else if (i % 10 == 4) {
            // A dissolve from the shot before, through the empty half of a pair.
            line(number, previousReel, "V", "C", previousOut, previousOut, record, record);
            edit = "D    020";
        } else if (i == 25) {
            // Unlike the dissolves, the wipe has no outgoing half in front.
            edit = "W001 010";
        }
        if (i == 40) {
            // Double speed, the source out as far as the speed runs.
            line(number, reel, "V", edit, srcIn, srcIn + 2 * length, record, record + length);
            text += "M2   " + reel + "       050.0                " + tc(srcIn) + "\n";
        } else {
            line(number, reel, "V", edit, srcIn, srcIn + length, record, record + length);
        }
        text += "* FROM CLIP NAME: " + clip + "\n";
        // Sound under every seventh shot, cut with it.
        if (i % 7 == 3) {
            // A number of its own keeps the sound from pairing with its shot.
            ++number;
            line(number, "S" + std::to_string(10 + i), "AA", "C", 20 * hour + i * 100 * fps,
                 20 * hour + i * 100 * fps + length, record, record + length);
        }
        // Taken from the picture even when sound was written last: shot 3 has sound, and the half
        // before shot 4 must continue shot 3's source.
        previousOut = i == 40 ? srcIn + 2 * length : srcIn + length;
        previousReel = reel;
        record += length;
    }
    return text;
}

} // namespace cut_versions
