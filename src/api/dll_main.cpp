// The entry point that Windows calls as pellago.dll is loaded and unloaded: the library keeps no
// process or thread state that needs it.
#ifdef _WIN32
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
#endif
