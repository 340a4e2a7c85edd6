// The plug-in library's module handle on Windows. The library's DllMain sets it; the GUI kit reads it to load the
// library's bitmap resources and to register its window class. A program that links the kit itself and leaves it
// null has the kit look in the program's own resources.
#pragma once

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

extern HINSTANCE hInstance;
#endif
