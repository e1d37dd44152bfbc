// What the tool knows by name: formats, timecode modes, list flags and column bits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pellago/pellago.h"

// The library's catalogue entry: code, name, readsAs, readNote, extensions, track style.
using FormatInfo = EdlFormatInfo;

// OpenTimelineIO files, which the tool reads and writes itself (tools/pellago/otio/): a code past
// every code of the library, listed with the library's formats.
constexpr uint32_t FORMAT_OTIO = 1000;

// Every format that --to takes (47 to 249 are written like 46 and are not listed; nor is 256,
// which a list record holds before a format is chosen), as lists
// written with the tool's list flags give them, then OpenTimelineIO.
const std::vector<FormatInfo>& Formats();
// The listed entry of code; codes 47 to 249 get the entry of 46. Null for any other code.
const FormatInfo* FindFormat(uint32_t code);
// The plain name of code, "format N" for codes that are not listed.
std::string FormatName(uint32_t code);
// Style of the track field that events of the format carry.
const char* TrackStyle(uint32_t code);
// Preferred and second extension as the library names them.
std::pair<std::string, std::string> FormatExtensions(uint32_t code);
// A code (those that can be written: 1 to 251), a name (letters and digits compared, case
// ignored), an extension that only one format has ("ale"), or the start of only one name
// ("tab log"); nothing for anything else.
std::optional<uint32_t> ParseFormat(std::string_view text);
// The names of the formats that text comes closest to, best first: every format it could mean
// (the start of several names, an extension of several), else the names a few letters away.
// At most limit of them; more receives how many were left out.
std::vector<std::string> ClosestFormats(std::string_view text, size_t limit, size_t& more);

struct TimecodeModeInfo {
    uint32_t code;
    const char* name;        // what the user types
    const char* description; // for people
};

// The entry of the low byte of mode; null when the library does not know it.
const TimecodeModeInfo* FindTimecodeMode(uint32_t mode);

// A frame rate as the tool takes it: the timecode mode a list is opened with, and the list's
// frame rate (frames a second times 100), which tells 29.97 from 30 and 59.94 from 60 where the
// labels count alike.
struct Rate {
    uint32_t mode;
    uint32_t frameRate;
    // "auto": the list is opened in mode at frameRate, and the library infers the rate from its
    // record labels (EDL_LIST_INFER_RATE).
    bool infer = false;
};
// A rate (23.976, 24, 25, 29.97, 29.97df or df, 30, 50, 59.94, 59.94df, 60, 100ths), a mode name
// (ndf, pal, film, 5994, 2398, 2398df) or a mode's code; letters in any case. "auto" is 29.97
// non-drop frame with the rate inferred.
std::optional<Rate> ParseRate(std::string_view text);
// The exact rate of a list's frame rate (frames a second times 100): 24000/1001 for 2398,
// 30000/1001 for 2997, 25/1 for 2500.
struct ExactRate {
    uint64_t numerator;
    uint64_t denominator;
};
ExactRate ExactFrameRate(uint32_t frameRate);
std::string AcceptedRates();
// The frames a second times 100 that a list read in mode with frameRate runs at: 2997 for df,
// 3000 for ndf only when the frame rate says 30, and so on.
uint32_t NominalRate(uint32_t mode, uint32_t frameRate);
// "29.97", "25", "23.976" for a nominal rate.
std::string NominalRateText(uint32_t nominal);
// The mode that labels the same frames of the same rate the other way: df for ndf, 5994 for 60,
// 2398df for 2398, and back; 0 for a mode without a drop-frame twin.
uint32_t DropTwin(uint32_t mode);
// The mode word that gives the usual text ("HH:MM:SS:FF", ";" before drop frames).
uint32_t DisplayModeWord(uint32_t mode);
// The frame count of a timecode text, or nothing when the text is none.
std::optional<uint32_t> TimecodeTextToFrames(const std::string& text, uint32_t mode);
std::string FramesToTimecodeText(uint32_t frames, uint32_t mode);

// Names of the set bits of a list's flags word and of an event's field mask, lowest bit first;
// bits without a name appear as hexadecimal numbers.
std::vector<std::string> ListFlagNames(uint32_t flags);
std::vector<std::string> FieldNames(uint32_t mask);
// The name of one bit of an event's field mask, or its hexadecimal number written into hex.
std::string_view FieldName(uint32_t bit, char (&hex)[16]);
// The name of one bit of an event's flags (EDL_EVENT_*), or its hexadecimal number.
std::string_view EventFlagName(uint32_t bit, char (&hex)[16]);
// The name of one column bit ("-" for 0, a column that is read and passed over).
std::string ColumnName(uint32_t bit);
// "V1", "V2", ..., "A1", ... for the set bits of the two track masks.
std::vector<std::string> TrackNames(uint32_t video, uint32_t audio);
// The name of track index (from 0) of the video ('V', up to 7) or audio mask ('A', up to 15).
std::string_view TrackName(char kind, unsigned index);
