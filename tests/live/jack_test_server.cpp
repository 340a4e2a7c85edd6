#include "jack_test_server.h"

#include <dirent.h>
#include <fcntl.h>
#include <jack/jack.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kStartRounds = 200;  // of 50 ms: ten seconds for jackd to come up on a busy machine
constexpr int kStopRounds = 100;   // of 50 ms
constexpr int kBusyAttempts = 60;  // half a second apart: half a minute for JACK's slots to come free

void pause50ms() {
  timespec wait{0, 50'000'000};
  nanosleep(&wait, nullptr);
}

void quiet(const char*) {}

std::atomic<int> serversMade{0};

bool takesClients(const std::string& name) {
  jack_set_error_function(quiet);
  jack_set_info_function(quiet);
  jack_status_t status{};
  jack_client_t* probe =
      jack_client_open("probe", static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status, name.c_str());
  if (probe == nullptr) return false;
  jack_client_close(probe);
  return true;
}

bool ended(int pid, int rounds) {
  for (int i = 0; i < rounds; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
    pause50ms();
  }
  return false;
}

}  // namespace

std::string JackTestServer::absentServerName() {
  return "resonance-absent-" + std::to_string(getpid()) + "-" + std::to_string(serversMade++);
}

JackTestServer::JackTestServer(int period, int sampleRate, Mode mode) {
  name = "resonance-test-" + std::to_string(getpid()) + "-" + std::to_string(serversMade++);
  logPath = "/tmp/" + name + ".log";
  // JACK keeps a few servers per user at once; another program's may hold the slots for a while.
  for (int attempt = 0;; ++attempt) {
    if (start(period, sampleRate, mode)) return;
    if (attempt >= kBusyAttempts || log().find("Too many servers already active") == std::string::npos) {
      throw std::runtime_error("jackd ended at start (is jackd2 installed?): " + log());
    }
    for (int i = 0; i < 10; ++i) pause50ms();
  }
}

bool JackTestServer::start(int period, int sampleRate, Mode mode) {
  pid = fork();
  if (pid == 0) {
    const int out = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = open("/dev/null", O_RDONLY);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    const std::string rate = std::to_string(sampleRate);
    const std::string frames = std::to_string(period);
    // Real-time scheduling where the machine grants it (root, or a user in the audio group), else jackd says so
    // and runs without.
    if (mode == Mode::kSynchronous) {
      execlp("jackd", "jackd", "-n", name.c_str(), "-S", "-d", "dummy", "-r", rate.c_str(), "-p", frames.c_str(),
             static_cast<char*>(nullptr));
    } else {
      execlp("jackd", "jackd", "-n", name.c_str(), "-d", "dummy", "-r", rate.c_str(), "-p", frames.c_str(),
             static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  for (int i = 0; i < kStartRounds; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
      return false;
    }
    if (takesClients(name)) {
      setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
      return true;
    }
    pause50ms();
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
  throw std::runtime_error("jackd did not take clients within 10 s: " + log());
}

JackTestServer::~JackTestServer() {
  unsetenv("JACK_DEFAULT_SERVER");
  if (pid > 0) {
    kill(pid, SIGTERM);
    if (!ended(pid, kStopRounds)) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  unlink(logPath.c_str());
  // What JACK leaves in /dev/shm for a server and its clients, named after the server.
  if (DIR* shm = opendir("/dev/shm")) {
    while (dirent* entry = readdir(shm)) {
      const std::string file = entry->d_name;
      if (file.find("_" + name + "_") != std::string::npos) unlink(("/dev/shm/" + file).c_str());
    }
    closedir(shm);
  }
}

std::string JackTestServer::log() const {
  std::ifstream in(logPath);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
