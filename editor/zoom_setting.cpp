/*
 * Keeps one small choice, the editor's zoom, on disk between sessions. The path is worked out from
 * the environment and passed in by the caller; the reader and the writer share no state in memory
 * and meet only in the text of the line. The reader turns whatever it cannot use into 0, while the
 * writer reports failure and leaves the old setting in place.
 */
#include "zoom_setting.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <direct.h>
#include <process.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#if defined(_WIN32)
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// The file is a line and a few bytes; anything longer is not ours.
constexpr std::size_t kLongestFile = 64;

bool makeFolder(const std::string& path) {
#if defined(_WIN32)
  return _mkdir(path.c_str()) == 0 || errno == EEXIST;
#else
  return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
#endif
}

// Makes every folder on the way to the file at `path`.
bool makeFoldersFor(const std::string& path) {
  // The search starts at 1 so that the slash an absolute path begins with names no folder. What
  // follows the last separator is the file and is not made: "/home/a/x.conf" gives "/home", then
  // "/home/a".
  for (std::size_t at = path.find_first_of("/\\", 1); at != std::string::npos; at = path.find_first_of("/\\", at + 1)) {
    const std::string folder = path.substr(0, at);
    if (folder.empty() || (folder.size() == 2 && folder[1] == ':')) continue;
    if (!makeFolder(folder)) return false;
  }
  return true;
}

bool replace(const std::string& from, const std::string& to) {
#if defined(_WIN32)
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

long processId() {
#if defined(_WIN32)
  return static_cast<long>(_getpid());
#else
  return static_cast<long>(getpid());
#endif
}

}  // namespace

std::string zoomSettingPath() {
#if defined(_WIN32)
  const char* roaming = std::getenv("APPDATA");
  if (!roaming || !*roaming) return {};
  return std::string(roaming) + kSeparator + "Resonance" + kSeparator + "editor.conf";
#else
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG rules say.
  if (config && config[0] == '/') return std::string(config) + "/resonance/editor.conf";
  const char* home = std::getenv("HOME");
  if (!home || !*home) return {};
  return std::string(home) + kSeparator + ".config/resonance/editor.conf";
#endif
}

int readZoomSetting(const std::string& path) {
  if (path.empty()) return 0;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return 0;
  char text[kLongestFile + 1] = {};
  // One byte more than the limit is asked for, so a longer file shows itself as 65 bytes read and
  // is refused, not cut short.
  const std::size_t length = std::fread(text, 1, kLongestFile + 1, file);
  std::fclose(file);
  if (length > kLongestFile) return 0;
  std::string line(text, length);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
  if (line == "zoom=100") return 100;
  if (line == "zoom=150") return 150;
  if (line == "zoom=200") return 200;
  return 0;
}

bool writeZoomSetting(const std::string& path, int percent) {
  if (path.empty() || (percent != 0 && percent != 100 && percent != 150 && percent != 200)) return false;
  if (!makeFoldersFor(path)) return false;
  // The process number keeps two hosts that save at once out of each other's temporary file.
  const std::string temporary = path + ".new-" + std::to_string(processId());
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) return false;
  const std::string line = percent == 0 ? "zoom=desktop\n" : "zoom=" + std::to_string(percent) + "\n";
  bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
  written = std::fflush(file) == 0 && written;
#if !defined(_WIN32)
  // The data goes to disk before the rename, or a power cut could leave the new name on an empty
  // file.
  written = fsync(fileno(file)) == 0 && written;
#endif
  // The close stands before && so that it runs even after a failed write.
  written = std::fclose(file) == 0 && written;
  if (!written || !replace(temporary, path)) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}
