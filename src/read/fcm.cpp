// Frame-code-mode lines: "FCM: NON-DROP FRAME", "FCM: PAL 50", "FCM: NTSC FILM 23.98" ...
#include <cstring>

#include "pellago/pellago.h"
#include "read/line_tests.h"
#include "text/text.h"

namespace {

enum class Match { Any, All };

struct FcmRow {
    Match match;
    const char* keywords[8]; // searched case-sensitively anywhere in the line; null ends
    uint32_t mode;
};

// The first row that matches wins, so the order settles overlaps: "NON-DROP" is not "DROP",
// any "50" is PAL 50 (also inside "1500"), and "100" only counts when no earlier row matched.
constexpr FcmRow fcmRows[] = {
    {Match::Any, {"NON", "non", "Non"}, EDL_TC_NDF},
    {Match::Any, {"PAL 50", "50", "pal 50", "Pal 50"}, EDL_TC_50},
    {Match::Any, {"PAL", "pal", "Pal"}, EDL_TC_PAL},
    {Match::Any, {"DROP", "drop", "Drop"}, EDL_TC_DF},
    {Match::All, {"NTSC FILM", "23.98DF"}, EDL_TC_2398DF},
    {Match::Any, {"NTSC FILM", "23.98", "ntsc film", "NTSC Film"}, EDL_TC_NTSC_FILM},
    {Match::Any, {"FILM", "film", "Film"}, EDL_TC_FILM},
    {Match::Any, {"100"}, EDL_TC_100THS},
    {Match::Any,
     {"NTSC 5994", "59.94", "ntsc 5994", "Ntsc 5994", "NTSC 5997", "59.97", "ntsc 5997",
      "Ntsc 5997"},
     EDL_TC_5994},
    {Match::Any, {"NTSC 60", "60", "ntsc 60", "Ntsc 60"}, EDL_TC_60},
    {Match::Any, {"DIGITAL TV 24P"}, EDL_TC_FILM},
};

bool RowMatches(const FcmRow& row, const char* line) {
    for (const char* keyword : row.keywords) {
        if (!keyword) break;
        const bool found = strstr(line, keyword) != nullptr;
        if (row.match == Match::Any && found) return true;
        if (row.match == Match::All && !found) return false;
    }
    return row.match == Match::All;
}

bool ContainsNoCase(const char* line, const char* keyword) {
    for (const char* p = line; *p; ++p)
        if (StartsWithNoCase(p, keyword)) return true;
    return false;
}

struct RateFamily {
    uint32_t nonDrop;
    uint32_t drop;
};

// The rates that come in a drop-frame and a non-drop-frame counting.
constexpr RateFamily rateFamilies[] = {
    {EDL_TC_NDF, EDL_TC_DF},
    {EDL_TC_60, EDL_TC_5994},
    {EDL_TC_NTSC_FILM, EDL_TC_2398DF},
};

} // namespace

int ReadFcmLine(EdlHandle*, const char* line, uint32_t currentMode, uint32_t* newMode) {
    if (newMode) *newMode = currentMode;
    if (!line || !(StartsWithNoCase(line, "fcm") || StartsWithNoCase(line, "*fcm"))) return 0;
    for (const FcmRow& row : fcmRows) {
        if (RowMatches(row, line)) {
            if (newMode) *newMode = row.mode;
            break;
        }
    }
    return 1;
}

uint32_t StandardFcmMode(const char* line, uint32_t currentMode) {
    const bool nonDrop = ContainsNoCase(line, "NON");
    if (!nonDrop && !ContainsNoCase(line, "DROP")) return currentMode;
    const uint32_t mode = (currentMode & 0xFFu) ? currentMode & 0xFFu : EDL_TC_DF;
    for (const RateFamily& family : rateFamilies)
        if (mode == family.nonDrop || mode == family.drop)
            return nonDrop ? family.nonDrop : family.drop;
    return currentMode;
}
