// The plug-in's face, belonging to no plug-in format: seven knobs with their value displays, the bypass key and
// lamp and the about plate over one background picture, kept in step with the parameters of a
// ParameterController in both directions. Each edition embeds it: the VST 2 editor, the LV2 UI, and any later one
// that can hand it a native parent window and call its idle.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "control_listener.h"
#include "parameter_controller.h"
#include "point.h"
#include "resonance_parameter.h"

class AboutSplash;
class CBitmap;
class CFrame;
class CKnob;
class COnOffButton;
class CParamDisplay;
class LedIndicator;
class ZoomMenu;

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
  // every control read from the controller now, at the painted set for the factor that applies (the host's, else
  // the user's zoom, else the desktop's); offscreen when `parent` is null or the platform's window cannot be made
  // there. A face already open is closed first.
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
  // The face's size in pixels at the painted set it is drawn at: 320 x 225 at 100 %, 480 x 338 at 150 %, 640 x 450
  // at 200 % (0 x 0 without its background picture). While closed, the size an open would take after the last
  // refreshScale or setScaleFactor.
  std::int32_t width() const;
  std::int32_t height() const;

  // The host's factor for the screen the face is on (0 withdraws it): it goes before the user's zoom and the
  // desktop's. An open window takes the new size at the next idle, without asking the host, which asked for it.
  // Answers the painted percentage (100, 150 or 200) the face is drawn at from then on.
  int setScaleFactor(double factor);
  // While closed, takes the factor that applies now (the settings file and the desktop may have changed), for a
  // host that asks the size before it opens the face.
  void refreshScale();
  // The painted set the face is drawn at: 100, 150 or 200.
  int getScalePercent() const { return percent; }
  // Asks the host to give the face's window a new size (width, height) when the user's zoom changes it; the host
  // answers whether it did, and one that refuses keeps the face at its old size. Without one the new size is
  // taken at once.
  void setSizeRequest(std::function<bool(std::int32_t width, std::int32_t height)> request);
  // The user's zoom: 100, 150 or 200, or 0 to follow the desktop; remembered in the settings file
  // (zoom_setting.h) and taken at the next idle, through the size request.
  void setUserZoom(int zoomPercent);
  // The settings file the user's zoom is read from and written to; zoomSettingPath() unless set.
  void setZoomSettingPath(std::string path) { settingPath = std::move(path); }
  // The open zoom menu, or null.
  ZoomMenu* getZoomMenu() const { return zoomMenu; }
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
  // Builds the frame and its controls in the host's window `parent` at `percent`.
  void build(void* parent);
  // The painted set for the factor that applies now, asking the settings file and (when no host factor and no
  // user zoom says otherwise) the desktop.
  int wantedPercent();
  // At idle: a zoom menu that has closed goes, a new zoom (or a new desktop factor) asks the host, and a new
  // factor rebuilds the open window at its size.
  void applyScaleChange();
  void openZoomMenu(const CPoint& where);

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
  // The face at 100 %.
  std::int32_t faceWidth = 0, faceHeight = 0;
  // The face of the larger set `scaledPercent`, kept from the first open at it until the view is drawn at
  // another; null before.
  CBitmap* scaledBackground = nullptr;
  int scaledPercent = 0;

  // The painted set the size and an open frame are at, the host's factor (0: none), the host's window of the open
  // frame, and what the user's zoom menu, the settings file and the host's resizing need.
  int percent = 100;
  double hostFactor = 0.0;
  void* parentWindow = nullptr;
  std::string settingPath;
  std::function<bool(std::int32_t, std::int32_t)> sizeRequest;
  ZoomMenu* zoomMenu = nullptr;
  bool zoomChanged = false;
  // One bit per parameter whose gesture has begun and not yet ended; close ends them.
  std::uint32_t gestures = 0;

  // The thread that opened the window (0 before the first open); written by open, read by setParameter on any
  // thread.
  std::atomic<std::uintptr_t> openingThread{0};
  // One bit per parameter index changed on another thread since the last idle or open.
  std::atomic<std::uint32_t> pendingParameters{0};
};
