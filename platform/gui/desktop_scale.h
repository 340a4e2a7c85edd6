// What the desktop says its screens are scaled by, read the way the desktop's own programs read it: on X11 the
// Xft.dpi resource of the X resource database over 96, else GDK_SCALE; on Windows the DPI of the host's window
// over 96 (the system's when the host is not aware of each monitor's). The process's DPI awareness is the host's,
// and nothing here changes it.
#pragma once

// The factor for a window in `parent` (on Linux an X11 Window id, on Windows an HWND; null for the screen the
// display shows first), 1 when the desktop says nothing or cannot be asked. Host's user-interface thread.
double desktopScaleFactor(void* parent);

// The pieces of the X11 rule, for tests: Xft.dpi over 96 from the resource database's text (as
// XResourceManagerString gives it), and GDK_SCALE's value; each 0 when it gives no factor (missing, not a
// number, 0 or less, or beyond 8).
double scaleFromXftDpi(const char* resources);
double scaleFromGdkScale(const char* value);
// The X11 rule itself: Xft.dpi when it gives a factor, else GDK_SCALE, else 1.
double x11ScaleFactor(const char* resources, const char* gdkScale);
