#include "resonance_view.h"

#include <cmath>
#include <cstdint>
#include <utility>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <pthread.h>
#endif

#include "about_splash.h"
#include "bitmap.h"
#include "bitmap_resources.h"
#include "color.h"
#include "desktop_scale.h"
#include "editor_bitmaps.h"
#include "embedded_bitmaps.h"
#include "face_layout.h"
#include "font.h"
#include "frame.h"
#include "knob.h"
#include "knob_mode.h"
#include "led_indicator.h"
#include "on_off_button.h"
#include "param_display.h"
#include "parameter_table.h"
#include "scale_choice.h"
#include "window.h"
#include "zoom_menu.h"
#include "zoom_setting.h"

namespace {

// Who is calling, without a system call or an allocation, so the audio thread may ask: on Windows the id kept
// in the thread's own block, elsewhere the pthread handle. Never 0 for a running thread.
std::uintptr_t currentThread() {
#if defined(_WIN32)
  return static_cast<std::uintptr_t>(GetCurrentThreadId());
#else
  return static_cast<std::uintptr_t>(pthread_self());
#endif
}

CParamDisplay* makeDisplay(const CRect& size, CBitmap* background, float value, CParamDisplayConvert convert) {
  auto* display = new CParamDisplay(size, background, 0);
  display->setBackOffset(CPoint(size.left, size.top));
  display->setHoriAlign(kCenterText);
  display->setFont(kNormalFontVerySmall);
  display->setFontColor(kBlackCColor);
  display->setValue(value);
  display->setStringConvert(convert);
  return display;
}

// The area of the face at `percent`.
CRect rectOf(const FaceArea& area, int percent) {
  const FaceArea scaled = scaledArea(area, percent);
  return CRect(scaled.left, scaled.top, scaled.right, scaled.bottom);
}

// The area's top left corner at `percent` with a picture's size: a missing picture (0 x 0) leaves the bare corner.
CRect originSized(const FaceArea& area, int percent, std::int32_t width, std::int32_t height) {
  const CRect corner = rectOf(area, percent);
  return CRect(corner.left, corner.top, corner.left + width, corner.top + height);
}

int percentOf(const CFrame& frame) { return static_cast<int>(std::lround(frame.getScaleFactor() * 100.0)); }

constexpr std::uint32_t kRecordedIndices = 32;

}  // namespace

ResonanceView::ResonanceView(ParameterController& controller)
    : controller(controller), settingPath(zoomSettingPath()) {
  setBitmapResourceLookup(lookupEmbeddedBitmap);
  backgroundBitmap = new CBitmap(kBackgroundBitmapId);
  faceWidth = backgroundBitmap->getWidth();
  faceHeight = backgroundBitmap->getHeight();
}

ResonanceView::~ResonanceView() {
  // The frame (and its window) goes before the picture its controls draw, whether or not the host closed it.
  close();
  if (backgroundBitmap) {
    backgroundBitmap->forget();
    backgroundBitmap = nullptr;
  }
  if (scaledBackground) {
    scaledBackground->forget();
    scaledBackground = nullptr;
  }
}

void ResonanceView::open(void* parent) {
  // A second open without a close would orphan the first window and every control in it.
  if (frame) close();
  parentWindow = parent;
  percent = wantedPercent();
  build(parent);
}

void ResonanceView::build(void* parent) {
  openingThread.store(currentThread(), std::memory_order_relaxed);
  // Everything below reads the controller afresh, so changes recorded while the window was closed are moot.
  pendingParameters.store(0, std::memory_order_relaxed);

  // Each set's pictures are numbered apart; at 100 % they are the library's own six.
  const auto picture = [this](std::int32_t id) { return new CBitmap(scaledBitmapId(id, percent)); };
  // A larger face is kept once decoded, as the first one is, until the view changes set.
  if (scaledBackground && scaledPercent != percent) {
    scaledBackground->forget();
    scaledBackground = nullptr;
  }
  if (percent != 100 && !scaledBackground) {
    scaledBackground = picture(kBackgroundBitmapId);
    scaledPercent = percent;
  }
  CBitmap* face = percent == 100 ? backgroundBitmap : scaledBackground;
  frame = new CFrame(CRect(0, 0, face->getWidth(), face->getHeight()), parent);
  frame->setScaleFactor(percent / 100.0);
  frame->setBackground(face);
  frame->setContextMenuHandler([this](const CPoint& where, CButtonState) { openZoomMenu(where); });
  // Taken at the next idle like a new zoom, and only where the desktop decides (no host factor, no user zoom).
  frame->setDesktopScaleHandler([this] { zoomChanged = true; });
  setProcessKnobMode(kLinearMode);

  // Each picture other than the background is dropped by its creator once its controls hold it, so it goes with
  // the last of them.
  auto* largeDot = picture(kLargeDotBitmapId);
  auto* smallDot = picture(kSmallDotBitmapId);
  for (const KnobPlace& place : kKnobPlaces) {
    const ParameterFacts& facts = kParameterTable[place.parameter];
    const CRect size = rectOf(place.knob, percent);
    auto* knob = new CKnob(size, this, place.parameter, face, place.large ? largeDot : smallDot,
                           CPoint(size.left, size.top));
    knob->setValue(controller.parameterValue(place.parameter));
    knob->setDefaultValue(facts.editorDefault);
    frame->addView(knob);
    knobs[place.parameter] = knob;
    auto* display = makeDisplay(rectOf(place.display, percent), face,
                                facts.displayValue(controller.parameterValue(place.parameter)), facts.displayText);
    frame->addView(display);
    displays[place.parameter] = display;
  }
  largeDot->forget();
  smallDot->forget();

  // The key and the lamp are one frame of their two-frame pictures; the about plate is shown at its own size.
  auto* key = picture(kBypassBitmapId);
  bypassButton = new COnOffButton(originSized(kBypassKey, percent, key->getWidth(), key->getHeight() / 2), this,
                                  kBypass, key);
  bypassButton->setValue(controller.parameterValue(kBypass));
  frame->addView(bypassButton);
  key->forget();

  auto* plate = picture(kAboutBitmapId);
  aboutSplash = new AboutSplash(rectOf(kAboutTrigger, percent), this, kAboutTag, plate,
                                originSized(kAboutPlate, percent, plate->getWidth(), plate->getHeight()), CPoint(0, 0));
  frame->addView(aboutSplash);
  plate->forget();

  auto* lamp = picture(kLedBitmapId);
  bypassLed = new LedIndicator(originSized(kBypassLamp, percent, lamp->getWidth(), lamp->getHeight() / 2), lamp);
  bypassLed->setValue(controller.lampValue());
  frame->addView(bypassLed);
  lamp->forget();
}

void ResonanceView::close() {
  // A host waiting for the end of a gesture hears it even when the window goes in the middle of a drag.
  for (std::int32_t index = 0; gestures != 0; ++index, gestures >>= 1)
    if (gestures & 1u) controller.endGesture(index);
  delete frame;
  frame = nullptr;
  bypassButton = nullptr;
  bypassLed = nullptr;
  for (CKnob*& knob : knobs) knob = nullptr;
  for (CParamDisplay*& display : displays) display = nullptr;
  aboutSplash = nullptr;
  zoomMenu = nullptr;
}

void ResonanceView::idle() {
  applyScaleChange();
  applyPendingParameters();
  if (frame) frame->idle();
  if (bypassLed) bypassLed->setValue(controller.lampValue());
}

void ResonanceView::setParameter(std::int32_t index) {
  if (currentThread() == openingThread.load(std::memory_order_relaxed)) {
    refreshControls(index);
    return;
  }
  // Recorded even while no window is open: open clears the record before it reads the controller's values, so a
  // change landing after open read its value is still shown at the next idle.
  if (index >= 0 && static_cast<std::uint32_t>(index) < kRecordedIndices)
    pendingParameters.fetch_or(std::uint32_t{1} << index, std::memory_order_relaxed);
}

void ResonanceView::refreshControls(std::int32_t index) {
  if (!frame) return;
  // The controller's stored value, read afresh for each control, not the one passed on: it may have been changed
  // on the way (bypass is kept as a whole number).
  if (index >= 0 && index < kNumProgramValues) {
    if (knobs[index]) knobs[index]->setValue(controller.parameterValue(index));
    if (displays[index])
      displays[index]->setValue(kParameterTable[index].displayValue(controller.parameterValue(index)));
  } else if (index == kBypass) {
    if (bypassButton) bypassButton->setValue(controller.parameterValue(kBypass));
    if (bypassLed) bypassLed->setValue(controller.lampValue());
  }
}

void ResonanceView::applyPendingParameters() {
  std::uint32_t pending = pendingParameters.exchange(0, std::memory_order_relaxed);
  for (std::int32_t index = 0; pending != 0; ++index, pending >>= 1)
    if (pending & 1u) refreshControls(index);
}

void ResonanceView::valueChanged(CDrawContext* context, CControl* control) {
  const std::int32_t tag = control->getTag();
  if (!isNamedParameter(tag)) return;
  controller.changeParameter(tag, control->getValue());
  control->update(context);
}

void ResonanceView::controlBeginEdit(CControl* control) {
  const std::int32_t tag = control->getTag();
  if (!isNamedParameter(tag) || (gestures & (std::uint32_t{1} << tag))) return;
  gestures |= std::uint32_t{1} << tag;
  controller.beginGesture(tag);
}

void ResonanceView::controlEndEdit(CControl* control) {
  const std::int32_t tag = control->getTag();
  if (!isNamedParameter(tag) || !(gestures & (std::uint32_t{1} << tag))) return;
  gestures &= ~(std::uint32_t{1} << tag);
  controller.endGesture(tag);
}

bool ResonanceView::isAlive() const { return frame && frame->getWindow()->isAlive(); }

std::uintptr_t ResonanceView::nativeWindow() const { return frame ? frame->getWindow()->nativeHandle() : 0; }

std::int32_t ResonanceView::width() const { return scaledLength(faceWidth, percent); }

std::int32_t ResonanceView::height() const { return scaledLength(faceHeight, percent); }

int ResonanceView::setScaleFactor(double factor) {
  hostFactor = std::isfinite(factor) && factor > 0.0 ? factor : 0.0;
  percent = wantedPercent();
  return percent;
}

void ResonanceView::refreshScale() {
  if (!frame) percent = wantedPercent();
}

void ResonanceView::setSizeRequest(std::function<bool(std::int32_t, std::int32_t)> request) {
  sizeRequest = std::move(request);
}

void ResonanceView::setUserZoom(int zoomPercent) {
  writeZoomSetting(settingPath, zoomPercent);
  zoomChanged = true;
}

int ResonanceView::wantedPercent() {
  ScaleSources sources;
  sources.host = hostFactor;
  if (sources.host <= 0.0) sources.userPercent = readZoomSetting(settingPath);
  // Asking the desktop may open a connection to the display, so it is asked only when it decides.
  if (sources.host <= 0.0 && sources.userPercent == 0) sources.desktop = desktopScaleFactor(parentWindow);
  return paintedPercentFor(chosenScaleFactor(sources));
}

void ResonanceView::applyScaleChange() {
  if (zoomMenu && !zoomMenu->isOpen()) {
    if (frame) frame->removeView(zoomMenu);
    zoomMenu = nullptr;
  }
  if (zoomChanged) {
    // The user's zoom (or the desktop's factor under it) changed the size: the host is asked for the new one.
    zoomChanged = false;
    const int wanted = wantedPercent();
    if (wanted != percent && (!sizeRequest || sizeRequest(scaledLength(faceWidth, wanted),
                                                          scaledLength(faceHeight, wanted))))
      percent = wanted;
  }
  if (frame && percentOf(*frame) != percent) {
    void* parent = parentWindow;
    close();
    parentWindow = parent;
    build(parent);
  }
}

void ResonanceView::openZoomMenu(const CPoint& where) {
  if (zoomMenu || !frame) return;
  zoomMenu = new ZoomMenu(CRect(0, 0, frame->getWidth(), frame->getHeight()), where, readZoomSetting(settingPath),
                          percent / 100.0, [this](int choice) { setUserZoom(choice); });
  frame->addView(zoomMenu);
  if (!zoomMenu->show()) {
    frame->removeView(zoomMenu);
    zoomMenu = nullptr;
  }
}
