// The plug-in's face, belonging to no plug-in format: seven knobs with their value displays, the bypass key and
// lamp and the about plate over one background picture, kept in step with the parameters of a
// ParameterController in both directions. Each edition embeds it: the VST 2 editor, the LV2 UI, and any later one
// that can hand it a native parent window and call its idle.
#pragma once

#include <atomic>
#include <cstdint>

#include "control_listener.h"
#include "parameter_controller.h"
#include "resonance_parameter.h"

class AboutSplash;
class CBitmap;
class CFrame;
class CKnob;
class COnOffButton;
class CParamDisplay;
class LedIndicator;

// open, close, idle, the size, the window and every control's call run on the host's user-interface thread;
// setParameter on any thread.
class ResonanceView : public CControlListener {
 public:
  // Loads the background, whose size is the face's; the window stays closed until open. `controller` owns the
  // parameters and outlives the view.
  explicit ResonanceView(ParameterController& controller);
  // Closes a window that is still open, then gives back the background.
  ~ResonanceView() override;

  ResonanceView(const ResonanceView&) = delete;
  ResonanceView& operator=(const ResonanceView&) = delete;

  // Builds the face in `parent`, the host's native window (on Linux an X11 Window id, on Windows an HWND), with
  // every control read from the controller now; offscreen when `parent` is null or the platform's window cannot
  // be made there. A face already open is closed first.
  void open(void* parent);
  // Deletes the window and with it every control; a gesture under way ends.
  void close();
  // Delivers the window's input, applies the parameter changes recorded from other threads, redraws what changed,
  // then gives the lamp the controller's lamp value.
  void idle();
  // Any thread. On the thread that opened the window, copies the controller's stored value into the controls of
  // `index`; on another, only records `index` for the next idle, so it never touches a control that close may be
  // deleting.
  void setParameter(std::int32_t index);

  bool isOpen() const { return frame != nullptr; }
  // Whether the open window can still be seen: false while closed, and once its display connection or the host's
  // window is gone.
  bool isAlive() const;
  // The open window in the platform's terms (an X11 Window id, an HWND); 0 while closed or offscreen.
  std::uintptr_t nativeWindow() const;
  // The face's size in pixels, 320 x 225 (0 x 0 without its background picture); fixed for the view's life.
  std::int32_t width() const { return faceWidth; }
  std::int32_t height() const { return faceHeight; }
  ParameterController& getController() const { return controller; }
  // The open window's frame, or null; for tests and tools.
  CFrame* getFrame() const { return frame; }

  // The listener of every control of the face, from inside the mouse event: a knob or the key hands its value to
  // the controller, inside a gesture.
  void valueChanged(CDrawContext* context, CControl* control) override;
  void controlBeginEdit(CControl* control) override;
  void controlEndEdit(CControl* control) override;

 private:
  // Copies the controller's value of `index` into its controls.
  void refreshControls(std::int32_t index);
  void applyPendingParameters();

  ParameterController& controller;
  CFrame* frame = nullptr;
  COnOffButton* bypassButton = nullptr;
  LedIndicator* bypassLed = nullptr;
  // Parameter k's knob and value display, for k = 0..6.
  CKnob* knobs[kNumProgramValues] = {};
  CParamDisplay* displays[kNumProgramValues] = {};
  AboutSplash* aboutSplash = nullptr;
  // Owned from construction to destruction, across every opening.
  CBitmap* backgroundBitmap = nullptr;
  std::int32_t faceWidth = 0, faceHeight = 0;
  // One bit per parameter whose gesture has begun and not yet ended; close ends them.
  std::uint32_t gestures = 0;

  // The thread that opened the window (0 before the first open); written by open, read by setParameter on any
  // thread.
  std::atomic<std::uintptr_t> openingThread{0};
  // One bit per parameter index changed on another thread since the last idle or open.
  std::atomic<std::uint32_t> pendingParameters{0};
};
