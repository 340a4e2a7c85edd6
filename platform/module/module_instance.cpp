/*
 * Defines the library's module handle, null until something sets it.
 */
#include "module_instance.h"

#if defined(_WIN32)
HINSTANCE hInstance = nullptr;
#endif
