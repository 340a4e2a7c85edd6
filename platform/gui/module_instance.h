// The plug-in library's module handle on Windows. The library's DllMain defines and sets it; the kit reads it to
// load the library's bitmap resources and to register its window class.
#pragma once

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

extern HINSTANCE hInstance;
#endif
