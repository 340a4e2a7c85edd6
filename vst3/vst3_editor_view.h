// The editor as a VST 3 view: the effect's one editor opened in the host's window ("X11EmbedWindowID" on Linux,
// "HWND" on Windows), 320 × 225 at 100 %, larger at the host's content scale or the user's zoom, which asks the
// host through its frame (resizeView). On Linux it is driven by the host's run loop from its frame: a timer for the
// editor's idle and a watch on the editor's X connection for its input, with no thread of its own; on Windows a
// timer of the user-interface thread calls the idle. Every method runs on the host's user-interface thread.
#pragma once

#include <atomic>

#include "vst3_view.h"

class ResonanceVst3;

class Vst3EditorView final : public vst3::IPlugView,
                             public vst3::IPlugViewContentScaleSupport
#if !defined(_WIN32)
    ,
                             public vst3::ITimerHandler,
                             public vst3::IEventHandler
#endif
{
 public:
  // Holds a reference to the effect for as long as the view lives.
  explicit Vst3EditorView(ResonanceVst3& effect);

  vst3::tresult VST3_CALL queryInterface(const vst3::TUID iid, void** object) override;
  vst3::uint32 VST3_CALL addRef() override;
  vst3::uint32 VST3_CALL release() override;

  vst3::tresult VST3_CALL isPlatformTypeSupported(vst3::FIDString type) override;
  // Opens the editor in `parent`; a view already attached is removed first.
  vst3::tresult VST3_CALL attached(void* parent, vst3::FIDString type) override;
  // Closes the editor and gives the run loop's timer and watch back.
  vst3::tresult VST3_CALL removed() override;
  vst3::tresult VST3_CALL onWheel(float distance) override;
  vst3::tresult VST3_CALL onKeyDown(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers) override;
  vst3::tresult VST3_CALL onKeyUp(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers) override;
  vst3::tresult VST3_CALL getSize(vst3::ViewRect* size) override;
  // The face has one size: any other is refused.
  vst3::tresult VST3_CALL onSize(vst3::ViewRect* newSize) override;
  vst3::tresult VST3_CALL onFocus(vst3::TBool state) override;
  vst3::tresult VST3_CALL setFrame(vst3::IPlugFrame* frame) override;
  vst3::tresult VST3_CALL canResize() override;
  vst3::tresult VST3_CALL checkSizeConstraint(vst3::ViewRect* rect) override;
  // The host's factor for the screen the view is on: the face is drawn at the painted set nearest it (100, 150
  // or 200 %), and an open view asks the host's frame for its new size.
  vst3::tresult VST3_CALL setContentScaleFactor(float factor) override;

#if !defined(_WIN32)
  // The run loop's timer and the watch on the X connection: the editor's idle (input, redraws).
  void VST3_CALL onTimer() override;
  void VST3_CALL onFDIsSet(vst3::FileDescriptor fd) override;
#endif
  // The editor's idle, from whatever drives it.
  void idle();

 private:
  ~Vst3EditorView();
#if !defined(_WIN32)
  // While attached: the frame's run loop calls the idle (a timer) and serves the X connection (a watch).
  void joinRunLoop();
  void leaveRunLoop();
#endif

  std::atomic<vst3::uint32> references{1};
  ResonanceVst3& effect;
  vst3::IPlugFrame* frame = nullptr;
  bool open = false;
#if defined(_WIN32)
  unsigned long long timer = 0;
#else
  vst3::IRunLoop* runLoop = nullptr;
  bool watching = false;  // the X connection's descriptor is registered
#endif
};
