// The LV2 UI: the plug-in's own editor, embedded in the host's X11 window. The editor needs an
// effect to read values from and hand gestures to; the UI keeps one of its own, which never makes a
// sound and shares nothing with the DSP instance. Gestures reach the host as port writes, the
// host's port events reach the editor as parameter changes, both through the port conversions the
// DSP side uses. Every function here runs on the host's user-interface thread.
#include <lv2/ui/ui.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "aeffguieditor.h"
#include "frame.h"
#include "lv2_uri.h"
#include "port_units.h"
#include "resonance_effect.h"
#include "window_x11.h"

namespace {

struct UiInstance {
  LV2UI_Write_Function write = nullptr;
  LV2UI_Controller controller = nullptr;
  std::unique_ptr<ResonanceEffect> effect;
  bool open = false;
};

// The UI's effect asks its host for the version; the editor's gestures arrive as automation, which
// becomes a write of the port in the port's own units.
VstIntPtr VSTCALLBACK uiHost(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr /*value*/, void* /*ptr*/,
                             float opt) {
  if (opcode == audioMasterVersion) return 2400;
  if (opcode != audioMasterAutomate || !effect || !effect->user) return 0;
  auto* ui = static_cast<UiInstance*>(effect->user);
  if (index < 0 || static_cast<std::uint32_t>(index) >= kNumControlPorts) return 0;
  const auto port = static_cast<std::uint32_t>(index);
  const float portValue = normalisedToPort(port, opt);
  ui->write(ui->controller, port, sizeof portValue, 0, &portValue);
  return 0;
}

const void* feature(const LV2_Feature* const* features, const char* uri) {
  for (const LV2_Feature* const* f = features; f && *f; ++f)
    if (std::strcmp((*f)->URI, uri) == 0) return (*f)->data;
  return nullptr;
}

VstIntPtr dispatch(UiInstance* ui, VstInt32 opcode, void* ptr = nullptr) {
  AEffect* record = ui->effect->getAeffect();
  return record->dispatcher(record, opcode, 0, 0, ptr, 0.0f);
}

void cleanup(LV2UI_Handle handle) {
  auto* ui = static_cast<UiInstance*>(handle);
  if (ui->open) dispatch(ui, effEditClose);
  delete ui;
}

// Needs the host's window (ui:parent); tells the host the editor's size where it can (ui:resize).
// Null when there is no window to embed in or the editor's window cannot be made there.
LV2UI_Handle instantiate(const LV2UI_Descriptor* /*descriptor*/, const char* pluginUri, const char* /*bundlePath*/,
                         LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features) {
  void* parent = const_cast<void*>(feature(features, LV2_UI__parent));
  if (!parent || !write || !widget || std::strcmp(pluginUri, kResonanceUri) != 0) return nullptr;
  std::unique_ptr<UiInstance> ui;
  try {
    ui.reset(new UiInstance);
    ui->effect.reset(new ResonanceEffect(uiHost));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  ui->write = write;
  ui->controller = controller;
  ui->effect->getAeffect()->user = ui.get();
  auto* editor = dynamic_cast<AEffGUIEditor*>(ui->effect->getEditor());
  ERect* rect = nullptr;
  if (!editor || !dispatch(ui.get(), effEditGetRect, &rect) || !rect) return nullptr;
  if (!dispatch(ui.get(), effEditOpen, parent)) return nullptr;
  ui->open = true;
  auto* window = editor->getFrame() ? dynamic_cast<X11Window*>(editor->getFrame()->getWindow()) : nullptr;
  if (!window || !window->isAlive()) {
    cleanup(ui.release());
    return nullptr;
  }
  *widget = reinterpret_cast<LV2UI_Widget>(static_cast<std::uintptr_t>(window->getWindowId()));
  if (auto* resize = static_cast<const LV2UI_Resize*>(feature(features, LV2_UI__resize)))
    resize->ui_resize(resize->handle, rect->right - rect->left, rect->bottom - rect->top);
  return ui.release();
}

// A control port's new value, in the port's units: the editor shows it at its next idle.
void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
  if (format != 0 || size != sizeof(float) || port >= kNumControlPorts || !buffer) return;
  auto* ui = static_cast<UiInstance*>(handle);
  float value;
  std::memcpy(&value, buffer, sizeof value);
  ui->effect->setParameter(static_cast<VstInt32>(port), portToNormalised(port, value));
}

// The host's idle call: the editor's input and redraws. Answers 1 once the window is gone.
int idle(LV2UI_Handle handle) {
  auto* ui = static_cast<UiInstance*>(handle);
  dispatch(ui, effEditIdle);
  auto* editor = static_cast<AEffGUIEditor*>(ui->effect->getEditor());
  auto* window = editor->getFrame() ? dynamic_cast<X11Window*>(editor->getFrame()->getWindow()) : nullptr;
  return window && window->isAlive() ? 0 : 1;
}

const LV2UI_Idle_Interface kIdle = {idle};

const void* extensionData(const char* uri) {
  return std::strcmp(uri, LV2_UI__idleInterface) == 0 ? &kIdle : nullptr;
}

const LV2UI_Descriptor kDescriptor = {kResonanceUiUri, instantiate, cleanup, portEvent, extensionData};

}  // namespace

// Any thread: the host asks for UI descriptors 0, 1, ... until it gets null.
extern "C" __attribute__((visibility("default"))) const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
  return index == 0 ? &kDescriptor : nullptr;
}
