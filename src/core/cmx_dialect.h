// The vocabulary of the standard CMX 3600 dialect (list flag EDL_LIST_STANDARD_CMX), shared by
// its reader and its writer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pellago/pellago.h"

// Whether the handle's list reads, or writes, its events in the standard dialect: the flag is
// set and the format's events are CMX event lines.
bool ReadsStandardDialect(const EdlListStruct& list);
bool WritesStandardDialect(const EdlListStruct& list);

// The track masks of a standard channel code ("V", "AA/V", "NONE" ...; any case) from begin
// to end. False for any other text.
bool FindChannelCode(const char* begin, const char* end, uint32_t* video, uint32_t* audio);
// The channel code of the first video track and the first two audio tracks; never null.
const char* ChannelCodeFor(uint32_t video, uint32_t audio);

// The channel field of an event line written in the dialect: the channel code of V1, A1 and
// A2, or, where a track has no code (V2 and up, A5 and up), the numbered form of every track
// ("V12A1A5") built in numbered, which the readers take back in one token whatever the list's
// ChannelNumbering: a lone A12, A13 or A14 is written twice ("A12A12"), since "A12" alone names
// A1 and A2 in a list of digit sets.
constexpr size_t CHANNEL_FIELD_SIZE = 64;
const char* ChannelField(uint32_t video, uint32_t audio, char (&numbered)[CHANNEL_FIELD_SIZE]);
// The tracks that an AUD line behind that event line names: A3 (0x4) and A4 (0x8), or 0 when
// there is none (the numbered form names them itself).
uint32_t AudLineTracks(uint32_t video, uint32_t audio);

// How a list in the dialect numbers its channels in an "A" field of several digits ("A12"):
// decided once for the whole list, from all its channel fields.
enum class ChannelNumbering : uint8_t {
    Undecided,
    DigitSets,    // "A12" is A1 and A2, "A1234" A1 to A4
    TrackNumbers, // "A12" is A12: some field of the list is no rising set of 1 to 4 ("A10")
};

// An "A" field with digits: "A" and one or more digits, with a "V" in front or a "V" or "/V"
// behind for the picture, in either case. *digits and *count receive the digits, *video
// whether the field names the picture.
struct AudioDigitField {
    const char* digits;
    size_t count;
    bool video;
};
bool ReadAudioDigitField(const char* begin, const char* end, AudioDigitField* field);
// The field's digits (two or more) are no strictly rising set of the digits 1 to 4, so the list
// numbers its tracks.
bool NamesTrackNumber(const AudioDigitField& field);
// The tracks of the field under numbering (Undecided reads one digit only); false when its
// digits name no track of 1 to 16.
bool AudioDigitFieldTracks(const AudioDigitField& field, ChannelNumbering numbering,
                           uint32_t* video, uint32_t* audio);

// The drop-frame modes: 29.97 (4), 59.94 (32) and 23.976 (132) drop frame.
inline bool IsDropFrameMode(uint32_t mode) {
    const uint32_t low = mode & 0xFFu;
    return low == EDL_TC_DF || low == EDL_TC_5994 || low == EDL_TC_2398DF;
}

// The mode of the same rate as mode in the other counting when drop says so: 29.97, 59.94 and
// 23.976 come in drop and non-drop frame; any other rate keeps its mode.
uint32_t WithCounting(uint32_t mode, bool drop);

// Lines that belong to an event without a comment marker (M2, SPLIT:, GPI ...): the reader
// keeps them in the comment as they stood, the writer gives them back the same way.
bool IsStandardNoteLine(const char* text);

// The comment line that names the outgoing clip of an event, and the incoming one of a pair.
constexpr const char FROM_CLIP_KEYWORD[] = "FROM CLIP NAME:";
constexpr const char TO_CLIP_KEYWORD[] = "TO CLIP NAME:";
constexpr size_t FROM_CLIP_KEYWORD_LENGTH = sizeof FROM_CLIP_KEYWORD - 1;
constexpr size_t TO_CLIP_KEYWORD_LENGTH = sizeof TO_CLIP_KEYWORD - 1;

// "B" or "O" behind a "K" edit type, in either case; 0 for any other character.
inline char KeyKindOf(char c) {
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return upper == EDL_KEY_BACKGROUND || upper == EDL_KEY_OUT ? upper : 0;
}

// Edit types whose event line can be the incoming half of a transition pair.
inline bool IsTransitionType(char editType) {
    return editType == 'D' || editType == 'W' || editType == 'K';
}
