/* Writing lists: Event objects through edlWriteLine, and whole lists from one format to another
 * record by record, as `pellago convert` does. pellago/__init__.py picks the file each writes
 * (a temporary one beside the output, renamed once complete) and the format and rate. */
#include "module.h"

#include <errno.h>
#include <string.h>

/* A list header for writing. */
static void InitList(EdlListStruct* list, uint32_t format, uint32_t flags, uint32_t mode,
                     uint32_t frame_rate) {
    memset(list, 0, sizeof *list);
    API.edlInitEdlListStruct(list);
    list->format = format;
    list->flags = flags;
    list->tcMode = mode;
    list->frameRate = frame_rate;
    /* A column mask of 0 writes every column title the format has. */
    list->columnMask = 0;
}

/* ---- Events --------------------------------------------------------------------------- */

/* The bytes of a text field of an event, in the list's encoding. *keep holds what owns them
 * (NULL when the str itself does). */
static const char* TextBytes(PyObject* text, TextEncoding encoding, const char* what,
                             Py_ssize_t* size, PyObject** keep) {
    *keep = NULL;
    const char* bytes;
    if (encoding == TEXT_LATIN1) {
        *keep = pellago_encode(text, encoding, what);
        if (!*keep) return NULL;
        bytes = PyBytes_AS_STRING(*keep);
        *size = PyBytes_GET_SIZE(*keep);
        return bytes;
    }
    bytes = PyUnicode_AsUTF8AndSize(text, size);
    if (!bytes) {
        if (PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) {
            PyErr_Clear();
            PyErr_Format(PyExc_ValueError, "%s %R cannot be written in UTF-8", what, text);
        }
        return NULL;
    }
    if (memchr(bytes, 0, (size_t)*size)) {
        PyErr_Format(PyExc_ValueError, "%s %R holds a NUL character, which a list cannot carry",
                     what, text);
        return NULL;
    }
    return bytes;
}

/* The longest start of a UTF-8 text that fits in length bytes without cutting a character. */
static size_t WholeCharacters(const char* text, size_t length, size_t room, TextEncoding encoding) {
    if (length <= room) return length;
    size_t cut = room;
    if (encoding != TEXT_LATIN1)
        while (cut > 0 && ((unsigned char)text[cut] & 0xC0u) == 0x80u) --cut;
    return cut;
}

/* A text field into the record; one longer than the record holds goes to the handle whole
 * (field 0: the record's capacity is the whole text, cut at a character). */
static int PutText(EdlHandle* handle, PyObject* text, TextEncoding encoding, const char* what,
                   char* buffer, size_t capacity, uint32_t field) {
    Py_ssize_t size = 0;
    PyObject* keep = NULL;
    const char* bytes = TextBytes(text, encoding, what, &size, &keep);
    if (!bytes) return -1;
    const size_t length = WholeCharacters(bytes, (size_t)size, capacity - 1, encoding);
    memcpy(buffer, bytes, length);
    buffer[length] = 0;
    if (field && length < (size_t)size) API.edlSetEventText(handle, field, bytes);
    Py_XDECREF(keep);
    return 0;
}

/* The frames of an event's time in the list's mode: the same frames where the list counts as
 * the time does, the same label where the list counts the other way of the same rate (drop or
 * non-drop frame, as an FCM line switches it). Any other rate would need the event retimed. */
static int TimeInList(const EventTime* time, Rate list, uint32_t* frames, const char* what,
                      uint32_t number, Py_ssize_t index) {
    if (time->mode == list.mode) {
        *frames = time->frames;
        return 0;
    }
    if (pellago_drop_twin(time->mode) == list.mode) {
        *frames = pellago_same_label(time->frames, time->mode, list.mode);
        return 0;
    }
    Rate rate = {time->mode, time->nominal};
    PyObject* given = pellago_rate_name(rate);
    PyObject* written = pellago_rate_name(list);
    if (given && written)
        PyErr_Format(PyExc_ValueError,
                     "event %u (item %zd): %s is at %S and the list is written at %S; only drop "
                     "and non-drop frame of one rate can be exchanged (any other change of rate "
                     "needs the event retimed)",
                     (unsigned)number, index, what, given, written);
    Py_XDECREF(given);
    Py_XDECREF(written);
    return -1;
}

static int SmallInt(PyObject* value, int32_t* result, const char* what) {
    if (value == Py_None) {
        *result = 0;
        return 0;
    }
    const long number = PyLong_AsLong(value);
    if (number == -1 && PyErr_Occurred()) return -1;
    if (number < INT32_MIN || number > INT32_MAX) {
        PyErr_Format(PyExc_ValueError, "transition %s %ld out of range", what, number);
        return -1;
    }
    *result = (int32_t)number;
    return 0;
}

/* The transition into the record's edit type, wipe numbers and extra text. */
static int PutTransition(PyObject* transition, EdlLineStruct* record) {
    const char* kind = PyUnicode_AsUTF8(PyTuple_GET_ITEM(transition, 0));
    if (!kind) return -1;
    int32_t duration = 0, wipe = 0;
    if (SmallInt(PyTuple_GET_ITEM(transition, 1), &duration, "duration") < 0 ||
        SmallInt(PyTuple_GET_ITEM(transition, 2), &wipe, "wipe") < 0)
        return -1;
    record->editType = kind[0];
    switch (kind[0]) {
    case 'C':
        record->wipeNumber = wipe;
        record->wipeDuration = duration;
        break;
    case 'D':
        /* The reader gives a dissolve's duration in both fields. */
        record->wipeNumber = duration;
        record->wipeDuration = duration;
        break;
    default:
        record->wipeNumber = wipe;
        record->wipeDuration = duration;
        break;
    }
    PyObject* key = PyTuple_GET_ITEM(transition, 3);
    record->extraText[0] = 0;
    if (key != Py_None) {
        Py_ssize_t size = 0;
        const char* text = PyUnicode_AsUTF8AndSize(key, &size);
        if (!text) return -1;
        if ((size_t)size >= EDL_EXTRA_TEXT_SIZE) {
            PyErr_Format(PyExc_ValueError, "transition key %R is longer than %d bytes", key,
                         EDL_EXTRA_TEXT_SIZE - 1);
            return -1;
        }
        memcpy(record->extraText, text, (size_t)size + 1);
    }
    return 0;
}

static int IsDropFrame(uint32_t mode) {
    mode &= 0xFFu;
    return mode == EDL_TC_DF || mode == EDL_TC_5994 || mode == EDL_TC_2398DF;
}

/* An event read where an FCM line switched the counting (EDL_EVENT_COUNTING) whose four times
 * all stand in the other counting of the list's rate. */
static int KeepsItsCounting(const EventObject* event, Rate list, int standard) {
    if (!standard || !(event->flags & EDL_EVENT_COUNTING)) return 0;
    const uint32_t twin = pellago_drop_twin(list.mode);
    if (!twin) return 0;
    for (int i = 0; i < TIME_COUNT; ++i)
        if ((event->times[i].mode & 0xFFu) != twin) return 0;
    return 1;
}

static int FillRecord(EdlHandle* handle, const EventObject* event, RecordBuffers* buffers,
                      Rate list, int standard, uint32_t format, TextEncoding encoding,
                      Py_ssize_t index) {
    static const char* const TIME_NAMES[TIME_COUNT] = {"source_in", "source_out", "record_in",
                                                       "record_out"};
    pellago_attach_buffers(buffers);
    EdlLineStruct* record = &buffers->record;
    uint32_t frames[TIME_COUNT];
    uint32_t event_flags = event->flags;
    if (KeepsItsCounting(event, list, standard)) {
        /* An event an FCM line switched to the other counting: the standard writer writes its
         * frames in that counting, behind an FCM line of its own. */
        for (int i = 0; i < TIME_COUNT; ++i) frames[i] = event->times[i].frames;
        event_flags &= ~EDL_EVENT_DROP_FRAME;
        if (IsDropFrame(event->times[0].mode)) event_flags |= EDL_EVENT_DROP_FRAME;
    } else {
        for (int i = 0; i < TIME_COUNT; ++i)
            if (TimeInList(&event->times[i], list, &frames[i], TIME_NAMES[i], event->number,
                           index) < 0)
                return -1;
        /* The frames are now the list's counting; a flag that said otherwise would have the
         * writer label them in the other one. */
        event_flags &= ~EDL_EVENT_COUNTING;
    }
    record->srcIn = frames[0];
    record->srcOut = frames[1];
    record->recIn = frames[2];
    record->recOut = frames[3];
    record->clipNumber = event->number;
    record->videoTracks = event->video;
    record->audioTracks = event->audio;
    record->eventFlags = event_flags;
    record->fieldMask = event->field_mask;
    record->auxTime = event->aux_time;
    /* A clip log holds clip entries only; every event becomes one. */
    if (format == EDL_FORMAT_KVX_CLIP) record->eventFlags |= EDL_EVENT_CLIP_ENTRY;
    if (PutTransition(event->transition, record) < 0) return -1;
    if (PutText(handle, event->reel, encoding, "reel", buffers->reelName, EDL_REEL_NAME_SIZE,
                EDL_TEXT_REEL) < 0 ||
        PutText(handle, event->clip_name, encoding, "clip_name", buffers->clipName,
                EDL_CLIP_NAME_SIZE, EDL_TEXT_CLIP_NAME) < 0 ||
        PutText(handle, event->comment, encoding, "comment", buffers->comment, EDL_COMMENT_SIZE,
                EDL_TEXT_COMMENT) < 0 ||
        PutText(handle, event->name, encoding, "name", buffers->name, EDL_NAME_SIZE, 0) < 0 ||
        PutText(handle, event->file_name, encoding, "file_name", buffers->fileName,
                EDL_FILE_NAME_SIZE, 0) < 0)
        return -1;
    return 0;
}

/* write(path, shown, events, format, title, mode, frame_rate, flags, encoding) -> count
 * Writes each Event of the iterable to the file at path (bytes) and closes it. */
PyObject* pellago_write(PyObject* module, PyObject* args, PyObject* kwargs) {
    (void)module;
    static char* keywords[] = {"path", "shown",      "events", "format",   "title",
                               "mode", "frame_rate", "flags",  "encoding", NULL};
    const char* path;
    PyObject *shown, *events, *title;
    unsigned int format, mode, frame_rate, flags;
    PyObject* encoding_object = NULL;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "yUOIUIII|O:write", keywords, &path, &shown,
                                     &events, &format, &title, &mode, &frame_rate, &flags,
                                     &encoding_object))
        return NULL;
    if (pellago_require_library() < 0) return NULL;
    TextEncoding encoding;
    if (pellago_parse_encoding(encoding_object, &encoding) < 0) return NULL;
    if (strlen(path) >= EDL_MAX_PATH)
        return pellago_raise(-1, 0, shown, "path too long (the library takes at most %d bytes)",
                             EDL_MAX_PATH - 1);
    PyObject* iterator = PyObject_GetIter(events);
    if (!iterator) return NULL;
    Py_ssize_t size = 0;
    PyObject* keep = NULL;
    const char* title_bytes = TextBytes(title, encoding, "title", &size, &keep);
    if (!title_bytes) {
        Py_DECREF(iterator);
        return NULL;
    }
    EdlListStruct list;
    InitList(&list, format, flags, mode, frame_rate);
    API.edlFixString(list.title, title_bytes, sizeof list.title);
    Py_XDECREF(keep);

    errno = 0;
    EdlHandle* handle = API.edlOpen(path, NULL, 1, &list);
    if (!handle) {
        Py_DECREF(iterator);
        return pellago_raise(-1, errno ? errno : EIO, shown, "cannot create");
    }
    const Rate list_rate = {mode & 0xFFu, pellago_nominal_rate(mode, frame_rate)};
    RecordBuffers buffers;
    Py_ssize_t count = 0;
    PyObject* item;
    while ((item = PyIter_Next(iterator))) {
        if (!Event_Check(item)) {
            PyErr_Format(PyExc_TypeError,
                         "write takes pellago.Event objects, not %.100s (item %zd)",
                         Py_TYPE(item)->tp_name, count);
            Py_DECREF(item);
            break;
        }
        const int filled =
            FillRecord(handle, (const EventObject*)item, &buffers, list_rate,
                       (flags & EDL_LIST_STANDARD_CMX) != 0, format, encoding, count);
        Py_DECREF(item);
        if (filled < 0) break;
        errno = 0;
        const uint32_t result = API.edlWriteLine(handle, &buffers.record);
        if (result != EDL_OK) {
            pellago_raise((long)result, result == EDL_ERR_WRITE_FAILED ? (errno ? errno : EIO) : 0,
                          shown, "write failed");
            break;
        }
        ++count;
    }
    Py_DECREF(iterator);
    if (PyErr_Occurred()) {
        API.edlClose(handle);
        return NULL;
    }
    errno = 0;
    const uint32_t closed = API.edlClose(handle);
    if (closed != EDL_OK)
        return pellago_raise((long)closed, errno ? errno : EIO, shown, "write failed");
    return PyLong_FromSsize_t(count);
}

/* ---- Whole lists ---------------------------------------------------------------------- */

typedef struct Conversion {
    const char* input;
    const char* output;
    uint32_t format;
    uint32_t flags;
    uint32_t mode; /* the mode and frame rate a list that names none is read at */
    uint32_t frameRate;
    uint32_t toMode; /* 0: keep every label; else the drop-frame twin to relabel into */
    uint32_t toNominal;
    const char* title; /* NULL: the input's */
    char* text;        /* a whole text, EDL_WHOLE_TEXT_SIZE + 1 bytes */
    /* The outcome. */
    uint64_t events;
    uint32_t inputFormat;
    uint32_t inputMode;
    uint32_t inputNominal;
    uint32_t code; /* the library's code of a failure */
    int errorNumber;
    enum {
        DONE,
        NOT_RECOGNISED,
        OTHER_RATE,
        CANNOT_CREATE,
        READ_FAILED,
        NO_PROGRESS,
        CSV_TITLES,
        WRITE_FAILED
    } outcome;
} Conversion;

/* The list that the output takes: the input's header with the new format, title and mode. */
static void OutputList(const Conversion* job, const EdlListStruct* input, EdlListStruct* list,
                       uint32_t mode) {
    InitList(list, job->format, job->flags & ~(uint32_t)EDL_LIST_INFER_RATE, mode,
             input->frameRate);
    list->audioRate = input->audioRate;
    API.edlFixString(list->title, job->title ? job->title : input->title, sizeof list->title);
    memcpy(list->tapeName, input->tapeName, sizeof list->tapeName);
    memcpy(list->defaultReel, input->defaultReel, sizeof list->defaultReel);
    memcpy(list->logName, input->logName, sizeof list->logName);
    list->tapeName[sizeof list->tapeName - 1] = 0;
    list->defaultReel[sizeof list->defaultReel - 1] = 0;
    list->logName[sizeof list->logName - 1] = 0;
}

/* Texts longer than the record holds go from the reading handle to the writing one whole, and
 * each time as the event line wrote it (unless the labels change to the other counting). */
static void PassTexts(const Conversion* job, EdlHandle* in, EdlHandle* out,
                      const EdlLineStruct* record) {
    static const uint32_t FIELDS[] = {EDL_TEXT_REEL,   EDL_TEXT_CLIP_NAME, EDL_TEXT_COMMENT,
                                      EDL_TEXT_SRC_IN, EDL_TEXT_SRC_OUT,   EDL_TEXT_REC_IN,
                                      EDL_TEXT_REC_OUT};
    const char* const texts[] = {record->reelName, record->clipName, record->comment};
    const size_t capacities[] = {EDL_REEL_NAME_SIZE, EDL_CLIP_NAME_SIZE, EDL_COMMENT_SIZE};
    const size_t count = job->toMode ? 3 : sizeof FIELDS / sizeof FIELDS[0];
    for (size_t i = 0; i < count; ++i) {
        uint32_t length = 0;
        if (API.edlGetEventText(in, FIELDS[i], job->text, EDL_WHOLE_TEXT_SIZE + 1, &length) !=
                EDL_OK ||
            length == 0 || (i < 3 && length <= pellago_bounded_length(texts[i], capacities[i])))
            continue;
        /* A text past the buffer keeps the start the buffer holds. */
        API.edlSetEventText(out, FIELDS[i], job->text);
    }
}

/* The whole conversion, without the interpreter: it touches no Python object. */
static void Convert(Conversion* job) {
    EdlListStruct input;
    memset(&input, 0, sizeof input);
    API.edlInitEdlListStruct(&input);
    input.tcMode = job->mode;
    input.frameRate = job->frameRate;
    input.flags = job->flags;
    EdlHandle* in = API.edlOpen(job->input, NULL, 0, &input);
    if (!in) {
        job->outcome = NOT_RECOGNISED;
        return;
    }
    job->inputFormat = input.format;
    job->inputMode = input.tcMode & 0xFFu;
    job->inputNominal = pellago_nominal_rate(input.tcMode, input.frameRate);
    uint32_t mode = input.tcMode;
    if (job->toMode) {
        if (job->inputNominal != job->toNominal) {
            API.edlClose(in);
            job->outcome = OTHER_RATE;
            return;
        }
        mode = job->toMode;
    }
    EdlListStruct output;
    OutputList(job, &input, &output, mode);
    errno = 0;
    EdlHandle* out = API.edlOpen(job->output, NULL, 1, &output);
    if (!out) {
        job->errorNumber = errno ? errno : EIO;
        API.edlClose(in);
        job->outcome = CANNOT_CREATE;
        return;
    }
    RecordBuffers buffers;
    pellago_attach_buffers(&buffers);
    EdlLineStruct* record = &buffers.record;
    int64_t last_position = -1;
    int standing = 0;
    job->outcome = DONE;
    for (;;) {
        errno = 0;
        const uint32_t result = API.edlReadLine(in, record);
        if (result == EDL_ERR_END_OF_FILE || result == EDL_ERR_NO_MORE_LINES) break;
        if (result != EDL_OK) {
            job->code = result;
            job->errorNumber = errno;
            job->outcome = result == EDL_ERR_NULL_HANDLE && input.format == EDL_FORMAT_CSV
                               ? CSV_TITLES
                               : READ_FAILED;
            break;
        }
        uint64_t position = 0;
        if (API.edlGetReadPosition(in, &position) == EDL_OK) {
            const int stands = last_position >= 0 && position == (uint64_t)last_position;
            if ((last_position >= 0 && position < (uint64_t)last_position) ||
                (stands && standing)) {
                job->outcome = NO_PROGRESS;
                break;
            }
            standing = stands;
            last_position = (int64_t)position;
        }
        /* An event that an FCM line switched to the other counting keeps its labels. */
        uint32_t event_mode = mode;
        API.edlGetEventTcMode(in, &event_mode);
        if (!job->toMode && (event_mode & 0xFFu) != (mode & 0xFFu)) {
            const int record_length = record->recOut < record->recIn;
            record->srcIn = pellago_same_label(record->srcIn, event_mode, mode);
            record->srcOut = pellago_same_label(record->srcOut, event_mode, mode);
            record->recIn = pellago_same_label(record->recIn, event_mode, mode);
            if (!record_length)
                record->recOut = pellago_same_label(record->recOut, event_mode, mode);
        }
        if (job->format == EDL_FORMAT_KVX_CLIP) record->eventFlags |= EDL_EVENT_CLIP_ENTRY;
        PassTexts(job, in, out, record);
        errno = 0;
        const uint32_t written = API.edlWriteLine(out, record);
        if (written != EDL_OK) {
            job->code = written;
            job->errorNumber = errno ? errno : EIO;
            job->outcome = WRITE_FAILED;
            break;
        }
        ++job->events;
    }
    API.edlClose(in);
    errno = 0;
    const uint32_t closed = API.edlClose(out);
    if (closed != EDL_OK && job->outcome == DONE) {
        job->code = closed;
        job->errorNumber = errno ? errno : EIO;
        job->outcome = WRITE_FAILED;
    }
}

/* convert(input, output, shown_input, shown_output, format, title, mode, frame_rate, flags,
 * to_mode, to_frame_rate) -> (events, input_format)
 * Reads every event of input and writes it to output (both bytes paths) in format. title None
 * keeps the input's; to_mode 0 keeps every label, else names the drop-frame twin of the input's
 * rate to relabel the same frames in. */
PyObject* pellago_convert(PyObject* module, PyObject* args, PyObject* kwargs) {
    (void)module;
    static char* keywords[] = {"input",  "output",  "shown_input",   "shown_output",
                               "format", "title",   "mode",          "frame_rate",
                               "flags",  "to_mode", "to_frame_rate", NULL};
    Conversion job;
    memset(&job, 0, sizeof job);
    PyObject *shown_input, *shown_output, *title;
    unsigned int format, mode, frame_rate, flags, to_mode, to_frame_rate;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "yyUUIOIIIII:convert", keywords, &job.input,
                                     &job.output, &shown_input, &shown_output, &format, &title,
                                     &mode, &frame_rate, &flags, &to_mode, &to_frame_rate))
        return NULL;
    if (pellago_require_library() < 0) return NULL;
    if (strlen(job.input) >= EDL_MAX_PATH)
        return pellago_raise(-1, 0, shown_input,
                             "path too long (the library takes at most %d bytes)",
                             EDL_MAX_PATH - 1);
    if (strlen(job.output) >= EDL_MAX_PATH)
        return pellago_raise(-1, 0, shown_output,
                             "path too long (the library takes at most %d bytes)",
                             EDL_MAX_PATH - 1);
    if (title != Py_None) {
        if (!PyBytes_Check(title)) {
            PyErr_SetString(PyExc_TypeError, "title is bytes or None");
            return NULL;
        }
        job.title = PyBytes_AS_STRING(title);
    }
    job.format = format;
    job.flags = flags;
    job.mode = mode;
    job.frameRate = frame_rate;
    job.toMode = to_mode;
    job.toNominal = pellago_nominal_rate(to_mode, to_frame_rate);
    job.text = PyMem_Malloc(EDL_WHOLE_TEXT_SIZE + 1);
    if (!job.text) return PyErr_NoMemory();
    PyThreadState* state = PyEval_SaveThread();
    Convert(&job);
    PyEval_RestoreThread(state);
    PyMem_Free(job.text);
    switch (job.outcome) {
    case DONE:
        return Py_BuildValue("(KI)", (unsigned long long)job.events, job.inputFormat);
    case NOT_RECOGNISED:
        return pellago_raise(-1, 0, shown_input, "format not recognised");
    case OTHER_RATE: {
        Rate from = {job.inputMode, job.inputNominal}, to = {to_mode, job.toNominal};
        PyObject* from_name = pellago_rate_name(from);
        PyObject* to_name = pellago_rate_name(to);
        if (from_name && to_name)
            PyErr_Format(PyExc_ValueError,
                         "to_rate %S: %S is at %S; only drop and non-drop frame of one rate can "
                         "be exchanged (the same frames under new labels): another rate would "
                         "need every event retimed",
                         to_name, shown_input, from_name);
        Py_XDECREF(from_name);
        Py_XDECREF(to_name);
        return NULL;
    }
    case CANNOT_CREATE:
        return pellago_raise(-1, job.errorNumber, shown_output, "cannot create");
    case CSV_TITLES:
        return pellago_raise((long)job.code, 0, shown_input,
                             "events cannot be read: a comma-separated list needs the title row "
                             "of an XFile3 export");
    case READ_FAILED:
        if (job.code == EDL_ERR_READ_FAILED)
            return pellago_raise((long)job.code, job.errorNumber ? job.errorNumber : EIO,
                                 shown_input, "cannot read");
        return pellago_raise((long)job.code, 0, shown_input, "events cannot be read (result %u)",
                             (unsigned)job.code);
    case NO_PROGRESS:
        return pellago_raise(-1, 0, shown_input, "reading made no progress");
    default:
        return pellago_raise((long)job.code, job.errorNumber, shown_output, "write failed");
    }
}
