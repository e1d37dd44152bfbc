/* The pieces of the extension module pellago._pellago that share state: the library's functions
 * (loaded at run time), the types, and the helpers that turn records into Python objects. */
#ifndef PELLAGO_PYTHON_MODULE_H
#define PELLAGO_PYTHON_MODULE_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <stdint.h>

#include "pellago/pellago.h"

/* ---- The library, found at run time (library.c) ---------------------------------------- */

/* Every function of the header that the package calls, typed from the header's own prototypes
 * so that a change of signature there shows here at compile time. */
#define PELLAGO_FUNCTION(name) __typeof__(name)* name
typedef struct PellagoApi {
    PELLAGO_FUNCTION(edlVersion);
    PELLAGO_FUNCTION(edlOpen);
    PELLAGO_FUNCTION(edlClose);
    PELLAGO_FUNCTION(edlInitEdlListStruct);
    PELLAGO_FUNCTION(edlInitEdlLineStruct);
    PELLAGO_FUNCTION(edlFixString);
    PELLAGO_FUNCTION(edlReadLine);
    PELLAGO_FUNCTION(edlGetReadPosition);
    PELLAGO_FUNCTION(edlGetEventTcMode);
    PELLAGO_FUNCTION(edlGetEventPlace);
    PELLAGO_FUNCTION(edlWriteLine);
    PELLAGO_FUNCTION(edlParseTimecode);
    PELLAGO_FUNCTION(edlFormatTimecode);
    PELLAGO_FUNCTION(edlGetTimecodeRate);
    PELLAGO_FUNCTION(edlIsDropFrame);
    PELLAGO_FUNCTION(edlGetFormatInfo);
    PELLAGO_FUNCTION(edlGetFormatInfoAt);
    PELLAGO_FUNCTION(edlGetFormatInfoFlags);
    PELLAGO_FUNCTION(edlChannelCode);
    PELLAGO_FUNCTION(edlGetEventText);
    PELLAGO_FUNCTION(edlSetEventText);
    PELLAGO_FUNCTION(edlGetEventNotes);
    PELLAGO_FUNCTION(edlGetEventMarker);
} PellagoApi;

/* Filled by load(); every entry point checks pellago_loaded() first. */
extern PellagoApi pellago_api;
#define API pellago_api
int pellago_loaded(void);
PyObject* pellago_load(PyObject* module, PyObject* args);
PyObject* pellago_library_path(PyObject* module, PyObject* unused);

/* ---- Errors and the classes defined in Python (module.c) --------------------------------- */

/* Set by pellago/__init__.py through _setup(): the classes the records become. */
typedef struct PythonClasses {
    PyObject* error_factory; /* (message, code, errno, path) -> exception instance */
    PyObject* transition;    /* Transition(kind, duration, wipe, key) */
    PyObject* marker;        /* Marker(time, name, color, color_name, duration, resolve) */
    PyObject* cdl;           /* CDL(slope, offset, power, saturation, valid) */
    PyObject* speed;         /* Speed(fps, ratio, reel, entry, reverse, freeze) */
    PyObject* fraction;      /* fractions.Fraction */
} PythonClasses;
extern PythonClasses pellago_classes;

/* Raises the package's error: code is the library's (or -1 when it gave none), error_number the
 * system's errno (0 when the cause is not the system's), path the file it concerns (or NULL).
 * Returns NULL. */
PyObject* pellago_raise(long code, int error_number, PyObject* path, const char* format, ...);
/* RuntimeError unless the library was loaded; 0 when it was. */
int pellago_require_library(void);

/* ---- Rates (rates.c) ------------------------------------------------------------------------ */

/* A rate as the package keeps it: the timecode mode the library counts in (EDL_TC_*) and the
 * nominal frames a second times 100 (2997 for 29.97, 3000 for 30 ...), which tells rates apart
 * whose labels count alike. */
typedef struct Rate {
    uint32_t mode;
    uint32_t nominal;
} Rate;

/* A rate from a text ("24", "29.97df", "ndf", "2398", a mode's code), a number (24, 23.976,
 * Fraction(30000, 1001): non-drop), or a Timecode (its rate). 0 with the rate, -1 with
 * ValueError or TypeError set. */
int pellago_parse_rate(PyObject* value, Rate* rate);
/* The nominal rate of a list or event read in mode with the list's frame rate (hundredths). */
uint32_t pellago_nominal_rate(uint32_t mode, uint32_t frame_rate);
/* The mode that labels the same frames of the same rate the other way (df for ndf ...); 0 when
 * the mode has none. */
uint32_t pellago_drop_twin(uint32_t mode);
/* The mode word of the usual text: "HH:MM:SS:FF", ";" before the frames of drop frame. */
uint32_t pellago_display_word(uint32_t mode);
/* "29.97df", "24", "23.976" ...: a text that pellago_parse_rate takes back. */
PyObject* pellago_rate_name(Rate rate);
/* fractions.Fraction of the rate: 30000/1001 for 29.97, 24 for 24. */
PyObject* pellago_rate_fraction(Rate rate);
/* The label of frames in mode (EDL_TIMECODE_TEXT_SIZE bytes hold it). */
void pellago_format_label(uint32_t frames, uint32_t mode, char* text);
/* The frames that the label of frames in mode from has in mode to. */
uint32_t pellago_same_label(uint32_t frames, uint32_t from, uint32_t to);

/* ---- Timecode (timecode.c) -------------------------------------------------------------- */

typedef struct TimecodeObject {
    PyObject ob_base; /* PyObject_HEAD */
    uint32_t frames;
    uint16_t mode;
    uint16_t nominal;
} TimecodeObject;

extern PyTypeObject PellagoTimecodeType;
#define Timecode_Check(op) PyObject_TypeCheck(op, &PellagoTimecodeType)
PyObject* pellago_timecode_new(uint32_t frames, Rate rate);
/* A time as an Event takes it: a Timecode, a label text or a frame count at rate. 0 with the
 * frames and rate, -1 with an exception set (what names the field in the message). */
int pellago_time_from_object(PyObject* value, Rate rate, const char* what, uint32_t* frames,
                             Rate* result);

/* ---- Event (event.c) ---------------------------------------------------------------------- */

enum { TIME_SOURCE_IN, TIME_SOURCE_OUT, TIME_RECORD_IN, TIME_RECORD_OUT, TIME_COUNT };

typedef struct EventTime {
    uint32_t frames;
    uint16_t mode;
    uint16_t nominal;
} EventTime;

typedef struct EventObject {
    PyObject ob_base; /* PyObject_HEAD */
    /* Every object an event holds is a str, a tuple of str, None or one of the package's
     * records: an event read from a list can take part in no cycle and is not tracked by the
     * garbage collector; one made by hand is. */
    PyObject* reel;
    PyObject* name;
    PyObject* clip_name;
    PyObject* comment;
    PyObject* file_name;
    PyObject* tracks;     /* tuple of "V1" ... "A16" */
    PyObject* channels;   /* the channel code of the standard event line */
    PyObject* transition; /* Transition */
    PyObject* markers;    /* tuple of Marker */
    PyObject* cdl;        /* CDL or None */
    PyObject* speed;      /* Speed or None */
    PyObject* source_file;
    PyObject* effect;
    EventTime times[TIME_COUNT];
    uint64_t line; /* 0: not read from a file */
    uint32_t number;
    uint32_t video;
    uint32_t audio;
    uint32_t flags;
    uint32_t field_mask;
    int32_t aux_time;
} EventObject;

extern PyTypeObject PellagoEventType;
#define Event_Check(op) PyObject_TypeCheck(op, &PellagoEventType)
/* An empty event for the reader to fill: every object field NULL. */
EventObject* pellago_event_alloc(void);
/* The tracks tuple and channel code of two masks, shared by every event that has them. New
 * references; NULL with an exception set. */
int pellago_tracks_of(uint32_t video, uint32_t audio, PyObject** tracks, PyObject** channels);
PyObject* pellago_make_event(PyObject* module, PyObject* state);

/* ---- Texts (text.c) ----------------------------------------------------------------------- */

/* How list text becomes str: UTF-8, each text that is not UTF-8 taken as Latin-1 (as the tool
 * shows it), or one codec for every text. */
typedef enum TextEncoding { TEXT_AUTO, TEXT_UTF8, TEXT_LATIN1 } TextEncoding;
int pellago_parse_encoding(PyObject* value, TextEncoding* encoding);
PyObject* pellago_decode(const char* text, size_t length, TextEncoding encoding);
/* The bytes of a str for a list: a new bytes object, or NULL with an exception set (a NUL
 * character, or a character the encoding lacks). */
PyObject* pellago_encode(PyObject* text, TextEncoding encoding, const char* what);
/* The length of a text of a record, bounded by its capacity; 0 for NULL. */
size_t pellago_bounded_length(const char* text, size_t capacity);

/* ---- Reading and writing (reader.c, writer.c, catalogue.c) ------------------------------- */

/* An event record with text buffers of its own, for the reader and the writer. */
typedef struct RecordBuffers {
    EdlLineStruct record;
    char name[16];
    char clipName[EDL_CLIP_NAME_SIZE];
    char comment[EDL_COMMENT_SIZE];
    char reelName[EDL_REEL_NAME_SIZE];
    char fileName[EDL_FILE_NAME_SIZE];
} RecordBuffers;
/* Points the record at its buffers and initialises it (reader.c). */
void pellago_attach_buffers(RecordBuffers* buffers);

extern PyTypeObject PellagoReaderType;
PyObject* pellago_write(PyObject* module, PyObject* args, PyObject* kwargs);
PyObject* pellago_convert(PyObject* module, PyObject* args, PyObject* kwargs);
PyObject* pellago_format_entry(PyObject* module, PyObject* args);
PyObject* pellago_format_entry_at(PyObject* module, PyObject* args);
PyObject* pellago_channel_code(PyObject* module, PyObject* args);

#endif
