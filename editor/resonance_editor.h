// The plug-in's editor: seven knobs with their value displays, the bypass key and lamp and the about plate over
// one background picture, kept in step with the effect's parameters in both directions.
#pragma once

#include <atomic>
#include <cstdint>

#include "aeffguieditor.h"
#include "control_listener.h"
#include "parameter_controller.h"
#include "resonance_parameter.h"

class AboutSplash;
class CBitmap;
class CKnob;
class COnOffButton;
class CParamDisplay;
class LedIndicator;

// open, close, idle, getRect and valueChanged run on the host's user-interface thread; setParameter on any
// thread.
class ResonanceEditor : public AEffGUIEditor, public CControlListener {
 public:
  // Loads the background, whose size is the editor's rectangle; the window stays closed until open.
  // `effect`, which may be null, is the VST 2 effect whose dispatcher reaches the editor; `controller`
  // owns the parameters and outlives the editor.
  ResonanceEditor(AudioEffect* effect, ParameterController& controller);
  // Closes a window that is still open, then gives back the background.
  ~ResonanceEditor() override;

  // Builds the frame in `ptr`, the host's window, and its seventeen controls from the controller's values now;
  // a window already open is closed first. Answers 1.
  VstInt32 open(void* ptr) override;
  // Deletes the frame and with it every control.
  void close() override;
  // Applies the parameter changes recorded from other threads, redraws what changed, then gives the lamp the
  // controller's lamp value.
  void idle() override;
  // Any thread. On the thread that opened the window, copies the controller's stored value into the controls of
  // `index`; on another, only records `index` for the next idle, so it never touches a control that close may be
  // deleting.
  void setParameter(VstInt32 index, float value) override;
  // User-interface thread, from inside the mouse event: a knob or the key hands its value to the controller.
  void valueChanged(CDrawContext* context, CControl* control) override;

 private:
  // Copies the controller's value of `index` into its controls; user-interface thread.
  void refreshControls(VstInt32 index);
  void applyPendingParameters();

  COnOffButton* bypassButton = nullptr;
  LedIndicator* bypassLed = nullptr;
  // Parameter k's knob and value display, for k = 0..6.
  CKnob* knobs[kNumProgramValues] = {};
  CParamDisplay* displays[kNumProgramValues] = {};
  AboutSplash* aboutSplash = nullptr;
  ParameterController& controller;
  // Owned from construction to destruction, across every opening.
  CBitmap* backgroundBitmap = nullptr;

  // The thread that opened the window (0 before the first open); written by open, read by setParameter on any
  // thread.
  std::atomic<std::uintptr_t> openingThread{0};
  // Whether a window is open, for setParameter on other threads, which ask for an update only then: set at the
  // end of open, cleared at the start of close.
  std::atomic<bool> windowOpen{false};
  // One bit per parameter index changed on another thread since the last idle or open.
  std::atomic<std::uint32_t> pendingParameters{0};
};
