/* Event: one event of a list, immutable. The reader fills it field by field from the library's
 * record; a caller builds one with keywords for pellago.write. Times are kept as frame counts
 * with their rate and become Timecode objects when asked for, so that an event costs little
 * memory and little time to make. */
#include "module.h"

#include <string.h>
#include <structmember.h>

// Indexed by the same TIME_ constants as the times array of an event. Event_new passes these names
// on with each value, and it fills times[0] to times[3] from the keywords in this order, so the
// order here, in the constants and in the argument list must agree.
static const char* const TIME_NAMES[TIME_COUNT] = {"source_in", "source_out", "record_in",
                                                   "record_out"};

// Returns a new event that the garbage collector does not track yet, or NULL with an error set.
// PyObject_GC_New sets up only the object header, so the rest is zeroed here: the object pointers
// start as NULL, and a half filled event can be released at any point because ClearFields skips
// NULL.
EventObject* pellago_event_alloc(void) {
    EventObject* self = PyObject_GC_New(EventObject, &PellagoEventType);
    if (!self) return NULL;
    memset((char*)self + sizeof(PyObject), 0, sizeof(EventObject) - sizeof(PyObject));
    return self;
}

/* ---- Tracks ------------------------------------------------------------------------------ */

static PyObject* tracks_by_masks; /* int key -> (tracks, channels) */

// Builds the tuple of names from the low 8 bits of video and the low 16 of audio, which is why 24
// slots are enough. Video comes first and numbers rise: video 0x1 with audio 0x3 gives ("V1",
// "A1", "A2"). Both masks 0 give an empty tuple.
static PyObject* TrackTuple(uint32_t video, uint32_t audio) {
    PyObject* names[24];
    Py_ssize_t count = 0;
    for (unsigned track = 0; track < 8; ++track)
        if (video & (1u << track)) names[count++] = PyUnicode_FromFormat("V%u", track + 1);
    for (unsigned track = 0; track < 16; ++track)
        if (audio & (1u << track)) names[count++] = PyUnicode_FromFormat("A%u", track + 1);
    PyObject* tuple = PyTuple_New(count);
    for (Py_ssize_t i = 0; i < count; ++i) {
        // A failed name or a failed tuple is noticed only here. The names before i already belong
        // to the tuple and go with it, so only those from i on are released one by one.
        if (!names[i] || !tuple) {
            for (Py_ssize_t j = i; j < count; ++j) Py_XDECREF(names[j]);
            Py_XDECREF(tuple);
            if (!PyErr_Occurred()) PyErr_NoMemory();
            return NULL;
        }
        PyTuple_SET_ITEM(tuple, i, names[i]);
    }
    return tuple;
}

// Gives the names and the channel code for a pair of masks as two new references, or returns -1
// with an error set and leaves both outputs untouched. Results are shared through tracks_by_masks,
// so events with the same tracks normally point at the same two objects, which is sound because a
// tuple of strings and a string cannot change.
int pellago_tracks_of(uint32_t video, uint32_t audio, PyObject** tracks, PyObject** channels) {
    // Bits beyond V8 and A16 have no name. Cutting them off first also keeps them from making
    // separate keys for the same visible tracks.
    video &= 0xFFu;
    audio &= 0xFFFFu;
    if (!tracks_by_masks && !(tracks_by_masks = PyDict_New())) return -1;
    // Video takes the high half and audio the low half, so no two pairs share a key: video 1 with
    // audio 3 becomes 0x100000003.
    PyObject* key = PyLong_FromUnsignedLongLong((unsigned long long)video << 32 | audio);
    if (!key) return -1;
    // The entry is borrowed from the dictionary, so the two parts get references of their own
    // below before they are handed out.
    PyObject* entry = PyDict_GetItemWithError(tracks_by_masks, key);
    if (entry) {
        Py_DECREF(key);
        *tracks = PyTuple_GET_ITEM(entry, 0);
        *channels = PyTuple_GET_ITEM(entry, 1);
        Py_INCREF(*tracks);
        Py_INCREF(*channels);
        return 0;
    }
    // A NULL entry means either that the key is absent or that the lookup failed; only the error
    // indicator tells the two apart.
    if (PyErr_Occurred()) {
        Py_DECREF(key);
        return -1;
    }
    char code[EDL_CHANNEL_CODE_SIZE] = "";
    API.edlChannelCode(video, audio, code, sizeof code);
    PyObject* made = TrackTuple(video, audio);
    PyObject* text = PyUnicode_FromString(code);
    if (!made || !text) {
        Py_XDECREF(made);
        Py_XDECREF(text);
        Py_DECREF(key);
        return -1;
    }
    /* A list uses few sets of tracks; a bound keeps a hostile one from filling memory. */
    if (PyDict_GET_SIZE(tracks_by_masks) < 4096) {
        // The pair takes its own references to made and text, so the two held here remain for the
        // caller. Once the bound is reached, new combinations are still built and returned, just
        // not remembered.
        PyObject* pair = PyTuple_Pack(2, made, text);
        if (!pair || PyDict_SetItem(tracks_by_masks, key, pair) < 0) {
            Py_XDECREF(pair);
            Py_DECREF(made);
            Py_DECREF(text);
            Py_DECREF(key);
            return -1;
        }
        Py_DECREF(pair);
    }
    Py_DECREF(key);
    *tracks = made;
    *channels = text;
    return 0;
}

/* One track name ("V1" to "V8", "A1" to "A16", either case) into the masks. */
static int AddTrack(PyObject* name, uint32_t* video, uint32_t* audio) {
    // Something that is not a str leaves text NULL with no error set, while a str that cannot be
    // encoded as UTF-8 leaves Python's own error. The check below adds the TypeError only in the
    // first case.
    const char* text = PyUnicode_Check(name) ? PyUnicode_AsUTF8(name) : NULL;
    if (!text) {
        if (!PyErr_Occurred())
            PyErr_Format(PyExc_TypeError, "a track is a name such as \"V1\" or \"A2\", not %.100s",
                         Py_TYPE(name)->tp_name);
        return -1;
    }
    const char kind = (char)(text[0] == 'v' ? 'V' : text[0] == 'a' ? 'A' : text[0]);
    unsigned number = 0;
    size_t digits = 0;
    // Reading stops after three digits, so number cannot exceed 999. A longer run such as "V1234"
    // then fails the test for the end of the text, since a digit follows where the end should be.
    for (const char* p = text + 1; *p >= '0' && *p <= '9' && digits < 3; ++p, ++digits)
        number = number * 10 + (unsigned)(*p - '0');
    // The name has to be a letter, a number without a leading zero, and nothing more: "V01" and
    // "A2x" are refused. "A16" gives digits 2 and number 16, which sets bit 15 of the audio mask,
    // 0x8000. A track named twice sets the same bit again, and the order of the names is not kept.
    const int whole = digits > 0 && text[1] != '0' && text[1 + digits] == 0;
    if (whole && kind == 'V' && number >= 1 && number <= 8) {
        *video |= 1u << (number - 1);
        return 0;
    }
    if (whole && kind == 'A' && number >= 1 && number <= 16) {
        *audio |= 1u << (number - 1);
        return 0;
    }
    PyErr_Format(PyExc_ValueError, "unknown track %R: tracks are V1 to V8 and A1 to A16", name);
    return -1;
}

/* tracks= as a caller gives it: names in any iterable, or one text of names split by blanks. */
static int MasksOf(PyObject* tracks, uint32_t* video, uint32_t* audio) {
    *video = *audio = 0;
    PyObject* names = NULL;
    // A str is itself a sequence of characters, so without this branch "V1" would be taken as the
    // two names "V" and "1". Splitting with no separator breaks at runs of whitespace and yields
    // no empty names.
    if (PyUnicode_Check(tracks)) {
        names = PyUnicode_Split(tracks, NULL, -1);
    } else {
        names = PySequence_Fast(tracks, "tracks is a sequence of names such as (\"V1\", \"A1\")");
    }
    if (!names) return -1;
    // At this point names is a list or a tuple, which PySequence_Fast returns as it is with one
    // more reference. Both branches can therefore drop names and go on with fast alone.
    PyObject* fast = PySequence_Fast(names, "");
    Py_DECREF(names);
    if (!fast) return -1;
    for (Py_ssize_t i = 0; i < PySequence_Fast_GET_SIZE(fast); ++i) {
        if (AddTrack(PySequence_Fast_GET_ITEM(fast, i), video, audio) < 0) {
            Py_DECREF(fast);
            return -1;
        }
    }
    Py_DECREF(fast);
    return 0;
}

/* ---- Building by hand -------------------------------------------------------------------- */

static int UnsignedField(PyObject* value, const char* what, uint32_t* result) {
    // A missing value or None leaves *result as it was, so the caller must have set the default
    // beforehand. Event_new relies on the zeroed memory of a fresh event for this.
    if (!value || value == Py_None) return 0;
    // In Python bool is a subclass of int, so True would otherwise pass as 1.
    if (!PyLong_Check(value) || PyBool_Check(value)) {
        PyErr_Format(PyExc_TypeError, "%s is an int, not %.100s", what, Py_TYPE(value)->tp_name);
        return -1;
    }
    const unsigned long long number = PyLong_AsUnsignedLongLong(value);
    // A negative number, or one beyond 64 bits, raises an OverflowError in the conversion;
    // 4294967296 converts well and fails only the second test. The error is cleared so that both
    // cases end in the same ValueError naming the field.
    if ((number == (unsigned long long)-1 && PyErr_Occurred()) || number > UINT32_MAX) {
        PyErr_Clear();
        PyErr_Format(PyExc_ValueError, "%s %R out of range (0 to 4294967295)", what, value);
        return -1;
    }
    *result = (uint32_t)number;
    return 0;
}

/* A text field: a str (a subclass becomes a plain str) or None for "" / for None. */
static int TextField(PyObject* value, const char* what, int none_allowed, PyObject** result) {
    // Leaving the keyword out and giving None mean the same. The flag decides what is stored:
    // source_file and effect keep None, so that an absent note differs from an empty one, while
    // the other texts are a str in every finished event.
    if (!value || value == Py_None) {
        if (none_allowed) {
            Py_INCREF(Py_None);
            *result = Py_None;
        } else {
            *result = PyUnicode_New(0, 0);
        }
        return *result ? 0 : -1;
    }
    if (!PyUnicode_Check(value)) {
        PyErr_Format(PyExc_TypeError, "%s is a str, not %.100s", what, Py_TYPE(value)->tp_name);
        return -1;
    }
    *result = PyUnicode_FromObject(value);
    return *result ? 0 : -1;
}

/* A record of one of the package's classes (Marker, CDL, Speed), or None. */
static int RecordField(PyObject* value, PyObject* cls, const char* what, PyObject** result) {
    if (!value || value == Py_None) {
        Py_INCREF(Py_None);
        *result = Py_None;
        return 0;
    }
    const int is = PyObject_IsInstance(value, cls);
    // The class check can itself raise, and that error is passed on rather than replaced by the
    // TypeError below.
    if (is < 0) return -1;
    if (!is) {
        PyErr_Format(PyExc_TypeError, "%s is a pellago.%s or None, not %.100s", what,
                     ((PyTypeObject*)cls)->tp_name, Py_TYPE(value)->tp_name);
        return -1;
    }
    Py_INCREF(value);
    *result = value;
    return 0;
}

static int OptionalInt(PyObject* item, const char* what) {
    // The bool test matters here too, since True would pass as a duration of one.
    if (item == Py_None || (PyLong_Check(item) && !PyBool_Check(item))) return 0;
    PyErr_Format(PyExc_TypeError, "transition %s is an int or None, not %.100s", what,
                 Py_TYPE(item)->tp_name);
    return -1;
}

/* transition=: a Transition, a kind alone ("C", "D" ...) or None for a cut. */
static int TransitionField(PyObject* value, PyObject** result) {
    PyObject* cls = pellago_classes.transition;
    // A cut is stored as a real Transition with the kind "C" and three None values, so a finished
    // event has a record here and readers need not test for None.
    if (!value || value == Py_None) {
        *result = PyObject_CallFunction(cls, "sOOO", "C", Py_None, Py_None, Py_None);
        return *result ? 0 : -1;
    }
    if (PyUnicode_Check(value)) {
        *result = PyObject_CallFunction(cls, "OOOO", value, Py_None, Py_None, Py_None);
        if (!*result) return -1;
        // A kind given alone goes through the same checks as a caller's record. From here on value
        // is borrowed from *result, which holds the reference.
        value = *result;
    } else {
        const int is = PyObject_IsInstance(value, cls);
        if (is < 0) return -1;
        // The items are read below with PyTuple_GET_ITEM, which checks no bounds, so an instance
        // with another length has to be turned away first.
        if (!is || PyTuple_GET_SIZE(value) != 4) {
            PyErr_Format(PyExc_TypeError, "transition is a pellago.Transition, not %.100s",
                         Py_TYPE(value)->tp_name);
            return -1;
        }
        Py_INCREF(value);
        *result = value;
    }
    PyObject* kind = PyTuple_GET_ITEM(value, 0);
    const char* kind_text = PyUnicode_Check(kind) ? PyUnicode_AsUTF8(kind) : NULL;
    // The test takes any single letter from A to Z, so a lower case "d" or a longer "DD" is
    // refused, while a capital other than the four in the message passes.
    if (!kind_text || strlen(kind_text) != 1 || kind_text[0] < 'A' || kind_text[0] > 'Z') {
        // Encoding the kind may have failed with an error of its own; it is dropped in favour of
        // the ValueError.
        PyErr_Clear();
        PyErr_Format(PyExc_ValueError,
                     "transition kind %R is one capital letter: \"C\" cut, \"D\" dissolve, \"W\" "
                     "wipe or \"K\" key",
                     kind);
        // The result is a field of the event under construction. Setting it to NULL, not just
        // releasing it, keeps ClearFields from releasing the same object a second time when the
        // constructor gives up.
        Py_CLEAR(*result);
        return -1;
    }
    PyObject* key = PyTuple_GET_ITEM(value, 3);
    if (OptionalInt(PyTuple_GET_ITEM(value, 1), "duration") < 0 ||
        OptionalInt(PyTuple_GET_ITEM(value, 2), "wipe") < 0 ||
        (key != Py_None && !PyUnicode_Check(key))) {
        // OptionalInt has already set its error when the duration or the wipe is at fault; only a
        // bad key arrives here without one.
        if (!PyErr_Occurred())
            PyErr_Format(PyExc_TypeError, "transition key is a str or None, not %.100s",
                         Py_TYPE(key)->tp_name);
        Py_CLEAR(*result);
        return -1;
    }
    return 0;
}

static int MarkersField(PyObject* value, PyObject** result) {
    if (!value || value == Py_None) {
        *result = PyTuple_New(0);
        return *result ? 0 : -1;
    }
    // Any iterable is accepted. The event keeps a tuple, so a list that the caller changes
    // afterwards does not alter the event or its hash.
    PyObject* tuple = PySequence_Tuple(value);
    if (!tuple) return -1;
    for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(tuple); ++i) {
        const int is = PyObject_IsInstance(PyTuple_GET_ITEM(tuple, i), pellago_classes.marker);
        if (is <= 0) {
            // A negative answer means that the check itself raised, and that error stands.
            if (is == 0)
                PyErr_Format(PyExc_TypeError, "markers are pellago.Marker records, not %.100s",
                             Py_TYPE(PyTuple_GET_ITEM(tuple, i))->tp_name);
            Py_DECREF(tuple);
            return -1;
        }
    }
    *result = tuple;
    return 0;
}

// Drops every object the event holds, for both the collector and the destructor. Py_CLEAR sets a
// field to NULL before it releases the object, so code that runs during the release cannot meet a
// dangling pointer, and a second call finds nothing left to do. A new object field has to be added
// here and in Event_traverse.
static void ClearFields(EventObject* self) {
    Py_CLEAR(self->reel);
    Py_CLEAR(self->name);
    Py_CLEAR(self->clip_name);
    Py_CLEAR(self->comment);
    Py_CLEAR(self->file_name);
    Py_CLEAR(self->tracks);
    Py_CLEAR(self->channels);
    Py_CLEAR(self->transition);
    Py_CLEAR(self->markers);
    Py_CLEAR(self->cdl);
    Py_CLEAR(self->speed);
    Py_CLEAR(self->source_file);
    Py_CLEAR(self->effect);
}

// The arguments are keyword only, and NULL marks one that was left out. Checks that need no event
// come first; after the allocation each failure goes through fail, where releasing the event also
// releases the fields filled so far.
static PyObject* Event_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
    static char* keywords[] = {"number",     "reel",        "tracks",     "transition", "source_in",
                               "source_out", "record_in",   "record_out", "rate",       "name",
                               "clip_name",  "comment",     "file_name",  "markers",    "cdl",
                               "speed",      "source_file", "effect",     "line",       "flags",
                               "field_mask", "aux_time",    NULL};
    PyObject *number = NULL, *reel = NULL, *tracks = NULL, *transition = NULL;
    PyObject* times[TIME_COUNT] = {NULL, NULL, NULL, NULL};
    PyObject *rate_object = NULL, *name = NULL, *clip_name = NULL, *comment = NULL;
    PyObject *file_name = NULL, *markers = NULL, *cdl = NULL, *speed = NULL;
    PyObject *source_file = NULL, *effect = NULL, *line = NULL, *flags = NULL;
    PyObject* field_mask = NULL;
    int aux_time = 0;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "|$OOOOOOOOOOOOOOOOOOOOOi:Event", keywords,
                                     &number, &reel, &tracks, &transition, &times[0], &times[1],
                                     &times[2], &times[3], &rate_object, &name, &clip_name,
                                     &comment, &file_name, &markers, &cdl, &speed, &source_file,
                                     &effect, &line, &flags, &field_mask, &aux_time))
        return NULL;
    // This comes before the first call through the API table, which pellago_tracks_of makes for
    // masks it has not met yet.
    if (pellago_require_library() < 0) return NULL;
    if (!pellago_classes.transition) {
        PyErr_SetString(PyExc_RuntimeError, "pellago is not set up: import pellago");
        return NULL;
    }
    // The rate for times that bring none of their own, 29.97 non-drop unless the caller names
    // another.
    Rate rate = {EDL_TC_NDF, 2997};
    if (rate_object && rate_object != Py_None && pellago_parse_rate(rate_object, &rate) < 0)
        return NULL;

    // The memory arrives zeroed, which gives the numbers, the masks and the object pointers their
    // defaults. The event is tracked from this moment, so a collection during the steps below may
    // visit it half filled; Py_VISIT passes over the NULL fields.
    EventObject* self = (EventObject*)type->tp_alloc(type, 0);
    if (!self) return NULL;
    // UnsignedField writes through a uint32_t pointer, so line goes through a local and is then
    // assigned to the field in its own type.
    uint32_t line_number = 0;
    if (UnsignedField(number, "number", &self->number) < 0 ||
        UnsignedField(flags, "flags", &self->flags) < 0 ||
        UnsignedField(field_mask, "field_mask", &self->field_mask) < 0 ||
        UnsignedField(line, "line", &line_number) < 0)
        goto fail;
    self->line = line_number;
    self->aux_time = aux_time;
    if (TextField(reel, "reel", 0, &self->reel) < 0 ||
        TextField(name, "name", 0, &self->name) < 0 ||
        TextField(clip_name, "clip_name", 0, &self->clip_name) < 0 ||
        TextField(comment, "comment", 0, &self->comment) < 0 ||
        TextField(file_name, "file_name", 0, &self->file_name) < 0 ||
        TextField(source_file, "source_file", 1, &self->source_file) < 0 ||
        TextField(effect, "effect", 1, &self->effect) < 0)
        goto fail;
    // The masks have to be complete before the next line derives the tuple and the channel code
    // from them. Without tracks they stay 0, and the event gets the empty tuple.
    if (tracks && tracks != Py_None && MasksOf(tracks, &self->video, &self->audio) < 0) goto fail;
    if (pellago_tracks_of(self->video, self->audio, &self->tracks, &self->channels) < 0) goto fail;
    if (TransitionField(transition, &self->transition) < 0) goto fail;
    for (int i = 0; i < TIME_COUNT; ++i) {
        uint32_t frames = 0;
        // Each time starts from the rate of the call and may have it replaced by the conversion,
        // so the four times of one event can differ in rate. A time that was left out is frame 0
        // at the rate of the call.
        Rate time_rate = rate;
        if (times[i] &&
            pellago_time_from_object(times[i], rate, TIME_NAMES[i], &frames, &time_rate) < 0)
            goto fail;
        self->times[i].frames = frames;
        self->times[i].mode = (uint16_t)time_rate.mode;
        self->times[i].nominal = (uint16_t)time_rate.nominal;
    }
    if (MarkersField(markers, &self->markers) < 0 ||
        RecordField(cdl, pellago_classes.cdl, "cdl", &self->cdl) < 0 ||
        RecordField(speed, pellago_classes.speed, "speed", &self->speed) < 0)
        goto fail;
    /* Made by hand, it may hold what holds it (a marker's text can be anything): tp_alloc has
     * it tracked by the garbage collector, unlike the events a reader makes. */
    return (PyObject*)self;
fail:
    Py_DECREF(self);
    return NULL;
}

// Reports the same thirteen fields that ClearFields drops. A field missing here would hide a cycle
// through it from the collector, and the cycle would never be freed.
static int Event_traverse(PyObject* object, visitproc visit, void* arg) {
    EventObject* self = (EventObject*)object;
    Py_VISIT(self->reel);
    Py_VISIT(self->name);
    Py_VISIT(self->clip_name);
    Py_VISIT(self->comment);
    Py_VISIT(self->file_name);
    Py_VISIT(self->tracks);
    Py_VISIT(self->channels);
    Py_VISIT(self->transition);
    Py_VISIT(self->markers);
    Py_VISIT(self->cdl);
    Py_VISIT(self->speed);
    Py_VISIT(self->source_file);
    Py_VISIT(self->effect);
    return 0;
}

static int Event_clear(PyObject* object) {
    ClearFields((EventObject*)object);
    return 0;
}

static void Event_dealloc(PyObject* object) {
    // Untracking comes first, so that the collector cannot visit the event while its fields are
    // being dropped. The call is also allowed for an event that was never tracked, such as one
    // fresh from pellago_event_alloc.
    PyObject_GC_UnTrack(object);
    ClearFields((EventObject*)object);
    Py_TYPE(object)->tp_free(object);
}

/* ---- Reading the fields ---------------------------------------------------------------- */

static PyObject* TimeOf(const EventObject* self, int index) {
    const EventTime* time = &self->times[index];
    // The mode and the nominal rate are stored beside each frame count, so the Timecode is rebuilt
    // without any rate kept for the whole event.
    Rate rate = {time->mode, time->nominal};
    return pellago_timecode_new(time->frames, rate);
}

// One getter serves the four times: Event_getset stores the index itself, cast to a pointer, as
// the closure.
static PyObject* Event_get_time(PyObject* object, void* closure) {
    return TimeOf((EventObject*)object, (int)(intptr_t)closure);
}

static PyObject* Event_get_line(PyObject* object, void* closure) {
    (void)closure;
    const EventObject* self = (const EventObject*)object;
    // Line numbers start at 1, so 0 is free to mean that the event was not read from a file.
    if (!self->line) Py_RETURN_NONE;
    return PyLong_FromUnsignedLongLong(self->line);
}

/* value (a new reference, or NULL after an error) into fields under name; -1 on failure. */
static int Put(PyObject* fields, const char* name, PyObject* value) {
    // Put takes over the reference to value whether it succeeds or not. That lets FieldsOf nest
    // the constructor calls directly and test them in one chain, where a failed one arrives as
    // NULL with its error set.
    if (!value) return -1;
    const int result = PyDict_SetItemString(fields, name, value);
    Py_DECREF(value);
    return result;
}

// Put releases what it is given, so a field the event still owns needs an extra reference first.
static PyObject* Kept(PyObject* value) {
    Py_INCREF(value);
    return value;
}

/* Every field by its keyword, in the order of the constructor: what replace(), as_dict() and
 * pickling use. */
static PyObject* FieldsOf(const EventObject* self) {
    PyObject* fields = PyDict_New();
    if (!fields) return NULL;
    // The keys must be keywords of Event_new, since the dictionary is fed back to it. There is no
    // rate because each Timecode is made with its own, and no channels because they follow from
    // tracks. A line of 0 goes out as None, which the constructor turns back into 0. A field
    // missing here would be lost by replace() and by pickling.
    if (Put(fields, "number", PyLong_FromUnsignedLong(self->number)) < 0 ||
        Put(fields, "reel", Kept(self->reel)) < 0 ||
        Put(fields, "tracks", Kept(self->tracks)) < 0 ||
        Put(fields, "transition", Kept(self->transition)) < 0 ||
        Put(fields, "source_in", TimeOf(self, TIME_SOURCE_IN)) < 0 ||
        Put(fields, "source_out", TimeOf(self, TIME_SOURCE_OUT)) < 0 ||
        Put(fields, "record_in", TimeOf(self, TIME_RECORD_IN)) < 0 ||
        Put(fields, "record_out", TimeOf(self, TIME_RECORD_OUT)) < 0 ||
        Put(fields, "name", Kept(self->name)) < 0 ||
        Put(fields, "clip_name", Kept(self->clip_name)) < 0 ||
        Put(fields, "comment", Kept(self->comment)) < 0 ||
        Put(fields, "file_name", Kept(self->file_name)) < 0 ||
        Put(fields, "markers", Kept(self->markers)) < 0 ||
        Put(fields, "cdl", Kept(self->cdl)) < 0 || Put(fields, "speed", Kept(self->speed)) < 0 ||
        Put(fields, "source_file", Kept(self->source_file)) < 0 ||
        Put(fields, "effect", Kept(self->effect)) < 0 ||
        Put(fields, "line", Event_get_line((PyObject*)self, NULL)) < 0 ||
        Put(fields, "flags", PyLong_FromUnsignedLong(self->flags)) < 0 ||
        Put(fields, "field_mask", PyLong_FromUnsignedLong(self->field_mask)) < 0 ||
        Put(fields, "aux_time", PyLong_FromLong(self->aux_time)) < 0) {
        Py_DECREF(fields);
        return NULL;
    }
    return fields;
}

static PyObject* Event_as_dict(PyObject* object, PyObject* unused) {
    (void)unused;
    return FieldsOf((EventObject*)object);
}

static PyObject* Event_replace(PyObject* object, PyObject* args, PyObject* kwargs) {
    if (PyTuple_GET_SIZE(args) != 0) {
        PyErr_SetString(PyExc_TypeError, "replace() takes keywords only");
        return NULL;
    }
    PyObject* fields = FieldsOf((EventObject*)object);
    if (!fields) return NULL;
    // The changes overwrite the current values in a fresh dictionary, so the event itself stays as
    // it is. A name the constructor does not know is refused there with a TypeError, and every
    // value passes its checks again.
    if (kwargs && PyDict_Update(fields, kwargs) < 0) {
        Py_DECREF(fields);
        return NULL;
    }
    PyObject* empty = PyTuple_New(0);
    PyObject* result = empty ? PyObject_Call((PyObject*)Py_TYPE(object), empty, fields) : NULL;
    Py_XDECREF(empty);
    Py_DECREF(fields);
    return result;
}

// The counterpart of Event_reduce: unpickling calls it with the dictionary of fields. It is needed
// because __reduce__ can pass positional arguments only, while Event() takes keywords only.
PyObject* pellago_make_event(PyObject* module, PyObject* state) {
    (void)module;
    if (!PyDict_Check(state)) {
        PyErr_SetString(PyExc_TypeError, "_make_event takes a dict of fields");
        return NULL;
    }
    PyObject* empty = PyTuple_New(0);
    PyObject* result = empty ? PyObject_Call((PyObject*)&PellagoEventType, empty, state) : NULL;
    Py_XDECREF(empty);
    return result;
}

static PyObject* Event_reduce(PyObject* object, PyObject* unused) {
    (void)unused;
    // The function is looked up in the module by name, and pickle stores a function by module and
    // name too, so renaming either would make existing pickles unreadable.
    PyObject* module = PyImport_ImportModule("pellago._pellago");
    if (!module) return NULL;
    PyObject* make = PyObject_GetAttrString(module, "_make_event");
    Py_DECREF(module);
    if (!make) return NULL;
    PyObject* fields = FieldsOf((EventObject*)object);
    if (!fields) {
        Py_DECREF(make);
        return NULL;
    }
    // The format N hands both references over to the result, so neither is released here. The
    // outcome is the callable and a tuple of one argument, the dictionary.
    return Py_BuildValue("(N(N))", make, fields);
}

static PyObject* Event_repr(PyObject* object) {
    EventObject* self = (EventObject*)object;
    // An event reached again while its own repr is still running prints as "Event(...)", which
    // ends the recursion when a marker leads back to it.
    if (Py_ReprEnter(object) != 0) return PyUnicode_FromString("Event(...)");
    PyObject* times[TIME_COUNT] = {NULL, NULL, NULL, NULL};
    PyObject* text = NULL;
    PyObject* extra = NULL;
    PyObject* line = Event_get_line(object, NULL);
    for (int i = 0; i < TIME_COUNT; ++i)
        if (!(times[i] = TimeOf(self, i))) goto done;
    /* What most events lack is shown only where it is there. */
    extra = PyUnicode_New(0, 0);
    if (!extra || !line) goto done;
// Each use adds one piece to extra and replaces the old string with the joined one. After a
// failure extra is NULL and the jump to done releases the rest. Pieces start with a comma, so
// flags of 3 add ", flags=0x3" and the whole fits in front of the closing bracket below.
#define APPEND_FIELD(condition, format, value)                                                     \
    if (condition) {                                                                               \
        PyObject* part = PyUnicode_FromFormat(format, value);                                      \
        PyObject* joined = part ? PyUnicode_Concat(extra, part) : NULL;                            \
        Py_XDECREF(part);                                                                          \
        Py_DECREF(extra);                                                                          \
        extra = joined;                                                                            \
        if (!extra) goto done;                                                                     \
    }
    APPEND_FIELD(PyUnicode_GET_LENGTH(self->file_name) > 0, ", file_name=%R", self->file_name);
    APPEND_FIELD(PyTuple_GET_SIZE(self->markers) > 0, ", markers=%R", self->markers);
    APPEND_FIELD(self->cdl != Py_None, ", cdl=%R", self->cdl);
    APPEND_FIELD(self->speed != Py_None, ", speed=%R", self->speed);
    APPEND_FIELD(self->source_file != Py_None, ", source_file=%R", self->source_file);
    APPEND_FIELD(self->effect != Py_None, ", effect=%R", self->effect);
    APPEND_FIELD(self->flags != 0, ", flags=0x%x", (unsigned)self->flags);
    APPEND_FIELD(self->field_mask != 0, ", field_mask=0x%x", (unsigned)self->field_mask);
    APPEND_FIELD(self->aux_time != 0, ", aux_time=%d", (int)self->aux_time);
#undef APPEND_FIELD
    text = PyUnicode_FromFormat("Event(number=%u, reel=%R, tracks=%R, transition=%R, "
                                "source_in=%R, source_out=%R, record_in=%R, record_out=%R, "
                                "name=%R, clip_name=%R, comment=%R, line=%R%U)",
                                (unsigned)self->number, self->reel, self->tracks, self->transition,
                                times[0], times[1], times[2], times[3], self->name, self->clip_name,
                                self->comment, line, extra);
// Success and failure both end here, with text still NULL after a failure. Without Py_ReprLeave
// the event would stay marked as being printed, and its next repr in this thread would be
// "Event(...)".
done:
    for (int i = 0; i < TIME_COUNT; ++i) Py_XDECREF(times[i]);
    Py_XDECREF(extra);
    Py_XDECREF(line);
    Py_ReprLeave(object);
    return text;
}

/* 1 equal, 0 not, -1 error. */
static int SameEvent(const EventObject* a, const EventObject* b) {
    // The cheap numbers are compared before any Python object. The masks stand for tracks and
    // channels, which derive from them. The times are compared with their rates, so frame 100 at
    // one rate differs from frame 100 at another.
    if (a->number != b->number || a->video != b->video || a->audio != b->audio ||
        a->flags != b->flags || a->field_mask != b->field_mask || a->aux_time != b->aux_time ||
        a->line != b->line || memcmp(a->times, b->times, sizeof a->times) != 0)
        return 0;
    PyObject* const left[] = {a->reel,      a->name,        a->clip_name, a->comment,
                              a->file_name, a->transition,  a->markers,   a->cdl,
                              a->speed,     a->source_file, a->effect};
    PyObject* const right[] = {b->reel,      b->name,        b->clip_name, b->comment,
                               b->file_name, b->transition,  b->markers,   b->cdl,
                               b->speed,     b->source_file, b->effect};
    for (size_t i = 0; i < sizeof left / sizeof left[0]; ++i) {
        const int same = PyObject_RichCompareBool(left[i], right[i], Py_EQ);
        // Stops at the first difference or error, passing 0 or -1 straight on.
        if (same <= 0) return same;
    }
    return 1;
}

static PyObject* Event_richcompare(PyObject* a, PyObject* b, int op) {
    // Events have no order, so < and its kin are left to Python, which raises a TypeError when the
    // other side has no answer either.
    if ((op != Py_EQ && op != Py_NE) || !Event_Check(a) || !Event_Check(b))
        Py_RETURN_NOTIMPLEMENTED;
    const int same = SameEvent((const EventObject*)a, (const EventObject*)b);
    if (same < 0) return NULL;
    return PyBool_FromLong(op == Py_EQ ? same : !same);
}

// Mixes only values that SameEvent compares, so equal events get equal hashes. A field added to
// the hash must be compared there as well, or equal events could land in different places of a
// dictionary.
static Py_hash_t Event_hash(PyObject* object) {
    const EventObject* self = (const EventObject*)object;
    Py_uhash_t hash = 0x345678u;
    PyObject* const parts[] = {self->reel,      self->name,        self->clip_name, self->comment,
                               self->file_name, self->transition,  self->markers,   self->cdl,
                               self->speed,     self->source_file, self->effect};
    for (size_t i = 0; i < sizeof parts / sizeof parts[0]; ++i) {
        const Py_hash_t part = PyObject_Hash(parts[i]);
        // An object that cannot be hashed makes the whole event unhashable, with its error passed
        // on.
        if (part == -1) return -1;
        hash = (hash ^ (Py_uhash_t)part) * 1000003u;
    }
    const uint32_t numbers[] = {self->number,        self->video,      self->audio,
                                self->flags,         self->field_mask, (uint32_t)self->aux_time,
                                (uint32_t)self->line};
    for (size_t i = 0; i < sizeof numbers / sizeof numbers[0]; ++i)
        hash = (hash ^ numbers[i]) * 1000003u;
    // The nominal rate is left out, which is allowed: events that differ only in it share a hash,
    // and the comparison separates them.
    for (int i = 0; i < TIME_COUNT; ++i)
        hash = (hash ^ self->times[i].frames ^ ((Py_uhash_t)self->times[i].mode << 20)) * 1000003u;
    // Python reserves -1 as the sign of an error from a hash function, so a real result of that
    // value is moved to -2.
    if (hash == (Py_uhash_t)-1) hash = (Py_uhash_t)-2;
    return (Py_hash_t)hash;
}

// READONLY keeps these fields from being assigned in Python, which the hash depends on, since an
// event used as a key must not change. With T_OBJECT a NULL pointer reads as None instead of
// raising.
static PyMemberDef Event_members[] = {
    {"number", T_UINT, offsetof(EventObject, number), READONLY,
     "The event number (int), as the event line gives it."},
    {"reel", T_OBJECT, offsetof(EventObject, reel), READONLY, "The whole reel or source name."},
    {"name", T_OBJECT, offsetof(EventObject, name), READONLY,
     "The event's short name (at most 10 characters)."},
    {"clip_name", T_OBJECT, offsetof(EventObject, clip_name), READONLY,
     "The whole clip name (\"FROM CLIP NAME:\", a log's Name)."},
    {"comment", T_OBJECT, offsetof(EventObject, comment), READONLY,
     "Every comment line of the event, joined by \"\\n\"."},
    {"file_name", T_OBJECT, offsetof(EventObject, file_name), READONLY,
     "The media file the record names, \"\" when none."},
    {"tracks", T_OBJECT, offsetof(EventObject, tracks), READONLY,
     "The tracks as a tuple: (\"V1\",), (\"V1\", \"A1\", \"A2\"), () for none."},
    {"channels", T_OBJECT, offsetof(EventObject, channels), READONLY,
     "The channel code of a CMX 3600 event line for the tracks: \"V\", \"AA/V\", \"NONE\"."},
    {"transition", T_OBJECT, offsetof(EventObject, transition), READONLY,
     "A Transition: kind \"C\", \"D\", \"W\" or \"K\" with its duration, wipe and key."},
    {"markers", T_OBJECT, offsetof(EventObject, markers), READONLY,
     "The markers of the event (LOC and Resolve marker lines) as a tuple of Marker."},
    {"cdl", T_OBJECT, offsetof(EventObject, cdl), READONLY,
     "The ASC CDL of the event (CDL), None when it has none."},
    {"speed", T_OBJECT, offsetof(EventObject, speed), READONLY,
     "The speed change of an M2 line (Speed), None when the event has none."},
    {"source_file", T_OBJECT, offsetof(EventObject, source_file), READONLY,
     "The text behind \"SOURCE FILE:\", None when there is none."},
    {"effect", T_OBJECT, offsetof(EventObject, effect), READONLY,
     "The effect a comment line names, None when none does."},
    {"flags", T_UINT, offsetof(EventObject, flags), READONLY,
     "The library's event flags (EVENT_* constants)."},
    {"field_mask", T_UINT, offsetof(EventObject, field_mask), READONLY,
     "The fields the reader found (the library's field mask)."},
    {"aux_time", T_INT, offsetof(EventObject, aux_time), READONLY,
     "A log's auxiliary time in frames (0 when none)."},
    {NULL, 0, 0, 0, NULL},
};

static PyGetSetDef Event_getset[] = {
    {"source_in", Event_get_time, NULL, "The source in point (Timecode).",
     (void*)(intptr_t)TIME_SOURCE_IN},
    {"source_out", Event_get_time, NULL,
     "The source out point (Timecode); in front of the in point for reverse motion.",
     (void*)(intptr_t)TIME_SOURCE_OUT},
    {"record_in", Event_get_time, NULL, "The record in point (Timecode).",
     (void*)(intptr_t)TIME_RECORD_IN},
    {"record_out", Event_get_time, NULL, "The record out point (Timecode).",
     (void*)(intptr_t)TIME_RECORD_OUT},
    {"line", Event_get_line, NULL,
     "The number of the event's own line in the file (from 1), None when not read from one.", NULL},
    {NULL, NULL, NULL, NULL, NULL},
};

// Event_replace takes a third argument for keywords, which PyCFunction does not have; the cast by
// way of void (*)(void) avoids a compiler warning, and METH_KEYWORDS makes Python call it with all
// three.
static PyMethodDef Event_methods[] = {
    {"replace", (PyCFunction)(void (*)(void))Event_replace, METH_VARARGS | METH_KEYWORDS,
     "replace(**changes) -> Event\n\nA copy with the fields named changed."},
    {"__replace__", (PyCFunction)(void (*)(void))Event_replace, METH_VARARGS | METH_KEYWORDS, NULL},
    {"as_dict", Event_as_dict, METH_NOARGS,
     "as_dict() -> dict\n\nEvery field by the keyword that Event() takes for it."},
    {"__reduce__", Event_reduce, METH_NOARGS, NULL},
    {NULL, NULL, 0, NULL},
};

// Py_TPFLAGS_BASETYPE is not set, so Python code cannot derive from Event. The slots for
// allocating and freeing are left empty and are inherited when the type is made ready; with
// Py_TPFLAGS_HAVE_GC these are the versions that account for the collector's header.
PyTypeObject PellagoEventType = {
    PyVarObject_HEAD_INIT(NULL, 0) // the macro ends with its comma
        .tp_name = "pellago.Event",
    .tp_basicsize = sizeof(EventObject),
    .tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC,
    .tp_doc = "Event(*, number=0, reel=\"\", tracks=(), transition=None, source_in=0,\n"
              "      source_out=0, record_in=0, record_out=0, rate=\"29.97\", name=\"\",\n"
              "      clip_name=\"\", comment=\"\", file_name=\"\", markers=(), cdl=None,\n"
              "      speed=None, source_file=None, effect=None, line=None, flags=0,\n"
              "      field_mask=0, aux_time=0)\n\n"
              "One event of a list, immutable and hashable. Times are Timecode objects; a\n"
              "label text or a frame count given here is taken at rate. tracks are names\n"
              "(\"V1\", \"A2\") or one text of them (\"V1 A1 A2\"); transition is a Transition\n"
              "or its kind (\"C\" by default). The notes (markers, cdl, speed, source_file,\n"
              "effect) are what comment lines say: pellago.write writes the comment, not them.",
    .tp_new = Event_new,
    .tp_dealloc = Event_dealloc,
    .tp_traverse = Event_traverse,
    .tp_clear = Event_clear,
    .tp_repr = Event_repr,
    .tp_richcompare = Event_richcompare,
    .tp_hash = Event_hash,
    .tp_members = Event_members,
    .tp_getset = Event_getset,
    .tp_methods = Event_methods,
};
