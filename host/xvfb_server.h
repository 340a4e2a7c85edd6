// A private X server for a program that has no display: Debian's Xvfb, started on a free display number that it
// reports itself (-displayfd), and stopped again.
#pragma once

#include <string>

// Owned by one thread; not copyable.
class XvfbServer {
 public:
  // Starts Xvfb with one screen of `width` x `height` at `depth` bits and waits until it takes connections;
  // without `sharedMemory` the server offers no MIT-SHM, as a remote one would not. Throws std::runtime_error
  // when Xvfb is not installed or does not come up within a few seconds.
  XvfbServer(int width = 1024, int height = 768, int depth = 24, bool sharedMemory = true);
  // Stops the server if it still runs.
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // The display name for XOpenDisplay and DISPLAY, such as ":3".
  const std::string& displayName() const { return name; }
  // The server's process, for tools that measure what it spends.
  int processId() const { return pid; }
  // Ends the server at once (SIGKILL), as a crash would, and waits for it.
  void kill();
  // Ends the server politely (SIGTERM) and waits for it.
  void stop();

  // Whether an Xvfb program is on the PATH.
  static bool available();

 private:
  void end(int signal);

  int pid = -1;
  std::string name;
};
