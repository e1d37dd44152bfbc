/* Rates by name, as the pellago tool takes them, and the timecode modes of the library they
 * stand for. */
#include "module.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

/* Turns what a caller gives as a rate into a Rate, and a Rate back into a name or a Fraction.
   pellago_parse_rate sorts the value by its type: texts go to the table of names, numbers to a
   table of nearby rates, and a Timecode hands over its own. The nominal figure travels beside the
   mode because EDL_TC_NDF and EDL_TC_60 each serve two rates. The label functions work through the
   library's formatter and parser, so the library must be loaded before they are called. */
typedef struct RateName {
    const char* name;
    uint32_t mode;
    uint32_t nominal;
} RateName;

/* The rates by name, then the names of the modes themselves. */
static const RateName RATE_NAMES[] = {
    {"23.976", EDL_TC_NTSC_FILM, 2398},
    {"24", EDL_TC_FILM, 2400},
    {"25", EDL_TC_PAL, 2500},
    {"29.97", EDL_TC_NDF, 2997},
    {"29.97df", EDL_TC_DF, 2997},
    {"30", EDL_TC_NDF, 3000},
    {"50", EDL_TC_50, 5000},
    {"59.94", EDL_TC_60, 5994},
    {"59.94df", EDL_TC_5994, 5994},
    {"60", EDL_TC_60, 6000},
    {"100ths", EDL_TC_100THS, 10000},
    {"23.976df", EDL_TC_2398DF, 2398},
    {"23.98", EDL_TC_NTSC_FILM, 2398},
    {"23.98df", EDL_TC_2398DF, 2398},
    {"df", EDL_TC_DF, 2997},
    {"ndf", EDL_TC_NDF, 2997},
    {"pal", EDL_TC_PAL, 2500},
    {"film", EDL_TC_FILM, 2400},
    {"5994", EDL_TC_5994, 5994},
    {"2398", EDL_TC_NTSC_FILM, 2398},
    {"2398df", EDL_TC_2398DF, 2398},
};

/* The frame rate of a list read in a mode named by its code. */
static uint32_t ModeFrameRate(uint32_t mode) {
    /* Only the low byte selects the rate, so flag bits above it do no harm. The default serves
       both NDF and DF. EDL_TC_60 gives 6000 here, although the name "59.94" pairs the same mode
       with 5994. */
    switch (mode & 0xFFu) {
    case EDL_TC_FILM:
        return 2400;
    case EDL_TC_PAL:
        return 2500;
    case EDL_TC_50:
        return 5000;
    case EDL_TC_5994:
        return 5994;
    case EDL_TC_60:
        return 6000;
    case EDL_TC_100THS:
        return 10000;
    case EDL_TC_NTSC_FILM:
    case EDL_TC_2398DF:
        return 2398;
    default:
        return 2997;
    }
}

/* Compares the whole value, not its low byte, so a number that carries further bits is refused. */
static int KnownMode(uint32_t mode) {
    static const uint32_t MODES[] = {EDL_TC_FILM,      EDL_TC_NDF,   EDL_TC_DF, EDL_TC_PAL,
                                     EDL_TC_50,        EDL_TC_5994,  EDL_TC_60, EDL_TC_100THS,
                                     EDL_TC_NTSC_FILM, EDL_TC_2398DF};
    for (size_t i = 0; i < sizeof MODES / sizeof MODES[0]; ++i)
        if (MODES[i] == mode) return 1;
    return 0;
}

uint32_t pellago_nominal_rate(uint32_t mode, uint32_t frame_rate) {
    /* The frame rate matters only for the two modes that serve two rates. NDF with 3000 gives
       3000, and NDF with 2500 or 0 gives 2997; the other modes ignore it. */
    switch (mode & 0xFFu) {
    case EDL_TC_NDF:
        return frame_rate == 3000 ? 3000 : 2997;
    case EDL_TC_60:
        return frame_rate == 6000 ? 6000 : 5994;
    default:
        return ModeFrameRate(mode);
    }
}

uint32_t pellago_drop_twin(uint32_t mode) {
    static const uint32_t TWINS[][2] = {
        {EDL_TC_NDF, EDL_TC_DF}, {EDL_TC_60, EDL_TC_5994}, {EDL_TC_NTSC_FILM, EDL_TC_2398DF}};
    /* Each pair is searched in both directions, so taking the twin twice leads back to the first
       mode. Film, PAL, 50 and 100ths are in no pair and give 0. */
    for (size_t i = 0; i < sizeof TWINS / sizeof TWINS[0]; ++i) {
        if ((mode & 0xFFu) == TWINS[i][0]) return TWINS[i][1];
        if ((mode & 0xFFu) == TWINS[i][1]) return TWINS[i][0];
    }
    return 0;
}

uint32_t pellago_display_word(uint32_t mode) {
    /* Masking first drops the flags the caller's mode carried, so labels are written and parsed in
       one layout. */
    return (mode & 0xFFu) | EDL_TCW_ALWAYS | EDL_TCW_SEPARATORS | EDL_TCW_DROP_SEMICOLON;
}

void pellago_format_label(uint32_t frames, uint32_t mode, char* text) {
    /* Leaves an empty string, not stale bytes, should the call write nothing. */
    text[0] = 0;
    API.edlFormatTimecode(frames, pellago_display_word(mode), text, EDL_TIMECODE_TEXT_SIZE);
}

uint32_t pellago_same_label(uint32_t frames, uint32_t from, uint32_t to) {
    /* Equal modes count alike, so the trip through text is spared. */
    if ((from & 0xFFu) == (to & 0xFFu)) return frames;
    char text[EDL_TIMECODE_TEXT_SIZE];
    pellago_format_label(frames, from, text);
    /* Starts as the old count, which is what the caller gets if the parser writes nothing. For
       example, 18000 NDF frames read 00:10:00:00, a label that drop frame reaches at 17982. */
    uint32_t label = frames;
    API.edlParseTimecode(text, pellago_display_word(to), &label);
    return label;
}

static int RateFromText(PyObject* value, Rate* rate) {
    Py_ssize_t length = 0;
    const char* text = PyUnicode_AsUTF8AndSize(value, &length);
    if (!text) return -1;
    char lower[16];
    /* The buffer takes 15 characters and the NUL; an empty or longer text goes straight to the
       error. The loop runs to i == length so that the NUL is copied too. */
    if (length > 0 && (size_t)length < sizeof lower) {
        for (Py_ssize_t i = 0; i <= length; ++i) {
            const char c = text[i];
            lower[i] = (char)(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        /* Names are tried before mode codes, so "24" or "50" means the rate even if a mode had
           that number as its code. */
        for (size_t i = 0; i < sizeof RATE_NAMES / sizeof RATE_NAMES[0]; ++i) {
            if (strcmp(lower, RATE_NAMES[i].name) == 0) {
                rate->mode = RATE_NAMES[i].mode;
                rate->nominal = RATE_NAMES[i].nominal;
                return 0;
            }
        }
        /* A mode's code. */
        if (strspn(lower, "0123456789") == (size_t)length && length <= 3) {
            /* At most three digits get here, so the conversion cannot overflow. */
            const uint32_t code = (uint32_t)strtoul(lower, NULL, 10);
            if (KnownMode(code)) {
                rate->mode = code;
                rate->nominal = ModeFrameRate(code);
                return 0;
            }
        }
    }
    PyErr_Format(PyExc_ValueError,
                 "unknown rate %R; accepted: 23.976, 24, 25, 29.97, 29.97df (df), 30, 50, 59.94, "
                 "59.94df, 60, 100ths, 23.976df; or a mode: ndf, pal, film, 5994, 2398, 2398df, "
                 "or a mode's code",
                 value);
    return -1;
}

/* A number of frames a second: non-drop frame at the rate it rounds to. */
static int RateFromNumber(PyObject* value, Rate* rate) {
    const double fps = PyFloat_AsDouble(value);
    /* -1.0 is also a value a caller may pass, so only a pending exception marks a failed
       conversion. */
    if (fps == -1.0 && PyErr_Occurred()) return -1;
    static const RateName NUMBERS[] = {
        {"", EDL_TC_NTSC_FILM, 2398}, {"", EDL_TC_FILM, 2400}, {"", EDL_TC_PAL, 2500},
        {"", EDL_TC_NDF, 2997},       {"", EDL_TC_NDF, 3000},  {"", EDL_TC_50, 5000},
        {"", EDL_TC_60, 5994},        {"", EDL_TC_60, 6000},
    };
    if (isfinite(fps)) {
        const double hundredths = fps * 100.0;
        for (size_t i = 0; i < sizeof NUMBERS / sizeof NUMBERS[0]; ++i) {
            /* Half a hundredth lets rounded and exact forms meet: 23.976 gives 2397.6, which is
               0.4 from 2398, and 30000/1001 gives about 2997.003. The entries lie at least 2
               apart, so no number fits two of them. */
            if (fabs(hundredths - NUMBERS[i].nominal) < 0.5) {
                rate->mode = NUMBERS[i].mode;
                rate->nominal = NUMBERS[i].nominal;
                return 0;
            }
        }
    }
    PyErr_Format(PyExc_ValueError,
                 "unknown rate %R; a number of frames a second is one of 23.976, 24, 25, "
                 "29.97, 30, 50, 59.94 or 60 (drop frame is named: \"29.97df\")",
                 value);
    return -1;
}

int pellago_parse_rate(PyObject* value, Rate* rate) {
    if (PyUnicode_Check(value)) return RateFromText(value, rate);
    /* Copies both fields, which keeps drop frame; a plain number could not express it. */
    if (Timecode_Check(value)) {
        rate->mode = ((TimecodeObject*)value)->mode;
        rate->nominal = ((TimecodeObject*)value)->nominal;
        return 0;
    }
    /* bool is a subclass of int, so without this test True would be read as the number 1. */
    if (PyBool_Check(value) || !(PyNumber_Check(value))) {
        PyErr_Format(PyExc_TypeError, "a rate is a text such as \"24\" or \"29.97df\", not %.100s",
                     Py_TYPE(value)->tp_name);
        return -1;
    }
    return RateFromNumber(value, rate);
}

PyObject* pellago_rate_name(Rate rate) {
    /* The whole mode is compared, so callers pass it with the flag bits already masked off. */
    switch (rate.mode) {
    case EDL_TC_NTSC_FILM:
        return PyUnicode_FromString("23.976");
    case EDL_TC_2398DF:
        return PyUnicode_FromString("23.976df");
    case EDL_TC_FILM:
        return PyUnicode_FromString("24");
    case EDL_TC_PAL:
        return PyUnicode_FromString("25");
    case EDL_TC_NDF:
        return PyUnicode_FromString(rate.nominal == 3000 ? "30" : "29.97");
    case EDL_TC_DF:
        return PyUnicode_FromString("29.97df");
    case EDL_TC_50:
        return PyUnicode_FromString("50");
    case EDL_TC_5994:
        return PyUnicode_FromString("59.94df");
    case EDL_TC_60:
        return PyUnicode_FromString(rate.nominal == 6000 ? "60" : "59.94");
    case EDL_TC_100THS:
        return PyUnicode_FromString("100ths");
    default:
        return PyUnicode_FromFormat("%u", (unsigned)rate.mode);
    }
}

PyObject* pellago_rate_fraction(Rate rate) {
    /* The few rates there are, each made once. */
    static struct {
        uint32_t nominal;
        PyObject* fraction;
    } made[16];
    static size_t count;
    for (size_t i = 0; i < count; ++i) {
        /* The nominal rate alone is the key, so 29.97 drop and non-drop share one Fraction. */
        if (made[i].nominal == rate.nominal) {
            Py_INCREF(made[i].fraction);
            return made[i].fraction;
        }
    }
    long numerator = (long)rate.nominal, denominator = 100;
    if (rate.nominal == 2398 || rate.nominal == 2997 || rate.nominal == 5994) {
        /* Rounds to the whole rate above: 2997 + 50 is 3047, divided by 100 is 30, times 1000
           gives 30000 over 1001. In the same way 2398 gives 24000 and 5994 gives 60000. */
        numerator = (long)(rate.nominal + 50) / 100 * 1000;
        denominator = 1001;
    }
    PyObject* fraction =
        PyObject_CallFunction(pellago_classes.fraction, "ll", numerator, denominator);
    /* The table keeps a reference of its own for the life of the process. Once it is full, a new
       fraction is still returned but not kept. */
    if (fraction && count < sizeof made / sizeof made[0]) {
        made[count].nominal = rate.nominal;
        made[count].fraction = fraction;
        Py_INCREF(fraction);
        ++count;
    }
    return fraction;
}
