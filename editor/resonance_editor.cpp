#include "resonance_editor.h"

#include <cstdint>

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
#include "editor_bitmaps.h"
#include "embedded_bitmaps.h"
#include "font.h"
#include "frame.h"
#include "knob.h"
#include "knob_mode.h"
#include "led_indicator.h"
#include "on_off_button.h"
#include "param_display.h"
#include "parameter_table.h"
#include "value_formatters.h"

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

// Each display is given these settings in this order, then its value, then its formatter.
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

constexpr std::uint32_t kRecordedIndices = 32;

}  // namespace

ResonanceEditor::ResonanceEditor(AudioEffect* effect, ParameterController& controller)
    : AEffGUIEditor(effect), controller(controller) {
  setBitmapResourceLookup(lookupEmbeddedBitmap);
  backgroundBitmap = new CBitmap(kBackgroundBitmapId);
  rect.left = 0;
  rect.top = 0;
  rect.right = static_cast<VstInt16>(backgroundBitmap->getWidth());
  rect.bottom = static_cast<VstInt16>(backgroundBitmap->getHeight());
}

ResonanceEditor::~ResonanceEditor() {
  // The frame (and its window) goes before the picture its controls draw, whether or not the host closed it.
  close();
  if (backgroundBitmap) {
    backgroundBitmap->forget();
    backgroundBitmap = nullptr;
  }
}

VstInt32 ResonanceEditor::open(void* ptr) {
  // A second open without a close would orphan the first window and every control in it.
  if (frame) close();
  AEffGUIEditor::open(ptr);
  openingThread.store(currentThread(), std::memory_order_relaxed);
  // Everything below reads the controller afresh, so changes recorded while the window was closed are moot.
  pendingParameters.store(0, std::memory_order_relaxed);

  const std::int32_t width = backgroundBitmap->getWidth();
  const std::int32_t height = backgroundBitmap->getHeight();
  frame = new CFrame(CRect(0, 0, width, height), ptr, this);
  frame->setBackground(backgroundBitmap);
  setKnobMode(kLinearMode);

  auto p = [this](VstInt32 index) { return controller.parameterValue(index); };
  auto knob = [this](const CRect& size, VstInt32 tag, CBitmap* handle, float value, float defaultValue) {
    auto* made = new CKnob(size, this, tag, backgroundBitmap, handle, CPoint(size.left, size.top));
    made->setValue(value);
    made->setDefaultValue(defaultValue);
    frame->addView(made);
    return made;
  };
  auto display = [this](const CRect& size, float value, CParamDisplayConvert convert) {
    CParamDisplay* made = makeDisplay(size, backgroundBitmap, value, convert);
    frame->addView(made);
    return made;
  };

  // Each picture other than the background is dropped by its creator once its last control holds it, so it
  // goes with that control.
  auto* largeDot = new CBitmap(kLargeDotBitmapId);
  decayKnob = knob(CRect(50, 71, 95, 116), kDecay, largeDot, p(kDecay), 0.5f);
  decayDisplay = display(CRect(48, 120, 98, 134), p(kDecay), percentStringConvert);
  dampKnob = knob(CRect(224, 71, 269, 116), kDamp, largeDot, p(kDamp), 0.5f);
  largeDot->forget();
  dampDisplay = display(CRect(222, 120, 272, 134), p(kDamp), percentStringConvert);

  auto* smallDot = new CBitmap(kSmallDotBitmapId);
  transposeKnob = knob(CRect(149, 86, 171, 108), kTranspose, smallDot, p(kTranspose), 0.5f);
  transposeDisplay = display(CRect(135, 112, 185, 126), p(kTranspose), transposeStringConvert);
  tuneKnob = knob(CRect(108, 123, 130, 145), kTune, smallDot, p(kTune), 0.5f);
  tuneDisplay = display(CRect(95, 148, 145, 162), p(kTune), centsStringConvert);
  detuneKnob = knob(CRect(189, 123, 211, 145), kDetune, smallDot, p(kDetune), 0.0f);
  detuneDisplay = display(CRect(176, 148, 226, 162), p(kDetune), percentStringConvert);
  mixKnob = knob(CRect(64, 164, 86, 186), kMix, smallDot, p(kMix), 0.25f);
  mixDisplay = display(CRect(51, 189, 101, 203), p(kMix), percentStringConvert);
  outputKnob = knob(CRect(233, 164, 255, 186), kOutput, smallDot, p(kOutput), 0.5f);
  outputDisplay = display(CRect(219, 189, 269, 203), kParameterTable[kOutput].displayValue(p(kOutput)), dbStringConvert);
  smallDot->forget();

  auto* key = new CBitmap(kBypassBitmapId);
  bypassButton = new COnOffButton(CRect(131, 162, 131 + key->getWidth(), 162 + key->getHeight() / 2), this, kBypass,
                                  key);
  bypassButton->setValue(p(kBypass));
  frame->addView(bypassButton);
  key->forget();

  auto* plate = new CBitmap(kAboutBitmapId);
  aboutSplash = new AboutSplash(CRect(30, 31, 389, 47), this, kAboutTag, plate,
                                CRect(30, 10, 30 + plate->getWidth(), 10 + plate->getHeight()), CPoint(0, 0));
  frame->addView(aboutSplash);
  plate->forget();

  auto* lamp = new CBitmap(kLedBitmapId);
  bypassLed = new LedIndicator(CRect(155, 135, 155 + lamp->getWidth(), 135 + lamp->getHeight() / 2), lamp);
  bypassLed->setValue(p(kBypass));
  frame->addView(bypassLed);
  lamp->forget();

  windowOpen.store(true, std::memory_order_release);
  return 1;
}

void ResonanceEditor::close() {
  windowOpen.store(false, std::memory_order_release);
  AEffGUIEditor::close();
  bypassButton = nullptr;
  bypassLed = nullptr;
  outputKnob = decayKnob = dampKnob = mixKnob = transposeKnob = tuneKnob = detuneKnob = nullptr;
  outputDisplay = decayDisplay = dampDisplay = mixDisplay = transposeDisplay = tuneDisplay = detuneDisplay = nullptr;
  aboutSplash = nullptr;
}

void ResonanceEditor::idle() {
  applyPendingParameters();
  AEffGUIEditor::idle();
  if (bypassLed) bypassLed->setValue(controller.parameterValue(kBypass));
}

void ResonanceEditor::setParameter(VstInt32 index, float /*value*/) {
  if (currentThread() == openingThread.load(std::memory_order_relaxed)) {
    refreshControls(index);
    return;
  }
  // Recorded even while no window is open: open clears the record before it reads the controller's values, so a
  // change landing after open read its value is still shown at the next idle.
  if (index >= 0 && static_cast<std::uint32_t>(index) < kRecordedIndices)
    pendingParameters.fetch_or(std::uint32_t{1} << index, std::memory_order_relaxed);
  if (windowOpen.load(std::memory_order_acquire)) postUpdate();
}

void ResonanceEditor::refreshControls(VstInt32 index) {
  if (!frame) return;
  // The controller's stored value, not the one passed on: it may have been changed on the way (bypass is kept as a
  // whole number).
  auto set = [this, index](CControl* control) {
    if (control) control->setValue(controller.parameterValue(index));
  };
  switch (index) {
    case kOutput:
      set(outputKnob);
      if (outputDisplay) outputDisplay->setValue(kParameterTable[kOutput].displayValue(controller.parameterValue(kOutput)));
      break;
    case kMix:
      set(mixKnob);
      set(mixDisplay);
      break;
    case kDecay:
      set(decayKnob);
      set(decayDisplay);
      break;
    case kDamp:
      set(dampKnob);
      set(dampDisplay);
      break;
    case kTranspose:
      set(transposeKnob);
      set(transposeDisplay);
      break;
    case kTune:
      set(tuneKnob);
      set(tuneDisplay);
      break;
    case kDetune:
      set(detuneKnob);
      set(detuneDisplay);
      break;
    case kBypass:
      set(bypassButton);
      set(bypassLed);
      break;
    default:
      break;
  }
  postUpdate();
}

void ResonanceEditor::applyPendingParameters() {
  std::uint32_t pending = pendingParameters.exchange(0, std::memory_order_relaxed);
  for (VstInt32 index = 0; pending != 0; ++index, pending >>= 1)
    if (pending & 1u) refreshControls(index);
}

void ResonanceEditor::valueChanged(CDrawContext* context, CControl* control) {
  const std::int32_t tag = control->getTag();
  if (tag < 0 || tag > kBypass) return;
  controller.changeParameter(tag, control->getValue());
  control->update(context);
}
