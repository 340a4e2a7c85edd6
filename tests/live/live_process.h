// `resonance live` started by a test as a user would start it, its output kept, and ended by a signal or waited
// for, never for longer than the test says.
#pragma once

#include <string>
#include <vector>

// One thread.
class LiveProcess {
 public:
  // Starts build/resonance live with these arguments and NAME=VALUE entries added to the environment.
  explicit LiveProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});
  // Kills the program if it still runs.
  ~LiveProcess();
  LiveProcess(const LiveProcess&) = delete;
  LiveProcess& operator=(const LiveProcess&) = delete;

  int processId() const { return pid; }
  void signal(int number);
  // Its exit code (128 + the signal that ended it), or -1 when it still runs after `seconds`.
  int waitForExit(double seconds);
  bool running();
  // What it wrote so far.
  std::string out() const;
  std::string err() const;
  // Waits at most `seconds` until its standard output holds `text`. A program that found no JACK server although
  // the test's is up is started again, twice at most: JACK's table of servers, shared by every JACK program of the
  // user on the machine, sometimes answers so while many servers come and go.
  bool waitForOutput(const std::string& text, double seconds);

 private:
  void start();

  std::vector<std::string> all;
  std::vector<std::string> environment;
  int restarts = 0;
  int pid = -1;
  int exitCode = -1;
  std::string outPath;
  std::string errPath;
};
