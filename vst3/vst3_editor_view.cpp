#include "vst3_editor_view.h"

#include <cmath>
#include <cstring>

#include "frame.h"
#include "resonance_view.h"
#include "resonance_vst3.h"

#if defined(_WIN32)
#include <windows.h>

#include <map>
#else
#include "window_x11.h"
#endif

namespace {

// How often the run loop or the thread's timer calls the editor's idle: about 30 times a second, as VST 2 hosts
// call effEditIdle.
constexpr unsigned kIdleMilliseconds = 33;

#if defined(_WIN32)
const char* const kPlatformType = vst3::kPlatformTypeHWND;

// The thread's timers by their ids, for the timer procedure, which gets no pointer of its own. User-interface thread.
std::map<UINT_PTR, Vst3EditorView*>& viewsByTimer() {
  static std::map<UINT_PTR, Vst3EditorView*> views;
  return views;
}

void CALLBACK onIdleTimer(HWND, UINT, UINT_PTR id, DWORD) {
  const auto found = viewsByTimer().find(id);
  if (found != viewsByTimer().end()) found->second->idle();
}
#else
const char* const kPlatformType = vst3::kPlatformTypeX11EmbedWindowID;
#endif

}  // namespace

Vst3EditorView::Vst3EditorView(ResonanceVst3& effect) : effect(effect) {
  effect.addRef();
  // The size a host asks before it attaches the view is that of the zoom and desktop that apply now.
  if (!effect.face().isOpen()) effect.face().refreshScale();
}

Vst3EditorView::~Vst3EditorView() {
  removed();
  effect.release();
}

vst3::tresult VST3_CALL Vst3EditorView::queryInterface(const vst3::TUID iid, void** object) {
  if (object == nullptr) return vst3::kInvalidArgument;
  void* found = nullptr;
  if (vst3::kFUnknownIid.is(iid) || vst3::kIPlugViewIid.is(iid))
    found = static_cast<vst3::IPlugView*>(this);
  else if (vst3::kIPlugViewContentScaleSupportIid.is(iid))
    found = static_cast<vst3::IPlugViewContentScaleSupport*>(this);
#if !defined(_WIN32)
  else if (vst3::kITimerHandlerIid.is(iid))
    found = static_cast<vst3::ITimerHandler*>(this);
  else if (vst3::kIEventHandlerIid.is(iid))
    found = static_cast<vst3::IEventHandler*>(this);
#endif
  *object = found;
  if (found == nullptr) return vst3::kNoInterface;
  addRef();
  return vst3::kResultOk;
}

vst3::uint32 VST3_CALL Vst3EditorView::addRef() { return ++references; }

vst3::uint32 VST3_CALL Vst3EditorView::release() {
  const vst3::uint32 left = --references;
  if (left == 0) delete this;
  return left;
}

vst3::tresult VST3_CALL Vst3EditorView::isPlatformTypeSupported(vst3::FIDString type) {
  return type != nullptr && std::strcmp(type, kPlatformType) == 0 ? vst3::kResultTrue : vst3::kResultFalse;
}

vst3::tresult VST3_CALL Vst3EditorView::attached(void* parent, vst3::FIDString type) {
  if (parent == nullptr || isPlatformTypeSupported(type) != vst3::kResultTrue) return vst3::kResultFalse;
  removed();
  ResonanceView& face = effect.face();
  // The user's zoom asks the host's frame for the new size; the face takes it only when the host did.
  face.setSizeRequest([this](std::int32_t width, std::int32_t height) {
    vst3::ViewRect size{0, 0, width, height};
    return frame != nullptr && frame->resizeView(this, &size) == vst3::kResultTrue;
  });
  face.open(parent);
  // The view falls back to offscreen where no window can be made in the parent: no use to a host.
  if (!face.isOpen() || face.nativeWindow() == 0) {
    face.close();
    face.setSizeRequest(nullptr);
    return vst3::kResultFalse;
  }
  open = true;
#if defined(_WIN32)
  timer = SetTimer(nullptr, 0, kIdleMilliseconds, onIdleTimer);
  if (timer != 0) viewsByTimer()[static_cast<UINT_PTR>(timer)] = this;
#else
  joinRunLoop();
#endif
  return vst3::kResultOk;
}

#if !defined(_WIN32)
void Vst3EditorView::joinRunLoop() {
  if (!open || runLoop != nullptr || frame == nullptr) return;
  if (frame->queryInterface(vst3::kIRunLoopIid.data(), reinterpret_cast<void**>(&runLoop)) != vst3::kResultOk ||
      runLoop == nullptr) {
    runLoop = nullptr;
    return;
  }
  runLoop->registerTimer(this, kIdleMilliseconds);
  auto* window = dynamic_cast<X11Window*>(effect.face().getFrame()->getWindow());
  const int connection = window != nullptr ? window->connectionNumber() : -1;
  if (connection >= 0 && runLoop->registerEventHandler(this, connection) == vst3::kResultOk) watching = true;
}

void Vst3EditorView::leaveRunLoop() {
  if (runLoop == nullptr) return;
  if (watching) runLoop->unregisterEventHandler(this);
  watching = false;
  runLoop->unregisterTimer(this);
  runLoop->release();
  runLoop = nullptr;
}
#endif

vst3::tresult VST3_CALL Vst3EditorView::removed() {
#if defined(_WIN32)
  if (timer != 0) {
    KillTimer(nullptr, static_cast<UINT_PTR>(timer));
    viewsByTimer().erase(static_cast<UINT_PTR>(timer));
    timer = 0;
  }
#else
  leaveRunLoop();
#endif
  if (open) {
    effect.face().close();
    effect.face().setSizeRequest(nullptr);
  }
  open = false;
  return vst3::kResultOk;
}

vst3::tresult VST3_CALL Vst3EditorView::onWheel(float /*distance*/) { return vst3::kResultFalse; }

vst3::tresult VST3_CALL Vst3EditorView::onKeyDown(vst3::char16, vst3::int16, vst3::int16) { return vst3::kResultFalse; }

vst3::tresult VST3_CALL Vst3EditorView::onKeyUp(vst3::char16, vst3::int16, vst3::int16) { return vst3::kResultFalse; }

vst3::tresult VST3_CALL Vst3EditorView::getSize(vst3::ViewRect* size) {
  if (size == nullptr) return vst3::kInvalidArgument;
  const ResonanceView& face = effect.face();
  if (face.width() <= 0 || face.height() <= 0) return vst3::kResultFalse;
  *size = vst3::ViewRect{0, 0, face.width(), face.height()};
  return vst3::kResultOk;
}

vst3::tresult VST3_CALL Vst3EditorView::onSize(vst3::ViewRect* newSize) {
  vst3::ViewRect size{};
  if (newSize == nullptr || getSize(&size) != vst3::kResultOk) return vst3::kInvalidArgument;
  const bool same = newSize->right - newSize->left == size.right && newSize->bottom - newSize->top == size.bottom;
  return same ? vst3::kResultOk : vst3::kResultFalse;
}

vst3::tresult VST3_CALL Vst3EditorView::onFocus(vst3::TBool /*state*/) { return vst3::kResultOk; }

// The frame is the host's and outlives the view's attachment; it is not counted. A host that hands the frame over
// only once the view is attached still drives it: the view joins the new frame's run loop then.
vst3::tresult VST3_CALL Vst3EditorView::setFrame(vst3::IPlugFrame* newFrame) {
#if !defined(_WIN32)
  if (newFrame != frame) leaveRunLoop();
#endif
  frame = newFrame;
#if !defined(_WIN32)
  joinRunLoop();
#endif
  return vst3::kResultOk;
}

vst3::tresult VST3_CALL Vst3EditorView::canResize() { return vst3::kResultFalse; }

vst3::tresult VST3_CALL Vst3EditorView::checkSizeConstraint(vst3::ViewRect* rect) {
  vst3::ViewRect size{};
  if (rect == nullptr || getSize(&size) != vst3::kResultOk) return vst3::kInvalidArgument;
  rect->right = rect->left + size.right;
  rect->bottom = rect->top + size.bottom;
  return vst3::kResultTrue;
}

vst3::tresult VST3_CALL Vst3EditorView::setContentScaleFactor(float factor) {
  if (!(factor > 0.0f) || !std::isfinite(factor)) return vst3::kResultFalse;
  ResonanceView& face = effect.face();
  const std::int32_t width = face.width(), height = face.height();
  face.setScaleFactor(factor);
  if (open && frame != nullptr && (face.width() != width || face.height() != height)) {
    vst3::ViewRect size{0, 0, face.width(), face.height()};
    frame->resizeView(this, &size);
  }
  return vst3::kResultOk;
}

#if !defined(_WIN32)
void VST3_CALL Vst3EditorView::onTimer() { idle(); }
void VST3_CALL Vst3EditorView::onFDIsSet(vst3::FileDescriptor /*fd*/) { idle(); }
#endif

void Vst3EditorView::idle() {
  if (!open) return;
  ResonanceView& face = effect.face();
  face.idle();
#if !defined(_WIN32)
  // A lost connection stays readable for ever: the run loop would call without end.
  if (watching && !face.isAlive()) {
    runLoop->unregisterEventHandler(this);
    watching = false;
  }
#endif
}
