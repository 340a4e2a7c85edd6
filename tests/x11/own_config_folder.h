// A settings folder of a test's own: XDG_CONFIG_HOME points at it while the holder lives, so the editor's zoom file
// is neither the user's nor another test's. Made before the plug-in is (a fixture takes it as its first base), as
// the editor reads the path when it is built.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace x11_test {

class OwnConfigFolder {
 public:
  explicit OwnConfigFolder(const std::string& name)
      : folder(std::filesystem::temp_directory_path() / ("resonance-x11-" + name)) {
    std::filesystem::remove_all(folder);
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    hadOne = saved != nullptr;
    if (saved) previous = saved;
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  }
  ~OwnConfigFolder() {
    if (hadOne) {
      setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    std::filesystem::remove_all(folder);
  }
  OwnConfigFolder(const OwnConfigFolder&) = delete;
  OwnConfigFolder& operator=(const OwnConfigFolder&) = delete;

  std::filesystem::path folder;

 private:
  std::string previous;
  bool hadOne = false;
};

// Where the zoom card's "200 %" lies after a right-click at (x, y) of a face at 100 %: the card opens at the
// click, 3 pixels of margin, then rows of 17, "200 %" the third.
constexpr int kZoomCardChoiceX = 50;
constexpr int kZoomCardTwoHundredBelow = 3 + 2 * 17 + 8;

}  // namespace x11_test
