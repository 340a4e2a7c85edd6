/*
 * Builds an ordered list of candidate paths for the Resonance plug-in and picks the first that is
 * a regular file. pluginPlaces only composes strings from its arguments, while defaultPlugin
 * supplies the real program folder and home and touches the file system.
 */
#include "plugin_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "host_error.h"
#include "text_format.h"

namespace {

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string parentOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string inFolder(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// stat follows symbolic links, so a link to a regular file counts and a directory does not.
bool isFile(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string programFolder() {
  char self[PATH_MAX];
  // readlink writes no terminator, so one byte is held back for it. If the link cannot be read,
  // the search starts in the working directory.
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return ".";
  self[length] = '\0';
  return parentOf(self);
}

}  // namespace

std::vector<std::string> pluginPlaces(const std::string& programFolder, const std::string& home) {
  const std::string folder = withoutTrailingSlashes(programFolder);
  std::vector<std::string> places{inFolder(folder, "resonance.so"), inFolder(folder, "Resonance.so")};
  if (nameOf(folder) == "bin") {
    // For /usr/bin the prefix is /usr, giving /usr/lib/vst/Resonance.so, which is also the last
    // fixed place.
    const std::string prefix = parentOf(folder);
    places.push_back(inFolder(prefix, "lib/vst/Resonance.so"));
  }
  if (!home.empty()) places.push_back(inFolder(withoutTrailingSlashes(home), ".vst/Resonance.so"));
  places.push_back("/usr/local/lib/vst/Resonance.so");
  places.push_back("/usr/lib/vst/Resonance.so");
  // Keeps the first occurrence of each path, so the search order stands.
  std::vector<std::string> unique;
  for (const std::string& place : places) {
    if (std::find(unique.begin(), unique.end(), place) == unique.end()) unique.push_back(place);
  }
  return unique;
}

std::string defaultPlugin() {
  const char* home = std::getenv("HOME");
  const std::vector<std::string> places = pluginPlaces(programFolder(), home != nullptr ? home : "");
  for (const std::string& place : places) {
    if (isFile(place)) return place;
  }
  throw HostError("cannot find the Resonance plug-in (looked for " + joined(places, ", ") +
                  "); name one with --plugin PATH");
}
