// Timelines as one self-contained HTML page.
#include "timeline_html.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "catalogue.h"
#include "html_text.h"
#include "timeline_style.h"

namespace timeline {

namespace {

// AppendNumber gets a signed value, so the number must stay below 2^63.
void Number(OutBuffer& out, uint64_t value) { AppendNumber(out, static_cast<int64_t>(value)); }

// name="value", left out when the value is empty.
void Attribute(OutBuffer& out, const char* name, std::string_view value) {
    // An attribute that must be present even when empty, such as data-rec, is therefore written
    // out by the caller.
    if (value.empty()) return;
    out += ' ';
    out += name;
    out += "=\"";
    AppendHtml(out, value);
    out += '"';
}

// Leaves the style attribute open, so that the caller can add properties of its own; the caller
// must then write the closing quote. The top refers to a variable that Begin defines for the row,
// while --i and --d hold the start and the length in frames.
void Place(OutBuffer& out, unsigned row, uint32_t at, uint32_t length) {
    out += " style=\"top:var(--";
    out += RowName(row);
    out += ");--i:";
    Number(out, at);
    out += ";--d:";
    Number(out, length);
}

// An event without a number keeps an empty data-event, so its line number is what identifies it.
void EventPlace(OutBuffer& out, uint32_t event, bool numbered, uint64_t line) {
    out += " data-event=\"";
    if (numbered) Number(out, event);
    out += "\" data-line=\"";
    Number(out, line);
    out += '"';
}

// The flag colours of the marker colours that editing systems name.
const char* MarkerColor(std::string_view name) {
    static const struct {
        const char* name;
        const char* css;
    } COLORS[] = {
        {"red", "#e53935"},    {"orange", "#fb8c00"},   {"yellow", "#fdd835"},
        {"green", "#43a047"},  {"cyan", "#00acc1"},     {"blue", "#1e88e5"},
        {"purple", "#8e24aa"}, {"magenta", "#d81b60"},  {"pink", "#f48fb1"},
        {"white", "#ffffff"},  {"black", "#000000"},    {"fuchsia", "#c2185b"},
        {"rose", "#f8bbd0"},   {"lavender", "#b39ddb"}, {"sky", "#81d4fa"},
        {"mint", "#80cbc4"},   {"lemon", "#fff59d"},    {"sand", "#d7b98e"},
        {"cocoa", "#8d6e63"},  {"cream", "#fff8e1"},
    };
    // The comparison is exact, with case: "red" is found, while "Red" or an empty name gets the
    // grey below.
    for (const auto& color : COLORS)
        if (name == color.name) return color.css;
    return "#9e9e9e";
}

// Tracks 0 to 7 are video and those from 8 on audio, so 9 asks for audio track 1. The result
// points into the caller's buffer and holds until the next call with the same buffer; a name of
// more than four characters is cut.
std::string_view TrackText(unsigned track, char (&text)[4]) {
    const std::string_view name = track < 8 ? TrackName('V', track) : TrackName('A', track - 8);
    const size_t size = std::min(name.size(), sizeof text);
    memcpy(text, name.data(), size);
    return {text, size};
}

constexpr const char* DASH = " \xE2\x80\x93 "; // an en dash between two times

} // namespace

// The sum is made in 64 bits and held at the largest frame, so an end past the range does not wrap
// to a small number: 4294967290 + 10 gives 4294967295.
uint32_t EndOf(uint32_t at, uint32_t length) {
    return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{at} + length, UINT32_MAX));
}

// Only 1 takes the singular; zero reads "0 frames".
std::string Count(uint64_t count, const char* one, const char* more) {
    return std::to_string(count) + " " + (count == 1 ? one : more);
}

std::string Decimal(double value) {
    char text[32];
    // Six significant digits without trailing zeros: 25.0 gives "25" and 29.97 gives "29.97".
    snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string Title(std::string_view title, const std::string& name) {
    std::string text = ToUtf8(title);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // A title that is empty or all blanks gives way to the name, which is returned unchanged.
    return text.empty() ? name : text;
}

std::string RateText(uint32_t mode, uint32_t frameRate) {
    return NominalRateText(NominalRate(mode, frameRate)) + " fps, " +
           (edlIsDropFrame(mode) ? "drop frame" : "non-drop frame");
}

std::string SourceText(uint32_t in, uint32_t out, bool frameNumbers, uint32_t mode) {
    // Frame numbers are printed as plain counts, and the mode then plays no part.
    if (frameNumbers) return "frame " + std::to_string(in) + DASH + std::to_string(out);
    return FramesToTimecodeText(in, mode) + DASH + FramesToTimecodeText(out, mode);
}

// The number of frames comes from the caller; it is not worked out here as out minus in.
std::string RecordText(uint32_t in, uint32_t out, uint64_t frames, uint32_t mode) {
    return FramesToTimecodeText(in, mode) + DASH + FramesToTimecodeText(out, mode) + " (" +
           Count(frames, "frame", "frames") + ")";
}

// Opens the page, with main left open. The calls that follow nest their elements by order alone:
// BeginTimelines, then each timeline from BeginTimeline to EndTimeline with its groups, boxes and
// marks, then EndTimelines, on a CHANGES page the change list, and last BeginSummary to End. A
// call out of turn would leave the tags wrongly nested.
void TimelinePage::Begin(std::string_view title, std::initializer_list<Fact> facts) {
    OutBuffer& out = file_.Text();
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n"
           "<meta name=\"generator\" content=\"pellago\"/>\n<title>";
    AppendHtml(out, title);
    out += "</title>\n<style>";
    out += PAGE_STYLE;
    // Each lane in a place of its own; the script puts those in use one under the other.
    out += ".tl{z-index:0";
    // Running sum of the row heights: rows of 20 and 30 pixels start at 0 and 20, and --h becomes
    // 50.
    unsigned y = 0;
    for (unsigned row = 0; row < ROW_COUNT; ++row) {
        out += ";--";
        out += RowName(row);
        out += ':';
        Number(out, y);
        out += "px";
        y += RowHeight(row);
    }
    out += ";--h:";
    Number(out, y);
    out += "px}\n";
    if (kind_ == PageKind::CHANGES) out += CHANGES_STYLE;
    out += "</style>\n</head>\n<body>\n<header>\n<h1>";
    AppendHtml(out, title);
    out += "</h1>\n<dl class=\"facts\">";
    for (const Fact& fact : facts) {
        out += "<div><dt>";
        AppendHtml(out, fact.name);
        out += "</dt><dd>";
        AppendHtml(out, fact.value);
        out += "</dd></div>";
    }
    out += "</dl>\n<p id=\"counts-slot\" hidden=\"hidden\"></p>\n"
           "<div class=\"zoom\" role=\"group\" aria-label=\"Zoom\">"
           "<button type=\"button\" data-zoom=\"out\" title=\"Zoom out (- or ctrl and the "
           "wheel)\" aria-label=\"Zoom out\">&#8722;</button>"
           "<button type=\"button\" data-zoom=\"in\" title=\"Zoom in (+ or ctrl and the wheel)\" "
           "aria-label=\"Zoom in\">+</button>"
           "<button type=\"button\" data-zoom=\"fit\" title=\"The whole list in the window (0)\">"
           "Whole list</button></div>\n</header>\n";
    out += kind_ == PageKind::CHANGES ? "<main class=\"beside\">\n" : "<main>\n";
    file_.EndOfPart();
}

void TimelinePage::BeginTimelines(uint32_t origin, uint32_t mode) {
    // Kept for the ruler, which EndTimeline formats with it, so this must run before a timeline
    // ends.
    modeWord_ = DisplayModeWord(mode);
    origin_ = origin;
    OutBuffer& out = file_.Text();
    out += "<div class=\"scroll\" role=\"region\" aria-label=\"Timeline\" data-fps=\"";
    Number(out, edlGetTimecodeRate(modeWord_));
    out += "\" style=\"--t0:";
    Number(out, origin);
    out += "\">\n";
}

void TimelinePage::BeginTimeline(std::string_view label) {
    OutBuffer& out = file_.Text();
    if (!label.empty()) {
        out += "<h2 class=\"tn\">";
        AppendHtml(out, label);
        out += "</h2>\n";
    }
    out += "<div class=\"tl\" role=\"group\"";
    // The group needs a name for screen readers even when no heading is shown.
    Attribute(out, "aria-label", label.empty() ? std::string_view("Tracks") : label);
    out += ">\n";
    // One bit for each lane in use. AddBox, AddMarker and AddMark set them and EndTimeline reads
    // them, so each timeline starts afresh and shows just its own lanes.
    rows_ = 0;
}

void TimelinePage::BeginGroup(uint32_t first, uint32_t last, bool ticks) {
    OutBuffer& out = file_.Text();
    // A group draws nothing outside itself: the ruler's last label needs room behind its tick.
    out += ticks ? "<div class=\"g ticks\" style=\"--c0:" : "<div class=\"g\" style=\"--c0:";
    Number(out, first);
    out += ";--cw:";
    // A group from 100 to 350 is 250 wide; a last frame before the first gives 0 where the
    // unsigned difference would wrap.
    Number(out, last > first ? last - first : 0);
    out += "\">\n";
}

void TimelinePage::EndGroup() {
    file_.Text() += "</div>\n";
    file_.EndOfPart();
}

// Writes one element for each track that the record is on: two video tracks and one audio track
// give three. Each carries the event, line and pair, while the id and the details go on the first
// alone, since an id must be unique in the page and the texts need not be repeated.
void TimelinePage::AddBox(const Box& box) {
    OutBuffer& out = file_.Text();
    bool first = true;
    // The style has bands for four changes, the most that one shot has.
    constexpr size_t MOST_BANDS = 4;
    // Limits the bands only; the classes and signs are written for the full list of changes.
    const size_t bands = std::min(box.changes.size(), MOST_BANDS);
    const auto one = [&](unsigned row, std::string_view track, char kind) {
        // Shifted in 64 bits, as rows can pass 31; a row number must stay below 64.
        rows_ |= uint64_t{1} << row;
        out += "<div class=\"b ";
        out += kind;
        if (box.half == PairHalf::OUTGOING) out += " o";
        if (box.half == PairHalf::INCOMING) out += " in";
        for (const BoxChange& change : box.changes) {
            out += " c-";
            out += change.kind;
        }
        if (bands > 0) {
            out += " cb";
            Number(out, bands);
        }
        out += "\" tabindex=\"0\"";
        if (first) Attribute(out, "id", box.id);
        EventPlace(out, box.number, box.numbered, box.line);
        Attribute(out, "data-track", track);
        Place(out, row, box.at, box.length);
        // Adds to the style that Place left open. Two changes of kinds moved and slipped give the
        // class cb2 with --b1:var(--moved) and --b2:var(--slipped).
        for (size_t band = 0; band < bands; ++band) {
            out += ";--b";
            Number(out, band + 1);
            out += ":var(--";
            out += box.changes[band].kind;
            out += ')';
        }
        out += '"';
        Attribute(out, "data-pair", box.pair);
        if (first) {
            // The first box of a record carries what the page shows of it.
            Attribute(out, "data-change", box.changeText);
            Attribute(out, "data-match", box.match);
            Attribute(out, "data-tracks", box.tracks);
            Attribute(out, "data-reel", box.reel);
            Attribute(out, "data-clip", box.clipName);
            Attribute(out, "data-src", box.source);
            // Written by hand and not with Attribute, so that it is there even when the text is
            // empty.
            out += " data-rec=\"";
            AppendHtml(out, box.record);
            out += '"';
            Attribute(out, "data-tr", box.transition);
            Attribute(out, "data-speed", box.speed);
            Attribute(out, "data-grade", box.grade);
            Attribute(out, "data-file", box.sourceFile);
            Attribute(out, "data-fx", box.effect);
            Attribute(out, "data-note", box.comment);
            first = false;
        }
        out += '>';
        for (const BoxChange& change : box.changes) {
            out += "<b class=\"sg cs\">";
            AppendHtml(out, change.sign);
            out += "</b>";
        }
        // The sign depends on transitionSign, but data-tr above holds the transition either way.
        if (box.transitionSign && !box.transition.empty()) {
            out += "<b class=\"sg\">";
            AppendHtml(out, box.transition);
            out += "</b>";
        }
        if (!box.speedSign.empty()) {
            out += "<b class=\"sg sp\">";
            AppendHtml(out, box.speedSign);
            out += "</b>";
        }
        if (box.graded) out += "<b class=\"sg cdl\">CDL</b>";
        AppendHtml(out, box.label);
        out += "</div>\n";
    };
    // Shared by both loops: each name is written out before the next one overwrites it.
    char name[4];
    for (unsigned track = 0; track < 8; ++track)
        if ((box.video >> track) & 1u)
            one(box.key ? KeyRow(track) : VideoRow(track), TrackText(track, name),
                box.key ? 'k' : 'v');
    // TrackText counts audio after the eight video tracks, hence the 8: audio bit 2 is passed as
    // 10.
    for (unsigned track = 0; track < 16; ++track)
        if ((box.audio >> track) & 1u) one(AudioRow(track), TrackText(8 + track, name), 'a');
    // A record without tracks still gets a box, so that it can be seen and its id can be linked
    // to.
    if (!box.video && !box.audio) one(NO_TRACK_ROW, "none", 'n');
    file_.EndOfPart();
}

void TimelinePage::AddMarker(const Marker& marker) {
    OutBuffer& out = file_.Text();
    rows_ |= uint64_t{1} << MARKER_ROW;
    out += "<div class=\"mk\" tabindex=\"0\"";
    EventPlace(out, marker.event, marker.numbered, marker.line);
    Attribute(out, "data-mark", marker.name.empty() ? std::string_view("(no name)") : marker.name);
    Attribute(out, "data-color", marker.color);
    Attribute(out, "data-at", marker.time);
    Place(out, MARKER_ROW, marker.at, marker.length);
    // Still inside the style attribute that Place opened; the quote before aria-label closes it.
    out += ";--c:";
    out += MarkerColor(marker.colorName);
    out += "\" aria-label=\"Marker ";
    AppendHtml(out, marker.name);
    out += " at ";
    AppendHtml(out, marker.time);
    out += "\"></div>\n";
    file_.EndOfPart();
}

// Bits 0 to 7 of the mask are video tracks and bits 8 to 23 audio: 0x101 draws one element on the
// first video lane and one on the first audio lane.
void TimelinePage::AddMark(const Mark& mark) {
    OutBuffer& out = file_.Text();
    // Counted once a call, not once a track, and not set back by BeginTimeline, so the ids g1, g2
    // and so on stay unique over several timelines. AddFinding has to be given this same number.
    ++marks_;
    bool first = true;
    char name[4];
    for (unsigned track = 0; track < 24; ++track) {
        if (!((mark.tracks >> track) & 1u)) continue;
        const unsigned row = track < 8 ? VideoRow(track) : AudioRow(track - 8);
        rows_ |= uint64_t{1} << row;
        out += mark.overlap ? "<div class=\"gp ov\" data-kind=\"overlap\""
                            : "<div class=\"gp\" data-kind=\"gap\"";
        out += " tabindex=\"0\"";
        // One mark may cover several tracks, but its id may occur once; a link from the findings
        // leads to the first.
        if (first) {
            out += " id=\"g";
            Number(out, marks_);
            out += '"';
            first = false;
        }
        EventPlace(out, mark.event, true, mark.line);
        Attribute(out, "data-track", TrackText(track, name));
        Place(out, row, mark.at, mark.length);
        out += '"';
        Attribute(out, "data-find", mark.text);
        Attribute(out, "data-at", mark.time);
        Attribute(out, "aria-label", mark.text);
        out += "></div>\n";
    }
    file_.EndOfPart();
}

void TimelinePage::Lane(const char* row, std::string_view name) {
    OutBuffer& out = file_.Text();
    out += "<div class=\"ln\" style=\"grid-row:";
    out += row;
    out += "\">";
    AppendHtml(out, name);
    out += "</div>";
}

// Writes the ruler, the lanes and the closing data. It comes after the boxes and marks because
// only then does rows_ show which lanes are in use.
void TimelinePage::EndTimeline(uint32_t first, uint32_t last) {
    OutBuffer& out = file_.Text();
    // The ruler is drawn for every timeline, even one without events.
    rows_ |= uint64_t{1} << RULER_ROW;

    // Ticks a whole number of seconds of labels apart: at the finest step that keeps their
    // number small; the script shows those far enough apart for the zoom.
    static const uint32_t STEPS[] = {1,   2,   5,   10,   15,   30,   60,   120,
                                     300, 600, 900, 1800, 3600, 7200, 21600};
    const uint32_t fps = edlGetTimecodeRate(modeWord_);
    const uint64_t span = last > first ? last - first : 0;
    uint32_t step = STEPS[0];
    // Takes the first step that needs at most 3000 ticks. At 25 frames a second, 24 hours are
    // 2160000 frames: a step of 15 seconds gives 5760 ticks and one of 30 gives 2880, so 30 is
    // taken. When none fits, the loop ends with the coarsest step, 21600.
    for (uint32_t candidate : STEPS) {
        step = candidate;
        if (span / (uint64_t{fps} * candidate) <= 3000) break;
    }
    char text[EDL_TIMECODE_TEXT_SIZE] = "";
    edlFormatTimecode(first, modeWord_, text, sizeof text);
    unsigned fields[4] = {};
    unsigned count = 0;
    // Any character that is not a digit ends a field, so colons and the semicolon of drop-frame
    // labels both work: 01:00:10;05 gives 1, 0, 10 and 5. The frames are read but not used below.
    for (const char* c = text; *c && count < 4; ++c) {
        if (*c >= '0' && *c <= '9')
            fields[count] = fields[count] * 10 + static_cast<unsigned>(*c - '0');
        else
            ++count;
    }
    uint64_t second = uint64_t{fields[0]} * 3600 + fields[1] * 60 + fields[2];
    // Rounded down, so that labels fall on whole multiples of the step: 3610 with a step of 30
    // starts at 3600. The first tick can thus lie before the first frame.
    second -= second % step;
    // In groups of a few hundred, as the boxes are.
    constexpr unsigned GROUP_TICKS = 200;
    std::vector<std::pair<uint64_t, uint32_t>> ticks; // label seconds, frames
    const auto writeTicks = [&] {
        // Makes the last call harmless when the loop has just written a full group.
        if (ticks.empty()) return;
        // The group's range runs from its own first tick to its last, which is why the ticks are
        // collected before any is written.
        BeginGroup(ticks.front().second, ticks.back().second, true);
        for (const auto& [label, frames] : ticks) {
            out += "<div class=\"tk\" data-s=\"";
            Number(out, label);
            out += "\" style=\"--i:";
            Number(out, frames);
            out += "\">";
            out += FramesToTimecodeText(frames, modeWord_);
            out += "</div>\n";
        }
        EndGroup();
        ticks.clear();
    };
    // Steps through label seconds and turns each label into frames. Adding a fixed number of
    // frames would drift with drop frame, where most minutes have 1798 frames and not 1800. The
    // limit of 10000 ends the loop for a span that even the coarsest step leaves too long.
    for (unsigned tick = 0; tick < 10000; ++tick, second += step) {
        char label[32];
        // The hours are not wrapped at 24: second 90061 is written as 25:01:01:00.
        snprintf(label, sizeof label, "%llu:%02u:%02u:00",
                 static_cast<unsigned long long>(second / 3600),
                 static_cast<unsigned>(second / 60 % 60), static_cast<unsigned>(second % 60));
        uint32_t frames = 0;
        edlParseTimecode(label, modeWord_, &frames);
        // The second test is needed when last is itself UINT32_MAX, the value at which EndOf holds
        // a long event: no frame could then exceed last.
        if (frames > last || frames == UINT32_MAX) break;
        ticks.emplace_back(second, frames);
        if (ticks.size() == GROUP_TICKS) writeTicks();
    }
    // The rest, fewer than a full group.
    writeTicks();

    // The lanes in use: their names, kept in view, and their backgrounds.
    std::string rows;
    out += "<div class=\"lanes\" aria-hidden=\"true\">";
    for (unsigned row = 0; row < ROW_COUNT; ++row) {
        if (!((rows_ >> row) & 1u)) continue;
        // Names of the lanes in use, in row order with blanks between them, for data-rows below.
        if (!rows.empty()) rows += ' ';
        rows += RowName(row);
        std::string name;
        if (row == RULER_ROW)
            name = "Record";
        else if (row == MARKER_ROW)
            name = "Markers";
        else if (row == NO_TRACK_ROW)
            name = "No track";
        else
            name = RowName(row);
        // Only names that begin with a small v, a or k are changed, so the words set above pass as
        // they are: v1 becomes V1, a2 becomes A2 and k1 becomes "V1 key".
        if (name[0] == 'v' || name[0] == 'a') name[0] = static_cast<char>(name[0] - 'a' + 'A');
        if (name[0] == 'k') {
            name[0] = 'V';
            name += " key";
        }
        out += "<div class=\"ln";
        if (row == RULER_ROW) out += " r";
        if (row == MARKER_ROW) out += " m";
        out += "\" style=\"top:var(--";
        out += RowName(row);
        out += ")\">";
        AppendHtml(out, name);
        out += "</div>";
    }
    out += "</div>\n";
    unsigned shown = 0;
    // Rows before MARKER_ROW get no background.
    for (unsigned row = MARKER_ROW; row < ROW_COUNT; ++row) {
        if (!((rows_ >> row) & 1u)) continue;
        out += "<div class=\"bg";
        // Counts the lanes shown and not the row numbers, so stripes alternate even where unused
        // rows lie between: with rows 2, 5 and 9 in use, 5 is the darker or lighter one.
        if (++shown % 2 == 0) out += " alt";
        out += "\" style=\"top:var(--";
        out += RowName(row);
        out += ");--t1:";
        Number(out, last);
        out += "\"></div>";
    }
    // An empty element that carries the range and the lanes in use as data. The second closing tag
    // ends the timeline that BeginTimeline opened.
    out += "\n<div class=\"end\" data-first=\"";
    Number(out, first);
    out += "\" data-last=\"";
    Number(out, last);
    out += "\" data-rows=\"";
    out += rows;
    out += "\"></div>\n</div>\n";
    file_.EndOfPart();
}

void TimelinePage::EndTimelines() {
    OutBuffer& out = file_.Text();
    // The first tag closes the scrolling region of BeginTimelines. Main is closed here only when
    // no change list follows; on a CHANGES page EndChangeList does it.
    out += "</div>\n<aside id=\"details\" aria-live=\"polite\" aria-label=\"Details\">";
    if (kind_ == PageKind::CHANGES) {
        // The change list follows inside main, beside the timelines.
        out += "<p class=\"hint\">Point at or focus (Tab) a shot to see it and its changes "
               "here; an entry of the change list leads to its shots.</p></aside>\n";
    } else {
        out += "<p class=\"hint\">Point at or focus (Tab) an event, a gap or a marker to see "
               "it here.</p></aside>\n</main>\n";
    }
    file_.EndOfPart();
}

void TimelinePage::BeginChangeList(std::string_view heading) {
    OutBuffer& out = file_.Text();
    out += "<nav id=\"changes\" aria-labelledby=\"changes-heading\">\n"
           "<h2 id=\"changes-heading\">";
    AppendHtml(out, heading);
    out += "</h2>\n<ol>\n";
    file_.EndOfPart();
}

void TimelinePage::AddChange(const ListedChange& change) {
    OutBuffer& out = file_.Text();
    // Decides the opening tag, its attributes and the closing tag alike, so the three places must
    // agree.
    const bool link = !change.target.empty();
    out += link ? "<li><a class=\"ch c-" : "<li><span class=\"ch c-";
    out += change.kind;
    out += '"';
    if (link) {
        out += " href=\"#";
        AppendHtml(out, change.target);
        out += '"';
    } else {
        // A link takes the keyboard focus by itself; a span needs tabindex for it.
        out += " tabindex=\"0\"";
    }
    Attribute(out, "data-pair", change.pair);
    Attribute(out, "data-kind", change.name);
    out += " data-a=\"";
    if (change.lineA) Number(out, change.lineA);
    out += "\" data-b=\"";
    if (change.lineB) Number(out, change.lineB);
    out += "\"><span class=\"sw c-";
    out += change.kind;
    out += "\" aria-hidden=\"true\"></span><b>";
    AppendHtml(out, change.head);
    out += "</b> ";
    AppendHtml(out, change.text);
    out += link ? "</a></li>\n" : "</span></li>\n";
    file_.EndOfPart();
}

void TimelinePage::AddChangeListNote(std::string_view text) {
    OutBuffer& out = file_.Text();
    // A list item, because the list is still open: it belongs between BeginChangeList and
    // EndChangeList.
    out += "<li class=\"note\">";
    AppendHtml(out, text);
    out += "</li>\n";
    file_.EndOfPart();
}

void TimelinePage::EndChangeList() {
    file_.Text() += "</ol>\n</nav>\n</main>\n";
    file_.EndOfPart();
}

void TimelinePage::BeginSummary(std::string_view counts) {
    OutBuffer& out = file_.Text();
    // The section stays open for findings and notes until End closes it.
    out += "<section id=\"summary\" aria-label=\"Summary\">\n<p class=\"counts\" id=\"counts\">";
    AppendHtml(out, counts);
    out += "</p>\n";
}

void TimelinePage::OpenFindings() {
    // The heading and the list are written with the first finding, so a summary without findings
    // has neither.
    if (findingsOpen_) return;
    file_.Text() += "<h2>Gaps and overlaps</h2>\n<ol>\n";
    findingsOpen_ = true;
}

// The number is the one that AddMark counted: 3 links to the element with the id g3.
void TimelinePage::AddFinding(uint32_t mark, std::string_view text) {
    OpenFindings();
    OutBuffer& out = file_.Text();
    out += "<li><a href=\"#g";
    Number(out, mark);
    out += "\" data-mark=\"g";
    Number(out, mark);
    out += "\">";
    AppendHtml(out, text);
    out += "</a></li>\n";
    file_.EndOfPart();
}

void TimelinePage::AddSummaryNote(std::string_view text) {
    OutBuffer& out = file_.Text();
    // A paragraph cannot stand inside the list, so the list is closed first. A finding added after
    // a note would open a second list under a second heading; findings therefore come before
    // notes.
    if (findingsOpen_) {
        out += "</ol>\n";
        findingsOpen_ = false;
    }
    out += "<p>";
    AppendHtml(out, text);
    out += "</p>\n";
}

void TimelinePage::End() {
    OutBuffer& out = file_.Text();
    // Closes the list when findings were the last thing added.
    if (findingsOpen_) out += "</ol>\n";
    findingsOpen_ = false;
    if (kind_ == PageKind::CHANGES) {
        out += "<h2>Legend</h2>\n<ul class=\"legend\">"
               "<li><span class=\"sw c-moved\"></span>moved</li>"
               "<li><span class=\"sw c-trimmed-head\"></span>trimmed head</li>"
               "<li><span class=\"sw c-trimmed-tail\"></span>trimmed tail</li>"
               "<li><span class=\"sw c-slipped\"></span>slipped</li>"
               "<li><span class=\"sw c-changed\"></span>changed: reel, clip name, "
               "transition, speed, tracks</li>"
               "<li><span class=\"sw c-added\"></span>added (in B)</li>"
               "<li><span class=\"sw c-removed\"></span>removed (from A)</li>"
               "<li><span class=\"sw sw-v\"></span>video, unchanged</li>"
               "<li><span class=\"sw sw-a\"></span>audio, unchanged</li>"
               "<li><span class=\"sw sw-t\"></span>the clip a dissolve or wipe leaves, over "
               "the clip it brings</li>"
               "<li><b class=\"sg\">D 030</b>transition</li>"
               "<li><b class=\"sg sp\">200%</b>speed change</li></ul>\n"
               "<p>A shot with several changes has a band of each colour, top to bottom in the "
               "order of the change list, and a sign for each. Keys: Tab and Shift-Tab go from "
               "shot to shot and through the change list; focusing a shot or a change lights "
               "the shot in both versions; + and - zoom, 0 shows both cuts whole; ctrl and "
               "the wheel zoom where the pointer is.</p>\n</section>\n<script>//<![CDATA[";
        // Both scripts go into one element, the shared one first.
        out += PAGE_SCRIPT;
        out += CHANGES_SCRIPT;
    } else {
        out += "<h2>Legend</h2>\n<ul class=\"legend\">"
               "<li><span class=\"sw sw-v\"></span>video</li>"
               "<li><span class=\"sw sw-a\"></span>audio</li>"
               "<li><span class=\"sw sw-k\"></span>key</li>"
               "<li><span class=\"sw sw-t\"></span>the clip a dissolve or wipe leaves, over "
               "the clip it brings</li>"
               "<li><span class=\"sw sw-gap\"></span>gap</li>"
               "<li><span class=\"sw sw-ov\"></span>overlap</li>"
               "<li><span class=\"sw sw-m\"></span>marker, in its colour</li>"
               "<li><b class=\"sg\">D 030</b>transition</li>"
               "<li><b class=\"sg sp\">200%</b>speed change</li>"
               "<li><b class=\"sg cdl\">CDL</b>colour decision</li></ul>\n"
               "<p>Keys: Tab and Shift-Tab go from event to event; + and - zoom, 0 shows the "
               "whole list; ctrl and the wheel zoom where the pointer is.</p>\n</section>\n"
               "<script>//<![CDATA[";
        out += PAGE_SCRIPT;
    }
    // Ends the CDATA section opened with the script element. XML reads the script as plain text
    // this way, and HTML sees the markers as script comments; the scripts must therefore contain
    // neither "]]>" nor a closing script tag.
    out += "//]]></script>\n</body>\n</html>\n";
    file_.EndOfPart();
}

// Adjusts two neighbouring boxes of one event. For a dissolve or wipe, the clip that is left is
// drawn at least as long as the transition: a length of 0 with 30 transition frames becomes 30,
// while 48 stays 48. Otherwise a key without a length of its own takes that of the box before it.
void JoinTransition(Box& before, Box& after, char editType, uint32_t transitionFrames) {
    if (editType == 'D' || editType == 'W') {
        before.half = PairHalf::OUTGOING;
        before.length = std::max(before.length, transitionFrames);
        after.half = PairHalf::INCOMING;
    } else if (after.key && after.length == 0) {
        after.length = before.length;
    }
}

} // namespace timeline
