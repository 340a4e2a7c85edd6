// The host's side of a plug-in editor on X11: a top-level window on a connection of the host's own, for the
// editor to open in, the pointer driven into it, and its picture read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Main thread only, the thread that also calls the editor.
class EditorHostWindow {
 public:
  // Connects to the display DISPLAY names and makes a mapped window of this size at the screen's top left
  // corner; throws HostError when there is no display. While it lives, X errors on any connection of the
  // process are counted rather than ending it.
  EditorHostWindow(int width, int height);
  ~EditorHostWindow();
  EditorHostWindow(const EditorHostWindow&) = delete;
  EditorHostWindow& operator=(const EditorHostWindow&) = delete;

  // The X11 Window id that effEditOpen takes, and the connection (a Display*) that some hosts pass beside it.
  unsigned long id() const { return window; }
  void* display() const { return xDisplay; }

  void resize(int width, int height);
  int width() const { return windowWidth; }
  int height() const { return windowHeight; }
  // Waits until the server has handled every request so far; a plug-in's own connection then finds the window.
  void sync();
  // Reads and drops the events that reached the host's connection.
  void drainEvents();

  // The pointer at (x, y) of the window, and the left button, through XTest where the server has it, else as
  // events sent to the window under the pointer.
  void movePointer(int x, int y);
  void leftButton(bool down);

  // What the window shows, as 0x00RRGGBB rows of width(); empty when it cannot be read.
  std::vector<std::uint32_t> grab() const;
  // X errors seen so far (the plug-in's too, when it left them to the process's handler).
  static int errorCount();

 private:
  void* xDisplay = nullptr;
  unsigned long window = 0;
  int windowWidth;
  int windowHeight;
  bool hasXTest = false;
  int pointerX = 0;
  int pointerY = 0;
  void* previousErrorHandler = nullptr;
};
