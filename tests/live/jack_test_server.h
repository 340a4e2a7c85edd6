// A JACK server of the test's own: jackd with its dummy driver (no sound card) under a private server name, which
// the test and the programs it starts find through JACK_DEFAULT_SERVER; stopped again when the test ends.
#pragma once

#include <string>

// One thread.
class JackTestServer {
 public:
  // Starts jackd at this rate and period and waits (bounded) until it takes clients; throws std::runtime_error
  // when it does not come up. Sets JACK_DEFAULT_SERVER for this process and the programs it starts. A synchronous
  // server waits for every client to end its period before it starts the next, so a client that a busy machine
  // holds up makes the period late but loses no audio: the mode for the tests of what is played.
  enum class Mode { kSynchronous, kAsynchronous };
  explicit JackTestServer(int period = 256, int sampleRate = 48000, Mode mode = Mode::kSynchronous);
  // Stops the server (SIGTERM, then SIGKILL after a bounded wait) and puts JACK_DEFAULT_SERVER back.
  ~JackTestServer();
  JackTestServer(const JackTestServer&) = delete;
  JackTestServer& operator=(const JackTestServer&) = delete;

  const std::string& serverName() const { return name; }
  int processId() const { return pid; }
  // What jackd wrote, for a failing test's message.
  std::string log() const;

  // A server name no server has, for the tests of a missing server.
  static std::string absentServerName();

 private:
  // Answers false when jackd ended before it took clients.
  bool start(int period, int sampleRate, Mode mode);

  std::string name;
  std::string logPath;
  int pid = -1;
};
