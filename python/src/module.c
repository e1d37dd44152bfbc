/* pellago._pellago: the extension module under the pellago package. It holds what runs once an
 * event (reading, writing, converting, timecodes) and the catalogue; pellago/__init__.py holds
 * the rest of the package and hands this module its record classes through _setup(). */
#include "module.h"

#include <stdarg.h>

/* Builds the Python module from its types, constants and method table, and holds the thin wrappers
   that turn Python arguments into library calls and the results into tuples, strings or numbers.
   The wrappers here that call through API check pellago_require_library() first, so load() has to
   succeed before they are of use. The classes handed to _setup() stay in one process-wide struct,
   which starts out zeroed. pellago_raise() reads its error factory from there and raises a plain
   OSError until one is set. */
PythonClasses pellago_classes;

/* Returns NULL on every path with an exception set, so a caller can return its result directly. A
   negative code and a zero error_number reach the factory as None, and so does a NULL path. */
PyObject* pellago_raise(long code, int error_number, PyObject* path, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    PyObject* message = PyUnicode_FromFormatV(format, arguments);
    va_end(arguments);
    if (!message) return NULL;
    /* Before _setup() has run there is no factory, so the error carries the message alone, without
       code, errno or path. */
    if (!pellago_classes.error_factory) {
        PyErr_SetObject(PyExc_OSError, message);
        Py_DECREF(message);
        return NULL;
    }
    PyObject* code_object = code < 0 ? (Py_INCREF(Py_None), Py_None) : PyLong_FromLong(code);
    PyObject* errno_object =
        error_number ? PyLong_FromLong(error_number) : (Py_INCREF(Py_None), Py_None);
    /* Each N hands over a reference, so message and the two numbers must not be released here,
       whether the call succeeds or fails. The path goes by O and remains the caller's. */
    PyObject* error = PyObject_CallFunction(pellago_classes.error_factory, "NNNO", message,
                                            code_object, errno_object, path ? path : Py_None);
    if (error) {
        /* The exception is raised under the type of the object the factory returned, so the
           factory can choose the class. If the factory itself fails, its own exception stays set. */
        PyErr_SetObject((PyObject*)Py_TYPE(error), error);
        Py_DECREF(error);
    }
    return NULL;
}

/* _setup(error_factory, Transition, Marker, CDL, Speed, Fraction): the package's classes. */
static PyObject* Setup(PyObject* module, PyObject* args) {
    (void)module;
    /* Parsing into a local copy leaves the classes already kept untouched when the arguments are
       wrong. */
    PythonClasses classes;
    if (!PyArg_ParseTuple(args, "OOOOOO:_setup", &classes.error_factory, &classes.transition,
                          &classes.marker, &classes.cdl, &classes.speed, &classes.fraction))
        return NULL;
    PyObject** const given[] = {&classes.error_factory, &classes.transition, &classes.marker,
                                &classes.cdl,           &classes.speed,      &classes.fraction};
    /* Pairs with given by index, so both arrays must list the fields in the same order. */
    PyObject** const kept[] = {&pellago_classes.error_factory, &pellago_classes.transition,
                               &pellago_classes.marker,        &pellago_classes.cdl,
                               &pellago_classes.speed,         &pellago_classes.fraction};
    for (size_t i = 0; i < sizeof given / sizeof given[0]; ++i) {
        /* The parsed pointers are borrowed from args, so a reference is taken before one is
           stored. Taking it before the old one is dropped also makes it harmless to pass the same
           class again. Py_XSETREF accepts the NULL found on the first call. */
        Py_INCREF(*given[i]);
        Py_XSETREF(*kept[i], *given[i]);
    }
    Py_RETURN_NONE;
}

/* version() -> int: edlVersion() of the loaded library. */
static PyObject* Version(PyObject* module, PyObject* unused) {
    (void)module;
    (void)unused;
    if (pellago_require_library() < 0) return NULL;
    /* The number is packed as load() unpacks it: 20317 stands for 2.3.17. */
    return PyLong_FromUnsignedLong(API.edlVersion());
}

/* parse_rate(value) -> (mode, frame_rate): the timecode mode and nominal frame rate (frames a
 * second times 100) of a rate as Timecode takes it. */
static PyObject* ParseRate(PyObject* module, PyObject* value) {
    (void)module;
    Rate rate;
    if (pellago_parse_rate(value, &rate) < 0) return NULL;
    return Py_BuildValue("(II)", rate.mode, rate.nominal);
}

/* rate_name(mode, frame_rate) -> str */
static PyObject* RateName(PyObject* module, PyObject* args) {
    (void)module;
    unsigned int mode, frame_rate;
    if (!PyArg_ParseTuple(args, "II:rate_name", &mode, &frame_rate)) return NULL;
    /* Only the low byte of mode is kept in the Rate, so 258 (0x102) becomes 2, while
       pellago_nominal_rate() is given the whole value. */
    Rate rate = {mode & 0xFFu, pellago_nominal_rate(mode, frame_rate)};
    return pellago_rate_name(rate);
}

/* Every s# takes a pointer and a length from the variable arguments, where nothing converts types,
   so the casts to Py_ssize_t are required. */
static PyObject* FormatInfoTuple(const EdlFormatInfo* info) {
    return Py_BuildValue(
        "(IIIs#s#s#s#)", info->code, info->readsAs, info->trackStyle, info->name,
        (Py_ssize_t)pellago_bounded_length(info->name, EDL_FORMAT_NAME_SIZE), info->extension,
        (Py_ssize_t)pellago_bounded_length(info->extension, EDL_EXTENSION_SIZE),
        info->secondExtension,
        (Py_ssize_t)pellago_bounded_length(info->secondExtension, EDL_EXTENSION_SIZE),
        info->readNote, (Py_ssize_t)pellago_bounded_length(info->readNote, EDL_FORMAT_NAME_SIZE));
}

/* format_entry(code, flags) -> (code, reads_as, track_style, name, extension, second, note) or
 * None: the catalogue entry of a format as lists written with flags give it
 * (edlGetFormatInfoFlags). */
PyObject* pellago_format_entry(PyObject* module, PyObject* args) {
    (void)module;
    unsigned int code, flags;
    if (!PyArg_ParseTuple(args, "II:format_entry", &code, &flags)) return NULL;
    if (pellago_require_library() < 0) return NULL;
    EdlFormatInfo info;
    memset(&info, 0, sizeof info);
    /* A code the library does not find gives None, not an exception. */
    if (!API.edlGetFormatInfoFlags(code, flags, &info)) Py_RETURN_NONE;
    return FormatInfoTuple(&info);
}

/* format_entry_at(index, flags) -> entry or None past the last: the catalogue in code order. */
PyObject* pellago_format_entry_at(PyObject* module, PyObject* args) {
    (void)module;
    unsigned int index, flags;
    if (!PyArg_ParseTuple(args, "II:format_entry_at", &index, &flags)) return NULL;
    if (pellago_require_library() < 0) return NULL;
    EdlFormatInfo info;
    memset(&info, 0, sizeof info);
    if (!API.edlGetFormatInfoAt(index, &info)) Py_RETURN_NONE;
    EdlFormatInfo flagged;
    memset(&flagged, 0, sizeof flagged);
    /* The index lookup takes no flags, so the code it finds is looked up again with them. The
       second result has its own buffer, and the plain entry stands if that lookup fails. */
    if (API.edlGetFormatInfoFlags(info.code, flags, &flagged)) info = flagged;
    return FormatInfoTuple(&info);
}

/* channel_code(tracks) -> (code, aud): the channel field of a CMX 3600 event line for the
 * tracks and the tracks its AUD line names (A3, A4). */
PyObject* pellago_channel_code(PyObject* module, PyObject* args) {
    (void)module;
    unsigned int video, audio;
    if (!PyArg_ParseTuple(args, "II:channel_code", &video, &audio)) return NULL;
    if (pellago_require_library() < 0) return NULL;
    /* Starts as an empty string so that the s format below finds a terminator even if the call
       writes nothing. */
    char code[EDL_CHANNEL_CODE_SIZE] = "";
    const uint32_t aud = API.edlChannelCode(video, audio, code, sizeof code);
    return Py_BuildValue("(sI)", code, aud);
}

/* write and convert take a third argument for keywords, so they are cast to PyCFunction by way of
   a generic function pointer, and METH_KEYWORDS makes the interpreter call them with all three.
   The row of NULLs ends the table. */
static PyMethodDef MODULE_METHODS[] = {
    {"load", pellago_load, METH_VARARGS,
     "load(path)\n\nOpens the pellago library at path, or by name through the system's loader."},
    {"library_path", pellago_library_path, METH_NOARGS,
     "library_path() -> str | None\n\nThe path or name the library was loaded by."},
    {"_setup", Setup, METH_VARARGS, NULL},
    {"_make_event", pellago_make_event, METH_O, NULL},
    {"version", Version, METH_NOARGS, "version() -> int\n\nedlVersion() of the library."},
    {"parse_rate", ParseRate, METH_O,
     "parse_rate(rate) -> (mode, frame_rate)\n\nThe library's timecode mode and the frames a "
     "second times 100 of a rate."},
    {"rate_name", RateName, METH_VARARGS,
     "rate_name(mode, frame_rate) -> str\n\nThe name of a list's rate."},
    {"format_entry", pellago_format_entry, METH_VARARGS, NULL},
    {"format_entry_at", pellago_format_entry_at, METH_VARARGS, NULL},
    {"channel_code", pellago_channel_code, METH_VARARGS, NULL},
    {"write", (PyCFunction)(void (*)(void))pellago_write, METH_VARARGS | METH_KEYWORDS, NULL},
    {"convert", (PyCFunction)(void (*)(void))pellago_convert, METH_VARARGS | METH_KEYWORDS, NULL},
    {NULL, NULL, 0, NULL},
};

/* A size of -1 tells Python that the module keeps its state in globals and so does not support
   sub-interpreters. */
static struct PyModuleDef MODULE = {
    PyModuleDef_HEAD_INIT,
    .m_name = "pellago._pellago",
    .m_doc = "The extension module of the pellago package: use the package, not this module.",
    .m_size = -1,
    .m_methods = MODULE_METHODS,
};

PyMODINIT_FUNC PyInit__pellago(void) {
    PyTypeObject* const types[] = {&PellagoTimecodeType, &PellagoEventType, &PellagoReaderType};
    /* The static types must be completed before they are put in the module, and a failure here
       leaves nothing to release. */
    for (size_t i = 0; i < sizeof types / sizeof types[0]; ++i)
        if (PyType_Ready(types[i]) < 0) return NULL;
    PyObject* module = PyModule_Create(&MODULE);
    if (!module) return NULL;
    const char* const names[] = {"Timecode", "Event", "_Reader"};
    for (size_t i = 0; i < sizeof types / sizeof types[0]; ++i) {
        /* PyModule_AddObject takes over a reference only when it succeeds, hence the one taken
           before and the release on failure. names and types pair by index. */
        Py_INCREF(types[i]);
        if (PyModule_AddObject(module, names[i], (PyObject*)types[i]) < 0) {
            Py_DECREF(types[i]);
            Py_DECREF(module);
            return NULL;
        }
    }
    if (PyModule_AddIntConstant(module, "WHOLE_TEXT_SIZE", EDL_WHOLE_TEXT_SIZE) < 0 ||
        PyModule_AddIntConstant(module, "MAX_PATH", EDL_MAX_PATH) < 0) {
        Py_DECREF(module);
        return NULL;
    }
    return module;
}
