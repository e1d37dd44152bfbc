// Track field of an event line: the two track masks in the style that the format expects.
#include <cstddef>
#include <cstdio>

#include "pellago/pellago.h"
#include "write/writers.h"

namespace {

// The values are the EDL_TRACKS_* codes themselves, which lets TrackStyleOf return a style with a
// plain cast. A style added here also needs a case in FormatTrackText, or its text stays empty.
enum class TrackStyle : uint32_t {
    Numbered = EDL_TRACKS_NUMBERED,
    Slash = EDL_TRACKS_SLASH,
    Letter = EDL_TRACKS_LETTER,
    Digit = EDL_TRACKS_DIGIT,
    FixedWidth = EDL_TRACKS_FIXED_WIDTH,
    None = EDL_TRACKS_NONE,
    ShortNumbered = EDL_TRACKS_SHORT_NUMBERED,
};

// Both ends are inclusive. No two rows of the table overlap, so their order does not affect the
// result.
struct StyleRange {
    int32_t first;
    int32_t last;
    TrackStyle style;
};

// Codes not listed get the short numbered style.
constexpr StyleRange styleTable[] = {
    {1, 2, TrackStyle::Numbered},       {22, 22, TrackStyle::Numbered},
    {38, 39, TrackStyle::Numbered},     {7, 11, TrackStyle::Slash},
    {13, 15, TrackStyle::Slash},        {19, 19, TrackStyle::Slash},
    {44, 44, TrackStyle::Slash},        {12, 12, TrackStyle::Letter},
    {24, 24, TrackStyle::Letter},       {26, 26, TrackStyle::Letter},
    {20, 21, TrackStyle::Digit},        {23, 23, TrackStyle::FixedWidth},
    {27, 37, TrackStyle::FixedWidth},   {40, 41, TrackStyle::FixedWidth},
    {250, 251, TrackStyle::FixedWidth}, {256, 256, TrackStyle::FixedWidth},
    {3, 4, TrackStyle::None},           {16, 18, TrackStyle::None},
    {25, 25, TrackStyle::None},         {42, 43, TrackStyle::None},
};

// The first row that holds the format decides: 12 lies between the Slash ranges 7 to 11 and 13 to
// 15 and is Letter, while 5 and 45 are in no row and fall through to the end.
TrackStyle StyleOf(int32_t format) {
    for (const StyleRange& row : styleTable) {
        if (format >= row.first && format <= row.last) return row.style;
    }
    return TrackStyle::ShortNumbered;
}

// The longest text (numbered style, all 24 tracks) has 55 characters. One buffer per thread, so
// that writers on different handles in different threads keep their own tracks.
constexpr size_t TRACK_TEXT_SIZE = 80;
thread_local char trackText[TRACK_TEXT_SIZE];

// Builds its text in the thread's shared buffer, so a second TrackText on the same thread would
// wipe the text of the first.
class TrackText {
  public:
    TrackText() { trackText[0] = 0; }
    void Append(const char* piece) {
        while (*piece && length_ < TRACK_TEXT_SIZE - 1) trackText[length_++] = *piece++;
        // Ending the text after each piece keeps the buffer a valid string at every step.
        trackText[length_] = 0;
    }
    void AppendIf(bool condition, const char* piece) {
        if (condition) Append(piece);
    }
    void AppendTrack(char kind, unsigned number) {
        char piece[8];
        snprintf(piece, sizeof piece, "%c%u", kind, number);
        Append(piece);
    }

  private:
    size_t length_ = 0;
};

} // namespace

uint32_t TrackStyleOf(int32_t format) { return static_cast<uint32_t>(StyleOf(format)); }

const char* FormatTrackText(int32_t format, uint32_t video, uint32_t audio) {
    TrackText text;
    const bool v1 = video & 0x1u;
    const bool a1 = audio & 0x1u;
    const bool a2 = audio & 0x2u;
    const bool a3 = audio & 0x4u;
    const bool a4 = audio & 0x8u;

    switch (StyleOf(format)) {
    case TrackStyle::Numbered:
        for (unsigned bit = 0; bit < 8; ++bit) {
            if (video & (1u << bit)) text.AppendTrack('V', bit + 1);
        }
        for (unsigned bit = 0; bit < 16; ++bit) {
            if (audio & (1u << bit)) text.AppendTrack('A', bit + 1);
        }
        break;
    case TrackStyle::Slash:
        // Without A1 or A2 the text is V whatever the video mask holds, so an event on A3 alone
        // also prints V.
        if (!a1 && !a2) {
            text.Append("V");
            break;
        }
        text.Append(a1 && a2 ? "AA" : a1 ? "A1" : "A2");
        text.AppendIf(v1, "/V");
        break;
    case TrackStyle::Letter:
        text.Append(!a1 && !a2 ? "V" : v1 ? "AV" : "A");
        break;
    case TrackStyle::Digit:
        if (a1 || a2) {
            text.Append("A");
            text.AppendIf(a1, "1");
            text.AppendIf(a2, "2");
            // Of the two Digit formats, 21 prints the third and fourth channel: V1 with A1 to A4
            // gives A1234V there and A12V in format 20.
            text.AppendIf(format == 21 && a3, "3");
            text.AppendIf(format == 21 && a4, "4");
        }
        text.AppendIf(v1, "V");
        break;
    case TrackStyle::FixedWidth:
        // Blanks stand in for absent tracks, so the text is five characters wide: V1 with A2 gives
        // "V", two blanks, "A2".
        text.Append(v1 ? "V" : " ");
        text.Append(a1 ? "A1" : "  ");
        text.Append(a2 ? "A2" : "  ");
        break;
    case TrackStyle::None:
        break;
    case TrackStyle::ShortNumbered:
        text.AppendIf(v1, "V");
        text.AppendIf(a1, "A1");
        text.AppendIf(a2, "A2");
        text.AppendIf(a3, "A3");
        text.AppendIf(a4, "A4");
        break;
    }
    return trackText;
}
