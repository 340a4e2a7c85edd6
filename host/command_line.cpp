/*
 * Turns argv into a CommandLine in one left-to-right pass, or throws a HostError carrying
 * kExitUsage. The first word is settled before the loop: version and help return at once and an
 * unknown command is refused; the rest is sorted into options and positional arguments. Numeric
 * values are read as double and checked for range, and for wholeness where it matters, before the
 * cast to a narrower type. Positional arguments are counted last, so a bad option is reported
 * ahead of a missing file.
 */
#include "command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "host_error.h"
#include "text_format.h"

namespace {

constexpr int kLargestBlock = 65536;
constexpr double kLongestTail = 3600.0;
constexpr double kLargestCoordinate = 32767.0;

HostError usage(const std::string& message) { return HostError(message, kExitUsage); }

// strtod stops at the first character it cannot use, so comparing `end` with the end of the text
// refuses "0.5x". It reports overflow through errno but does not clear it, hence the reset.
// isfinite refuses "inf" and "nan", which strtod accepts. `value` may have been written even when
// the answer is false.
bool parseNumber(const std::string& text, double& value) {
  const std::string t = trimmed(text);
  if (t.empty()) return false;
  errno = 0;
  char* end = nullptr;
  value = std::strtod(t.c_str(), &end);
  return errno == 0 && end == t.c_str() + t.size() && std::isfinite(value);
}

std::pair<std::string, float> parseSetting(const std::string& text) {
  // The last '=' splits, so a name may contain one: "a=b=0.5" sets "a=b" to 0.5.
  const auto equals = text.rfind('=');
  if (equals == std::string::npos || trimmed(text.substr(0, equals)).empty()) {
    throw usage("--set takes NAME=VALUE, not '" + text + "'");
  }
  const std::string name = trimmed(text.substr(0, equals));
  const std::string valueText = text.substr(equals + 1);
  double value = 0.0;
  if (!parseNumber(valueText, value)) {
    throw usage("--set " + name + ": '" + valueText + "' is not a number");
  }
  if (value < 0.0 || value > 1.0) {
    throw usage("--set " + name + ": value " + trimmed(valueText) + " is outside 0..1");
  }
  return {name, static_cast<float>(value)};
}

std::pair<int, int> parseClick(const std::string& text) {
  const auto comma = text.find(',');
  double x = 0.0, y = 0.0;
  // A second comma fails by itself: "10,20,30" leaves "20,30", which is no number. The upper bound
  // also keeps the casts to int below in range.
  if (comma == std::string::npos || !parseNumber(text.substr(0, comma), x) || !parseNumber(text.substr(comma + 1), y) ||
      x < 0.0 || y < 0.0 || x > kLargestCoordinate || y > kLargestCoordinate || std::floor(x) != x ||
      std::floor(y) != y) {
    throw usage("--click takes X,Y in whole pixels of the editor, not '" + text + "'");
  }
  return {static_cast<int>(x), static_cast<int>(y)};
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  if (argc < 2) throw usage("no command given (render, info, demo or snapshot)");
  const auto isCommand = [](const std::string& name) {
    return name == "render" || name == "info" || name == "demo" || name == "snapshot";
  };
  line.command = argv[1];
  if (line.command == "--version" || line.command == "-V") {
    line.command = "version";
    return line;
  }
  if (line.command == "-h" || line.command == "--help" || line.command == "help") {
    line.command = "help";
    if (argc > 2) {
      if (!isCommand(argv[2])) throw usage("no help on '" + std::string(argv[2]) + "' (render, info, demo or snapshot)");
      line.helpTopic = argv[2];
    }
    return line;
  }
  if (!isCommand(line.command)) {
    throw usage("unknown command '" + line.command + "' (render, info, demo or snapshot)");
  }

  bool optionsEnded = false;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    // A lone "-" and an empty word are positional too, as is whatever follows "--".
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      line.arguments.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // Takes the next word whatever it looks like and moves `i` past it, so the loop does not read
    // it again: "--program --json" asks for a program called "--json".
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw usage(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--plugin") {
      line.plugin = value();
      if (line.plugin.empty()) throw usage("--plugin needs a path");
    } else if (arg == "--program") {
      line.program = value();
    } else if (arg == "--set") {
      line.settings.push_back(parseSetting(value()));
    } else if (arg == "--click") {
      line.clicks.push_back(parseClick(value()));
    } else if (arg == "--tail") {
      const std::string text = value();
      double seconds = 0.0;
      if (sameName(text, "auto")) {
        // Resets the whole policy, so a later "--tail auto" undoes an earlier "--tail 5".
        line.tail = TailPolicy{};
      } else if (parseNumber(text, seconds) && seconds >= 0.0 && seconds <= kLongestTail) {
        line.tail.automatic = false;
        line.tail.seconds = seconds;
      } else {
        throw usage("--tail takes 'auto' or seconds from 0 to 3600, not '" + text + "'");
      }
    } else if (arg == "--block") {
      const std::string text = value();
      double frames = 0.0;
      // Any spelling of a whole number passes: "5e2" is 500 frames, while "512.5" is refused.
      if (!parseNumber(text, frames) || frames < 1.0 || frames > kLargestBlock || std::floor(frames) != frames) {
        throw usage("--block takes a whole number of frames from 1 to 65536, not '" + text + "'");
      }
      line.blockSize = static_cast<int>(frames);
    } else if (arg == "--json") {
      line.json = true;
    } else if (arg == "--quiet" || arg == "-q") {
      line.quiet = true;
    } else if (arg == "--verbose" || arg == "-v") {
      line.verbose = true;
    } else if (arg == "--help" || arg == "-h") {
      // Returns before the argument count is checked, so "render --help" works without files. A
      // bad option in front of it has already thrown.
      line.helpTopic = line.command;
      line.command = "help";
      return line;
    } else {
      throw usage("unknown option '" + arg + "'");
    }
  }

  // isCommand let four commands through, so the final 1 stands for demo and snapshot.
  const std::size_t wanted = line.command == "render" ? 2 : line.command == "info" ? 0 : 1;
  if (line.arguments.size() != wanted) {
    const char* shape = line.command == "render"     ? "IN and OUT"
                        : line.command == "demo"     ? "OUTDIR"
                        : line.command == "snapshot" ? "OUT.png"
                                                     : "no files";
    throw usage(line.command + " takes " + shape);
  }
  return line;
}
