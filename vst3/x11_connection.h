// The descriptor of an X connection, for the run loop's watch, apart from the GUI kit's headers, whose Window is
// not Xlib's. Any thread.
#pragma once

// The connection's file descriptor, for a Display* given as `display`.
int x11ConnectionNumber(void* display);
