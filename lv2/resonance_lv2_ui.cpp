// The LV2 UI: the plug-in's own editor, embedded in the host's X11 window. The UI owns the
// parameters the editor shows: the values the host's port events bring, and the editor's gestures,
// which reach the host as port writes, both through the port conversions the DSP side uses. It
// shares nothing with the DSP instance and makes no sound. Every function here runs on the host's
// user-interface thread.
#include <lv2/ui/ui.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "lv2_uri.h"
#include "port_units.h"
#include "resonance_program.h"
#include "resonance_view.h"

namespace {

class UiInstance final : public ParameterController {
 public:
  UiInstance(LV2UI_Write_Function write, LV2UI_Controller host) : view(*this), write(write), host(host) {
    // Program 0 and bypass off, as the effect starts, until the host's port events say otherwise.
    for (std::int32_t k = 0; k < kNumProgramValues; ++k) values[k] = kFactoryPrograms[0].values[k];
  }

  float parameterValue(std::int32_t index) override { return isNamedParameter(index) ? values[index] : 0.0f; }

  // A gesture: shown at once, then written to the port in the port's own units.
  void changeParameter(std::int32_t index, float value) override {
    if (!isNamedParameter(index)) return;
    show(index, value);
    const auto port = static_cast<std::uint32_t>(index);
    const float portValue = normalisedToPort(port, value);
    write(host, port, sizeof portValue, 0, &portValue);
  }

  void show(std::int32_t index, float value) {
    values[index] = value;
    view.setParameter(index);
  }

  ResonanceView view;

 private:
  LV2UI_Write_Function write;
  LV2UI_Controller host;
  float values[kNumNamedParams] = {};
};

const void* feature(const LV2_Feature* const* features, const char* uri) {
  for (const LV2_Feature* const* f = features; f && *f; ++f)
    if (std::strcmp((*f)->URI, uri) == 0) return (*f)->data;
  return nullptr;
}

void cleanup(LV2UI_Handle handle) { delete static_cast<UiInstance*>(handle); }

// Needs the host's window (ui:parent); tells the host the editor's size where it can (ui:resize).
// Null when there is no window to embed in or the editor's window cannot be made there.
LV2UI_Handle instantiate(const LV2UI_Descriptor* /*descriptor*/, const char* pluginUri, const char* /*bundlePath*/,
                         LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features) {
  void* parent = const_cast<void*>(feature(features, LV2_UI__parent));
  if (!parent || !write || !widget || std::strcmp(pluginUri, kResonanceUri) != 0) return nullptr;
  std::unique_ptr<UiInstance> ui;
  try {
    ui.reset(new UiInstance(write, controller));
    ui->view.open(parent);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // No window in the host's (an offscreen face is no use here), or one already lost.
  const std::uintptr_t window = ui->view.nativeWindow();
  if (!window || !ui->view.isAlive()) return nullptr;
  *widget = reinterpret_cast<LV2UI_Widget>(window);
  if (auto* resize = static_cast<const LV2UI_Resize*>(feature(features, LV2_UI__resize)))
    resize->ui_resize(resize->handle, ui->view.width(), ui->view.height());
  return ui.release();
}

// A control port's new value, in the port's units: the editor shows it at its next idle.
void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
  if (format != 0 || size != sizeof(float) || port >= kNumControlPorts || !buffer) return;
  float value;
  std::memcpy(&value, buffer, sizeof value);
  static_cast<UiInstance*>(handle)->show(static_cast<std::int32_t>(port), portToNormalised(port, value));
}

// The host's idle call: the editor's input and redraws. Answers 1 once the window is gone.
int idle(LV2UI_Handle handle) {
  auto* ui = static_cast<UiInstance*>(handle);
  ui->view.idle();
  return ui->view.isAlive() ? 0 : 1;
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
