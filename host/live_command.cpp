// `resonance live`: the plug-in played through JACK, its editor in a window of its own, its settings kept in a
// file, and a part in an NSM session when one announces itself.
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "commands.h"
#include "host_context.h"
#include "host_error.h"
#include "jack_client.h"
#include "live_window.h"
#include "nsm_client.h"
#include "plugin_instance.h"
#include "plugin_library.h"
#include "state_file.h"
#include "text_format.h"

namespace {

// The context's rate and size until JACK tells its own; the plug-in is told JACK's before it runs.
constexpr double kRateBeforeJack = 48000.0;
constexpr int kBlockBeforeJack = 1024;
// Editors are idled at about 60 Hz as hosts do; without one the loop only watches for its end.
constexpr long kEditorIdleNs = 16'666'667;
constexpr long kHeadlessWaitNs = 50'000'000;
// The title follows the program at a pace a person sees.
constexpr int kIdlesPerTitleCheck = 15;

void pause(long nanoseconds) {
  timespec wait{0, nanoseconds};
  nanosleep(&wait, nullptr);
}

// The editor in its window: opened and closed as the user and the session ask.
class Editor {
 public:
  explicit Editor(PluginInstance& plugin) : plugin(plugin) {}
  ~Editor() { close(); }
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  bool isOpen() const { return window != nullptr; }
  LiveWindow* openWindow() const { return window.get(); }

  // Throws HostError when there is no display.
  void open(const std::string& title) {
    if (window) return;
    int width = 0, height = 0;
    rect(width, height);
    window = std::make_unique<LiveWindow>(title, width > 0 ? width : 320, height > 0 ? height : 240);
    plugin.dispatch(effEditOpen, 0, reinterpret_cast<VstIntPtr>(window->display()),
                    reinterpret_cast<void*>(static_cast<std::uintptr_t>(window->id())));
    // Some editors know their size only once open.
    if (rect(width, height)) window->resize(width, height);
  }

  void close() {
    if (!window) return;
    plugin.dispatch(effEditClose);
    window.reset();
  }

 private:
  bool rect(int& width, int& height) const {
    ERect* r = nullptr;
    if (plugin.dispatch(effEditGetRect, 0, 0, &r) == 0 || r == nullptr) return false;
    width = r->right - r->left;
    height = r->bottom - r->top;
    return width > 0 && height > 0;
  }

  PluginInstance& plugin;
  std::unique_ptr<LiveWindow> window;
};

std::string titleFor(const std::string& clientName, PluginInstance& plugin) {
  const std::string program = trimmed(plugin.programName());
  return program.empty() ? clientName : clientName + " - " + program;
}

// The session starts the program again by this name.
std::string executableName() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "resonance";
  const std::string name(path, static_cast<std::size_t>(length));
  return name.substr(name.find_last_of('/') + 1);
}

// What the settings file keeps: every named parameter's value (the first of a name that repeats), the program and
// the programs' names as read at start (this host never renames a program while it runs).
LiveSettings currentSettings(PluginInstance& plugin, const std::vector<std::string>& programNames) {
  LiveSettings settings;
  settings.program = plugin.numPrograms() > 0 ? plugin.program() : -1;
  for (std::size_t i = 0; i < programNames.size(); ++i) settings.programNames.emplace_back(static_cast<int>(i), programNames[i]);
  std::vector<std::string> taken;
  for (int i = 0; i < plugin.numParams(); ++i) {
    const std::string name = trimmed(plugin.parameterName(i));
    bool repeated = name.empty();
    for (const auto& other : taken) repeated = repeated || sameName(other, name);
    if (repeated) continue;
    taken.push_back(name);
    LiveSettings::Value value;
    value.index = i;
    value.name = name;
    value.value = plugin.parameter(i);
    const std::string display = trimmed(plugin.parameterDisplay(i));
    const std::string label = trimmed(plugin.parameterLabel(i));
    value.shown = label.empty() ? display : display + " " + label;
    settings.values.push_back(value);
  }
  return settings;
}

void applyProgramNames(PluginInstance& plugin, const LiveSettings& settings) {
  for (const auto& [number, name] : settings.programNames) {
    plugin.setProgram(number);
    char buffer[256] = {};
    name.copy(buffer, sizeof buffer - 1);
    plugin.dispatch(effSetProgramName, 0, 0, buffer);
  }
}

}  // namespace

int runLive(const CommandLine& line, const std::string& pluginPath, const volatile std::sig_atomic_t* stop) {
  const char* sessionUrl = std::getenv("NSM_URL");
  const bool inSession = sessionUrl != nullptr && *sessionUrl != '\0';

  // Everything that can be refused is refused before JACK is touched.
  const PluginLibrary library(pluginPath);
  HostContext context(kRateBeforeJack, kBlockBeforeJack, line.verbose);
  PluginInstance plugin(library, context);
  std::vector<std::string> parameterNames;
  for (int i = 0; i < plugin.numParams(); ++i) parameterNames.push_back(plugin.parameterName(i));
  const bool hasEditor = (plugin.effect()->flags & effFlagsHasEditor) != 0;
  if (!line.noEditor && !hasEditor) {
    std::fprintf(stderr, "resonance: the plug-in has no editor of its own; playing without one\n");
  }
  const bool wantEditor = !line.noEditor && hasEditor;

  std::unique_ptr<NsmClient> session;
  std::string clientName = line.clientName;
  std::string statePath = line.statePath;
  if (inSession) {
    session = std::make_unique<NsmClient>(sessionUrl);
    session->announce("Resonance", executableName(), wantEditor);
    const NsmClient::Open open = session->waitForOpen(stop);
    // The session names the client and keeps its files; the command line's name and file give way.
    clientName = open.clientId;
    statePath = open.path + ".state";
  }

  bool openAnswered = false;
  try {
    std::unique_ptr<StateFile> state;
    LiveSettings saved;
    if (!statePath.empty()) {
      state = std::make_unique<StateFile>(statePath);
      if (state->exists()) saved = state->read(parameterNames, plugin.numPrograms());
      state->checkWritable();
    }

    applyProgramNames(plugin, saved);
    const std::vector<std::string> programNames = plugin.programNames();
    if (saved.program >= 0) plugin.setProgram(saved.program);
    for (const LiveSettings::Value& value : saved.values) plugin.setParameter(value.index, value.value);
    plugin.applySettings(line.program, line.settings);

    Editor editor(plugin);
    // A session may run where there is no display: its editor then starts hidden.
    if (wantEditor) {
      try {
        // JACK may rename the client; the title follows once the name is known.
        editor.open(titleFor(clientName, plugin));
      } catch (const HostError&) {
        if (!inSession) throw;
      }
    }

    auto jack = std::make_unique<JackClient>(clientName, plugin, context);
    context.setSampleRate(jack->sampleRate());
    context.setBlockSize(jack->bufferSize());
    plugin.setSampleRate(jack->sampleRate());
    plugin.setBlockSize(jack->bufferSize());
    // Switching on may put a parameter back (a bypass that the effect restores on resume, say): what the file and
    // the command line asked for holds while the audio runs.
    std::vector<float> asked;
    for (int i = 0; i < plugin.numParams(); ++i) asked.push_back(plugin.parameter(i));
    plugin.setProcessing(true);
    for (int i = 0; i < plugin.numParams(); ++i) {
      if (plugin.parameter(i) != asked[static_cast<std::size_t>(i)]) plugin.setParameter(i, asked[static_cast<std::size_t>(i)]);
    }
    jack->start();
    if (line.connect) {
      const auto comma = line.connect->find(',');
      const bool both = comma == std::string::npos;
      const std::string from = both ? std::string() : trimmed(line.connect->substr(0, comma));
      const std::string to = both ? std::string() : trimmed(line.connect->substr(comma + 1));
      if (both || !from.empty()) jack->connectInputs(from);
      if (both || !to.empty()) jack->connectOutputs(to);
    }
    std::printf("live: JACK client '%s', %.0f Hz, %d frames a period\n", jack->clientName().c_str(),
                jack->sampleRate(), jack->bufferSize());
    std::fflush(stdout);
    if (session) {
      session->opened("Resonance is playing as " + jack->clientName());
      openAnswered = true;
      if (wantEditor) session->guiShown(editor.isOpen());
    }

    int exitCode = kExitOk;
    bool writeAtExit = state != nullptr;
    std::string failure;
    for (int round = 0;; ++round) {
      if (*stop != 0) {
        // A session quits its clients with SIGTERM, after asking them to save if the user wished to.
        const bool sessionQuit = session && *stop == SIGTERM;
        exitCode = sessionQuit ? kExitOk : kExitInterrupted;
        if (sessionQuit) writeAtExit = false;
        break;
      }
      if (jack->serverGone()) {
        failure = "the JACK server stopped";
        break;
      }
      {
        const std::lock_guard<std::mutex> hold(jack->dispatcherMutex());
        if (LiveWindow* window = editor.openWindow()) {
          if (window->lost()) {
            editor.close();
            if (!session) {
              failure = "the display went away";
              break;
            }
            session->guiShown(false);
          } else if (window->closeAsked()) {
            editor.close();
            // In a session, closing the window hides the editor; the session's quit ends the program.
            if (!session) break;
            session->guiShown(false);
          } else {
            plugin.dispatch(effEditIdle);
            if (round % kIdlesPerTitleCheck == 0) window->setTitle(titleFor(jack->clientName(), plugin));
          }
        }
        if (session) {
          for (const NsmClient::Request request : session->poll()) {
            if (request == NsmClient::Request::kSave) {
              try {
                state->write(currentSettings(plugin, programNames));
                session->saved("saved " + state->filePath());
              } catch (const HostError& error) {
                session->refuseSave(error.what());
              }
            } else if (request == NsmClient::Request::kShowGui && wantEditor) {
              try {
                editor.open(titleFor(jack->clientName(), plugin));
              } catch (const HostError&) {
                // No display to show it on: the session hears that it stays hidden.
              }
              session->guiShown(editor.isOpen());
            } else if (request == NsmClient::Request::kHideGui) {
              editor.close();
              session->guiShown(false);
            }
          }
        }
      }
      pause(editor.isOpen() ? kEditorIdleNs : kHeadlessWaitNs);
    }

    {
      const std::lock_guard<std::mutex> hold(jack->dispatcherMutex());
      editor.close();
    }
    const std::uint32_t xruns = jack->xrunCount();
    jack.reset();
    if (line.verbose) std::fprintf(stderr, "resonance: JACK reported %u xruns\n", static_cast<unsigned>(xruns));
    // Read while the effect is still switched on: switching off may change what it reports (a forced bypass).
    if (writeAtExit) state->write(currentSettings(plugin, programNames));
    if (!failure.empty()) throw HostError(failure);
    return exitCode;
  } catch (const HostError& error) {
    if (session && !openAnswered) session->refuseOpen(error.what());
    throw;
  }
}
