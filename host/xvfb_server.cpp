/*
 * Finds Xvfb on the PATH, forks and execs it, and learns its display number through a pipe that
 * the server writes to. The constructor returns only once a complete line has arrived; otherwise
 * it kills the child and throws. Every way of stopping goes through end(), which also reaps the
 * process and marks it gone, so stopping twice does no harm.
 */
#include "xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kStartTimeoutMs = 10000;

std::string findOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  // The bound includes size() so that a trailing colon still yields its empty last entry, the
  // current folder: "/bin:" tries "/bin/Xvfb", then "./Xvfb".
  while (start <= folders.size()) {
    const std::size_t end = folders.find(':', start);
    const std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

}  // namespace

bool XvfbServer::available() { return !findOnPath("Xvfb").empty(); }

XvfbServer::XvfbServer(int width, int height, int depth, bool sharedMemory) {
  const std::string program = findOnPath("Xvfb");
  if (program.empty()) throw std::runtime_error("Xvfb is not installed (Debian package xvfb)");
  int report[2];
  // Both ends close on exec; only the child's dup of the write end, which does not inherit that
  // flag, reaches the server.
  if (pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe for Xvfb");

  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
  const pid_t child = fork();
  if (child < 0) {
    close(report[0]);
    close(report[1]);
    throw std::runtime_error("cannot start Xvfb");
  }
  if (child == 0) {
    // The display number comes back on the pipe's write end, which must survive exec.
    const int fd = dup(report[1]);
    const std::string fdText = std::to_string(fd);
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, STDIN_FILENO);
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
    // Its own process group, so a terminal's Ctrl-C reaches our program, which then stops the server itself; and
    // it ends with our program should that die before it could.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::vector<const char*> arguments{"Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", screen.c_str(),
                                       "-nolisten", "tcp", "-noreset"};
    if (!sharedMemory) arguments.insert(arguments.end(), {"-extension", "MIT-SHM"});
    arguments.push_back(nullptr);
    execv(program.c_str(), const_cast<char* const*>(arguments.data()));
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
  }
  pid = child;
  // With the parent's write end closed, a child that dies early gives end of file, and the loop
  // below stops without using up its timeout.
  close(report[1]);

  std::string text;
  pollfd waiting{report[0], POLLIN, 0};
  int waited = 0;
  // Each round is charged 100 ms even if poll returns sooner, so there are at most 100 rounds. The
  // number may arrive in pieces; the newline marks it complete.
  while (text.find('\n') == std::string::npos && waited < kStartTimeoutMs) {
    const int ready = poll(&waiting, 1, 100);
    waited += 100;
    if (ready <= 0) continue;
    char buffer[32];
    const ssize_t n = read(report[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(report[0]);
  const std::size_t newline = text.find('\n');
  if (newline == std::string::npos || newline == 0) {
    // A constructor that throws gets no destructor call, so the child must be ended here.
    end(SIGKILL);
    throw std::runtime_error("Xvfb did not start");
  }
  // "3\n" becomes ":3".
  name = ":" + text.substr(0, newline);
}

XvfbServer::~XvfbServer() { stop(); }

void XvfbServer::kill() { end(SIGKILL); }
void XvfbServer::stop() { end(SIGTERM); }

void XvfbServer::end(int signal) {
  // Besides making repeated calls harmless, this keeps -1 from ::kill, which would take it as
  // every process we may signal.
  if (pid <= 0) return;
  ::kill(pid, signal);
  int status = 0;
  // A signal handler can interrupt the wait, which is then resumed so that no zombie is left.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  pid = -1;
}
