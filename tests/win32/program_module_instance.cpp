// A test program that links the GUI kit itself, rather than loading the plug-in library, defines the module
// handle the kit reads; null names the program, whose resources the kit then looks in.
#include "module_instance.h"

HINSTANCE hInstance = nullptr;
