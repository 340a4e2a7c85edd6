// Without --plugin the host takes Resonance from beside itself (the build tree), then from where
// `make install` and the Debian package put it: the installed host finds its installed plug-in.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support.h"

namespace {

namespace fs = std::filesystem;

struct Layout {
  const char* name;
  const char* program;                   // where the host is, under the scratch folder
  std::vector<const char*> plugins;      // the plug-in files there
  const char* found;                     // the one `info` must name
};

void PrintTo(const Layout& c, std::ostream* os) { *os << c.name; }

class PluginSearch : public testing::TestWithParam<Layout> {};

TEST_P(PluginSearch, InfoLoadsThePlugInTheLayoutHolds) {
  const Layout& c = GetParam();
  ScratchFolder folder;
  const auto copy = [&](const std::string& source, const std::string& relative) {
    const std::string path = folder.path(relative);
    fs::create_directories(fs::path(path).parent_path());
    fs::copy_file(source, path);
    return path;
  };
  const std::string program = copy(hostBinary(), c.program);
  for (const char* plugin : c.plugins) copy(probePlugin("2x2"), plugin);
  const HostRun run = runProgram(program, {"info"}, {"HOME=" + folder.path("home")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "plug-in      " + folder.path(c.found));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PluginSearch,
    testing::Values(
        Layout{"build_tree", "build/resonance", {"build/resonance.so"}, "build/resonance.so"},
        Layout{"beside_under_the_installed_name", "tools/resonance", {"tools/Resonance.so"}, "tools/Resonance.so"},
        Layout{"user_install", "home/.local/bin/resonance", {"home/.vst/Resonance.so"}, "home/.vst/Resonance.so"},
        Layout{"system_install", "usr/local/bin/resonance", {"usr/local/lib/vst/Resonance.so"},
               "usr/local/lib/vst/Resonance.so"},
        Layout{"debian_package", "usr/bin/resonance", {"usr/lib/vst/Resonance.so"}, "usr/lib/vst/Resonance.so"},
        // A host run from its build tree keeps the plug-in built with it, whatever is installed.
        Layout{"beside_before_installed", "home/.local/bin/resonance",
               {"home/.local/bin/resonance.so", "home/.vst/Resonance.so"}, "home/.local/bin/resonance.so"},
        // A host in a prefix takes that prefix's plug-in before the user's.
        Layout{"own_prefix_before_the_users", "opt/bin/resonance", {"opt/lib/vst/Resonance.so", "home/.vst/Resonance.so"},
               "opt/lib/vst/Resonance.so"}),
    [](const testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

bool isFile(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

// The system-wide plug-in folders, emptied for one command in a mount namespace of its own (a user namespace
// too, so no root is needed): a Resonance installed there (make install as root, the Debian package) cannot
// answer for the one missing.
const char* const kEmptySystemFolders =
    "for d in /usr/local/lib/vst /usr/lib/vst; do [ ! -d \"$d\" ] || mount -t tmpfs none \"$d\" || exit 99; done; "
    "exec \"$@\"";

HostRun runWithoutSystemPlugIns(const std::string& program, const std::vector<std::string>& arguments,
                                const std::vector<std::string>& environment) {
  std::vector<std::string> all{"-rm", "/bin/sh", "-c", kEmptySystemFolders, "sh", program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return runProgram("/usr/bin/unshare", all, environment);
}

TEST(PluginSearch, NoPlugInAnywhereIsOneLineNamingThePlaces) {
  // Where the machine allows no namespaces (some containers), the test runs as it is, if nothing is installed.
  const bool isolated = runWithoutSystemPlugIns("/bin/true", {}, {}).exitCode == 0;
  if (!isolated) {
    for (const char* system : {"/usr/local/lib/vst/Resonance.so", "/usr/lib/vst/Resonance.so"}) {
      if (isFile(system)) GTEST_SKIP() << system << " is installed and this machine allows no mount namespace";
    }
  }
  ScratchFolder folder;
  const std::string program = folder.path("usr/bin/resonance");
  fs::create_directories(folder.path("usr/bin"));
  fs::copy_file(hostBinary(), program);
  const std::vector<std::string> environment{"HOME=" + folder.path("home")};
  const HostRun run =
      isolated ? runWithoutSystemPlugIns(program, {"info"}, environment) : runProgram(program, {"info"}, environment);
  EXPECT_EQ(run.exitCode, 1);
  const std::string u = folder.path("usr");
  EXPECT_EQ(run.err, "resonance: cannot find the Resonance plug-in (looked for " + u + "/bin/resonance.so, " + u +
                         "/bin/Resonance.so, " + u + "/lib/vst/Resonance.so, " + folder.path("home") +
                         "/.vst/Resonance.so, /usr/local/lib/vst/Resonance.so, /usr/lib/vst/Resonance.so); name one "
                         "with --plugin PATH\n");
  EXPECT_EQ(run.out, "");
}

}  // namespace
