// The top-level X11 window that `resonance live` opens a plug-in's editor in: titled, of the editor's size, and
// closed by the user through the window manager.
#pragma once

#include <string>

// Main thread only, the thread that also calls the editor.
class LiveWindow {
 public:
  // Connects to the display DISPLAY names and maps a window of this size; throws HostError when there is no
  // display. While it lives, X errors are counted rather than ending the process, and a connection the server
  // drops leaves the window lost() rather than ending it.
  LiveWindow(const std::string& title, int width, int height);
  ~LiveWindow();
  LiveWindow(const LiveWindow&) = delete;
  LiveWindow& operator=(const LiveWindow&) = delete;

  // The X11 Window id that effEditOpen takes, and the connection (a Display*) some plug-ins take beside it.
  unsigned long id() const { return window; }
  void* display() const { return connection; }

  void setTitle(const std::string& title);
  // Keeps the window at the editor's size: the window manager offers no other.
  void resize(int width, int height);
  // Reads the events that reached the window's connection; true once the user asked the window to close.
  bool closeAsked();
  // The server went away; the window can no longer be used.
  bool lost() const { return connectionLost; }

 private:
  void* connection = nullptr;  // Display*
  unsigned long window = 0;
  unsigned long deleteAtom = 0;
  std::string shownTitle;
  bool closeWasAsked = false;
  bool connectionLost = false;
  void* previousErrorHandler = nullptr;
};
