/* The reader: a list opened through edlOpen, giving one Event at a time. Each event is made from
 * the library's record and what the handle tells about it (whole texts, notes, place, timecode
 * mode); nothing of the list is kept but the current record, so memory stays flat for a list of
 * any length.
 *
 * The library lets one thread at a time use a handle. A lock of the reader's own serialises the
 * threads that share one reader; different readers go on in parallel wherever Python lets
 * them. */
#include "module.h"

#include <errno.h>
#include <pythread.h>
#include <string.h>

// Reads a list one event at a time and builds the Python objects for it. Reader_next takes the
// lock and calls NextEvent, which has the library fill the single record, checks that the file
// position moves on, and passes to MakeEvent. MakeEvent joins the record with what the handle
// still knows of the event read last, so its helpers must run before the next edlReadLine.
// Transitions, track tuples and the last reel are cached in the reader and shared between events
// by reference. Closing sets the handle to NULL, and code that reads through it tests for that
// first; the header attributes come from the list structure and outlive the handle.
#define KEPT_SHAPES 8
// The longest reel text, in bytes, that the reader remembers; a longer one is decoded anew for
// each event.
#define KEPT_REEL 256

/* A transition read lately, made once while the list keeps using it. */
typedef struct ShapeEntry {
    PyObject* transition; /* NULL: unused */
    // These four fields are all that MakeTransition reads from the record, so together they form
    // the key. If it came to use another field, that field would have to join the entry, the
    // comparison and the store in Transition.
    char editType;
    int32_t wipeNumber;
    int32_t wipeDuration;
    char extraText[EDL_EXTRA_TEXT_SIZE];
} ShapeEntry;

// The two objects are set and cleared together, so testing tracks alone tells whether the entry is
// in use. The masks are compared as MakeEvent trimmed them.
typedef struct TracksEntry {
    PyObject* tracks; /* NULL: unused */
    PyObject* channels;
    uint32_t video;
    uint32_t audio;
} TracksEntry;

void pellago_attach_buffers(RecordBuffers* buffers) {
    // Clearing comes before the pointers are set, as it would wipe them. The pointers lead into
    // this same structure, so a RecordBuffers must stay where it is: a copy by assignment would
    // still point at the buffers of the first.
    memset(&buffers->record, 0, sizeof buffers->record);
    buffers->record.name = buffers->name;
    buffers->record.clipName = buffers->clipName;
    buffers->record.comment = buffers->comment;
    buffers->record.reelName = buffers->reelName;
    buffers->record.fileName = buffers->fileName;
    API.edlInitEdlLineStruct(&buffers->record);
}

// Allocated zeroed by Reader_new, so unset pointers are NULL and Reader_dealloc can take apart a
// reader that was only half made. The reader owns the handle, the lock, the whole buffer, the path
// and the cached objects.
typedef struct ReaderObject {
    PyObject ob_base;  /* PyObject_HEAD */
    EdlHandle* handle; /* NULL once closed */
    EdlListStruct list;
    RecordBuffers buffers;
    // Overwritten by each request for a text, so its content must be decoded or copied before the
    // next one.
    char* whole; /* a whole text of the handle */
    size_t wholeSize;
    EdlEventNotes notes;
    EdlMarker marker;

    PyThread_type_lock lock;
    unsigned long owner; /* the thread that holds the lock, 0 when none */

    PyObject* path; /* as messages name it */
    TextEncoding encoding;
    // Set at the end of the list and on a failed read. From then on iteration just stops, so an
    // error is raised once and not on each further call.
    int ended;
    uint64_t events;
    // The position after the event before, or -1 while there is none to compare with.
    int64_t lastPosition;
    int standing; /* the record before stood where the one before it stood */

    ShapeEntry shapes[KEPT_SHAPES];
    // Counts up freely; its remainder by KEPT_SHAPES picks the entry to replace, oldest first. As
    // 8 is a power of two, the order holds even when the counter wraps.
    unsigned nextShape;
    TracksEntry tracks[KEPT_SHAPES];
    unsigned nextTracks;
    /* Consecutive events often share their reel: its str is made once. */
    PyObject* lastReel;
    size_t lastReelLength;
    char lastReelText[KEPT_REEL];
} ReaderObject;

/* ---- The lock --------------------------------------------------------------------------- */

static int Acquire(ReaderObject* self) {
    // Tried without waiting first, so the common case of one thread keeps the interpreter
    // throughout.
    if (PyThread_acquire_lock(self->lock, NOWAIT_LOCK)) {
        self->owner = PyThread_get_thread_ident();
        return 0;
    }
    // Waiting for a lock this thread holds itself would never end. It can come to this when a
    // Python class called while an event is made uses the same reader again.
    if (self->owner == PyThread_get_thread_ident()) {
        PyErr_SetString(PyExc_RuntimeError, "this list is being read already in this thread");
        return -1;
    }
    /* Another thread reads: wait for it without holding the interpreter. */
    PyThreadState* state = PyEval_SaveThread();
    // The holder may need the interpreter to finish its event; waiting with it held would block
    // both threads for good.
    PyThread_acquire_lock(self->lock, WAIT_LOCK);
    PyEval_RestoreThread(state);
    // Until this line owner is still the 0 that Release left, so no other thread can take the lock
    // for its own.
    self->owner = PyThread_get_thread_ident();
    return 0;
}

static void Release(ReaderObject* self) {
    // Cleared while the lock is still held. Done after the release, it could wipe the id of a
    // thread that had just taken the lock.
    self->owner = 0;
    PyThread_release_lock(self->lock);
}

/* ---- Opening and closing ---------------------------------------------------------------- */

static void ForgetCaches(ReaderObject* self) {
    for (int i = 0; i < KEPT_SHAPES; ++i) {
        // Py_CLEAR leaves NULL behind, which marks the entry unused and lets this run twice, once
        // on close and again on deallocation. The key fields may keep their old values, since they
        // are looked at only beside a pointer that is set.
        Py_CLEAR(self->shapes[i].transition);
        Py_CLEAR(self->tracks[i].tracks);
        Py_CLEAR(self->tracks[i].channels);
    }
    Py_CLEAR(self->lastReel);
}

static void CloseHandle(ReaderObject* self) {
    if (!self->handle) return;
    EdlHandle* handle = self->handle;
    // Cleared before the interpreter is given up, so that other threads see the list as closed
    // during edlClose and a second call returns at once instead of closing the handle again.
    self->handle = NULL;
    PyThreadState* state = PyEval_SaveThread();
    API.edlClose(handle);
    PyEval_RestoreThread(state);
}

static void Reader_dealloc(PyObject* object) {
    ReaderObject* self = (ReaderObject*)object;
    // No lock is taken: the last reference is gone, so no other thread can be using the reader.
    CloseHandle(self);
    ForgetCaches(self);
    Py_CLEAR(self->path);
    PyMem_Free(self->whole);
    if (self->lock) PyThread_free_lock(self->lock);
    Py_TYPE(object)->tp_free(object);
}

/* _Reader(path, shown, mode, frame_rate, flags, encoding): path as bytes for edlOpen, shown as
 * messages name it; mode and frame_rate start the list (a list's FCM lines may change them),
 * flags are list flags. pellago.open checks the file first and gives the reasons of the
 * system; here a handle that does not open is a format that was not recognised. */
static PyObject* Reader_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
    static char* keywords[] = {"path", "shown", "mode", "frame_rate", "flags", "encoding", NULL};
    const char* path;
    Py_ssize_t path_length;
    PyObject* shown;
    unsigned int mode, frame_rate, flags;
    PyObject* encoding_object = NULL;
    // "y#" lends the bytes of the path and "U" insists on a str for shown; both stay owned by the
    // arguments. "I" converts without an overflow check, so values beyond 32 bits are cut and not
    // refused.
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "y#UIII|O:_Reader", keywords, &path,
                                     &path_length, &shown, &mode, &frame_rate, &flags,
                                     &encoding_object))
        return NULL;
    // The table of library functions is filled only by loading, so this must precede the first
    // call through API.
    if (pellago_require_library() < 0) return NULL;
    TextEncoding encoding;
    if (pellago_parse_encoding(encoding_object, &encoding) < 0) return NULL;
    // A bytes object may hold NULs, but edlOpen takes a C string and would stop at the first one,
    // which names a different file.
    if ((size_t)path_length != strlen(path)) {
        PyErr_SetString(PyExc_ValueError, "a path holds no NUL character");
        return NULL;
    }
    // The limit counts the closing NUL, so the longest path accepted has EDL_MAX_PATH - 1 bytes.
    if (path_length >= EDL_MAX_PATH) {
        pellago_raise(-1, 0, shown, "path too long (the library takes at most %d bytes)",
                      EDL_MAX_PATH - 1);
        return NULL;
    }
    // From here on a failure only needs to drop self, since Reader_dealloc releases whatever has
    // been set.
    ReaderObject* self = (ReaderObject*)type->tp_alloc(type, 0);
    if (!self) return NULL;
    Py_INCREF(shown);
    self->path = shown;
    self->encoding = encoding;
    self->lastPosition = -1;
    // One byte more for the NUL. WholeText relies on this size to tell a complete text from one
    // that was cut.
    self->wholeSize = EDL_WHOLE_TEXT_SIZE + 1;
    self->whole = PyMem_Malloc(self->wholeSize);
    self->lock = PyThread_allocate_lock();
    if (!self->whole || !self->lock) {
        Py_DECREF(self);
        return PyErr_NoMemory();
    }
    memset(&self->list, 0, sizeof self->list);
    API.edlInitEdlListStruct(&self->list);
    // Set after the initialiser, so that the caller's choices are what edlOpen finds in the
    // structure.
    self->list.tcMode = mode;
    self->list.frameRate = frame_rate;
    self->list.flags = flags;
    pellago_attach_buffers(&self->buffers);

    /* Opening reads the head of the file (and, inferring the rate, its record times). */
    PyThreadState* state = PyEval_SaveThread();
    // The path is borrowed from the argument bytes, which the caller's arguments keep alive while
    // the interpreter is released. The handle gets the address of the list inside self, not of a
    // local copy.
    EdlHandle* handle = API.edlOpen(path, NULL, 0, &self->list);
    PyEval_RestoreThread(state);
    if (!handle) {
        // Dropping self gives up its reference to the path, yet shown can still be used in the
        // message because the arguments hold it too.
        Py_DECREF(self);
        return pellago_raise(-1, 0, shown, "format not recognised");
    }
    self->handle = handle;
    return (PyObject*)self;
}

/* ---- Making an event -------------------------------------------------------------------- */

static PyObject* Decoded(const ReaderObject* self, const char* text, size_t capacity) {
    // The capacity bounds the length in case a text fills its field with no NUL at the end.
    return pellago_decode(text, pellago_bounded_length(text, capacity), self->encoding);
}

/* A text of the record, whole as the file had it where the handle keeps more than the record's
 * capacity. */
static PyObject* WholeText(ReaderObject* self, uint32_t field, const char* record_text,
                           size_t capacity, size_t* length_out) {
    uint32_t length = 0;
    // The handle is asked first. An error or an empty answer falls through to the record's own
    // text at the end, so a field the handle knows nothing about still gets its value.
    if (API.edlGetEventText(self->handle, field, self->whole, (uint32_t)self->wholeSize, &length) ==
            EDL_OK &&
        length > 0) {
        // The length excludes the NUL, so one equal to the buffer size is already too long: 101
        // bytes hold 100 characters, not 101.
        if ((size_t)length >= self->wholeSize) {
            /* Longer than the buffer: taken again into one that holds it. */
            char* larger = PyMem_Realloc(self->whole, (size_t)length + 1);
            if (!larger) return PyErr_NoMemory();
            // Stored at once, as the old block may be gone after the reallocation. If it had
            // failed, self->whole would still be valid and owned by the reader.
            self->whole = larger;
            self->wholeSize = (size_t)length + 1;
            if (API.edlGetEventText(self->handle, field, self->whole, (uint32_t)self->wholeSize,
                                    &length) != EDL_OK)
                length = 0;
            // Keeps the decoder inside the buffer even if the second call reports a greater length
            // than the first.
            if ((size_t)length >= self->wholeSize) length = (uint32_t)(self->wholeSize - 1);
        }
        if (length > 0) {
            if (length_out) *length_out = length;
            return pellago_decode(self->whole, length, self->encoding);
        }
    }
    const size_t record_length = pellago_bounded_length(record_text, capacity);
    if (length_out) *length_out = record_length;
    return pellago_decode(record_text, record_length, self->encoding);
}

static PyObject* Reel(ReaderObject* self) {
    uint32_t length = 0;
    const char* text = self->buffers.reelName;
    size_t size = pellago_bounded_length(text, EDL_REEL_NAME_SIZE);
    if (API.edlGetEventText(self->handle, EDL_TEXT_REEL, self->whole, (uint32_t)self->wholeSize,
                            &length) == EDL_OK &&
        length > 0) {
        // WholeText asks again and enlarges the buffer. That reel bypasses the cache, but the
        // larger buffer stays for later events.
        if ((size_t)length >= self->wholeSize)
            return WholeText(self, EDL_TEXT_REEL, text, EDL_REEL_NAME_SIZE, NULL);
        text = self->whole;
        size = length;
    }
    // Raw bytes are compared before any decoding. Equal bytes give an equal str because the
    // encoding is fixed when the reader is made, and a str can be shared since it does not change.
    if (self->lastReel && size == self->lastReelLength &&
        memcmp(text, self->lastReelText, size) == 0) {
        Py_INCREF(self->lastReel);
        return self->lastReel;
    }
    PyObject* reel = pellago_decode(text, size, self->encoding);
    if (reel && size <= KEPT_REEL) {
        // The reference from decoding passes to the cache, and the one added next belongs to the
        // caller. Text and length are stored along with it so that the three keep describing the
        // same reel.
        Py_XSETREF(self->lastReel, reel);
        Py_INCREF(reel);
        memcpy(self->lastReelText, text, size);
        self->lastReelLength = size;
    }
    return reel;
}

// Takes over the reference it is given. Call it only once errors have been ruled out, or a failed
// conversion would pass for a missing value.
static PyObject* OrNone(PyObject* value) {
    if (value) return value;
    Py_INCREF(Py_None);
    return Py_None;
}

/* The transition of the record: kind, duration, wipe code and key as Transition takes them. */
static PyObject* MakeTransition(const EdlLineStruct* record) {
    // A record without an edit type counts as a cut.
    const char kind = record->editType ? record->editType : 'C';
    const size_t extra_length = pellago_bounded_length(record->extraText, EDL_EXTRA_TEXT_SIZE);
    // The key is read as Latin-1 whatever the reader's encoding; that codec maps every byte, so no
    // content can make it fail.
    PyObject* key = extra_length
                        ? PyUnicode_DecodeLatin1(record->extraText, (Py_ssize_t)extra_length, NULL)
                        : NULL;
    if (extra_length && !key) return NULL;
    PyObject *duration = NULL, *wipe = NULL;
    switch (kind) {
    case 'C':
        break;
    case 'D':
        // A dissolve with wipeDuration 0 takes its length from wipeNumber: 0 and 30 give a
        // duration of 30. With both 0 the duration is 0, not None.
        duration =
            PyLong_FromLong(record->wipeDuration ? record->wipeDuration : record->wipeNumber);
        break;
    case 'W':
        // A wipe passes both numbers on even when they are 0, unlike the default case below, where
        // 0 becomes None.
        duration = PyLong_FromLong(record->wipeDuration);
        wipe = PyLong_FromLong(record->wipeNumber);
        break;
    case 'K':
        // Without a positive duration a key has None, and its wipeNumber is not passed on.
        if (record->wipeDuration > 0) duration = PyLong_FromLong(record->wipeDuration);
        break;
    default:
        if (record->wipeDuration) duration = PyLong_FromLong(record->wipeDuration);
        if (record->wipeNumber) wipe = PyLong_FromLong(record->wipeNumber);
        break;
    }
    // One test covers each conversion above, so no exception may be pending when this function is
    // entered.
    if (PyErr_Occurred()) {
        Py_XDECREF(duration);
        Py_XDECREF(wipe);
        Py_XDECREF(key);
        return NULL;
    }
    char kind_text[2] = {kind, 0};
    // "N" hands the references over to the call, so nothing is released here even when it fails.
    return PyObject_CallFunction(pellago_classes.transition, "sNNN", kind_text, OrNone(duration),
                                 OrNone(wipe), OrNone(key));
}

static PyObject* Transition(ReaderObject* self) {
    const EdlLineStruct* record = &self->buffers.record;
    for (int i = 0; i < KEPT_SHAPES; ++i) {
        const ShapeEntry* entry = &self->shapes[i];
        if (entry->transition && entry->editType == record->editType &&
            entry->wipeNumber == record->wipeNumber &&
            entry->wipeDuration == record->wipeDuration &&
            strncmp(entry->extraText, record->extraText, EDL_EXTRA_TEXT_SIZE) == 0) {
            Py_INCREF(entry->transition);
            return entry->transition;
        }
    }
    PyObject* transition = MakeTransition(record);
    if (!transition) return NULL;
    // The entry is chosen only after the transition was made, so a failure leaves the cache as it
    // was.
    ShapeEntry* entry = &self->shapes[self->nextShape++ % KEPT_SHAPES];
    // The cache takes the first reference and the caller the second. Events that share a replaced
    // transition keep it alive through their own.
    Py_XSETREF(entry->transition, transition);
    Py_INCREF(transition);
    entry->editType = record->editType;
    entry->wipeNumber = record->wipeNumber;
    entry->wipeDuration = record->wipeDuration;
    memcpy(entry->extraText, record->extraText, EDL_EXTRA_TEXT_SIZE);
    return transition;
}

static int Tracks(ReaderObject* self, EventObject* event) {
    for (int i = 0; i < KEPT_SHAPES; ++i) {
        const TracksEntry* entry = &self->tracks[i];
        // Relies on MakeEvent having set both masks of the event. A hit gives it new references to
        // the shared objects; otherwise pellago_tracks_of fills the two fields directly.
        if (entry->tracks && entry->video == event->video && entry->audio == event->audio) {
            Py_INCREF(entry->tracks);
            Py_INCREF(entry->channels);
            event->tracks = entry->tracks;
            event->channels = entry->channels;
            return 0;
        }
    }
    if (pellago_tracks_of(event->video, event->audio, &event->tracks, &event->channels) < 0)
        return -1;
    TracksEntry* entry = &self->tracks[self->nextTracks++ % KEPT_SHAPES];
    Py_XSETREF(entry->tracks, event->tracks);
    Py_XSETREF(entry->channels, event->channels);
    Py_INCREF(entry->tracks);
    Py_INCREF(entry->channels);
    entry->video = event->video;
    entry->audio = event->audio;
    return 0;
}

static PyObject* Triple(const double values[3]) {
    return Py_BuildValue("(ddd)", values[0], values[1], values[2]);
}

// Gives a reference of its own, as the "N" arguments and the event's fields each use one up.
static PyObject* NewNone(void) {
    Py_INCREF(Py_None);
    return Py_None;
}

static PyObject* Markers(ReaderObject* self, uint32_t count, Rate rate, uint64_t line) {
    PyObject* markers = PyTuple_New((Py_ssize_t)count);
    if (!markers) return NULL;
    Py_ssize_t made = 0;
    for (uint32_t i = 0; i < count; ++i) {
        EdlMarker* marker = &self->marker;
        // The structure is reused, so clearing it keeps a marker from inheriting fields of the one
        // before. The size is wiped as well and must be set again for each call.
        memset(marker, 0, sizeof *marker);
        marker->size = sizeof *marker;
        const uint32_t result = API.edlGetEventMarker(self->handle, i, marker);
        if (result != EDL_OK) {
            /* A marker the notes count and the library does not give: a library whose records
             * differ from this package's header. */
            Py_DECREF(markers);
            return pellago_raise((long)result, 0, self->path,
                                 "marker %u of the event at line %llu cannot be read (result "
                                 "%u)",
                                 (unsigned)i, (unsigned long long)line, (unsigned)result);
        }
        // A missing colour name becomes None, while the other texts of a marker become "" when
        // empty.
        const int named = pellago_bounded_length(marker->colorName, EDL_MARKER_COLOR_SIZE) > 0;
        // A failed conversion puts NULL among the arguments, which makes the whole call fail with
        // that conversion's exception; one test of item is therefore enough.
        PyObject* item = PyObject_CallFunction(
            pellago_classes.marker, "NNNNNON", pellago_timecode_new(marker->frames, rate),
            Decoded(self, marker->name, EDL_NOTE_TEXT_SIZE),
            Decoded(self, marker->color, EDL_MARKER_COLOR_SIZE),
            named ? Decoded(self, marker->colorName, EDL_MARKER_COLOR_SIZE) : NewNone(),
            marker->flags & EDL_MARKER_DURATION ? PyLong_FromUnsignedLong(marker->duration)
                                                : NewNone(),
            marker->flags & EDL_MARKER_RESOLVE ? Py_True : Py_False,
            Decoded(self, marker->comment, EDL_NOTE_TEXT_SIZE));
        if (!item) {
            Py_DECREF(markers);
            return NULL;
        }
        // The tuple takes over the reference. Slots not filled yet are NULL, which the tuple's
        // deallocation accepts, so the error paths can drop it half full.
        PyTuple_SET_ITEM(markers, made++, item);
    }
    return markers;
}

/* The notes of the event read last: markers, CDL, speed, source file and effect. */
static int Notes(ReaderObject* self, EventObject* event, Rate rate) {
    EdlEventNotes* notes = &self->notes;
    notes->size = sizeof *notes;
    // Notes that cannot be had do not fail the event: with have at 0, markers is an empty tuple
    // and the other fields are None.
    if (API.edlGetEventNotes(self->handle, notes) != EDL_OK) notes->have = 0;
    const uint32_t have = notes->have;
    event->markers = have & EDL_NOTES_MARKERS && notes->markerCount > 0
                         ? Markers(self, notes->markerCount, rate, event->line)
                         : PyTuple_New(0);
    if (!event->markers) return -1;
    const uint32_t cdl_bits = EDL_NOTES_SLOPE | EDL_NOTES_OFFSET | EDL_NOTES_POWER |
                              EDL_NOTES_SATURATION | EDL_NOTES_BAD_CDL;
    // Any one part is enough for a CDL, with None for the parts that are missing.
    // EDL_NOTES_BAD_CDL alone gives one with four None values and valid False, so a faulty CDL
    // differs from none at all.
    if (have & cdl_bits) {
        event->cdl = PyObject_CallFunction(
            pellago_classes.cdl, "NNNNO", have & EDL_NOTES_SLOPE ? Triple(notes->slope) : NewNone(),
            have & EDL_NOTES_OFFSET ? Triple(notes->offset) : NewNone(),
            have & EDL_NOTES_POWER ? Triple(notes->power) : NewNone(),
            have & EDL_NOTES_SATURATION ? PyFloat_FromDouble(notes->saturation) : NewNone(),
            have & EDL_NOTES_BAD_CDL ? Py_False : Py_True);
    } else {
        event->cdl = NewNone();
    }
    if (!event->cdl) return -1;
    if (have & EDL_NOTES_SPEED) {
        // The entry point is a frame count in the event's own rate, not the list's.
        event->speed = PyObject_CallFunction(
            pellago_classes.speed, "ddNNOO", notes->speedFps, notes->speedRatio,
            Decoded(self, notes->speedReel, EDL_NOTE_TEXT_SIZE),
            pellago_timecode_new(notes->speedEntry, rate),
            notes->speedFlags & EDL_SPEED_REVERSE ? Py_True : Py_False,
            notes->speedFlags & EDL_SPEED_FREEZE ? Py_True : Py_False);
    } else {
        event->speed = NewNone();
    }
    if (!event->speed) return -1;
    event->source_file = have & EDL_NOTES_SOURCE_FILE
                             ? Decoded(self, notes->sourceFile, EDL_NOTE_TEXT_SIZE)
                             : NewNone();
    if (!event->source_file) return -1;
    event->effect =
        have & EDL_NOTES_EFFECT ? Decoded(self, notes->effectName, EDL_NOTE_TEXT_SIZE) : NewNone();
    return event->effect ? 0 : -1;
}

/* An out point smaller than its in point is a length, as the writer reads it. The standard
 * dialect holds both times as the event line wrote them: a source out in front of its in is
 * reverse motion, a record out in front of its in a record across midnight or a fault that
 * edlGetEventPlace reports. */
static uint32_t OutPoint(uint32_t in, uint32_t out) {
    // With in 1000 and out 50 the result is 1050; with out 1000 it stays 1000, an event of no
    // length.
    if (out >= in) return out;
    // Added in 64 bits so that the overflow can be seen; a sum too large for 32 bits leaves the
    // out point as it was.
    const uint64_t sum = (uint64_t)in + out;
    return sum > UINT32_MAX ? out : (uint32_t)sum;
}

static PyObject* MakeEvent(ReaderObject* self) {
    const EdlLineStruct* record = &self->buffers.record;
    EventObject* event = pellago_event_alloc();
    if (!event) return NULL;
    event->number = record->clipNumber;
    // Keeps 8 video and 16 audio bits. The track cache and the tuples work from these trimmed
    // masks.
    event->video = record->videoTracks & 0xFFu;
    event->audio = record->audioTracks & 0xFFFFu;
    event->flags = record->eventFlags;
    event->field_mask = record->fieldMask;
    event->aux_time = record->auxTime;

    EdlEventPlace place;
    memset(&place, 0, sizeof place);
    place.size = sizeof place;
    if (API.edlGetEventPlace(self->handle, &place) == EDL_OK) event->line = place.firstLine;
    // Starts with the list's mode, which stays in force if the call writes none; an event may have
    // been read in another.
    uint32_t mode = self->list.tcMode;
    API.edlGetEventTcMode(self->handle, &mode);
    // For NDF and 60 the list's frame rate settles which of two rates is meant: an NDF event in a
    // list at 3000 is 30, otherwise 29.97.
    Rate rate = {mode & 0xFFu, pellago_nominal_rate(mode, self->list.frameRate)};
    const int standard = (self->list.flags & EDL_LIST_STANDARD_CMX) != 0;
    const uint32_t frames[TIME_COUNT] = {
        record->srcIn,
        standard ? record->srcOut : OutPoint(record->srcIn, record->srcOut),
        record->recIn,
        standard ? record->recOut : OutPoint(record->recIn, record->recOut),
    };
    for (int i = 0; i < TIME_COUNT; ++i) {
        event->times[i].frames = frames[i];
        event->times[i].mode = (uint16_t)rate.mode;
        event->times[i].nominal = (uint16_t)rate.nominal;
    }

    // The chain stops at the first failure with its exception set, and dropping the event then
    // frees the fields already filled. The line number and the masks must be set before this
    // point: Notes puts the line in its messages and Tracks reads the masks. The texts go through
    // one shared buffer, each decoded before the next is asked for.
    if (!(event->reel = Reel(self)) ||
        !(event->clip_name =
              WholeText(self, EDL_TEXT_CLIP_NAME, record->clipName, EDL_CLIP_NAME_SIZE, NULL)) ||
        !(event->comment =
              WholeText(self, EDL_TEXT_COMMENT, record->comment, EDL_COMMENT_SIZE, NULL)) ||
        !(event->name = Decoded(self, record->name, EDL_NAME_SIZE)) ||
        !(event->file_name = Decoded(self, record->fileName, EDL_FILE_NAME_SIZE)) ||
        !(event->transition = Transition(self)) || Tracks(self, event) < 0 ||
        Notes(self, event, rate) < 0) {
        Py_DECREF(event);
        return NULL;
    }
    return (PyObject*)event;
}

static PyObject* NextEvent(ReaderObject* self) {
    // Tested before ended, so a closed list raises ValueError even if it had been read to its end.
    if (!self->handle) {
        PyErr_SetString(PyExc_ValueError, "the list is closed");
        return NULL;
    }
    // NULL without an exception is how an iterator tells Python that it is finished.
    if (self->ended) return NULL;
    // Cleared so that a value found after a failed read stems from that read and not from an
    // earlier call.
    errno = 0;
    const uint32_t result = API.edlReadLine(self->handle, &self->buffers.record);
    if (result == EDL_ERR_END_OF_FILE || result == EDL_ERR_NO_MORE_LINES) {
        self->ended = 1;
        return NULL;
    }
    if (result != EDL_OK) {
        // Saved at once, before other calls can change errno.
        const int error_number = errno;
        self->ended = 1;
        /* The comma-separated reader takes only lists whose title row it found. */
        if (result == EDL_ERR_NULL_HANDLE && self->list.format == EDL_FORMAT_CSV)
            return pellago_raise((long)result, 0, self->path,
                                 "events cannot be read: a comma-separated list needs the title "
                                 "row of an XFile3 export");
        // If the system left no reason, EIO is used, so a failed read still carries an error
        // number.
        if (result == EDL_ERR_READ_FAILED)
            return pellago_raise((long)result, error_number ? error_number : EIO, self->path,
                                 "cannot read");
        return pellago_raise((long)result, 0, self->path, "events cannot be read (result %u)",
                             (unsigned)result);
    }
    /* Every event takes at least one line; a reader that stood still would never end. The two
     * records of a transition pair come from lines read together, so one may stand where the
     * one before it stood. */
    uint64_t position = 0;
    if (API.edlGetReadPosition(self->handle, &position) == EDL_OK) {
        const int stands = self->lastPosition >= 0 && position == (uint64_t)self->lastPosition;
        // Positions 100, 200, 200, 300 pass, since a single repeat is allowed. A third 200 in a
        // row raises, and so does any step back, such as 200 then 100. The first event has nothing
        // to be compared with.
        if ((self->lastPosition >= 0 && position < (uint64_t)self->lastPosition) ||
            (stands && self->standing)) {
            self->ended = 1;
            return pellago_raise(-1, 0, self->path, "reading made no progress");
        }
        self->standing = stands;
        self->lastPosition = (int64_t)position;
    }
    // Counted before the event is built, so one that fails in MakeEvent is included. That failure
    // does not set ended, and the next call goes on reading.
    ++self->events;
    return MakeEvent(self);
}

static PyObject* Reader_next(PyObject* object) {
    ReaderObject* self = (ReaderObject*)object;
    if (Acquire(self) < 0) return NULL;
    PyObject* event = NextEvent(self);
    // Reached whatever NextEvent returned, so an error cannot leave the reader locked.
    Release(self);
    return event;
}

/* ---- Methods and attributes ------------------------------------------------------------ */

static PyObject* Reader_close(PyObject* object, PyObject* unused) {
    (void)unused;
    ReaderObject* self = (ReaderObject*)object;
    // Waits for a read in another thread to finish, so the handle is not closed under it. Called
    // from within this thread's own read, it raises RuntimeError and closes nothing.
    if (Acquire(self) < 0) return NULL;
    CloseHandle(self);
    // Events already handed out hold references of their own and are not affected.
    ForgetCaches(self);
    Release(self);
    Py_RETURN_NONE;
}

static PyObject* Reader_enter(PyObject* object, PyObject* unused) {
    (void)unused;
    if (!((ReaderObject*)object)->handle) {
        PyErr_SetString(PyExc_ValueError, "the list is closed");
        return NULL;
    }
    Py_INCREF(object);
    return object;
}

static PyObject* Reader_exit(PyObject* object, PyObject* args) {
    (void)args;
    // Goes through the same lock as close(). If closing fails, its exception replaces the result.
    PyObject* result = Reader_close(object, NULL);
    if (!result) return NULL;
    Py_DECREF(result);
    // False lets an exception raised in the with block go on to the caller.
    Py_RETURN_FALSE;
}

static PyObject* Reader_get_title(PyObject* object, void* closure) {
    (void)closure;
    const ReaderObject* self = (const ReaderObject*)object;
    // Taken from the list structure and not the handle, so it still works once the list is closed.
    return Decoded(self, self->list.title, EDL_TITLE_SIZE);
}

static PyObject* Reader_get_format(PyObject* object, void* closure) {
    (void)closure;
    return PyLong_FromUnsignedLong(((ReaderObject*)object)->list.format);
}

static Rate ListRate(const ReaderObject* self) {
    // Describes the list as a whole; MakeEvent works out each event's rate in the same way from
    // the event's mode. The mask is needed because pellago_rate_name compares the whole mode.
    Rate rate = {self->list.tcMode & 0xFFu,
                 pellago_nominal_rate(self->list.tcMode, self->list.frameRate)};
    return rate;
}

static PyObject* Reader_get_rate(PyObject* object, void* closure) {
    (void)closure;
    return pellago_rate_fraction(ListRate((ReaderObject*)object));
}

static PyObject* Reader_get_rate_name(PyObject* object, void* closure) {
    (void)closure;
    return pellago_rate_name(ListRate((ReaderObject*)object));
}

static PyObject* Reader_get_drop_frame(PyObject* object, void* closure) {
    (void)closure;
    return PyBool_FromLong(API.edlIsDropFrame(((ReaderObject*)object)->list.tcMode) != 0);
}

static PyObject* Reader_get_rate_inferred(PyObject* object, void* closure) {
    (void)closure;
    return PyBool_FromLong((((ReaderObject*)object)->list.flags & EDL_LIST_RATE_INFERRED) != 0);
}

static PyObject* Reader_get_timecode_mode(PyObject* object, void* closure) {
    (void)closure;
    return PyLong_FromUnsignedLong(((ReaderObject*)object)->list.tcMode & 0xFFu);
}

static PyObject* Reader_get_flags(PyObject* object, void* closure) {
    (void)closure;
    return PyLong_FromUnsignedLong(((ReaderObject*)object)->list.flags);
}

static PyObject* Reader_get_path(PyObject* object, void* closure) {
    (void)closure;
    PyObject* path = ((ReaderObject*)object)->path;
    Py_INCREF(path);
    return path;
}

static PyObject* Reader_get_closed(PyObject* object, void* closure) {
    (void)closure;
    return PyBool_FromLong(((ReaderObject*)object)->handle == NULL);
}

static PyObject* Reader_get_events_read(PyObject* object, void* closure) {
    (void)closure;
    return PyLong_FromUnsignedLongLong(((ReaderObject*)object)->events);
}

static PyObject* Reader_get_position(PyObject* object, void* closure) {
    (void)closure;
    ReaderObject* self = (ReaderObject*)object;
    uint64_t position = 0;
    // Unlike the other attributes, this one asks the handle, so it takes the lock and may wait for
    // a read in another thread.
    if (Acquire(self) < 0) return NULL;
    // Noted while the lock is held, so the test below speaks of the same moment as the position,
    // even if another thread closes the list after the release.
    const int open = self->handle != NULL;
    if (open) API.edlGetReadPosition(self->handle, &position);
    Release(self);
    if (!open) {
        PyErr_SetString(PyExc_ValueError, "the list is closed");
        return NULL;
    }
    return PyLong_FromUnsignedLongLong(position);
}

static PyObject* Reader_get_header_text(PyObject* object, void* closure) {
    const ReaderObject* self = (const ReaderObject*)object;
    // One getter serves four attributes; the closure is the number given in Reader_getset, and the
    // two must agree. Any number but 0, 1 and 2 gives the column titles.
    switch ((int)(intptr_t)closure) {
    case 0:
        return Decoded(self, self->list.tapeName, EDL_SHORT_TEXT_SIZE);
    case 1:
        return Decoded(self, self->list.defaultReel, EDL_SHORT_TEXT_SIZE);
    case 2:
        return Decoded(self, self->list.logName, EDL_SHORT_TEXT_SIZE);
    default:
        return Decoded(self, self->list.columnTitles, EDL_COLUMN_TITLES_SIZE);
    }
}

// The setters are NULL, which makes the attributes read-only from Python. The entry of NULLs ends
// the table and must stay last.
static PyGetSetDef Reader_getset[] = {
    {"title", Reader_get_title, NULL, "The list's title (\"\" when it has none).", NULL},
    {"format", Reader_get_format, NULL, "The format code the library detected (int).", NULL},
    {"rate", Reader_get_rate, NULL,
     "The list's frames a second as a fractions.Fraction (30000/1001 for 29.97).", NULL},
    {"rate_name", Reader_get_rate_name, NULL,
     "The list's rate as open() takes it: \"29.97\", \"29.97df\", \"24\" ...", NULL},
    {"drop_frame", Reader_get_drop_frame, NULL, "True when the list counts drop frame.", NULL},
    {"rate_inferred", Reader_get_rate_inferred, NULL,
     "True when rate=\"auto\" took the rate from the list's record times.", NULL},
    {"timecode_mode", Reader_get_timecode_mode, NULL, "The library's timecode mode code.", NULL},
    {"list_flags", Reader_get_flags, NULL, "The list flags the handle was opened with.", NULL},
    {"path", Reader_get_path, NULL, "The file as it was named.", NULL},
    {"closed", Reader_get_closed, NULL, "True once the list is closed.", NULL},
    {"events_read", Reader_get_events_read, NULL, "The events read so far.", NULL},
    {"position", Reader_get_position, NULL,
     "The bytes of the file read so far: against its size, the progress.", NULL},
    {"tape_name", Reader_get_header_text, NULL, "A log's tape name.", (void*)(intptr_t)0},
    {"default_reel", Reader_get_header_text, NULL, "A log's default reel.", (void*)(intptr_t)1},
    {"log_name", Reader_get_header_text, NULL, "A log's name.", (void*)(intptr_t)2},
    {"column_titles", Reader_get_header_text, NULL, "A log's column titles.", (void*)(intptr_t)3},
    {NULL, NULL, NULL, NULL, NULL},
};

static PyMethodDef Reader_methods[] = {
    {"close", Reader_close, METH_NOARGS,
     "close()\n\nCloses the list; reading it afterwards raises ValueError. Closing again does "
     "nothing."},
    {"__enter__", Reader_enter, METH_NOARGS, NULL},
    {"__exit__", Reader_exit, METH_VARARGS, NULL},
    {NULL, NULL, 0, NULL},
};

// The reader is its own iterator, so a second loop goes on where the first one stopped and does
// not start again. Subclasses are allowed, which is why Reader_new allocates through the type it
// is given.
PyTypeObject PellagoReaderType = {
    PyVarObject_HEAD_INIT(NULL, 0) // the macro ends with its comma
        .tp_name = "pellago._pellago._Reader",
    .tp_basicsize = sizeof(ReaderObject),
    .tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE,
    .tp_doc = "A list open for reading: iterate it for its events.",
    .tp_new = Reader_new,
    .tp_dealloc = Reader_dealloc,
    .tp_iter = PyObject_SelfIter,
    .tp_iternext = Reader_next,
    .tp_getset = Reader_getset,
    .tp_methods = Reader_methods,
};
