// Every #include of the tree runs down the layers that docs/development.md lists: a file includes from its own
// folder and from folders of lower layers only, and folders that share a layer (the format interfaces, the
// editions) include nothing of each other. The check is held to a small tree of its own first, so that a rule that
// catches nothing cannot pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The layers as the page's table gives them, one row a folder: "| 3 | `platform/gui/` | ... |". Folder names
// without their trailing slash.
std::map<std::string, int> readLayers(const fs::path& page) {
  std::map<std::string, int> layers;
  std::ifstream in(page);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream row(line);
    std::string bar, folder;
    int layer = 0;
    if (!(row >> bar >> layer >> bar >> folder) || bar != "|" || folder.size() < 4) continue;
    if (folder.front() != '`' || folder.compare(folder.size() - 2, 2, "/`") != 0) continue;
    layers[folder.substr(1, folder.size() - 3)] = layer;
  }
  return layers;
}

// The name a line includes in quotes (#include "name"), or "" for any other line.
std::string includedName(const std::string& line) {
  std::size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line[at] != '#') return "";
  at = line.find_first_not_of(" \t", at + 1);
  if (at == std::string::npos || line.compare(at, 7, "include") != 0) return "";
  at = line.find_first_not_of(" \t", at + 7);
  if (at == std::string::npos || line[at] != '"') return "";
  const std::size_t end = line.find('"', at + 1);
  return end == std::string::npos ? "" : line.substr(at + 1, end - at - 1);
}

bool isSource(const fs::path& file) {
  const std::string ext = file.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".c" || ext == ".cpp" || ext == ".inc";
}

// The layer folder a file lies in: the longest folder of the table that holds it, or "" for none.
std::string folderOf(const std::string& relative, const std::map<std::string, int>& layers) {
  std::string best;
  for (const auto& [folder, layer] : layers)
    if (relative.compare(0, folder.size() + 1, folder + "/") == 0 && folder.size() > best.size()) best = folder;
  return best;
}

// What breaks the rule in the tree at `top`, one line each: an include that runs upward or into a peer, a source
// file in no layer, and a header name that two layers both hold (an include of it could not be placed). Build
// trees (any folder with a CMakeCache.txt) and hidden folders are not the tree's.
std::vector<std::string> problems(const fs::path& top, const fs::path& page) {
  std::vector<std::string> found;
  const std::map<std::string, int> layers = readLayers(page);
  if (layers.empty()) return {"no layer table in " + page.string()};

  std::vector<std::pair<std::string, std::string>> files;  // relative path, its folder
  std::map<std::string, std::set<std::string>> holders;    // a file name, the folders holding one of that name
  for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& path = it->path();
    if (it->is_directory()) {
      if (path.filename().string().front() == '.' || fs::exists(path / "CMakeCache.txt")) it.disable_recursion_pending();
      continue;
    }
    if (!isSource(path)) continue;
    const std::string relative = fs::relative(path, top).generic_string();
    const std::string folder = folderOf(relative, layers);
    if (folder.empty()) {
      found.push_back(relative + " lies in no layer of the table");
      continue;
    }
    files.emplace_back(relative, folder);
    holders[path.filename().string()].insert(folder);
  }

  for (const auto& [relative, folder] : files) {
    std::ifstream in(top / relative);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      const std::string included = includedName(line);
      if (included.empty()) continue;
      const std::string name = fs::path(included).filename().string();
      const auto holder = holders.find(name);
      if (holder == holders.end()) continue;  // a system or generated header
      const std::set<std::string>& in = holder->second;
      if (in.count(folder)) continue;  // its own folder's
      std::ostringstream where;
      where << relative << ":" << number << " includes \"" << included << "\"";
      if (in.size() > 1) {
        found.push_back(where.str() + ", which more than one layer holds");
        continue;
      }
      const std::string& target = *in.begin();
      const int from = layers.at(folder), to = layers.at(target);
      if (to < from) continue;
      where << " from " << target << "/ (layer " << to << "), " << (to == from ? "a peer of" : "above") << " "
            << folder << "/ (layer " << from << ")";
      found.push_back(where.str());
    }
  }
  return found;
}

// A small tree with its own page: layer 1 `base`, layer 2 the peers `left` and `right`, layer 3 `top`.
class LayerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("layer_rule_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    write("docs/page.md",
          "| layer | folder | what |\n|---|---|---|\n| 1 | `base/` | b |\n| 2 | `left/` | l |\n| 2 | `right/` | r |\n"
          "| 3 | `top/` | t |\n");
    write("base/base.h", "#pragma once\n#include <vector>\n");
    write("left/left.h", "#include \"base.h\"\n");
    write("right/right.h", "#include \"../base/base.h\"\n");
    write("top/top.cpp", "#include \"left.h\"\n#include \"right.h\"\n#include \"top.h\"\n#include \"generated.h\"\n");
    write("top/top.h", "");
    write("build/CMakeCache.txt", "");
    write("build/top.cpp", "#include \"top.h\"\n");  // a build tree's file, not the tree's
  }
  void TearDown() override { fs::remove_all(root); }

  void write(const std::string& relative, const std::string& text) {
    fs::create_directories((root / relative).parent_path());
    std::ofstream(root / relative) << text;
  }
  std::vector<std::string> check() { return problems(root, root / "docs/page.md"); }

  fs::path root;
};

}  // namespace

TEST_F(LayerFixture, ATreeThatKeepsTheRulePasses) { EXPECT_EQ(check(), std::vector<std::string>{}); }

TEST_F(LayerFixture, EachBreachIsFoundWithItsPlace) {
  struct Case {
    const char* what;
    const char* file;
    const char* text;
    const char* reported;
  };
  const Case cases[] = {
      {"an include upward", "base/low.cpp", "#include \"top.h\"\n",
       "base/low.cpp:1 includes \"top.h\" from top/ (layer 3), above base/ (layer 1)"},
      {"an include into a peer", "right/right.cpp", "\n#include \"left.h\"\n",
       "right/right.cpp:2 includes \"left.h\" from left/ (layer 2), a peer of right/ (layer 2)"},
      {"a source file in no layer", "stray/stray.cpp", "", "stray/stray.cpp lies in no layer of the table"},
      {"a name two layers hold", "top/use.cpp", "#include \"same.h\"\n",
       "top/use.cpp:1 includes \"same.h\", which more than one layer holds"},
  };
  for (const Case& c : cases) {
    SetUp();
    if (std::string(c.file) == "top/use.cpp") {
      write("left/same.h", "");
      write("right/same.h", "");
    }
    write(c.file, c.text);
    EXPECT_EQ(check(), std::vector<std::string>{c.reported}) << c.what;
  }
}

TEST(LayerRule, EveryIncludeOfTheTreeRunsDownTheLayers) {
  const fs::path top = RESONANCE_SOURCE_DIR;
  const std::vector<std::string> found = problems(top, top / "docs/development.md");
  std::string all;
  for (const std::string& problem : found) all += "\n  " + problem;
  EXPECT_TRUE(found.empty()) << "the layer rule of docs/development.md is broken:" << all;
}
