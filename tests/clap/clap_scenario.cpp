// Writes the audio of the seeded CLAP session through a CLAP library to a file, so that the Linux and the
// Windows libraries can be held to the same bytes. Usage: clap_scenario LIBRARY OUTPUT. Prints which vectors
// the processor offers the engine.
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <vector>

#include "clap_session.h"
#include "clap_test_host.h"
#include "resonance_engine.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: clap_scenario LIBRARY OUTPUT\n");
    return 2;
  }
  std::vector<std::uint8_t> audio, unused;
  try {
    clap_test::ClapTestHost host(argv[1]);
    if (!host.create()) throw std::runtime_error("the plug-in cannot be made");
    clap_test::runSession(host, nullptr, 20240613u, 2000, audio, unused);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "clap_scenario: %s\n", error.what());
    return 1;
  }
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out || std::fwrite(audio.data(), 1, audio.size(), out) != audio.size() || std::fclose(out) != 0) {
    std::fprintf(stderr, "clap_scenario: cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("vectors: %s\n", processorHasWideVectors() ? "wide" : "portable");
  return 0;
}
