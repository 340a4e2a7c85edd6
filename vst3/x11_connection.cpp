/*
 * Reads the descriptor with Xlib's own macro, from an open Display.
 */
#include "x11_connection.h"

#include <X11/Xlib.h>

int x11ConnectionNumber(void* display) { return ConnectionNumber(static_cast<Display*>(display)); }
