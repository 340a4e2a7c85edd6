/*
 * Keeps the live settings in a text file and reads them back. read() sorts each line into a
 * program number, a program's name or a parameter's value, and the first line it refuses throws,
 * so a caller gets complete settings or none. format() writes the syntax that read() takes, and
 * write() puts that text in place through a temporary file and a rename. quoted() and unquoted()
 * mirror each other, as do format() and the line rules in read(): a change to one side needs the
 * same change to the other.
 */
#include "state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "host_error.h"
#include "text_format.h"

namespace {

// A file a person keeps settings in is a few hundred bytes; anything far larger is not one.
constexpr std::streamsize kLargestFile = 1 << 20;

// Each line starts with #, so read() skips the heading.
const char kHeading[] =
    "# Settings of resonance live, read when it starts and written when it ends.\n"
    "# Values are the plug-in's own, from 0 to 1; the text after a value's # is what the plug-in shows for it.\n";

// "live.txt" gives ".", "/live.txt" gives "/" and "a/live.txt" gives "a". write() puts its
// temporary file here, since a rename works only within one file system.
std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Control bytes are escaped so that a name stays on one line: a newline becomes \x0a. Bytes from
// 0x80 up pass unchanged, which keeps UTF-8 text readable.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7f) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One line of the file being read; every complaint names it.
class Line {
 public:
  Line(const std::string& path, int number) : path(path), number(number) {}
  [[noreturn]] void refuse(const std::string& what) const {
    throw HostError("'" + path + "' line " + std::to_string(number) + ": " + what);
  }
  int lineNumber() const { return number; }

 private:
  // A reference, so the path must outlive the Line; read() passes the StateFile's own member.
  const std::string& path;
  int number;
};

// What may follow a value: blanks, then nothing or a comment.
bool onlyCommentAfter(const std::string& text, std::size_t from) {
  while (from < text.size() && (text[from] == ' ' || text[from] == '\t')) ++from;
  return from == text.size() || text[from] == '#';
}

// The text must start at the opening quote, so the caller strips the blanks before it. Each # up
// to the closing quote belongs to the name.
std::string unquoted(const std::string& text, const Line& line) {
  if (text.empty() || text[0] != '"') line.refuse("a program's name is written in double quotes");
  std::string out;
  std::size_t i = 1;
  for (;; ++i) {
    if (i >= text.size()) line.refuse("the name's closing quote is missing");
    const char c = text[i];
    if (c == '"') break;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= text.size()) line.refuse("the name's closing quote is missing");
    if (text[i] == '"' || text[i] == '\\') {
      out += text[i];
    } else if (text[i] == 'x' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
      // \x41 gives 4 * 16 + 1 = 65, an 'A'. The index then stops on the second digit, and the
      // loop's own step moves past it.
      out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
      i += 2;
    } else {
      line.refuse("'\\" + std::string(1, text[i]) + "' in a name is not an escape (\\\", \\\\ or \\xHH)");
    }
  }
  if (!onlyCommentAfter(text, i + 1)) line.refuse("text after the name's closing quote");
  return out;
}

// A whole number from 0 to count - 1, alone.
int programNumber(const std::string& text, int count, const Line& line) {
  const std::string t = trimmed(text);
  // This also refuses signs and more than nine digits, so strtol cannot overflow and only the
  // upper bound is left to check. With a count of 8, 7 is the last number taken.
  if (!isWholeNumber(t)) line.refuse("'" + t + "' is not a program number");
  const long number = std::strtol(t.c_str(), nullptr, 10);
  if (t.size() > 9 || number >= count) {
    line.refuse("program " + t + " does not exist (the plug-in has " + std::to_string(count) + ", from 0)");
  }
  return static_cast<int>(number);
}

float parameterValue(const std::string& text, const Line& line) {
  std::size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  // The number ends at a blank or a #, so "0.5#half" reads as 0.5.
  std::size_t end = start;
  while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '#') ++end;
  const std::string number = text.substr(start, end - start);
  if (number.empty()) line.refuse("no value after '='");
  // strtod reports a value out of its range through errno, which it does not clear on success. The
  // end pointer catches leftovers such as "0.5x", and the finite check catches "nan" and "inf",
  // which strtod accepts.
  errno = 0;
  char* stop = nullptr;
  const double value = std::strtod(number.c_str(), &stop);
  if (errno != 0 || stop != number.c_str() + number.size() || !std::isfinite(value)) {
    line.refuse("'" + number + "' is not a number");
  }
  if (value < 0.0 || value > 1.0) line.refuse("value " + number + " is outside 0..1");
  if (!onlyCommentAfter(text, end)) line.refuse("text after the value that is not a # comment");
  return static_cast<float>(value);
}

}  // namespace

// True for a folder of that name too, and false whenever stat fails, whatever the reason.
bool StateFile::exists() const {
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

LiveSettings StateFile::read(const std::vector<std::string>& parameterNames, int programCount) const {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw HostError("cannot read '" + path + "': " + std::strerror(errno));
  std::ostringstream whole;
  whole << in.rdbuf();
  const std::string text = whole.str();
  if (static_cast<std::streamsize>(text.size()) > kLargestFile) {
    throw HostError("'" + path + "' is not a settings file (larger than 1 MiB)");
  }
  if (text.find('\0') != std::string::npos) throw HostError("'" + path + "' is not a settings file (binary)");

  // An empty file, or one of comments alone, returns these defaults: program -1 and no names or
  // values.
  LiveSettings settings;
  std::map<std::string, int> seen;  // each key's lower-case form, and the line that gave it
  std::istringstream lines(text);
  std::string raw;
  for (int number = 1; std::getline(lines, raw); ++number) {
    // getline leaves the carriage return of a file with Windows line ends.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const Line line(path, number);
    const std::string content = trimmed(raw);
    if (content.empty() || content[0] == '#') continue;
    // The split is at the first '=', so a quoted program name may hold more of them.
    const auto equals = raw.find('=');
    if (equals == std::string::npos) line.refuse("expected NAME = VALUE");
    const std::string key = trimmed(raw.substr(0, equals));
    const std::string rest = raw.substr(equals + 1);
    if (key.empty()) line.refuse("no name before '='");

    std::string lowerKey;
    for (const char c : key) lowerKey += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::istringstream words(lowerKey);
    std::string first, middle, last, extra;
    // `extra` catches a fourth word: "program 1 name x" is then looked up as a parameter, as is
    // "program name", which has no third word.
    words >> first >> middle >> last >> extra;
    // One spelling per setting, for finding repeats: "Program 03 Name" and "program 3 name" both
    // become "program 3 name", and a parameter goes by its index, whatever its letter case.
    std::string canonical;
    if (lowerKey == "program") {
      // The comment is cut off first, because programNumber() takes digits alone.
      settings.program = programNumber(rest.substr(0, rest.find('#')), programCount, line);
      canonical = "program";
    } else if (first == "program" && last == "name" && extra.empty()) {
      const int program = programNumber(middle, programCount, line);
      std::string value = rest;
      // Only leading blanks go here. Cutting at # as above could cut a name in two, so unquoted()
      // deals with what follows the closing quote.
      const auto quote = value.find_first_not_of(" \t");
      value = quote == std::string::npos ? std::string() : value.substr(quote);
      settings.programNames.emplace_back(program, unquoted(value, line));
      canonical = "program " + std::to_string(program) + " name";
    } else {
      int index = -1;
      for (std::size_t i = 0; i < parameterNames.size() && index < 0; ++i) {
        // When several parameters share a name, the first index is taken.
        if (!trimmed(parameterNames[i]).empty() && sameName(parameterNames[i], key)) index = static_cast<int>(i);
      }
      if (index < 0) {
        std::vector<std::string> names;
        for (const auto& name : parameterNames) {
          if (!trimmed(name).empty()) names.push_back(trimmed(name));
        }
        line.refuse("unknown parameter '" + key + "' (parameters: " + joined(names, ", ") +
                    "; or program, program N name)");
      }
      LiveSettings::Value value;
      value.index = index;
      value.name = trimmed(parameterNames[static_cast<std::size_t>(index)]);
      value.value = parameterValue(rest, line);
      settings.values.push_back(value);
      canonical = "parameter " + std::to_string(index);
    }
    // emplace keeps an existing entry, so `at` still holds the line that gave the setting first.
    const auto [at, fresh] = seen.emplace(canonical, number);
    if (!fresh) line.refuse("'" + key + "' is given again (first on line " + std::to_string(at->second) + ")");
  }
  return settings;
}

void StateFile::checkWritable() const {
  const std::string folder = folderOf(path);
  struct stat status {};
  if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    throw HostError("cannot keep settings in '" + path + "': the folder '" + folder + "' does not exist");
  }
  // The folder's permission is what counts: write() creates a file in it and renames, and never
  // opens the old file.
  if (access(folder.c_str(), W_OK) != 0) {
    throw HostError("cannot keep settings in '" + path + "': the folder '" + folder + "' is not writable");
  }
  // A rename cannot put a file over a folder. A path that does not exist yet passes.
  if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    throw HostError("cannot keep settings in '" + path + "': it is a folder");
  }
}

std::string StateFile::format(const LiveSettings& settings) {
  std::string text = kHeading;
  // A program of -1 leaves the line out, and read() then gives -1 again.
  if (settings.program >= 0) text += "program = " + std::to_string(settings.program) + "\n";
  for (const auto& [number, name] : settings.programNames) {
    text += "program " + std::to_string(number) + " name = " + quoted(name) + "\n";
  }
  for (const LiveSettings::Value& value : settings.values) {
    // Nine significant digits give back the same float.
    char number[32];
    std::snprintf(number, sizeof number, "%.9g", static_cast<double>(value.value));
    text += value.name + " = " + number;
    if (!value.shown.empty()) text += "  # " + value.shown;
    text += "\n";
  }
  return text;
}

// The order matters: all the bytes, then fsync, then the rename. Renaming before the data is on
// disk could leave an empty or partial file under the real name after a crash.
void StateFile::write(const LiveSettings& settings) const {
  const std::string text = format(settings);
  std::string temporary = folderOf(path) + "/.resonance-state-XXXXXX";
  // mkstemp replaces the X's in place, so from here `temporary` holds the real name.
  const int fd = mkstemp(temporary.data());
  if (fd < 0) throw HostError("cannot write '" + path + "': " + std::strerror(errno));
  // The mask can be read only by setting it, so it is 0 for the whole process until the next line
  // puts it back. mkstemp creates the file as 0600; with a mask of 022 it becomes 0644, like an
  // ordinary new file.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, static_cast<mode_t>(0666 & ~mask));
  std::size_t done = 0;
  while (done < text.size()) {
    // A write may take only part of the text, so the loop goes on from `done`, and a call broken
    // off by a signal is tried again.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // Saved at once, because close() below may change errno.
  const int error = done == text.size() ? 0 : errno;
  const bool synced = error == 0 && fsync(fd) == 0;
  close(fd);
  if (!synced || std::rename(temporary.c_str(), path.c_str()) != 0) {
    // Taken before remove(), which can set errno itself.
    const int reason = error != 0 ? error : errno;
    std::remove(temporary.c_str());
    throw HostError("cannot write '" + path + "': " + std::strerror(reason));
  }
}
