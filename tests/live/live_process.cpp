/*
 * Runs the program in a forked child whose output goes to two files under /tmp, which the test
 * reads back while the child runs or after it ends. `pid` and `exitCode` carry the state:
 * running() collects the child once and keeps its code, and the waits and signals go through it.
 */
#include "live_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

std::atomic<int> processesMade{0};

void pauseMs(int ms) {
  timespec wait{0, ms * 1'000'000L};
  nanosleep(&wait, nullptr);
}

// A file that does not exist yet reads as empty text, so polling may begin before the child has
// opened it.
std::string contents(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

LiveProcess::LiveProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
    : environment(environment) {
  const std::string stem = "/tmp/resonance-live-" + std::to_string(getpid()) + "-" + std::to_string(processesMade++);
  outPath = stem + ".out";
  errPath = stem + ".err";
  all = {RESONANCE_HOST_BINARY, "live"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  start();
}

void LiveProcess::start() {
  exitCode = -1;
  pid = fork();
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    // putenv keeps the pointer it is given, hence the copy, which lives until exec.
    for (const std::string& entry : environment) putenv(strdup(entry.c_str()));
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when exec fails; the test then sees exit code 127.
    _exit(127);
  }
}

LiveProcess::~LiveProcess() {
  if (running()) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  unlink(outPath.c_str());
  unlink(errPath.c_str());
}

void LiveProcess::signal(int number) {
  if (running()) kill(pid, number);
}

// Once waitpid has collected the child its id may be reused, so the stored code answers from then
// on and signal() sends nothing.
bool LiveProcess::running() {
  if (exitCode >= 0) return false;
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) != pid) return true;
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return false;
}

int LiveProcess::waitForExit(double seconds) {
  for (int waited = 0; running() && waited < seconds * 1000; waited += 10) pauseMs(10);
  return running() ? -1 : exitCode;
}

std::string LiveProcess::out() const { return contents(outPath); }
std::string LiveProcess::err() const { return contents(errPath); }

bool LiveProcess::waitForOutput(const std::string& text, double seconds) {
  for (int waited = 0; waited < seconds * 1000; waited += 20) {
    if (out().find(text) != std::string::npos) return true;
    // The message must stand at the very start of the error output. A restart empties both files
    // but does not extend the time limit.
    if (!running() && restarts < 2 && err().find("resonance: no JACK server") == 0) {
      ++restarts;
      start();
    }
    pauseMs(20);
  }
  return out().find(text) != std::string::npos;
}
