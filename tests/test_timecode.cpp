// Timecode engine: known labels, a full-day walk in every mode, the text forms and reading.
#include "host/timecode.h"

#include <gtest/gtest.h>
#include <pellago/pellago.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t LIST_WORD = EDL_TCW_ALWAYS | EDL_TCW_SEPARATORS | EDL_TCW_DROP_SEMICOLON;

struct ModeFacts {
    uint32_t mode;
    uint32_t rate;
    uint32_t dropPerMinute;
    char frameSeparator; // with EDL_TCW_DROP_SEMICOLON
};

const ModeFacts ALL_MODES[] = {
    {EDL_TC_FILM, 24, 0, ':'},   {EDL_TC_NDF, 30, 0, ':'},     {EDL_TC_DF, 30, 2, ';'},
    {EDL_TC_PAL, 25, 0, ':'},    {EDL_TC_50, 50, 0, ':'},      {EDL_TC_5994, 60, 4, ';'},
    {EDL_TC_60, 60, 0, ':'},     {EDL_TC_100THS, 100, 0, ':'}, {EDL_TC_NTSC_FILM, 24, 0, ':'},
    {EDL_TC_2398DF, 24, 0, ';'},
};

void PrintTo(const ModeFacts& mode, std::ostream* out) { *out << "mode " << mode.mode; }

std::string ToText(uint32_t frames, uint32_t word) {
    char text[TIMECODE_TEXT_SIZE];
    uint32_t length = TimecodeToText(frames, word, text);
    EXPECT_EQ(length, strlen(text));
    return text;
}

struct LabelCase {
    uint32_t mode;
    uint32_t frames;
    const char* text;
};

TEST(Timecode, KnownLabelsBothWays) {
    const LabelCase cases[] = {
        {EDL_TC_DF, 1799, "00:00:59;29"},
        {EDL_TC_DF, 1800, "00:01:00;02"},
        {EDL_TC_DF, 17982, "00:10:00;00"},
        {EDL_TC_DF, 107892, "01:00:00;00"},
        {EDL_TC_DF, 2589407, "23:59:59;29"},
        {EDL_TC_5994, 3599, "00:00:59;59"},
        {EDL_TC_5994, 3600, "00:01:00;04"},
        {EDL_TC_5994, 35964, "00:10:00;00"},
        {EDL_TC_5994, 215784, "01:00:00;00"},
        {EDL_TC_5994, 5178815, "23:59:59;59"},
        {EDL_TC_PAL, 90000, "01:00:00:00"},
        {EDL_TC_FILM, 2073599, "23:59:59:23"},
        {EDL_TC_NDF, 1800, "00:01:00:00"},
        {EDL_TC_50, 180000, "01:00:00:00"},
        {EDL_TC_60, 216001, "01:00:00:01"},
        {EDL_TC_100THS, 360099, "01:00:00:99"},
        {EDL_TC_NTSC_FILM, 86400, "01:00:00:00"},
        {EDL_TC_2398DF, 86399, "00:59:59;23"},
        {EDL_TC_2398DF, 1440, "00:01:00;00"},
        {0, 108000, "01:00:00:00"},
        {3, 29, "00:00:00:29"},
        {255, 30, "00:00:01:00"},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.text);
        // Bits outside the low byte other than the three text bits change nothing.
        for (uint32_t word : {LIST_WORD | c.mode, LIST_WORD | EDL_TCW_WRITING | c.mode,
                              (LIST_WORD & ~EDL_TCW_ALWAYS) | c.mode}) {
            EXPECT_EQ(ToText(c.frames, word), c.text);
            uint32_t frames = 0;
            EXPECT_EQ(TimecodeFromText(c.text, word, &frames), 1u);
            EXPECT_EQ(frames, c.frames);
        }
    }
}

TEST(Timecode, RatesAndDropFrame) {
    for (const ModeFacts& m : ALL_MODES) {
        SCOPED_TRACE(m.mode);
        EXPECT_EQ(TimecodeFrameRate(LIST_WORD | m.mode), m.rate);
        EXPECT_EQ(TimecodeIsDropFrame(m.mode), m.frameSeparator == ';');
    }
    EXPECT_EQ(TimecodeFrameRate(0), 30u);
    EXPECT_EQ(TimecodeFrameRate(99), 30u);
    EXPECT_FALSE(TimecodeIsDropFrame(99));
}

// Label as one number that orders labels the way the tuple (h, m, s, f) does.
uint64_t LabelKey(uint64_t h, uint64_t m, uint64_t s, uint64_t f) {
    return ((h * 60 + m) * 60 + s) * 128 + f;
}

int Pair(const char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

// The labels of a day in order, kept as numbers and as text: a frame counter that skips
// the labels a drop-frame minute leaves out.
class LabelOdometer {
  public:
    explicit LabelOdometer(const ModeFacts& mode) : mode_(mode) {
        memcpy(text_, "00:00:00:00", sizeof text_);
        text_[8] = mode.frameSeparator;
    }

    void Advance() {
        if (++f_ < mode_.rate) return Write(9, f_);
        f_ = 0;
        if (++s_ == 60) {
            s_ = 0;
            if (++m_ == 60) {
                m_ = 0;
                Write(0, ++h_);
            }
            if (m_ % 10 != 0) f_ = mode_.dropPerMinute;
            Write(3, m_);
        }
        Write(6, s_);
        Write(9, f_);
    }

    const char* Text() const { return text_; }
    uint64_t Key() const { return LabelKey(h_, m_, s_, f_); }

  private:
    void Write(int at, uint32_t value) {
        text_[at] = static_cast<char>('0' + value / 10);
        text_[at + 1] = static_cast<char>('0' + value % 10);
    }

    const ModeFacts& mode_;
    uint32_t h_ = 0, m_ = 0, s_ = 0, f_ = 0;
    char text_[12];
};

class TimecodeDay : public ::testing::TestWithParam<ModeFacts> {};

// Every frame of a day: its text is the next label, the labels increase, and the text reads
// back as the same frame (so text -> frames -> text is exact too). One mode per test, no
// strings and no assertion per frame, so that the walk stays cheap in every build.
TEST_P(TimecodeDay, EveryFrameRoundTripsInOrder) {
    const ModeFacts& mode = GetParam();
    const uint32_t word = LIST_WORD | mode.mode;
    const uint32_t day = 86400 * mode.rate - 24 * 6 * 9 * mode.dropPerMinute;
    LabelOdometer expected(mode);
    uint64_t previousKey = 0;
    char text[TIMECODE_TEXT_SIZE];
    std::string failure;
    for (uint32_t frame = 0; frame < day; ++frame, expected.Advance()) {
        uint32_t length = TimecodeToText(frame, word, text);
        uint32_t back = 0xFFFFFFFFu;
        uint32_t readable = TimecodeFromText(text, word, &back);
        uint64_t key = expected.Key();
        if (length != 11 || memcmp(text, expected.Text(), 12) != 0 || readable != 1 ||
            back != frame || (frame > 0 && key <= previousKey)) {
            failure = std::to_string(frame) + " -> " + text + " (expected " + expected.Text() +
                      ") -> " + std::to_string(back);
            break;
        }
        previousKey = key;
    }
    EXPECT_EQ(failure, "");
    EXPECT_EQ(ToText(day, word), "24:00:00" + std::string(1, mode.frameSeparator) + "00");
}

INSTANTIATE_TEST_SUITE_P(AllModes, TimecodeDay, ::testing::ValuesIn(ALL_MODES),
                         [](const ::testing::TestParamInfo<ModeFacts>& info) {
                             return "Mode" + std::to_string(info.param.mode);
                         });

// Beyond a day the hours count on; labels still read back and still increase.
TEST(Timecode, WholeCountRangeReadsBackInOrder) {
    for (const ModeFacts& m : ALL_MODES) {
        SCOPED_TRACE(m.mode);
        const uint32_t word = LIST_WORD | m.mode;
        uint64_t previousKey = 0;
        char text[TIMECODE_TEXT_SIZE];
        std::string failure;
        for (uint64_t frame = 0; frame <= 0xFFFFFFFFu; frame += 65521) {
            TimecodeToText(static_cast<uint32_t>(frame), word, text);
            uint32_t back = 0;
            TimecodeFromText(text, word, &back);
            char* minutes = nullptr;
            uint64_t hours = strtoull(text, &minutes, 10);
            uint64_t key = LabelKey(hours, Pair(minutes + 1), Pair(minutes + 4), Pair(minutes + 7));
            if (back != frame || (frame > 0 && key <= previousKey)) {
                failure = std::to_string(frame) + " -> " + text;
                break;
            }
            previousKey = key;
        }
        EXPECT_EQ(failure, "");
    }
}

TEST(Timecode, LargestCountFitsEveryForm) {
    for (const ModeFacts& m : ALL_MODES) {
        SCOPED_TRACE(m.mode);
        std::string full = ToText(0xFFFFFFFFu, LIST_WORD | m.mode);
        EXPECT_LE(full.size(), 15u);
        uint32_t back = 0;
        EXPECT_EQ(TimecodeFromText(full.c_str(), LIST_WORD | m.mode, &back), 1u);
        EXPECT_EQ(back, 0xFFFFFFFFu);

        EXPECT_LE(ToText(0xFFFFFFFFu, LIST_WORD | EDL_TCW_WRAP_24H | m.mode).size(), 11u);
        // The event-name form: exactly 8 digits, whatever the count.
        for (uint32_t frames : {0u, 12345u, 0xFFFFFFFFu}) {
            std::string digits = ToText(frames, EDL_TCW_DROP_SEMICOLON | m.mode);
            EXPECT_EQ(digits.size(), 8u);
            EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << digits;
        }
    }
}

struct FormCase {
    uint32_t frames;
    uint32_t word;
    const char* text;
};

TEST(Timecode, TextForms) {
    const uint32_t hours123 = 123u * 90000u;
    const FormCase cases[] = {
        // Digits only: the drop separator and the separators go, the hours wrap at 100.
        {1800, EDL_TC_DF | EDL_TCW_DROP_SEMICOLON, "00010002"},
        {90000, EDL_TC_PAL, "01000000"},
        {hours123, EDL_TC_PAL, "23000000"},
        {hours123 + 3 * 25 + 4, EDL_TC_PAL, "23000304"},
        // Hours count on unless told to wrap at 24.
        {hours123, EDL_TC_PAL | EDL_TCW_SEPARATORS, "123:00:00:00"},
        {25u * 90000u, EDL_TC_PAL | EDL_TCW_SEPARATORS, "25:00:00:00"},
        {25u * 90000u, EDL_TC_PAL | EDL_TCW_SEPARATORS | EDL_TCW_WRAP_24H, "01:00:00:00"},
        {2589408 + 1800, EDL_TC_DF | LIST_WORD | EDL_TCW_WRAP_24H, "00:01:00;02"},
        {2589408 + 1800, EDL_TC_DF | LIST_WORD, "24:01:00;02"},
        // Without the semicolon bit drop frame is written with colons.
        {1800, EDL_TC_DF | EDL_TCW_SEPARATORS, "00:01:00:02"},
        {1440, EDL_TC_2398DF | EDL_TCW_SEPARATORS, "00:01:00:00"},
        // Only the drop-frame modes take the semicolon.
        {1800, EDL_TC_NDF | LIST_WORD, "00:01:00:00"},
        {1440, EDL_TC_NTSC_FILM | LIST_WORD, "00:01:00:00"},
    };
    for (const FormCase& c : cases) EXPECT_EQ(ToText(c.frames, c.word), c.text);
}

struct ReadCase {
    const char* text;
    uint32_t mode;
    uint32_t frames;
    uint32_t wellFormed;
};

TEST(Timecode, Reading) {
    const ReadCase cases[] = {
        // Any separator between fields.
        {"01.00.00.00", EDL_TC_PAL, 90000, 1},
        {"01;00,00+00", EDL_TC_NDF, 108000, 1},
        {"00-00=01-05", EDL_TC_NDF, 35, 1},
        {"1:2:3:4", EDL_TC_PAL, 93079, 1},
        // Fields from the right.
        {"01:05", EDL_TC_PAL, 30, 1},
        {"7", EDL_TC_PAL, 7, 1},
        // Digits only: pairs from the right.
        {"0110", EDL_TC_NDF, 40, 1},
        {"110", EDL_TC_NDF, 40, 1},
        {"01000000", EDL_TC_PAL, 90000, 1},
        {"123000000", EDL_TC_PAL, 123u * 90000u, 1},
        // A dropped label reads as the next one that exists.
        {"00:01:00;00", EDL_TC_DF, 1800, 1},
        {"00:01:00;01", EDL_TC_DF, 1800, 1},
        {"00:01:00;03", EDL_TC_5994, 3600, 1},
        {"00:10:00;00", EDL_TC_DF, 17982, 1},
        {"00010000", EDL_TC_DF, 1800, 1},
        // Blanks around the text are passed over.
        {" 01:00:00:00\r\n", EDL_TC_PAL, 90000, 1},
        // Not timecodes: the count is what the fields read up to there give.
        {"", EDL_TC_PAL, 0, 0},
        {":10", EDL_TC_PAL, 10, 0},
        {"01:00:00:", EDL_TC_PAL, 90000, 0},
        {"01::00:00", EDL_TC_PAL, 90000, 0},
        {"01:00:00:00x", EDL_TC_PAL, 90000, 0},
        {"01:00 :00:00", EDL_TC_PAL, 25, 0},
        {"99:00:00:00:01", EDL_TC_PAL, 1, 0},
        {"abc", EDL_TC_PAL, 0, 0},
        // Fields over their range add up.
        {"00:00:75:00", EDL_TC_PAL, 1875, 0},
        {"00:00:00:45", EDL_TC_NDF, 45, 0},
        {"00:61:00:00", EDL_TC_PAL, 61u * 1500u, 0},
        {"00:00:59;30", EDL_TC_DF, 1800, 0},
        // Counts past 32 bits stop at the largest count.
        {"49711:00:00:00", EDL_TC_FILM, 0xFFFFFFFFu, 0},
        {"99999999999999999999999:00:00:00", EDL_TC_NDF, 0xFFFFFFFFu, 0},
        {"99999999999999999999999", EDL_TC_NDF, 0xFFFFFFFFu, 0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.text);
        uint32_t frames = 12345;
        EXPECT_EQ(TimecodeFromText(c.text, LIST_WORD | c.mode, &frames), c.wellFormed);
        EXPECT_EQ(frames, c.frames);
    }

    uint32_t frames = 12345;
    EXPECT_EQ(TimecodeFromText(nullptr, LIST_WORD, &frames), 0u);
    EXPECT_EQ(frames, 0u);
    EXPECT_EQ(TimecodeFromText("01:00:00:00", LIST_WORD, nullptr), 1u);
}

// Reading never looks behind the terminating zero: each text sits in a block of exactly its
// size, so the address sanitizer sees any read past it.
TEST(Timecode, ReadingStopsAtTheEndOfTheText) {
    const char* texts[] = {"01:00:00:00", "0110", "01:", ":"};
    for (const char* text : texts) {
        size_t size = strlen(text) + 1;
        auto* exact = new char[size];
        memcpy(exact, text, size);
        uint32_t frames = 0;
        TimecodeFromText(exact, LIST_WORD | EDL_TC_NDF, &frames);
        delete[] exact;
    }
}

} // namespace
