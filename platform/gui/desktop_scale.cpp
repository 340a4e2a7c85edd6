#include "desktop_scale.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#elif defined(__linux__)
#include <X11/Xlib.h>
#endif

namespace {

// Beyond this a value is a mistake, not a screen.
constexpr double kLargestFactor = 8.0;

double sensible(double factor) { return std::isfinite(factor) && factor > 0.0 && factor <= kLargestFactor ? factor : 0.0; }

double number(const char* text) {
  if (!text) return 0.0;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text) return 0.0;
  while (*end == ' ' || *end == '\t') ++end;
  return *end == '\0' || *end == '\n' ? value : 0.0;
}

}  // namespace

double scaleFromXftDpi(const char* resources) {
  if (!resources) return 0.0;
  // One resource a line, "name:\tvalue"; the last Xft.dpi line wins, as it does for Xlib's own database.
  double found = 0.0;
  for (const char* line = resources; *line;) {
    const char* end = std::strchr(line, '\n');
    const std::size_t length = end ? static_cast<std::size_t>(end - line) : std::strlen(line);
    static const char kName[] = "Xft.dpi:";
    if (length > sizeof kName - 1 && std::strncmp(line, kName, sizeof kName - 1) == 0) {
      char value[32] = {};
      const std::size_t valueLength = length - (sizeof kName - 1);
      if (valueLength < sizeof value) {
        std::memcpy(value, line + sizeof kName - 1, valueLength);
        const char* start = value;
        while (*start == ' ' || *start == '\t') ++start;
        found = sensible(number(start) / 96.0);
      }
    }
    if (!end) break;
    line = end + 1;
  }
  return found;
}

double scaleFromGdkScale(const char* value) { return sensible(number(value)); }

double x11ScaleFactor(const char* resources, const char* gdkScale) {
  if (const double xft = scaleFromXftDpi(resources)) return xft;
  if (const double gdk = scaleFromGdkScale(gdkScale)) return gdk;
  return 1.0;
}

#if defined(_WIN32)
double desktopScaleFactor(void* parent) {
  // GetDpiForWindow exists from Windows 10 1607; it answers the monitor's DPI for a per-monitor-aware host and
  // the system's for one that is not. Older systems have only the system DPI.
  using DpiForWindow = UINT(WINAPI*)(HWND);
  static const auto dpiForWindow =
      reinterpret_cast<DpiForWindow>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"),
                                                                              "GetDpiForWindow")));
  UINT dpi = 0;
  if (dpiForWindow && parent) dpi = dpiForWindow(static_cast<HWND>(parent));
  if (dpi == 0) {
    HDC screen = GetDC(nullptr);
    if (screen) {
      dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
      ReleaseDC(nullptr, screen);
    }
  }
  const double factor = sensible(dpi / 96.0);
  return factor > 0.0 ? factor : 1.0;
}
#elif defined(__linux__)
double desktopScaleFactor(void* /*parent*/) {
  // A connection of a moment: the database is the server's, the same for every window on it.
  const char* gdkScale = std::getenv("GDK_SCALE");
  Display* display = std::getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr;
  if (!display) return x11ScaleFactor(nullptr, gdkScale);
  const double factor = x11ScaleFactor(XResourceManagerString(display), gdkScale);
  XCloseDisplay(display);
  return factor;
}
#else
double desktopScaleFactor(void* /*parent*/) { return 1.0; }
#endif
