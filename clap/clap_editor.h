// The CLAP edition's editor window: the plug-in's editor embedded in the host's window (X11 on Linux, Win32 on
// Windows), pumped from the host's main loop through its timer and, on Linux, through the editor's X connection
// registered with the host's file-descriptor support. It starts no thread of its own. Every function runs on
// the host's main thread.
#pragma once

#include <cstdint>
#include <memory>

#include "clap_extensions.h"

class ResonanceClap;
class ResonanceView;

class ClapEditor {
 public:
  // The window API this build embeds in: "x11" on Linux, "win32" on Windows.
  static const char* windowApi();
  static bool supports(const char* api, bool floating);

  // The editor's view, its window not open yet. Throws std::bad_alloc.
  explicit ClapEditor(ResonanceClap& owner);
  // Closes the window and gives the host back its timer and file descriptor.
  ~ClapEditor();

  // Opens the editor in `parent`; false when the window cannot be made there or one is already open.
  bool setParent(const clap_window& parent);
  // The editor's size in pixels at the painted set it is drawn at (320 x 225 at 100 %).
  void size(std::uint32_t& width, std::uint32_t& height) const;
  // The host's scale factor for the window; false for one that is not a positive number.
  bool setScale(double factor);

  // The host's timer and file-descriptor calls: the window's input, the host's changes and the redraws.
  void onTimer(clap_id timer);
  void onFd(int fd);
  // The editor's own change of parameter `index`, shown at once.
  void show(std::int32_t index);

 private:
  void pump();

  ResonanceClap& owner;
  std::unique_ptr<ResonanceView> view;
  bool open = false;
  bool timerRegistered = false;
  clap_id timer = kClapInvalidId;
  int fd = -1;  // the X connection registered with the host, or -1
};
