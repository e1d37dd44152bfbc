/* List text and str. Lists carry bytes of no stated encoding: modern ones UTF-8, older ones
 * Latin-1 or a code page. By default each text is taken as UTF-8 and, where it is not valid
 * UTF-8, as Latin-1, which never fails and keeps every byte apart. */
#include "module.h"

#include <string.h>

/* Carries text between Python strings and the plain bytes of a list, under an encoding the caller
   picks. pellago_parse_encoding turns the user's argument into a TextEncoding, and pellago_decode
   and pellago_encode take that value for the two directions. A failure comes back as -1 or NULL
   with a Python exception set. */
int pellago_parse_encoding(PyObject* value, TextEncoding* encoding) {
    if (value == NULL || value == Py_None) {
        *encoding = TEXT_AUTO;
        return 0;
    }
    const char* name = PyUnicode_Check(value) ? PyUnicode_AsUTF8(value) : NULL;
    if (!name) {
        /* PyUnicode_AsUTF8 sets its own exception when it fails, and that one is kept. The
           TypeError is for a value that is no str. */
        if (!PyErr_Occurred())
            PyErr_SetString(PyExc_TypeError, "encoding is \"auto\", \"utf-8\" or \"latin-1\"");
        return -1;
    }
    if (strcmp(name, "auto") == 0) {
        *encoding = TEXT_AUTO;
    } else if (strcmp(name, "utf-8") == 0 || strcmp(name, "utf8") == 0 ||
               strcmp(name, "UTF-8") == 0) {
        *encoding = TEXT_UTF8;
    } else if (strcmp(name, "latin-1") == 0 || strcmp(name, "latin1") == 0 ||
               strcmp(name, "iso-8859-1") == 0 || strcmp(name, "ISO-8859-1") == 0) {
        *encoding = TEXT_LATIN1;
    } else {
        PyErr_Format(PyExc_ValueError, "unknown encoding %R: \"auto\", \"utf-8\" or \"latin-1\"",
                     value);
        return -1;
    }
    return 0;
}

PyObject* pellago_decode(const char* text, size_t length, TextEncoding encoding) {
    if (length == 0) return PyUnicode_New(0, 0);
    if (encoding == TEXT_LATIN1) return PyUnicode_DecodeLatin1(text, (Py_ssize_t)length, NULL);
    PyObject* result = PyUnicode_DecodeUTF8(text, (Py_ssize_t)length, NULL);
    if (result || encoding == TEXT_UTF8) return result;
    /* Only invalid UTF-8 leads on to Latin-1. Another failure, such as lack of memory, stays set
       and goes to the caller. */
    if (!PyErr_ExceptionMatches(PyExc_UnicodeDecodeError)) return NULL;
    PyErr_Clear();
    return PyUnicode_DecodeLatin1(text, (Py_ssize_t)length, NULL);
}

PyObject* pellago_encode(PyObject* text, TextEncoding encoding, const char* what) {
    /* TEXT_AUTO writes UTF-8; the fallback to Latin-1 exists for decoding alone. */
    PyObject* bytes =
        encoding == TEXT_LATIN1 ? PyUnicode_AsLatin1String(text) : PyUnicode_AsUTF8String(text);
    if (!bytes) {
        if (PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) {
            PyErr_Clear();
            PyErr_Format(PyExc_ValueError, "%s %R cannot be written in %s", what, text,
                         encoding == TEXT_LATIN1 ? "Latin-1" : "UTF-8");
        }
        return NULL;
    }
    /* A Python str may hold U+0000, which would end the text early for code that reads it as a C
       string. */
    if (memchr(PyBytes_AS_STRING(bytes), 0, (size_t)PyBytes_GET_SIZE(bytes))) {
        Py_DECREF(bytes);
        PyErr_Format(PyExc_ValueError, "%s %R holds a NUL character, which a list cannot carry",
                     what, text);
        return NULL;
    }
    return bytes;
}

/* A field filled to its last byte has no terminator, so the search stops at capacity: "ABC" and a
   NUL in 8 bytes give 3, eight letters give 8. */
size_t pellago_bounded_length(const char* text, size_t capacity) {
    if (!text) return 0;
    const char* end = memchr(text, 0, capacity);
    return end ? (size_t)(end - text) : capacity;
}
