/* Timecode: a frame count and the rate it counts in, as one immutable value. The library does
 * the counting (edlParseTimecode, edlFormatTimecode); a label that the rate does not have (one
 * that drop frame skips, a field past its range) is refused rather than taken for a frame the
 * user did not mean. */
#include "module.h"

#include <string.h>

// Implements the Python type pellago.Timecode, from construction and labels to ordering, hashing,
// arithmetic and pickling. Labels go through ParseLabel and integers through FramesFromInt,
// whether they come from a constructor or from pellago_time_from_object, which reads time
// arguments for other callers. New objects are made by pellago_timecode_new, and arithmetic builds
// a new one and leaves its operands as they were. Both constructors call pellago_require_library
// before they parse a rate or a label, since label parsing calls into the API table.
PyObject* pellago_timecode_new(uint32_t frames, Rate rate) {
    TimecodeObject* self = PyObject_New(TimecodeObject, &PellagoTimecodeType);
    if (!self) return NULL;
    self->frames = frames;
    self->mode = (uint16_t)rate.mode;
    self->nominal = (uint16_t)rate.nominal;
    return (PyObject*)self;
}

// Rebuilds the Rate from the two fields that pellago_timecode_new cast to 16 bits, for the helpers
// that take a Rate.
static Rate RateOf(const TimecodeObject* self) {
    Rate rate = {self->mode, self->nominal};
    return rate;
}

/* Hours, minutes, seconds and frames of a label as edlParseTimecode takes it: fields from the
 * right with any of ":;.-+,=" between them, a text of digits only in pairs from the right,
 * blanks around. 0 for a text of another shape. */
static int LabelFields(const char* text, uint64_t fields[4]) {
    // Twice the room that a label needs: five to eight fields are read and then refused after the
    // loop, and a ninth is refused before it could be written past the end.
    uint64_t found[8] = {0};
    size_t count = 1, digits = 0, total = 0;
    while (*text == ' ' || *text == '\t') ++text;
    size_t length = strlen(text);
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t')) --length;
    if (length == 0) return 0;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            // A value stops growing once it reaches 100000000, so a long run of digits cannot
            // overflow. Later digits are still checked and counted.
            uint64_t* value = &found[count - 1];
            *value = *value < 100000000u ? *value * 10 + (uint64_t)(c - '0') : *value;
            ++digits;
            ++total;
        } else if (strchr(":;.-+,=", c) && digits) {
            if (count == sizeof found / sizeof found[0]) return 0;
            found[count++] = 0;
            // The next field must bring a digit of its own, so "01::02" is refused at the second
            // colon and "01:" after the loop.
            digits = 0;
        } else {
            return 0;
        }
    }
    if (!digits || count > 4) return 0;
    // Fields that a short label leaves out on the left count as zero.
    memset(fields, 0, 4 * sizeof fields[0]);
    if (count == 1) {
        /* Digits only: two a field from the right. */
        const char* end = text + length;
        // "10203" is cut into 03 frames, 02 seconds and 1 minute, with the hours left at zero. The
        // last piece may be a single digit.
        for (int field = 3; field >= 0 && end > text; --field) {
            const char* start = end - 2 < text ? text : end - 2;
            // The hours take all the digits that are left, so "123456789" gives 123, 45, 67, 89.
            if (field == 0) start = text;
            uint64_t value = 0;
            for (const char* p = start; p < end; ++p)
                value = value < 100000000u ? value * 10 + (uint64_t)(*p - '0') : value;
            fields[field] = value;
            end = start;
        }
        (void)total;
        return 1;
    }
    // Aligns the fields to the right: "10:05" has count 2 and fills fields[2] with 10 seconds and
    // fields[3] with 5 frames.
    for (size_t i = 0; i < count; ++i) fields[4 - count + i] = found[i];
    return 1;
}

/* The frames of a label at rate; ValueError for a text that is no label of the rate. */
static int ParseLabel(PyObject* text_object, Rate rate, uint32_t* frames) {
    // The UTF-8 buffer belongs to text_object, so it is not freed here.
    const char* text = PyUnicode_AsUTF8(text_object);
    if (!text) return -1;
    const uint32_t word = pellago_display_word(rate.mode);
    uint32_t count = 0;
    // The length is tested first, so a text of 64 bytes or more does not reach the library. count
    // has a meaning only once the parser has succeeded.
    if (strlen(text) >= 64 || !API.edlParseTimecode(text, word, &count)) {
        PyObject* name = pellago_rate_name(rate);
        PyErr_Format(PyExc_ValueError,
                     "%R is not a timecode of %S (HH:MM:SS:FF, each field in "
                     "its range)",
                     text_object, name);
        Py_XDECREF(name);
        return -1;
    }
    /* Drop frame skips labels, which edlParseTimecode counts as the next label that exists. */
    uint64_t given[4], written[4];
    char label[EDL_TIMECODE_TEXT_SIZE];
    // Writing the count back as a label shows whether the parser moved it. In 29.97 drop frame
    // "00:01:00;00" does not exist and counts as frame 1800, which is written "00:01:00;02"; the
    // last fields, 0 and 2, differ and the text is refused.
    pellago_format_label(count, rate.mode, label);
    // Numbers are compared, not characters, so "1:0:0:0" matches "01:00:00:00" and the choice of
    // separator does not matter.
    if (LabelFields(text, given) && LabelFields(label, written) &&
        memcmp(given, written, sizeof given) != 0) {
        PyObject* name = pellago_rate_name(rate);
        PyErr_Format(PyExc_ValueError,
                     "%R: %S has no such label (drop frame skips the first labels of every "
                     "minute but each tenth); the next label is %s",
                     text_object, name, label);
        Py_XDECREF(name);
        return -1;
    }
    *frames = count;
    return 0;
}

static int FramesFromInt(PyObject* value, uint32_t* frames) {
    const unsigned long long count = PyLong_AsUnsignedLongLong(value);
    // The largest unsigned long long is also the error value, so only a pending exception tells a
    // failure. Without one the value goes on to the range check below.
    if (count == (unsigned long long)-1 && PyErr_Occurred()) {
        // Python raises OverflowError both for a negative int and for one too wide for the C type.
        // Both become the same ValueError as the range check gives.
        if (PyErr_ExceptionMatches(PyExc_OverflowError)) {
            PyErr_Clear();
            PyErr_Format(PyExc_ValueError, "frame count %R out of range (0 to 4294967295)", value);
        }
        return -1;
    }
    // A value such as 4294967296 converts without error but does not fit the 32-bit frame count.
    if (count > UINT32_MAX) {
        PyErr_Format(PyExc_ValueError, "frame count %R out of range (0 to 4294967295)", value);
        return -1;
    }
    *frames = (uint32_t)count;
    return 0;
}

// Reads a time argument into a frame count and the rate it counts in. A Timecode brings its own
// rate and the rate parameter is ignored; a label or an int is read at the rate given. Returns 0,
// or -1 with an exception set and both outputs left unwritten.
int pellago_time_from_object(PyObject* value, Rate rate, const char* what, uint32_t* frames,
                             Rate* result) {
    if (Timecode_Check(value)) {
        *frames = ((TimecodeObject*)value)->frames;
        *result = RateOf((TimecodeObject*)value);
        return 0;
    }
    int status;
    if (PyUnicode_Check(value)) {
        status = ParseLabel(value, rate, frames);
    } else if (PyLong_Check(value) && !PyBool_Check(value)) {
        // True and False do not get here, although bool is a subclass of int; they end in the
        // TypeError below.
        status = FramesFromInt(value, frames);
    } else {
        PyErr_Format(PyExc_TypeError, "%s is a Timecode, a label or a frame count, not %.100s",
                     what, Py_TYPE(value)->tp_name);
        return -1;
    }
    if (status < 0) {
        /* Name the field the value was given for. */
        PyObject *type, *error, *traceback;
        // Takes the pending exception out of the interpreter, which leaves three references to
        // give back or release on each path below.
        PyErr_Fetch(&type, &error, &traceback);
        // The fetched value may not be an exception instance yet; normalising makes it one, so
        // that PyObject_Str yields its message.
        PyErr_NormalizeException(&type, &error, &traceback);
        PyObject* message = error ? PyObject_Str(error) : NULL;
        if (message) {
            // The exception keeps its type and only gains a prefix, so callers can still catch
            // ValueError.
            PyErr_Format(type, "%s: %U", what, message);
            Py_DECREF(message);
            Py_XDECREF(type);
            Py_XDECREF(error);
            Py_XDECREF(traceback);
        } else {
            // PyErr_Restore takes over the three references, so this branch releases none of them.
            PyErr_Restore(type, error, traceback);
        }
        return -1;
    }
    *result = rate;
    return 0;
}

// Accepts a Timecode, a label or an int. The value is taken as a plain object and sorted out by
// type only after the rate is known, because a label has no meaning without one.
static PyObject* Timecode_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
    (void)type;
    static char* keywords[] = {"value", "rate", NULL};
    PyObject* value;
    PyObject* rate_object = NULL;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O|O:Timecode", keywords, &value, &rate_object))
        return NULL;
    if (pellago_require_library() < 0) return NULL;
    Rate rate = {EDL_TC_NDF, 2997};
    if (rate_object && pellago_parse_rate(rate_object, &rate) < 0) return NULL;
    // With no rate to change, the same object is returned with a new reference. Sharing it is
    // sound because a Timecode does not change after it is made.
    if (Timecode_Check(value) && !rate_object) {
        Py_INCREF(value);
        return value;
    }
    uint32_t frames = 0;
    if (Timecode_Check(value)) {
        // A new rate keeps the frame count, not the time: 1800 frames moved to 24 are still 1800
        // frames, with another label and another duration.
        frames = ((TimecodeObject*)value)->frames;
    } else if (PyUnicode_Check(value)) {
        if (ParseLabel(value, rate, &frames) < 0) return NULL;
    } else if (PyLong_Check(value) && !PyBool_Check(value)) {
        if (FramesFromInt(value, &frames) < 0) return NULL;
    } else {
        PyErr_Format(PyExc_TypeError, "Timecode takes a frame count or a label, not %.100s",
                     Py_TYPE(value)->tp_name);
        return NULL;
    }
    return pellago_timecode_new(frames, rate);
}

// The class method takes text only: the "U" format raises TypeError for a value that is no str,
// where the constructor would also accept a frame count or a Timecode.
static PyObject* Timecode_parse(PyObject* cls, PyObject* args, PyObject* kwargs) {
    (void)cls;
    static char* keywords[] = {"text", "rate", NULL};
    PyObject* text;
    PyObject* rate_object = NULL;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "U|O:parse", keywords, &text, &rate_object))
        return NULL;
    if (pellago_require_library() < 0) return NULL;
    Rate rate = {EDL_TC_NDF, 2997};
    if (rate_object && pellago_parse_rate(rate_object, &rate) < 0) return NULL;
    uint32_t frames = 0;
    if (ParseLabel(text, rate, &frames) < 0) return NULL;
    return pellago_timecode_new(frames, rate);
}

static PyObject* Timecode_str(PyObject* object) {
    const TimecodeObject* self = (const TimecodeObject*)object;
    char label[EDL_TIMECODE_TEXT_SIZE];
    pellago_format_label(self->frames, self->mode, label);
    return PyUnicode_FromString(label);
}

static PyObject* Timecode_repr(PyObject* object) {
    const TimecodeObject* self = (const TimecodeObject*)object;
    char label[EDL_TIMECODE_TEXT_SIZE];
    pellago_format_label(self->frames, self->mode, label);
    PyObject* name = pellago_rate_name(RateOf(self));
    if (!name) return NULL;
    // The label gets its quotes from the format string and the rate name from %R, so the result
    // reads as a constructor call.
    PyObject* text = PyUnicode_FromFormat("Timecode('%s', %R)", label, name);
    Py_DECREF(name);
    return text;
}

/* The rate as a fraction N / D of whole numbers. */
static void RateParts(uint32_t nominal, uint64_t* numerator, uint64_t* denominator) {
    // A nominal rate is in hundredths of a frame a second. One that is no whole number of frames
    // is rounded to the nearest and scaled by 1000/1001: 2997 gives (2997 + 50) / 100 = 30, so
    // 30000/1001, while 2400 gives 24/1.
    if (nominal % 100) {
        *numerator = (nominal + 50) / 100 * 1000;
        *denominator = 1001;
    } else {
        *numerator = nominal / 100;
        *denominator = 1;
    }
}

static PyObject* Timecode_richcompare(PyObject* a, PyObject* b, int op) {
    // NotImplemented lets Python try the other operand; in the end == with a foreign type is False
    // and < raises TypeError.
    if (!Timecode_Check(a) || !Timecode_Check(b)) Py_RETURN_NOTIMPLEMENTED;
    const TimecodeObject* x = (const TimecodeObject*)a;
    const TimecodeObject* y = (const TimecodeObject*)b;
    // Equality asks for the same frames, mode and nominal rate, which is stricter than the order
    // below. 24 frames at 24 and 25 frames at 25 are both one second, so <= and >= hold between
    // them while == does not.
    if (op == Py_EQ || op == Py_NE) {
        const int same = x->frames == y->frames && x->mode == y->mode && x->nominal == y->nominal;
        return PyBool_FromLong(op == Py_EQ ? same : !same);
    }
    /* Order by the time from zero, so that times of different rates sort together; times of one
     * rate (drop frame or not) by their frames. */
    uint64_t left = x->frames, right = y->frames;
    if (x->nominal != y->nominal) {
        uint64_t xn, xd, yn, yd;
        RateParts(x->nominal, &xn, &xd);
        RateParts(y->nominal, &yn, &yd);
        // Cross-multiplying compares frames * D / N without division or rounding. For 30 frames at
        // 29.97 against 24 at 24 it gives 30 * 1001 * 24 = 720720 against 24 * 1 * 30000 = 720000,
        // so the first is later. With 32-bit frames and 16-bit nominal rates the products fit in
        // 64 bits.
        left = (uint64_t)x->frames * xd * yn;
        right = (uint64_t)y->frames * yd * xn;
    }
    int result = 0;
    switch (op) {
    case Py_LT:
        result = left < right;
        break;
    case Py_LE:
        result = left <= right;
        break;
    case Py_GT:
        result = left > right;
        break;
    // Only Py_GE is left here, as equality and inequality returned above.
    default:
        result = left >= right;
        break;
    }
    return PyBool_FromLong(result);
}

static Py_hash_t Timecode_hash(PyObject* object) {
    const TimecodeObject* self = (const TimecodeObject*)object;
    Py_uhash_t hash = (Py_uhash_t)self->frames * 1000003u;
    // Mixes in the same fields that equality compares, so equal values have equal hashes. A field
    // added to one must be considered in the other.
    hash ^= ((Py_uhash_t)self->mode << 16) | self->nominal;
    // Python reserves -1 as the error result of a hash function, so that value is moved to -2.
    if (hash == (Py_uhash_t)-1) hash = (Py_uhash_t)-2;
    return (Py_hash_t)hash;
}

/* self + count, for a count of frames that keeps the time in range. */
static PyObject* Shifted(const TimecodeObject* self, PyObject* count_object, int sign) {
    int overflow = 0;
    const long long count = PyLong_AsLongLongAndOverflow(count_object, &overflow);
    // An int too wide for long long also returns -1, but with overflow set and no exception. It
    // passes this test and is refused by the range check below.
    if (count == -1 && PyErr_Occurred()) return NULL;
    const long long frames = (long long)self->frames + (long long)sign * count;
    if (overflow || frames < 0 || frames > (long long)UINT32_MAX) {
        PyErr_SetString(PyExc_OverflowError, "the time would fall outside 0 to 4294967295 frames");
        return NULL;
    }
    // The result keeps the rate and the drop frame mode of the time it started from.
    return pellago_timecode_new((uint32_t)frames, RateOf(self));
}

// Python calls this slot for both operand orders, so the Timecode may be on either side. Two
// Timecodes match neither case, and their sum ends in a TypeError.
static PyObject* Timecode_add(PyObject* a, PyObject* b) {
    if (Timecode_Check(a) && PyLong_Check(b) && !PyBool_Check(b))
        return Shifted((const TimecodeObject*)a, b, 1);
    if (Timecode_Check(b) && PyLong_Check(a) && !PyBool_Check(a))
        return Shifted((const TimecodeObject*)b, a, 1);
    Py_RETURN_NOTIMPLEMENTED;
}

static PyObject* Timecode_subtract(PyObject* a, PyObject* b) {
    // An int minus a Timecode arrives here with the int on the left and is declined.
    if (!Timecode_Check(a)) Py_RETURN_NOTIMPLEMENTED;
    const TimecodeObject* self = (const TimecodeObject*)a;
    if (PyLong_Check(b) && !PyBool_Check(b)) return Shifted(self, b, -1);
    if (!Timecode_Check(b)) Py_RETURN_NOTIMPLEMENTED;
    const TimecodeObject* other = (const TimecodeObject*)b;
    // Only the nominal rates must agree. Drop frame changes the labels and not the count, so a
    // drop frame and a non-drop time at 29.97 can be subtracted.
    if (other->nominal != self->nominal) {
        PyObject* left = pellago_rate_name(RateOf(self));
        PyObject* right = pellago_rate_name(RateOf(other));
        if (left && right)
            PyErr_Format(PyExc_ValueError, "cannot count frames between a time at %S and one at %S",
                         left, right);
        Py_XDECREF(left);
        Py_XDECREF(right);
        return NULL;
    }
    // Both counts are widened to a signed type first, so an earlier time minus a later one is
    // negative: 10 - 25 gives -15.
    return PyLong_FromLongLong((long long)self->frames - (long long)other->frames);
}

static PyObject* Timecode_int(PyObject* object) {
    return PyLong_FromUnsignedLong(((TimecodeObject*)object)->frames);
}

static PyObject* Timecode_get_frames(PyObject* object, void* closure) {
    (void)closure;
    return PyLong_FromUnsignedLong(((TimecodeObject*)object)->frames);
}

static PyObject* Timecode_get_rate(PyObject* object, void* closure) {
    (void)closure;
    return pellago_rate_fraction(RateOf((TimecodeObject*)object));
}

static PyObject* Timecode_get_rate_name(PyObject* object, void* closure) {
    (void)closure;
    return pellago_rate_name(RateOf((TimecodeObject*)object));
}

static PyObject* Timecode_get_fps(PyObject* object, void* closure) {
    (void)closure;
    // Comes from the library by mode, as a whole number of labels; the exact rate is what
    // Timecode_get_rate returns.
    return PyLong_FromUnsignedLong(API.edlGetTimecodeRate(((TimecodeObject*)object)->mode));
}

static PyObject* Timecode_get_drop_frame(PyObject* object, void* closure) {
    (void)closure;
    return PyBool_FromLong(API.edlIsDropFrame(((TimecodeObject*)object)->mode) != 0);
}

static PyObject* Timecode_get_mode(PyObject* object, void* closure) {
    (void)closure;
    return PyLong_FromUnsignedLong(((TimecodeObject*)object)->mode);
}

// Pickle and copy rebuild the value by calling the type with the frame count and the rate name.
// The name must therefore stay a text that pellago_parse_rate accepts.
static PyObject* Timecode_reduce(PyObject* object, PyObject* unused) {
    (void)unused;
    const TimecodeObject* self = (const TimecodeObject*)object;
    PyObject* name = pellago_rate_name(RateOf(self));
    if (!name) return NULL;
    // "N" hands the reference to name over to the tuple, so it is not released here; "O" takes a
    // new reference to the type.
    PyObject* result = Py_BuildValue("(O(kN))", (PyObject*)&PellagoTimecodeType,
                                     (unsigned long)self->frames, name);
    return result;
}

// The setter of each entry is NULL, which makes the attributes read-only and keeps the hash of a
// value stable.
static PyGetSetDef Timecode_getset[] = {
    {"frames", Timecode_get_frames, NULL, "The frame count from 00:00:00:00 (int).", NULL},
    {"rate", Timecode_get_rate, NULL,
     "Frames a second as a fractions.Fraction: 30000/1001 for 29.97, 24 for 24.", NULL},
    {"rate_name", Timecode_get_rate_name, NULL,
     "The rate as Timecode and pellago.open take it: \"29.97df\", \"24\", \"23.976\".", NULL},
    {"fps", Timecode_get_fps, NULL, "Frame labels a second (int): 30 for 29.97, 24 for 23.976.",
     NULL},
    {"drop_frame", Timecode_get_drop_frame, NULL, "True when the labels count drop frame.", NULL},
    {"mode", Timecode_get_mode, NULL, "The library's timecode mode code (EDL_TC_*).", NULL},
    {NULL, NULL, NULL, NULL, NULL},
};

// The cast through void (*)(void) is for parse, which takes a third argument for keywords that
// PyCFunction does not have. METH_KEYWORDS makes Python call it with all three.
static PyMethodDef Timecode_methods[] = {
    {"parse", (PyCFunction)(void (*)(void))Timecode_parse,
     METH_VARARGS | METH_KEYWORDS | METH_CLASS,
     "parse(text, rate=\"29.97\") -> Timecode\n\n"
     "The time of a label such as \"01:00:00;00\" at rate. ValueError for a text that is no\n"
     "label of the rate: a field past its range, or a label that drop frame skips."},
    {"__reduce__", Timecode_reduce, METH_NOARGS, NULL},
    {NULL, NULL, 0, NULL},
};

// These slots have no reflected counterparts as __radd__ is in Python code, so each function has
// to check the types of both operands.
static PyNumberMethods Timecode_as_number = {
    .nb_add = Timecode_add,
    .nb_subtract = Timecode_subtract,
    .nb_int = Timecode_int,
};

// The flags leave out Py_TPFLAGS_BASETYPE, so Python code cannot subclass the type. Timecode_new
// relies on this when it ignores its type argument and makes a plain Timecode.
PyTypeObject PellagoTimecodeType = {
    PyVarObject_HEAD_INIT(NULL, 0) // the macro ends with its comma
        .tp_name = "pellago.Timecode",
    .tp_basicsize = sizeof(TimecodeObject),
    .tp_flags = Py_TPFLAGS_DEFAULT,
    .tp_doc = "Timecode(value, rate=\"29.97\")\n\n"
              "A time in frames at a rate: value is a frame count or a label\n"
              "(\"01:00:00:00\"). Immutable and hashable; compares by time (times of one rate\n"
              "by their frames), adds and subtracts frame counts, and the difference of two\n"
              "times of one rate is their distance in frames. str() gives the label.",
    .tp_new = Timecode_new,
    .tp_str = Timecode_str,
    .tp_repr = Timecode_repr,
    .tp_richcompare = Timecode_richcompare,
    .tp_hash = Timecode_hash,
    .tp_as_number = &Timecode_as_number,
    .tp_getset = Timecode_getset,
    .tp_methods = Timecode_methods,
};
