// The notes of a record: markers kept in growing blocks, handed out field by field.
#include "core/event_notes.h"

#include <cstring>

#include "host/kx_util.h"
#include "text/text.h"

namespace {

// Stores a record's markers as fixed-size entries in one growing array and their texts back to
// back in one growing character pool, then copies both out into the caller's fixed-size records.
// AddMarker makes room in both blocks before it writes an entry; the entries hold offsets into the
// pool, not pointers, since growing moves the pool. CopyNotesOut fills the single fields and the
// marker count, CopyMarkerOut one marker by its index. ResetNotes sets the counts back between
// records and keeps both blocks, while ReleaseNotes frees them.
constexpr uint32_t FIRST_MARKERS = 8;
constexpr size_t FIRST_TEXTS = 1024;

// Makes room for one more marker: the array goes from none to 8 entries, then 16, 32 and so on. On
// failure the old array and count stay as they were, so markers already added remain readable.
bool GrowMarkers(EventNotes& notes) {
    if (notes.markerCount < notes.markerCapacity) return true;
    // Past this the doubling would wrap in 32 bits: 0x80000000 * 2 gives 0.
    if (notes.markerCapacity > UINT32_MAX / 2) return false;
    const uint32_t capacity = notes.markerCapacity ? notes.markerCapacity * 2 : FIRST_MARKERS;
    auto* grown = static_cast<StoredMarker*>(kxHeapAlloc(capacity * sizeof(StoredMarker)));
    if (!grown) return false;
    if (notes.markerCount) memcpy(grown, notes.markers, notes.markerCount * sizeof(StoredMarker));
    kxHeapFree(notes.markers);
    notes.markers = grown;
    notes.markerCapacity = capacity;
    return true;
}

// Doubles the pool until more characters fit behind textLength: with 1000 of 1024 used and 100
// wanted, only 24 are free, so it becomes 2048. A request for 0 characters succeeds even without a
// block.
bool GrowTexts(EventNotes& notes, size_t more) {
    if (notes.textCapacity - notes.textLength >= more) return true;
    size_t capacity = notes.textCapacity ? notes.textCapacity : FIRST_TEXTS;
    while (capacity - notes.textLength < more) capacity *= 2;
    // Offsets into the pool are 32 bits.
    if (capacity > UINT32_MAX) return false;
    auto* grown = static_cast<char*>(kxHeapAlloc(capacity));
    if (!grown) return false;
    if (notes.textLength) memcpy(grown, notes.texts, notes.textLength);
    kxHeapFree(notes.texts);
    notes.texts = grown;
    notes.textCapacity = capacity;
    return true;
}

// The marker colours of Avid's locators and of Resolve ("ResolveColorBlue"), as the plain names
// that callers compare.
constexpr const char* plainColors[] = {
    "red",   "green", "blue",   "cyan",    "magenta", "yellow",   "black",
    "white", "pink",  "purple", "fuchsia", "rose",    "lavender", "sky",
    "mint",  "lemon", "sand",   "cocoa",   "cream",
};
constexpr const char RESOLVE_PREFIX[] = "ResolveColor";
constexpr size_t RESOLVE_PREFIX_LENGTH = sizeof RESOLVE_PREFIX - 1;

// The characters of a text that fit a field of size bytes together with its zero: 300 in a field
// of 256 gives 255, 10 stays 10. size must be at least 1, or size - 1 wraps.
size_t Cut(size_t length, size_t size) { return length < size - 1 ? length : size - 1; }

// Appends text to the pool (room made beforehand) and returns where it starts.
uint32_t Keep(EventNotes& notes, const char* text, size_t length) {
    const size_t at = notes.textLength;
    if (length) memcpy(notes.texts + at, text, length);
    notes.textLength += length;
    return static_cast<uint32_t>(at);
}

// Pool texts have no zero behind them, so the stored length marks the end and the zero is added
// here.
void CopyText(char* out, size_t size, const EventNotes& notes, uint32_t at, uint32_t length) {
    const size_t kept = Cut(length, size);
    if (kept) memcpy(out, notes.texts + at, kept);
    out[kept] = 0;
}

} // namespace

bool AddMarker(EventNotes& notes, uint64_t line, uint32_t frames, uint32_t duration, uint32_t flags,
               const MarkerTexts& texts) {
    const size_t color = Cut(texts.colorLength, EDL_MARKER_COLOR_SIZE);
    const size_t name = Cut(texts.nameLength, EDL_NOTE_TEXT_SIZE);
    const size_t comment = Cut(texts.commentLength, EDL_NOTE_TEXT_SIZE);
    // Room for all three texts is made before markerCount goes up, so a failure leaves no
    // half-filled marker and Keep can copy unchecked. An array that grew before the pool failed
    // just stays larger.
    if (!GrowMarkers(notes) || !GrowTexts(notes, color + name + comment)) return false;
    StoredMarker& marker = notes.markers[notes.markerCount++];
    marker.line = line;
    marker.frames = frames;
    marker.duration = duration;
    marker.flags = flags;
    marker.colorAt = Keep(notes, texts.color, color);
    marker.colorLength = static_cast<uint32_t>(color);
    marker.nameAt = Keep(notes, texts.name, name);
    marker.nameLength = static_cast<uint32_t>(name);
    marker.commentAt = Keep(notes, texts.comment, comment);
    marker.commentLength = static_cast<uint32_t>(comment);
    return true;
}

void ReleaseNotes(EventNotes& notes) {
    kxHeapFree(notes.markers);
    kxHeapFree(notes.texts);
    notes.markers = nullptr;
    notes.texts = nullptr;
    notes.markerCapacity = 0;
    notes.textCapacity = 0;
    // With counts and capacities at 0, the notes can be filled again and start from new blocks.
    ResetNotes(notes);
}

// Field by field, each text up to its zero: the call runs for every record of a list that a
// caller walks, and most records have no notes.
void CopyNotesOut(const EventNotes& notes, EdlEventNotes* out) {
    // The markers bit follows from the count, as AddMarker leaves have alone.
    const uint32_t have = notes.have | (notes.markerCount ? EDL_NOTES_MARKERS : 0u);
    out->size = sizeof *out;
    out->have = have;
    out->markerCount = notes.markerCount;
    out->lines = notes.lines;
    const bool sop = have & EDL_NOTES_SLOPE;
    for (int i = 0; i < 3; ++i) {
        out->slope[i] = sop ? notes.slope[i] : 0.0;
        out->offset[i] = sop ? notes.offset[i] : 0.0;
        out->power[i] = sop ? notes.power[i] : 0.0;
    }
    out->saturation = (have & EDL_NOTES_SATURATION) ? notes.saturation : 0.0;
    const bool speed = have & EDL_NOTES_SPEED;
    out->speedFlags = speed ? notes.speedFlags : 0;
    out->speedFps = speed ? notes.speedFps : 0.0;
    out->speedRatio = speed ? notes.speedRatio : 0.0;
    out->speedEntry = speed ? notes.speedEntry : 0;
    out->speedLine = speed ? notes.speedLine : 0;
    // Slope and saturation share one line number, so either bit is enough to show it.
    out->cdlLine = (have & (EDL_NOTES_SLOPE | EDL_NOTES_SATURATION)) ? notes.cdlLine : 0;
    out->badCdlLine = (have & EDL_NOTES_BAD_CDL) ? notes.badCdlLine : 0;
    const auto text = [](char(&field)[EDL_NOTE_TEXT_SIZE], bool given, const char* value) {
        if (given)
            CopyBounded(field, value, sizeof field);
        else
            field[0] = 0;
    };
    text(out->speedReel, speed, notes.speedReel);
    text(out->sourceFile, have & EDL_NOTES_SOURCE_FILE, notes.sourceFile);
    text(out->effectName, have & EDL_NOTES_EFFECT, notes.effectName);
}

// index must be below markerCount; entries behind that are left from earlier records or were never
// filled.
void CopyMarkerOut(const EventNotes& notes, uint32_t index, EdlMarker* out) {
    const StoredMarker& marker = notes.markers[index];
    out->size = sizeof *out;
    out->flags = marker.flags;
    out->frames = marker.frames;
    out->duration = marker.duration;
    out->line = marker.line;
    CopyText(out->color, sizeof out->color, notes, marker.colorAt, marker.colorLength);
    CopyText(out->name, sizeof out->name, notes, marker.nameAt, marker.nameLength);
    CopyText(out->comment, sizeof out->comment, notes, marker.commentAt, marker.commentLength);
    const char* plain = PlainColorName(notes.texts + marker.colorAt, marker.colorLength);
    CopyBounded(out->colorName, plain, sizeof out->colorName);
}

const char* PlainColorName(const char* color, size_t length) {
    // Strictly longer, so that a colour is left behind the prefix: "ResolveColorBlue" has 16
    // characters, 12 are skipped and "Blue" matches "blue".
    if (length > RESOLVE_PREFIX_LENGTH && StartsWithKeyword(color, RESOLVE_PREFIX)) {
        color += RESOLVE_PREFIX_LENGTH;
        length -= RESOLVE_PREFIX_LENGTH;
    }
    for (const char* name : plainColors)
        if (strlen(name) == length && StartsWithNoCase(color, name)) return name;
    return nullptr;
}
