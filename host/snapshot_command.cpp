/*
 * Opens a plug-in's own editor in an X11 window, idles it as a host would, plays the requested
 * clicks and saves the window's pixels as a PNG. The output path is checked first, then the
 * plug-in's editor flag, then the display, so an early refusal costs little. Settings go in before
 * the editor opens, so that its first drawing can show them. The stop flag cuts the idling short,
 * and the interruption is reported only after the editor has been closed.
 */
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "commands.h"
#include "editor_host_window.h"
#include "host_context.h"
#include "host_error.h"
#include "plugin_instance.h"
#include "plugin_library.h"
#include "png_writer.h"
#include "text_format.h"
#include "xvfb_server.h"

namespace {

constexpr double kSnapshotSampleRate = 44100.0;
constexpr int kSnapshotBlockSize = 512;
// Hosts idle their editors at about 60 Hz; a few rounds let an editor draw, and answer a click.
constexpr long kIdlePeriodNs = 16'666'667;
// At 60 Hz eight rounds are about 133 ms and three about 50 ms, plus the time the editor spends in
// each idle call.
constexpr int kRoundsAfterOpen = 8;
constexpr int kRoundsPerStep = 3;
constexpr int kRoundsAtTheEnd = 8;
// Then it idles on until the picture has stayed the same over a step (some editors draw over many idles), for
// at most about three seconds.
constexpr int kMostSettlingSteps = 60;

// A signal makes nanosleep return early with the time left in `wait`, so the loop sleeps only the
// remainder. The argument must stay below one second, because the seconds field is fixed at 0.
void pause(long nanoseconds) {
  timespec wait{0, nanoseconds};
  while (nanosleep(&wait, &wait) != 0) {
  }
}

struct EditorSize {
  int width = 0;
  int height = 0;
};

// Gives 0 x 0 when the plug-in answers 0 or leaves the pointer null; callers take that as "size
// not known yet".
EditorSize editorRect(const PluginInstance& plugin) {
  ERect* rect = nullptr;
  if (plugin.dispatch(effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr) return {};
  return {rect->right - rect->left, rect->bottom - rect->top};
}

// The display the editor opens on: the current one, or a private Xvfb when there is none.
std::unique_ptr<XvfbServer> ensureDisplay() {
  const char* current = std::getenv("DISPLAY");
  // An empty DISPLAY counts as none. A null result means the display already named is used and
  // there is no server to own.
  if (current && *current) return nullptr;
  if (!XvfbServer::available()) {
    throw HostError("no display: DISPLAY is not set and Xvfb is not installed (Debian package xvfb)");
  }
  try {
    auto server = std::make_unique<XvfbServer>();
    // Must be set before the window is made, which looks for its display in the environment. The
    // caller has to keep the server for as long as the window lives.
    setenv("DISPLAY", server->displayName().c_str(), 1);
    return server;
  } catch (const std::runtime_error& error) {
    throw HostError(std::string("no display: ") + error.what());
  }
}

// OUT must say it is a PNG, and its folder must take it, before a plug-in is loaded or an editor opened.
void checkOutput(const std::string& output) {
  const auto dot = output.find_last_of('.');
  const auto slash = output.find_last_of('/');
  // The last dot must come after the last slash: "shots.png/out" is refused, since its dot belongs
  // to the folder, while "out.PNG" passes.
  const bool png = dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
                   lowerCase(output.substr(dot + 1)) == "png";
  if (!png) throw HostError("'" + output + "' is not a .png file; snapshot writes PNG pictures only", kExitUsage);
  // The slash is kept, so "/a.png" checks "/" and not an empty path.
  const std::string folder = slash == std::string::npos ? "." : output.substr(0, slash + 1);
  if (access(folder.c_str(), W_OK) != 0) throw HostError("cannot write '" + output + "': " + std::strerror(errno));
}

}  // namespace

int runSnapshot(const CommandLine& line, const std::string& pluginPath, const volatile std::sig_atomic_t* stop) {
  const std::string output = line.arguments[0];
  checkOutput(output);
  const PluginLibrary library(pluginPath);
  HostContext context(kSnapshotSampleRate, kSnapshotBlockSize, line.verbose);
  PluginInstance plugin(library, context);
  if ((plugin.effect()->flags & effFlagsHasEditor) == 0) {
    throw HostError("'" + library.path() + "' has no editor of its own to take a picture of");
  }
  plugin.setSampleRate(kSnapshotSampleRate);
  plugin.setBlockSize(kSnapshotBlockSize);
  plugin.applySettings(line.program, line.settings);

  // Declared before the window, so it is destroyed after it and the display outlives its client.
  const std::unique_ptr<XvfbServer> server = ensureDisplay();
  // As hosts give an editor their screen's factor: before they ask its size.
  if (line.scale > 0.0) {
    plugin.dispatch(effVendorSpecific, fourCharCode('P', 'r', 'e', 'S'), fourCharCode('A', 'e', 'C', 's'), nullptr,
                    static_cast<float>(line.scale));
  }
  // An unknown size starts as 320 x 240 and is corrected once the editor is open.
  EditorSize size = editorRect(plugin);
  EditorHostWindow window(size.width > 0 ? size.width : 320, size.height > 0 ? size.height : 240);
  window.sync();

  // Once `*stop` is set this returns at once, so the remaining steps run through without waiting.
  const auto idle = [&](int rounds) {
    for (int i = 0; i < rounds && !*stop; ++i) {
      plugin.dispatch(effEditIdle);
      window.drainEvents();
      pause(kIdlePeriodNs);
    }
  };

  // The X window's id travels as a pointer-sized integer in the pointer argument, and the display
  // in the value argument.
  plugin.dispatch(effEditOpen, 0, reinterpret_cast<VstIntPtr>(window.display()),
                  reinterpret_cast<void*>(static_cast<std::uintptr_t>(window.id())));
  // Some editors know their size only once open.
  const EditorSize opened = editorRect(plugin);
  if (opened.width > 0 && opened.height > 0 && (opened.width != window.width() || opened.height != window.height())) {
    window.resize(opened.width, opened.height);
  }
  idle(kRoundsAfterOpen);
  for (const auto& [x, y] : line.clicks) {
    // All clicks are checked before the first is sent, and only now, when the size is final.
    // Positions count from 0: in a window 400 wide, 399 is the last x taken.
    if (x >= window.width() || y >= window.height()) {
      plugin.dispatch(effEditClose);
      window.drainEvents();
      throw HostError("--click " + std::to_string(x) + "," + std::to_string(y) + " is outside the editor, which is " +
                          std::to_string(window.width()) + " x " + std::to_string(window.height()) + " pixels",
                      kExitUsage);
    }
  }
  for (const auto& [x, y] : line.clicks) {
    window.movePointer(x, y);
    idle(kRoundsPerStep);
    // Idling between press and release lets the editor handle them as separate events.
    window.leftButton(true);
    idle(kRoundsPerStep);
    window.leftButton(false);
    idle(kRoundsPerStep);
  }
  idle(kRoundsAtTheEnd);
  std::vector<std::uint32_t> picture = window.grab();
  for (int step = 0; step < kMostSettlingSteps && !*stop; ++step) {
    idle(kRoundsPerStep);
    std::vector<std::uint32_t> later = window.grab();
    // Compared before the move, which leaves `later` without its pixels. An editor that never
    // stops moving ends with the last grab.
    const bool settled = later == picture;
    picture = std::move(later);
    if (settled) break;
  }
  plugin.dispatch(effEditClose);
  window.drainEvents();
  if (*stop) throw HostError("interrupted", kExitInterrupted);

  if (picture.empty()) throw HostError("the editor's window could not be read");
  // Cleared so that the message cannot name the reason of some earlier call.
  errno = 0;
  if (!writePng(output, picture.data(), window.width(), window.height())) {
    throw HostError("cannot write '" + output + "'" + (errno != 0 ? std::string(": ") + std::strerror(errno) : ""));
  }
  std::printf("editor: %s (%d x %d)\n", output.c_str(), window.width(), window.height());
  if (line.verbose && EditorHostWindow::errorCount() > 0) {
    std::fprintf(stderr, "resonance: %d X errors while the editor was open\n", EditorHostWindow::errorCount());
  }
  return kExitOk;
}
