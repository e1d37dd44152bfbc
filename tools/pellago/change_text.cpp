// The words of a change: the lines of pellago diff, also the texts of its page.
#include "change_text.h"

#include "catalogue.h"
#include "output.h"

namespace {

// A text as one word of a line: in quotes when it is empty or holds blanks or quotes.
std::string Word(const std::string& text, bool utf8) {
    // The converted text is kept in a local of its own because source only refers to it or to
    // text. Quoting is then decided on the text as it will be shown.
    const std::string converted = utf8 ? ToUtf8(text) : std::string();
    const std::string& source = utf8 ? converted : text;
    std::string shown;
    // An empty text must still show as a word, so it becomes two quotes. Otherwise a line would
    // read "reel  -> HBR07" with nothing before the arrow.
    const bool quoted = source.empty() || source.find_first_of(" \t\"") != std::string::npos;
    if (!quoted) {
        AppendPrintable(shown, source);
        return shown;
    }
    shown += '"';
    for (char c : source) {
        // A quote inside the text gets a backslash so that it can't be taken for the closing one:
        // 6" GUN is shown as "6\" GUN".
        if (c == '"') shown += '\\';
        AppendPrintable(shown, std::string_view(&c, 1));
    }
    return shown + '"';
}

// std::to_string brings the minus itself, so only the plus is added, and zero has no sign: 5 gives
// "+5", -10 gives "-10", 0 gives "0".
std::string Signed(int64_t frames) {
    std::string text = frames > 0 ? "+" : "";
    return text += std::to_string(frames);
}

// The event as an event line shows it: reel, transition, source in and out, record out, clip
// name.
std::string Summary(const CutEvent& event, bool utf8) {
    std::string text = Word(event.reel, utf8) + " " + event.transition + " " +
                       ChangeTime(event, event.shownSrcIn) + " " +
                       ChangeTime(event, event.shownSrcOut) + " " +
                       ChangeTime(event, event.shownRecOut);
    // The clip name comes last and is left out when empty, since Word would print a pair of quotes
    // for it.
    if (!event.clipName.empty()) JoinText(text, " ", Word(event.clipName, utf8));
    return text;
}

// Track names are joined with blanks, so Word puts more than one of them in quotes, as it does "no
// tracks". The speed text goes out unquoted.
std::string FieldValue(const CutEvent& event, ShotField field, bool utf8) {
    switch (field) {
    case SHOT_REEL:
        return Word(event.reel, utf8);
    case SHOT_CLIP_NAME:
        return Word(event.clipName, utf8);
    case SHOT_TRANSITION:
        return Word(event.transition, utf8);
    case SHOT_SPEED:
        return SpeedText(event.speed);
    case SHOT_TRACKS:
        return Word(TracksText(event), utf8);
    }
    return "";
}

// What changed, from A's value to B's.
std::string Details(const ShotChange& change, bool utf8) {
    // Both sides are read without a test. ChangePlace and ChangeWhat return before they get here
    // when either is null, and any new caller has to do the same.
    const CutEvent& a = *change.a;
    const CutEvent& b = *change.b;
    // Each time is written in the mode of its own event, so two lists read in different modes each
    // keep their own labels.
    const auto from = [&](const char* name, uint32_t before, uint32_t after) {
        return std::string(name) + " " + ChangeTime(a, before) + " -> " + ChangeTime(b, after);
    };
    switch (change.kind) {
    case ShotChangeKind::MOVED:
        return from("record in", a.shownRecIn, b.shownRecIn);
    case ShotChangeKind::TRIMMED_HEAD:
        return from("source in", a.shownSrcIn, b.shownSrcIn);
    case ShotChangeKind::TRIMMED_TAIL:
        return from("source out", a.shownSrcOut, b.shownSrcOut);
    case ShotChangeKind::SLIPPED:
        return from("source in", a.shownSrcIn, b.shownSrcIn) + ", " +
               from("source out", a.shownSrcOut, b.shownSrcOut);
    default:
        break;
    }
    std::string text;
    // The order is that of SHOT_FIELDS. The first JoinText puts a comma between fields but none
    // before the first; the second finds text already filled and so puts a blank before A's value.
    for (ShotField field : SHOT_FIELDS) {
        if (!(change.fields & field)) continue;
        JoinText(text, ", ", ShotFieldName(field));
        JoinText(text, " ", FieldValue(a, field, utf8));
        text += " -> " + FieldValue(b, field, utf8);
    }
    return text;
}

} // namespace

std::string ChangeTime(const CutEvent& event, uint32_t frames) {
    return FramesToTimecodeText(frames, event.mode);
}

std::string TracksText(const CutEvent& event) {
    std::string text;
    for (const std::string& name : TrackNames(event.video, event.audio)) JoinText(text, " ", name);
    return text.empty() ? "no tracks" : text;
}

// ChangeHead prints the frames of these kinds alone. A new kind that carries frames needs a place
// here and in the switches of Details and ChangeSign.
bool HasFrames(ShotChangeKind kind) {
    return kind == ShotChangeKind::MOVED || kind == ShotChangeKind::TRIMMED_HEAD ||
           kind == ShotChangeKind::TRIMMED_TAIL || kind == ShotChangeKind::SLIPPED;
}

// Lines are put together by appending (not by " " + text), which GCC 12 in optimised builds
// takes for an overlapping copy.
void JoinText(std::string& text, std::string_view separator, std::string_view item) {
    if (!text.empty()) text += separator;
    text += item;
}

std::string ChangeHead(const ShotChange& change) {
    std::string head = ShotChangeName(change.kind);
    if (HasFrames(change.kind)) JoinText(head, " ", Signed(change.frames));
    return head;
}

// "00:00:04:00 V1: event 3 (line 8 of A, 8 of B): source out ... -> ..."
std::string ChangePlace(const ShotChange& change, bool utf8) {
    // B's event gives the record time, tracks and line; A's stands in only for a removed event. At
    // least one side must be set.
    const CutEvent& event = change.b ? *change.b : *change.a;
    std::string place = ChangeTime(event, event.shownRecIn);
    place += ' ';
    place += TracksText(event);
    // The number in A is put first only when both sides exist and their numbers differ: "event 3
    // -> 5", but plain "event 3" when they agree.
    place += ": event ";
    if (change.a && change.b && change.a->number != change.b->number)
        place += std::to_string(change.a->number) + " -> ";
    place += std::to_string(event.number) + " (line ";
    // With one side alone there is nothing to compare, so the whole event is summed up in place of
    // the details.
    if (!change.b) return place + std::to_string(event.line) + " of A): " + Summary(event, utf8);
    if (!change.a) return place + std::to_string(event.line) + " of B): " + Summary(event, utf8);
    return place + std::to_string(change.a->line) + " of A, " + std::to_string(event.line) +
           " of B): " + Details(change, utf8);
}

std::string ChangeWhat(const ShotChange& change, bool utf8) {
    if (!change.a) return "not in A";
    if (!change.b) return "not in B";
    return Details(change, utf8);
}

std::string ChangeLine(const ShotChange& change, bool utf8) {
    std::string line = ChangeHead(change);
    line += ' ';
    return line += ChangePlace(change, utf8);
}

std::string ChangeSign(const ShotChange& change) {
    const std::string frames = Signed(change.frames);
    switch (change.kind) {
    case ShotChangeKind::MOVED:
        return "moved " + frames;
    case ShotChangeKind::TRIMMED_HEAD:
        return "head " + frames;
    case ShotChangeKind::TRIMMED_TAIL:
        return "tail " + frames;
    case ShotChangeKind::SLIPPED:
        return "slip " + frames;
    // Only this kind goes on to the list of fields below, which names them without their values to
    // keep the sign short.
    case ShotChangeKind::CHANGED:
        break;
    case ShotChangeKind::ADDED:
        return "added";
    case ShotChangeKind::REMOVED:
        return "removed";
    }
    std::string fields;
    for (ShotField field : SHOT_FIELDS)
        if (change.fields & field) JoinText(fields, ", ", ShotFieldName(field));
    return fields;
}
