// The lines under an event that say something as data, read one at a time. Lists write each
// kind in a few shapes ("* LOC:" and "*LOC:", "ASC_SOP (" with or without a colon and blanks
// inside the brackets), so each is read by its words and not by columns.
#include "read/note_lines.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

#include "host/timecode.h"
#include "read/line_tests.h"
#include "text/text.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10u; }

const char* SkipBlanks(const char* p) {
    while (IsBlank(*p)) ++p;
    return p;
}

const char* TokenEnd(const char* p) {
    while (*p && !IsBlank(*p)) ++p;
    return p;
}

// The text from begin to end without the blanks at its end.
TextRange Trimmed(const char* begin, const char* end) {
    while (end > begin && IsBlank(end[-1])) --end;
    return {begin, static_cast<size_t>(end - begin)};
}

TextRange RestOfLine(const char* p) {
    p = SkipBlanks(p);
    return Trimmed(p, p + strlen(p));
}

// Avid's word for a clip without a file names none.
TextRange SourceFileText(TextRange text) {
    if (text.length == 6 && StartsWithKeyword(text.text, "(NULL)")) text.length = 0;
    return text;
}

// A keyword that ends at a blank, a colon, a bracket or the end of the line.
template <size_t N> bool IsWord(const char* text, const char (&keyword)[N]) {
    if (!StartsWithKeyword(text, keyword)) return false;
    const char next = text[N - 1];
    return !next || IsBlank(next) || next == ':' || next == '(';
}

// Powers of ten that a double holds exactly.
constexpr double EXACT_POWERS[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The numbers lists write ("1.0247", "-0.0010", "048.0"): at most 15 significant digits and
// 22 decimals, read as an integer and one division, both exact, so the quotient is the double
// nearest to the text as the standard reading gives it. False for any other text.
bool ReadPlainDecimal(const char* p, const char* end, double* value) {
    const bool negative = *p == '-';
    p += negative;
    uint64_t digits = 0;
    int significant = 0;
    int decimals = -1; // -1 until the point
    const char* const first = p;
    for (; p < end; ++p) {
        const auto digit = static_cast<unsigned>(*p - '0');
        if (digit < 10) {
            digits = digits * 10 + digit;
            significant += digits != 0;
            decimals += decimals >= 0;
            continue;
        }
        if (*p != '.' || decimals >= 0) return false;
        decimals = 0;
    }
    const bool anyDigit = end - first > (decimals >= 0 ? 1 : 0);
    if (decimals < 0) decimals = 0;
    if (!anyDigit || significant > 15 || decimals >= static_cast<int>(std::size(EXACT_POWERS)))
        return false;
    const double quotient = static_cast<double>(digits) / EXACT_POWERS[decimals];
    *value = negative ? -quotient : quotient;
    return true;
}

// A decimal number from begin to end ("1.0247", "-0.0010", "048.0", "+1", "3e-2"), read exactly
// as written: the nearest double, whatever the locale.
bool ReadNumber(const char* begin, const char* end, double* value) {
    if (begin < end && *begin == '+') ++begin;
    if (begin >= end || !(IsDigit(*begin) || *begin == '-' || *begin == '.')) return false;
    if (ReadPlainDecimal(begin, end, value)) return true;
    const std::from_chars_result result = std::from_chars(begin, end, *value);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(*value);
}

// A number behind optional blanks, ended by a blank, a comma, a bracket or the end; *p moves
// behind it.
bool ReadNumberAt(const char** p, double* value) {
    const char* begin = SkipBlanks(*p);
    const char* end = begin;
    while (*end && !IsBlank(*end) && *end != ',' && *end != '(' && *end != ')') ++end;
    if (!ReadNumber(begin, end, value)) return false;
    *p = end;
    return true;
}

// Behind a keyword: blanks, an optional colon, blanks.
const char* SkipColon(const char* p) {
    p = SkipBlanks(p);
    if (*p == ':') ++p;
    return SkipBlanks(p);
}

// "(r g b)(r g b)(r g b)", blanks or commas between the numbers and blanks around the brackets.
bool ReadSop(const char* p, double (&values)[9]) {
    for (int group = 0; group < 3; ++group) {
        p = SkipBlanks(p);
        if (*p++ != '(') return false;
        for (int i = 0; i < 3; ++i) {
            p = SkipBlanks(p);
            if (i > 0 && *p == ',') ++p;
            if (!ReadNumberAt(&p, &values[group * 3 + i])) return false;
        }
        p = SkipBlanks(p);
        if (*p++ != ')') return false;
    }
    return !*SkipBlanks(p);
}

bool ReadSat(const char* p, double* value) {
    if (!ReadNumberAt(&p, value)) return false;
    return !*SkipBlanks(p);
}

bool ReadDigits(const char* begin, const char* end, uint32_t* value) {
    if (begin >= end) return false;
    const std::from_chars_result result = std::from_chars(begin, end, *value);
    return result.ec == std::errc() && result.ptr == end;
}

// A timecode token: the shape of an event line's times, and a label that reads.
bool ReadTimecode(const char* begin, const char* end, uint32_t modeWord, uint32_t* frames) {
    return IsTimecodeShaped(begin, end) &&
           (TimecodeFromRange(begin, end, modeWord, frames) & TC_WELL_FORMED);
}

// "|D:464" at the end of a marker's text: its duration, taken off the text.
void TakeDuration(ParsedNote* note, TextRange* text) {
    const char* begin = text->text;
    const char* end = begin + text->length;
    for (const char* p = end; p - begin >= 3; --p) {
        if (p[-3] != '|' || p[-2] != 'D' || p[-1] != ':') continue;
        const char* digits = SkipBlanks(p);
        if (!ReadDigits(digits, end, &note->duration)) return;
        note->markerFlags |= EDL_MARKER_DURATION;
        *text = Trimmed(begin, p - 3);
        return;
    }
}

// "LOC: 01:01:03:00 YELLOW  YA0010 shot note": the timecode, a colour word, the marker's text.
// A word that is no colour begins the text.
bool ReadLocator(const char* text, uint32_t modeWord, ParsedNote* note) {
    const char* p = SkipColon(text + 3);
    const char* end = TokenEnd(p);
    if (!ReadTimecode(p, end, modeWord, &note->frames)) return false;
    p = SkipBlanks(end);
    end = TokenEnd(p);
    if (end > p && PlainColorName(p, static_cast<size_t>(end - p))) {
        note->color = {p, static_cast<size_t>(end - p)};
        p = end;
    }
    note->name = RestOfLine(p);
    TakeDuration(note, &note->name);
    note->kind = NoteKind::Marker;
    return true;
}

// "note |C:ResolveColorBlue |M:Marker 1 |D:1": Resolve's marker, its note in front.
bool ReadResolveMarker(const char* text, ParsedNote* note) {
    const char* color = strstr(text, "|C:");
    if (!color) return false;
    const char* name = strstr(color + 3, "|M:");
    if (!name) return false;
    note->comment = Trimmed(text, color);
    note->color = Trimmed(SkipBlanks(color + 3), name);
    if (!note->color.length) return false;
    note->name = RestOfLine(name + 3);
    TakeDuration(note, &note->name);
    note->markerFlags |= EDL_MARKER_RESOLVE;
    note->kind = NoteKind::Marker;
    return true;
}

// "M2   OAM2960_       048.0                00:00:43:09": reel, source frames a second and the
// entry time, which is the last word (some systems put more words before it).
void ReadSpeed(const char* text, uint32_t modeWord, ParsedNote* note) {
    note->kind = NoteKind::Speed;
    constexpr int MOST = 8;
    TextRange words[MOST];
    int count = 0;
    const char* last = nullptr;
    const char* lastEnd = nullptr;
    for (const char* p = SkipBlanks(text + 2); *p; p = SkipBlanks(p)) {
        const char* end = TokenEnd(p);
        if (count < MOST) words[count++] = {p, static_cast<size_t>(end - p)};
        last = p;
        lastEnd = end;
        p = end;
    }
    if (count < 2) return;
    const TextRange speed = count >= 3 ? words[1] : words[0];
    if (count >= 3) note->reel = words[0];
    if (!ReadNumber(speed.text, speed.text + speed.length, &note->fps)) return;
    if (*last == '+' || *last == '-') {
        note->signedEntry = true;
        ++last;
    }
    note->readable = ReadTimecode(last, lastEnd, modeWord, &note->entry);
}

} // namespace

NoteKind ReadNoteLine(const char* text, uint32_t modeWord, ParsedNote* note) {
    note->kind = NoteKind::None;
    switch (FoldAscii(text[0])) {
    case 'l':
        if (StartsWithKeyword(text, "LOC:") && ReadLocator(text, modeWord, note)) return note->kind;
        break;
    case 'a':
        if (IsWord(text, "ASC_SOP")) {
            note->kind = NoteKind::Sop;
            note->readable = ReadSop(SkipColon(text + 7), note->values);
            return note->kind;
        }
        if (IsWord(text, "ASC_SAT")) {
            note->kind = NoteKind::Sat;
            note->readable = ReadSat(SkipColon(text + 7), &note->values[0]);
            return note->kind;
        }
        break;
    case 's':
        if (StartsWithKeyword(text, "SOURCE FILE:")) {
            note->kind = NoteKind::SourceFile;
            note->text = SourceFileText(RestOfLine(text + 12));
            return note->kind;
        }
        break;
    case 'e':
        if (StartsWithKeyword(text, "EFFECTS NAME IS")) {
            note->kind = NoteKind::Effect;
            note->text = RestOfLine(text + 15);
            return note->kind;
        }
        // Avid's effect lines: "EFF2_BLEND_DISSOLVE", "EFF_PAINT".
        if (StartsWithKeyword(text, "EFF_") || StartsWithKeyword(text, "EFF2_")) {
            note->kind = NoteKind::Effect;
            note->text = Trimmed(text, TokenEnd(text));
            return note->kind;
        }
        break;
    case 'm':
        if ((text[1] == '2') && (!text[2] || IsBlank(text[2]))) {
            ReadSpeed(text, modeWord, note);
            return note->kind;
        }
        break;
    default:
        break;
    }
    // Only a Resolve marker can be any other line.
    if (strchr(text, '|') && ReadResolveMarker(text, note)) return note->kind;
    return NoteKind::None;
}

namespace {

// The first line of each kind is the one a caller is pointed at.
void BadCdl(EventNotes& notes, uint64_t line) {
    if (!(notes.have & EDL_NOTES_BAD_CDL)) notes.badCdlLine = line;
    notes.have |= EDL_NOTES_BAD_CDL;
}

void GradeLine(EventNotes& notes, uint64_t line) {
    if (!(notes.have & (EDL_NOTES_SLOPE | EDL_NOTES_SATURATION))) notes.cdlLine = line;
}

// What the line gives, into the fields it fills; the count of note lines is the caller's.
void AddValues(EventNotes& notes, const ParsedNote& line, uint32_t modeWord) {
    const auto first = [&](uint32_t bit) { return !(notes.have & bit); };
    switch (line.kind) {
    case NoteKind::None:
        return;
    case NoteKind::Marker:
        AddMarker(notes, line.line, line.frames, line.duration, line.markerFlags,
                  {line.color.text, line.color.length, line.name.text, line.name.length,
                   line.comment.text, line.comment.length});
        return;
    case NoteKind::Sop:
        if (!line.readable) {
            BadCdl(notes, line.line);
        } else if (first(EDL_NOTES_SLOPE)) {
            GradeLine(notes, line.line);
            memcpy(notes.slope, line.values, sizeof notes.slope);
            memcpy(notes.offset, line.values + 3, sizeof notes.offset);
            memcpy(notes.power, line.values + 6, sizeof notes.power);
            notes.have |= EDL_NOTES_SLOPE | EDL_NOTES_OFFSET | EDL_NOTES_POWER;
        }
        return;
    case NoteKind::Sat:
        if (!line.readable) {
            BadCdl(notes, line.line);
        } else if (first(EDL_NOTES_SATURATION)) {
            GradeLine(notes, line.line);
            notes.saturation = line.values[0];
            notes.have |= EDL_NOTES_SATURATION;
        }
        return;
    case NoteKind::Speed: {
        if (!line.readable || !first(EDL_NOTES_SPEED)) return;
        notes.speedFps = line.fps;
        notes.speedRatio = line.fps / static_cast<double>(TimecodeFrameRate(modeWord));
        notes.speedEntry = line.entry;
        notes.speedLine = line.line;
        notes.speedFlags = (line.fps < 0 ? EDL_SPEED_REVERSE : 0u) |
                           (line.fps == 0 ? EDL_SPEED_FREEZE : 0u) |
                           (line.signedEntry ? EDL_SPEED_ENTRY_SIGNED : 0u);
        const size_t length =
            line.reel.length < EDL_NOTE_TEXT_SIZE - 1 ? line.reel.length : EDL_NOTE_TEXT_SIZE - 1;
        if (length) memcpy(notes.speedReel, line.reel.text, length);
        notes.speedReel[length] = 0;
        notes.have |= EDL_NOTES_SPEED;
        return;
    }
    case NoteKind::SourceFile:
    case NoteKind::Effect: {
        const bool source = line.kind == NoteKind::SourceFile;
        const uint32_t bit = source ? EDL_NOTES_SOURCE_FILE : EDL_NOTES_EFFECT;
        if (!line.text.length || !first(bit)) return;
        char* field = source ? notes.sourceFile : notes.effectName;
        const size_t length =
            line.text.length < EDL_NOTE_TEXT_SIZE - 1 ? line.text.length : EDL_NOTE_TEXT_SIZE - 1;
        memcpy(field, line.text.text, length);
        field[length] = 0;
        notes.have |= bit;
        return;
    }
    }
}

} // namespace

void AddNote(EventNotes& notes, const ParsedNote& line, uint32_t modeWord) {
    if (line.kind == NoteKind::None) return;
    ++notes.lines;
    AddValues(notes, line, modeWord);
}

void TakeNoteField(EventNotes& notes, NoteKind kind, const char* text, size_t length,
                   uint64_t line) {
    ParsedNote field;
    field.kind = kind;
    field.line = line;
    switch (kind) {
    case NoteKind::Sop:
        field.readable = ReadSop(text, field.values);
        break;
    case NoteKind::Sat:
        field.readable = ReadSat(SkipBlanks(text), &field.values[0]);
        break;
    case NoteKind::SourceFile:
        field.text = SourceFileText(Trimmed(SkipBlanks(text), text + length));
        break;
    default:
        return;
    }
    // Neither of these kinds reads the mode; a field is no line and counts none.
    AddValues(notes, field, 0);
}

bool TakeLikelyNoteLine(EventNotes& notes, const char* text, uint32_t modeWord,
                        uint64_t lineNumber) {
    ParsedNote line;
    if (ReadNoteLine(text, modeWord, &line) == NoteKind::None) return false;
    line.line = lineNumber;
    AddNote(notes, line, modeWord);
    return true;
}

void PlaceResolveMarkers(EventNotes& notes, uint32_t recordIn) {
    for (uint32_t i = 0; i < notes.markerCount; ++i)
        if (notes.markers[i].flags & EDL_MARKER_RESOLVE) notes.markers[i].frames = recordIn;
}
