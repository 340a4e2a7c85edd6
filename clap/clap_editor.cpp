#include "clap_editor.h"

#include <cmath>
#include <cstring>

#include "frame.h"
#include "resonance_clap.h"
#include "resonance_parameter.h"
#include "resonance_view.h"
#if !defined(_WIN32)
#include "window_x11.h"
#endif

namespace {

// 30 Hz: what every host allows, and the rate of the other editions' idle calls.
constexpr std::uint32_t kTimerPeriodMs = 33;

}  // namespace

const char* ClapEditor::windowApi() {
#if defined(_WIN32)
  return kClapWindowApiWin32;
#else
  return kClapWindowApiX11;
#endif
}

// Embedded only: a floating window would need a window of our own and a title bar.
bool ClapEditor::supports(const char* api, bool floating) {
  return api && !floating && std::strcmp(api, windowApi()) == 0;
}

ClapEditor::ClapEditor(ResonanceClap& owner) : owner(owner), view(new ResonanceView(owner)) {
  // The size a host asks before the window opens is that of the zoom and desktop that apply now.
  view->refreshScale();
  // The user's zoom asks the host for the new size; without the host's gui extension it is taken at once.
  if (owner.hostGui && owner.hostGui->request_resize) {
    ResonanceClap* plugin = &owner;
    view->setSizeRequest([plugin](std::int32_t width, std::int32_t height) {
      return width > 0 && height > 0 &&
             plugin->hostGui->request_resize(plugin->host, static_cast<std::uint32_t>(width),
                                             static_cast<std::uint32_t>(height));
    });
  }
}

ClapEditor::~ClapEditor() {
  const clap_host* host = owner.host;
  if (timerRegistered && owner.hostTimers && owner.hostTimers->unregister_timer)
    owner.hostTimers->unregister_timer(host, timer);
  if (fd >= 0 && owner.hostFds && owner.hostFds->unregister_fd) owner.hostFds->unregister_fd(host, fd);
  view->close();
}

void ClapEditor::size(std::uint32_t& width, std::uint32_t& height) const {
  width = static_cast<std::uint32_t>(view->width());
  height = static_cast<std::uint32_t>(view->height());
}

bool ClapEditor::setParent(const clap_window& parent) {
  if (open || !parent.api || std::strcmp(parent.api, windowApi()) != 0) return false;
#if defined(_WIN32)
  void* native = parent.win32;
  if (!native) return false;
#else
  if (parent.x11 == 0) return false;
  void* native = reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent.x11));
#endif
  view->open(native);
  if (!view->isAlive() || view->nativeWindow() == 0) {
    view->close();
    return false;
  }
  open = true;
  const clap_host* host = owner.host;
  if (owner.hostTimers && owner.hostTimers->register_timer)
    timerRegistered = owner.hostTimers->register_timer(host, kTimerPeriodMs, &timer);
#if !defined(_WIN32)
  // The connection's input is read as soon as it comes, not only at the next tick.
  auto* window = dynamic_cast<X11Window*>(view->getFrame()->getWindow());
  const int connection = window ? window->connectionNumber() : -1;
  if (connection >= 0 && owner.hostFds && owner.hostFds->register_fd && owner.hostFds->register_fd(host, connection, kClapPosixFdRead))
    fd = connection;
#endif
  return true;
}

void ClapEditor::onTimer(clap_id id) {
  if (timerRegistered && id == timer) pump();
}

void ClapEditor::onFd(int id) {
  if (fd >= 0 && id == fd) pump();
}

void ClapEditor::pump() {
  if (!open) return;
  // The host's changes since the last pump, which the audio thread only marked.
  const std::uint32_t unshown = owner.unshownValues.exchange(0, std::memory_order_acquire);
  for (std::int32_t k = 0; k < kNumNamedParams; ++k)
    if (unshown & (1u << k)) view->setParameter(k);
  view->idle();
#if !defined(_WIN32)
  // A lost connection stays readable for ever: the host would call on_fd without end.
  if (fd >= 0 && !view->isAlive()) {
    if (owner.hostFds && owner.hostFds->unregister_fd) owner.hostFds->unregister_fd(owner.host, fd);
    fd = -1;
  }
#endif
}

void ClapEditor::show(std::int32_t index) { view->setParameter(index); }

bool ClapEditor::setScale(double factor) {
  if (!(factor > 0.0) || !std::isfinite(factor)) return false;
  view->setScaleFactor(factor);
  return true;
}
