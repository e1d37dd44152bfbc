/* The shared library, opened at run time by the path that pellago/__init__.py chose, and its
 * functions taken by name. The package never links it, so that one build of the module works
 * with any library of the same major version, found where the user keeps it. */
#include "module.h"

#include <string.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

PellagoApi pellago_api;
static int loaded;
static PyObject* loaded_path;

int pellago_loaded(void) { return loaded; }

int pellago_require_library(void) {
    if (loaded) return 0;
    PyErr_SetString(PyExc_RuntimeError, "the pellago library is not loaded");
    return -1;
}

#ifdef _WIN32
typedef HMODULE LibraryHandle;

static LibraryHandle OpenLibrary(PyObject* path, PyObject** reason) {
    wchar_t* wide = PyUnicode_AsWideCharString(path, NULL);
    if (!wide) return NULL;
    HMODULE library = LoadLibraryExW(
        wide, NULL, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS | LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR);
    if (!library) library = LoadLibraryW(wide);
    PyMem_Free(wide);
    if (!library) *reason = PyUnicode_FromFormat("error %lu", (unsigned long)GetLastError());
    return library;
}

static void* Symbol(LibraryHandle library, const char* name) {
    return (void*)GetProcAddress(library, name);
}

static void CloseLibrary(LibraryHandle library) { FreeLibrary(library); }
#else
typedef void* LibraryHandle;

static LibraryHandle OpenLibrary(PyObject* path, PyObject** reason) {
    PyObject* bytes = PyUnicode_EncodeFSDefault(path);
    if (!bytes) return NULL;
    /* A name without a slash is looked up by the system's loader, which also searches the run
     * path of this module (set when CMake installs it). */
    void* library = dlopen(PyBytes_AS_STRING(bytes), RTLD_NOW | RTLD_LOCAL);
    Py_DECREF(bytes);
    if (!library) {
        const char* error = dlerror();
        *reason = PyUnicode_DecodeFSDefault(error ? error : "not found");
    }
    return library;
}

static void* Symbol(LibraryHandle library, const char* name) { return dlsym(library, name); }

static void CloseLibrary(LibraryHandle library) { dlclose(library); }
#endif

/* The name of each entry of PellagoApi, in the order of its fields. */
static const char* const FUNCTION_NAMES[] = {
    "edlVersion",
    "edlOpen",
    "edlClose",
    "edlInitEdlListStruct",
    "edlInitEdlLineStruct",
    "edlFixString",
    "edlReadLine",
    "edlGetReadPosition",
    "edlGetEventTcMode",
    "edlGetEventPlace",
    "edlWriteLine",
    "edlParseTimecode",
    "edlFormatTimecode",
    "edlGetTimecodeRate",
    "edlIsDropFrame",
    "edlGetFormatInfo",
    "edlGetFormatInfoAt",
    "edlGetFormatInfoFlags",
    "edlChannelCode",
    "edlGetEventText",
    "edlSetEventText",
    "edlGetEventNotes",
    "edlGetEventMarker",
};

/* load(path): opens the library at path (or by name through the system's loader) and takes its
 * functions. OSError naming the path and the loader's reason when it cannot be opened, lacks a
 * function or is of another major version. Loading again is a no-op. */
PyObject* pellago_load(PyObject* module, PyObject* args) {
    (void)module;
    PyObject* path;
    if (!PyArg_ParseTuple(args, "U:load", &path)) return NULL;
    if (loaded) Py_RETURN_NONE;
    PyObject* reason = NULL;
    LibraryHandle library = OpenLibrary(path, &reason);
    if (!library) {
        if (!PyErr_Occurred())
            PyErr_Format(PyExc_OSError, "cannot load the pellago library %R: %U", path,
                         reason ? reason : Py_None);
        Py_XDECREF(reason);
        return NULL;
    }
    PellagoApi api;
    const size_t count = sizeof FUNCTION_NAMES / sizeof FUNCTION_NAMES[0];
    _Static_assert(sizeof(PellagoApi) ==
                       sizeof FUNCTION_NAMES / sizeof FUNCTION_NAMES[0] * sizeof(void*),
                   "one name for each function of PellagoApi");
    for (size_t i = 0; i < count; ++i) {
        void* symbol = Symbol(library, FUNCTION_NAMES[i]);
        if (!symbol) {
            CloseLibrary(library);
            PyErr_Format(PyExc_OSError,
                         "the pellago library %R has no function %s: it is older than this "
                         "package",
                         path, FUNCTION_NAMES[i]);
            return NULL;
        }
        /* POSIX and Windows give functions the representation of data pointers. */
        memcpy((char*)&api + i * sizeof symbol, &symbol, sizeof symbol);
    }
    const uint32_t version = api.edlVersion();
    if (version / 10000 != PELLAGO_VERSION_MAJOR) {
        CloseLibrary(library);
        PyErr_Format(PyExc_OSError,
                     "the pellago library %R is version %u.%u.%u; this package needs %d.x", path,
                     (unsigned)(version / 10000), (unsigned)(version / 100 % 100),
                     (unsigned)(version % 100), PELLAGO_VERSION_MAJOR);
        return NULL;
    }
    pellago_api = api;
    loaded = 1;
    Py_INCREF(path);
    loaded_path = path;
    /* The library stays loaded for the life of the process: records and handles point into
     * it. */
    Py_RETURN_NONE;
}

/* library_path(): the path or name the library was loaded by, None before. */
PyObject* pellago_library_path(PyObject* module, PyObject* unused) {
    (void)module;
    (void)unused;
    if (!loaded_path) Py_RETURN_NONE;
    Py_INCREF(loaded_path);
    return loaded_path;
}
