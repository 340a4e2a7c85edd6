// `resonance`: runs audio files through the Resonance plug-in or any other VST 2 plug-in.
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

#include "command_line.h"
#include "commands.h"
#include "help_text.h"
#include "host_error.h"
#include "plugin_search.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

extern "C" void requestStop(int signal) { stopRequested = signal; }

void catchStops() {
  struct sigaction action {};
  action.sa_handler = requestStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const CommandLine line = parseCommandLine(argc, argv);
    if (line.command == "help") {
      std::fputs(helpText(line.helpTopic).c_str(), stdout);
      return kExitOk;
    }
    if (line.command == "version") {
      std::printf("resonance %s\n", resonanceVersion());
      return kExitOk;
    }
    catchStops();
    const std::string plugin = line.plugin.empty() ? defaultPlugin() : line.plugin;
    return findCommand(line.command)->run(line, plugin, &stopRequested);
  } catch (const HostError& error) {
    std::fflush(stdout);
    if (stopRequested != 0) {
      // A stop that ends a blocking call (an open of a fifo with no writer, say) surfaces as that
      // call's error; it is still the interruption the user asked for.
      std::fprintf(stderr, "resonance: interrupted\n");
      return kExitInterrupted;
    }
    std::fprintf(stderr, "resonance: %s\n", error.what());
    return error.exitCode();
  } catch (const std::exception& error) {
    std::fflush(stdout);
    std::fprintf(stderr, "resonance: %s\n", error.what());
    return kExitFailure;
  }
}
