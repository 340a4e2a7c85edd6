/*
 * Turns the program's arguments into a CommandLine, or throws a HostError carrying kExitUsage. The
 * first argument is looked up in the commands' table, and the entry found there decides which
 * options are accepted and how many operands must be left at the end. The rest is walked once from
 * left to right, each value converted and range-checked as it is met, so the first bad argument is
 * the one reported. Requests for help or the version return early, before operands are counted.
 */
#include "command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "commands.h"
#include "host_error.h"
#include "text_format.h"

namespace {

// The messages for --block and --tail spell out 65536 and 3600 as text, so a changed limit has to
// be changed there too.
constexpr int kLargestBlock = 65536;
constexpr double kLongestTail = 3600.0;
constexpr double kLargestCoordinate = 32767.0;

HostError usage(const std::string& message) { return HostError(message, kExitUsage); }

// True only when the whole trimmed text is one finite number: "12abc" stops short of the end, and
// "inf" and "nan", which strtod reads, fail the last test. `value` may have been overwritten even
// when the answer is false.
bool parseNumber(const std::string& text, double& value) {
  const std::string t = trimmed(text);
  if (t.empty()) return false;
  // strtod sets errno on a range error such as "1e999" but does not clear it on success, so a
  // stale value would refuse a good number.
  errno = 0;
  char* end = nullptr;
  value = std::strtod(t.c_str(), &end);
  return errno == 0 && end == t.c_str() + t.size() && std::isfinite(value);
}

// Splits at the last '=', so a name may itself hold one: "A=B=0.5" sets "A=B" to "0.5". The name
// is trimmed and must not be empty; the value is passed on as typed, even when empty.
std::pair<std::string, std::string> parseSetting(const std::string& text) {
  const auto equals = text.rfind('=');
  if (equals == std::string::npos || trimmed(text.substr(0, equals)).empty()) {
    throw usage("--set takes NAME=VALUE, not '" + text + "'");
  }
  return {trimmed(text.substr(0, equals)), text.substr(equals + 1)};
}

// Splits at the first comma; "10,20,30" leaves "20,30" for y, which parseNumber refuses. Whole
// numbers in other spellings pass, so "10.0,2e1" gives 10 and 20. The range test comes before the
// casts and keeps them within int.
std::pair<int, int> parseClick(const std::string& text) {
  const auto comma = text.find(',');
  double x = 0.0, y = 0.0;
  if (comma == std::string::npos || !parseNumber(text.substr(0, comma), x) || !parseNumber(text.substr(comma + 1), y) ||
      x < 0.0 || y < 0.0 || x > kLargestCoordinate || y > kLargestCoordinate || std::floor(x) != x ||
      std::floor(y) != y) {
    throw usage("--click takes X,Y in whole pixels of the editor, not '" + text + "'");
  }
  return {static_cast<int>(x), static_cast<int>(y)};
}

// Every option, by the bit the commands' table names it with.
struct OptionName {
  // Serves both as a mask against Command::options and as the case label in parseCommandLine.
  unsigned bit;
  const char* name;
  const char* shortName;
};

constexpr OptionName kOptionNames[] = {
    {kPluginOption, "--plugin", nullptr},   {kProgramOption, "--program", nullptr},
    {kSetOption, "--set", nullptr},         {kClickOption, "--click", nullptr},
    {kScaleOption, "--scale", nullptr},
    {kTailOption, "--tail", nullptr},       {kBlockOption, "--block", nullptr},
    {kBitsOption, "--bits", nullptr},       {kNoDitherOption, "--no-dither", nullptr},
    {kJsonOption, "--json", nullptr},       {kQuietOption, "--quiet", "-q"},
    {kVerboseOption, "--verbose", "-v"},
    {kNameOption, "--name", nullptr},       {kStateOption, "--state", nullptr},
    {kConnectOption, "--connect", nullptr}, {kNoEditorOption, "--no-editor", nullptr},
};

// Matches the whole argument only, so "--block=256" and joined short options such as "-qv" are
// unknown.
const OptionName* findOption(const std::string& arg) {
  for (const OptionName& option : kOptionNames) {
    if (arg == option.name || (option.shortName != nullptr && arg == option.shortName)) return &option;
  }
  return nullptr;
}

// "--help" is added by hand because it has no bit: the parser handles it before looking in the
// table.
std::string optionsOf(const Command& command) {
  std::string names;
  for (const OptionName& option : kOptionNames) {
    if ((command.options & option.bit) != 0) names += std::string(names.empty() ? "" : ", ") + option.name;
  }
  return names + (names.empty() ? "" : ", ") + "--help";
}

// The numbers are compared as text, so "24.0" is refused.
SampleBits parseBits(const std::string& text) {
  const std::string t = trimmed(text);
  if (t == "16") return SampleBits::int16;
  if (t == "24") return SampleBits::int24;
  if (t == "32") return SampleBits::int32;
  if (sameName(t, "float")) return SampleBits::float32;
  throw usage("--bits takes 16, 24, 32 or float, not '" + text + "'");
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  if (argc < 2) throw usage("no command given (" + commandNames() + ")");
  line.command = argv[1];
  if (line.command == "--version" || line.command == "-V") {
    line.command = "version";
    return line;
  }
  if (line.command == "-h" || line.command == "--help" || line.command == "help") {
    line.command = "help";
    if (argc > 2) {
      if (findCommand(argv[2]) == nullptr) {
        throw usage("no help on '" + std::string(argv[2]) + "' (" + commandNames() + ")");
      }
      line.helpTopic = argv[2];
    }
    return line;
  }
  const Command* command = findCommand(line.command);
  if (command == nullptr) throw usage("unknown command '" + line.command + "' (" + commandNames() + ")");

  // Set by "--", after which everything is an operand, even a file name that begins with '-'.
  bool optionsEnded = false;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    // A lone "-" is standard input or output, an operand.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      line.arguments.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // Whatever follows is ignored, but a mistake earlier on the line has already thrown.
    if (arg == "--help" || arg == "-h") {
      line.helpTopic = line.command;
      line.command = "help";
      return line;
    }
    const OptionName* option = findOption(arg);
    if (option == nullptr) {
      throw usage("unknown option '" + arg + "'; " + line.command + " takes " + optionsOf(*command));
    }
    if ((command->options & option->bit) == 0) {
      throw usage(line.command + " does not take " + option->name + "; it takes " + optionsOf(*command));
    }
    // Moves `i` past the value, so each case calls it at most once. It takes the next argument
    // even when that begins with '-': "--program --quiet" makes "--quiet" the program.
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw usage(arg + " needs a value");
      return argv[++i];
    };
    // A repeated option overrides its earlier value, except --set and --click, which collect
    // theirs in the order given.
    switch (option->bit) {
      case kPluginOption:
        line.plugin = value();
        if (line.plugin.empty()) throw usage("--plugin needs a path");
        break;
      case kProgramOption: line.program = value(); break;
      case kSetOption: line.settings.push_back(parseSetting(value())); break;
      case kClickOption: line.clicks.push_back(parseClick(value())); break;
      case kScaleOption: {
        const std::string text = value();
        if (text == "1") line.scale = 1.0;
        else if (text == "1.5") line.scale = 1.5;
        else if (text == "2") line.scale = 2.0;
        else throw usage("--scale takes 1, 1.5 or 2, not '" + text + "'");
        break;
      }
      case kTailOption: {
        const std::string text = value();
        double seconds = 0.0;
        if (sameName(text, "auto")) {
          // Resets the whole policy, so "--tail 5 --tail auto" keeps nothing of the 5.
          line.tail = TailPolicy{};
        } else if (parseNumber(text, seconds) && seconds >= 0.0 && seconds <= kLongestTail) {
          line.tail.automatic = false;
          line.tail.seconds = seconds;
        } else {
          throw usage("--tail takes 'auto' or seconds from 0 to 3600, not '" + text + "'");
        }
        break;
      }
      case kBlockOption: {
        const std::string text = value();
        double frames = 0.0;
        // Tested as a double before the cast: "1e3" gives 1000, while "2.5" and "0" are refused.
        if (!parseNumber(text, frames) || frames < 1.0 || frames > kLargestBlock || std::floor(frames) != frames) {
          throw usage("--block takes a whole number of frames from 1 to 65536, not '" + text + "'");
        }
        line.blockSize = static_cast<int>(frames);
        break;
      }
      case kBitsOption: line.bits = parseBits(value()); break;
      case kNoDitherOption: line.dither = false; break;
      case kJsonOption: line.json = true; break;
      case kQuietOption: line.quiet = true; break;
      case kVerboseOption: line.verbose = true; break;
      case kNameOption:
        line.clientName = value();
        if (trimmed(line.clientName).empty()) throw usage("--name needs a name for the JACK client");
        break;
      case kStateOption:
        line.statePath = value();
        if (line.statePath.empty()) throw usage("--state needs a file");
        break;
      case kConnectOption:
        // Its value is optional: the next argument is one when it is not an option.
        line.connect = std::string();
        // An operand right after a bare --connect would be read as its value; another option or
        // "--" in between keeps them apart. An empty argument also counts as a value and is
        // refused for want of a comma.
        if (i + 1 < argc && argv[i + 1][0] != '-') {
          line.connect = argv[++i];
          if (line.connect->find(',') == std::string::npos) {
            throw usage("--connect takes IN,OUT (a JACK client or port each, either may be empty), not '" +
                        *line.connect + "'");
          }
        }
        break;
      case kNoEditorOption: line.noEditor = true; break;
      default: break;
    }
  }

  if (static_cast<int>(line.arguments.size()) != command->operandCount) {
    // Only the last space becomes " and ", so operands listed as "IN OUT" read "IN and OUT", and a
    // single one stays as it is.
    std::string operands = command->operands;
    const auto space = operands.rfind(' ');
    if (space != std::string::npos) operands.replace(space, 1, " and ");
    throw usage(line.command + " takes " + (command->operandCount == 0 ? std::string("no files") : operands));
  }
  return line;
}
