// The one kind of failure the host reports: a message for the user and the exit code that goes with it.
#pragma once

#include <stdexcept>
#include <string>

enum ExitCode : int {
  kExitOk = 0,
  kExitFailure = 1,      // input, output or plug-in could not be used
  kExitUsage = 2,        // the command line asks for something that does not exist or is out of range
  kExitInterrupted = 130,
};

class HostError : public std::runtime_error {
 public:
  HostError(const std::string& message, int exitCode = kExitFailure)
      : std::runtime_error(message), code(exitCode) {}
  int exitCode() const { return code; }

 private:
  int code;
};
