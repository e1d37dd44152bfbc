// Frame-code-mode lines and the mode that their wording names.
#include <gtest/gtest.h>

#include "pellago/pellago.h"
#include "read/line_tests.h"

namespace {

// Feeds ReadFcmLine one table of lines and checks two results per row: whether the line was
// accepted, and the mode stored through the last argument. The mode handed in as the current one
// comes back when the wording names none, for accepted and refused lines alike. A null line has a
// test of its own, with PAL as the current mode.
constexpr uint32_t CURRENT = 99; // no mode of its own, so an unchanged mode shows

struct FcmCase {
    const char* line;
    // Says nothing about the mode: "FCMX" is accepted on its first three letters and still leaves
    // the current mode, while "FC" is too short and is refused.
    int accepted;
    uint32_t mode;
};

TEST(ReadFcmLine, WordingGivesMode) {
    const FcmCase cases[] = {
        {"FCM: NON-DROP FRAME", 1, EDL_TC_NDF},
        {"FCM: DROP FRAME", 1, EDL_TC_DF},
        {"fcm: drop frame", 1, EDL_TC_DF}, // prefix without regard to case
        {"FCM: dRoP FrAmE", 1, CURRENT},   // keywords only in the listed spellings
        {"FCM: NONE", 1, EDL_TC_NDF},      // contains "NON"
        {"FCM: Non-Drop", 1, EDL_TC_NDF},
        {"FCM: PAL", 1, EDL_TC_PAL},
        {"FCM: pal", 1, EDL_TC_PAL},
        {"FCM: PAL 50", 1, EDL_TC_50},
        {"FCM: 50", 1, EDL_TC_50},
        {"FCM: DROP FRAME 1500", 1, EDL_TC_50}, // any "50" comes before "DROP"
        {"FCM: NTSC FILM 23.98DF", 1, EDL_TC_2398DF},
        {"FCM: NTSC FILM 23.98", 1, EDL_TC_NTSC_FILM},
        {"FCM: 23.98DF", 1, EDL_TC_NTSC_FILM},
        {"FCM: NTSC Film 23.98DF", 1, EDL_TC_NTSC_FILM}, // both keywords only as written
        {"FCM: ntsc film", 1, EDL_TC_NTSC_FILM},
        {"FCM: FILM", 1, EDL_TC_FILM},
        {"FCM: film", 1, EDL_TC_FILM},
        {"FCM: 100ths", 1, EDL_TC_100THS},
        {"FCM: NTSC 59.94", 1, EDL_TC_5994},
        {"FCM: 59.97", 1, EDL_TC_5994},
        {"FCM: Ntsc 5997", 1, EDL_TC_5994},
        {"FCM: NTSC 60", 1, EDL_TC_60},
        {"FCM: 60", 1, EDL_TC_60},
        {"FCM: DIGITAL TV 24P", 1, EDL_TC_FILM},
        {"*FCM: PAL", 1, EDL_TC_PAL},
        {"*fcm: NON-DROP FRAME", 1, EDL_TC_NDF},
        {"FCMX", 1, CURRENT},
        {"FCM: unknown", 1, CURRENT},
        {"FCM", 1, CURRENT},
        {" FCM: PAL", 0, CURRENT},
        {"REM FCM: PAL", 0, CURRENT},
        {"**FCM: PAL", 0, CURRENT},
        {"FC", 0, CURRENT},
        {"TITLE: PAL 50", 0, CURRENT},
        {"", 0, CURRENT},
    };
    for (const FcmCase& c : cases) {
        SCOPED_TRACE(c.line);
        // Differs from CURRENT, so a refused line passes only if the call stored the current mode;
        // leaving the variable alone would show.
        uint32_t mode = 12345;
        EXPECT_EQ(ReadFcmLine(nullptr, c.line, CURRENT, &mode), c.accepted);
        EXPECT_EQ(mode, c.mode);
    }
}

TEST(ReadFcmLine, NullLineKeepsCurrentMode) {
    uint32_t mode = 0;
    EXPECT_EQ(ReadFcmLine(nullptr, nullptr, EDL_TC_PAL, &mode), 0);
    EXPECT_EQ(mode, static_cast<uint32_t>(EDL_TC_PAL));
}

} // namespace
