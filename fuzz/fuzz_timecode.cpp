// Timecodes: the input's text is turned into frames and back in every timecode mode (and in
// the mode the input names), with mode-word bits from the input. The text of a frame count
// fits its buffer, and the second round trip changes nothing.
#include <cstdint>
#include <cstring>
#include <memory>

#include "core/handle.h"
#include "fuzz_support.h"
#include "host/timecode.h"
#include "read/line_tests.h"

namespace {
constexpr uint32_t MODES[] = {EDL_TC_FILM,      EDL_TC_NDF,   EDL_TC_DF, EDL_TC_PAL,
                              EDL_TC_50,        EDL_TC_5994,  EDL_TC_60, EDL_TC_100THS,
                              EDL_TC_NTSC_FILM, EDL_TC_2398DF};
// Mode-word bits the setup byte selects, lowest bit first.
constexpr uint32_t WORD_BITS[] = {EDL_TCW_SEPARATORS, EDL_TCW_DROP_SEMICOLON, EDL_TCW_WRAP_24H,
                                  EDL_TCW_WRITING};

// The text of frames, in a buffer of exactly the promised size.
std::string FramesToText(uint32_t frames, uint32_t word) {
    auto text = std::make_unique<char[]>(TIMECODE_TEXT_SIZE);
    const uint32_t length = TimecodeToText(frames, word, text.get());
    if (length >= TIMECODE_TEXT_SIZE || strlen(text.get()) != length)
        Finding("TimecodeToText gave a text of a wrong length", length);
    if (!(word & EDL_TCW_SEPARATORS) && length >= EDL_NAME_SIZE)
        Finding("a digits-only timecode does not fit an event name", length);
    return text.get();
}

// Converts a copy of text that has no byte to spare, so that reading past its end shows.
uint32_t TextToFrames(const std::string& text, uint32_t word) {
    auto copy = std::make_unique<char[]>(text.size() + 1);
    memcpy(copy.get(), text.c_str(), text.size() + 1);
    uint32_t frames = 0;
    TimecodeFromText(copy.get(), word, &frames);
    return frames;
}

void RoundTrip(const std::string& text, uint32_t word) {
    const uint32_t frames = TextToFrames(text, word);
    const std::string once = FramesToText(frames, word);
    const uint32_t framesAgain = TextToFrames(once, word);
    // Wrapped hours and the digits-only form (two digits of hours) may drop whole days.
    const bool keepsHours = (word & EDL_TCW_SEPARATORS) && !(word & EDL_TCW_WRAP_24H);
    if (keepsHours && framesAgain != frames)
        Finding("the text of a frame count reads back as another count", frames);
    if (FramesToText(framesAgain, word) != once)
        Finding("the second round trip changed the text", framesAgain);
}

// The token parser of event lines, for its own handling of separators and modes.
void ParseToken(const std::string& text, uint32_t word, uint32_t flags) {
    auto handle = std::make_unique<EdlHandle>();
    handle->list.flags = flags;
    auto copy = std::make_unique<char[]>(text.size() + 1);
    memcpy(copy.get(), text.c_str(), text.size() + 1);
    uint32_t frames = 0;
    uint32_t mode = word;
    ParseTimecodeToken(handle.get(), copy.get(), &frames, &mode);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputBytes input(data, size);
    const uint32_t ownMode = input.Byte();
    const uint8_t bits = input.Byte();
    const uint32_t flags =
        input.Byte() & (EDL_LIST_NO_TC_SEPARATOR_MODE | EDL_LIST_NO_TC_SEPARATORS);
    uint32_t wordBits = EDL_TCW_ALWAYS;
    for (size_t bit = 0; bit < sizeof WORD_BITS / sizeof *WORD_BITS; ++bit)
        if (bits & (1u << bit)) wordBits |= WORD_BITS[bit];
    // Up to the first zero, as a token cut from a line would be.
    const std::string text(reinterpret_cast<const char*>(input.Rest()),
                           strnlen(reinterpret_cast<const char*>(input.Rest()), input.RestSize()));
    for (uint32_t mode : MODES) RoundTrip(text, mode | wordBits);
    RoundTrip(text, ownMode | wordBits);
    ParseToken(text, ownMode | wordBits, flags);
    return 0;
}
