// The LV2 UI: the plug-in's own editor, embedded in the host's X11 window. The UI owns the
// parameters the editor shows: the values the host's port events bring, and the editor's gestures,
// which reach the host as port writes, both through the port conversions the DSP side uses. It
// shares nothing with the DSP instance and makes no sound. Every function here runs on the host's
// user-interface thread.
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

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

  // The host's scale factor among `options` (ui:scaleFactor, an atom:Float), or 0 when they carry none.
  double scaleFactorIn(const LV2_Options_Option* options) const {
    if (!options || scaleFactorKey == 0) return 0.0;
    for (const LV2_Options_Option* option = options; option->key != 0; ++option) {
      if (option->key == scaleFactorKey && option->type == floatType && option->size == sizeof(float) &&
          option->value) {
        float factor;
        std::memcpy(&factor, option->value, sizeof factor);
        return factor;
      }
    }
    return 0.0;
  }

  ResonanceView view;
  const LV2UI_Resize* resize = nullptr;
  LV2_URID scaleFactorKey = 0;
  LV2_URID floatType = 0;
  // What getOptions answers points here, the host reading it after the call.
  float reportedFactor = 1.0f;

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
    if (const auto* map = static_cast<const LV2_URID_Map*>(feature(features, LV2_URID__map))) {
      ui->scaleFactorKey = map->map(map->handle, kUiScaleFactorUri);
      ui->floatType = map->map(map->handle, LV2_ATOM__Float);
    }
    const auto* options = static_cast<const LV2_Options_Option*>(feature(features, LV2_OPTIONS__options));
    if (const double factor = ui->scaleFactorIn(options)) ui->view.setScaleFactor(factor);
    // The user's zoom asks the host for the new size; a host without ui:resize, or one that refuses it, keeps the
    // face at its size.
    ui->resize = static_cast<const LV2UI_Resize*>(feature(features, LV2_UI__resize));
    const LV2UI_Resize* resize = ui->resize;
    ui->view.setSizeRequest([resize](std::int32_t width, std::int32_t height) {
      return resize && resize->ui_resize(resize->handle, width, height) == 0;
    });
    ui->view.open(parent);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // No window in the host's (an offscreen face is no use here), or one already lost.
  const std::uintptr_t window = ui->view.nativeWindow();
  if (!window || !ui->view.isAlive()) return nullptr;
  *widget = reinterpret_cast<LV2UI_Widget>(window);
  if (ui->resize) ui->resize->ui_resize(ui->resize->handle, ui->view.width(), ui->view.height());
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

// The options interface: the host reads back the scale factor in force, and sets a new one (the window moved to
// another screen), which the face takes at its next idle, having told the host its new size.
uint32_t getOptions(LV2_Handle handle, LV2_Options_Option* options) {
  auto* ui = static_cast<UiInstance*>(handle);
  uint32_t status = LV2_OPTIONS_SUCCESS;
  for (LV2_Options_Option* option = options; option && option->key != 0; ++option) {
    if (ui->scaleFactorKey == 0 || option->key != ui->scaleFactorKey) {
      status |= LV2_OPTIONS_ERR_UNKNOWN;
      continue;
    }
    ui->reportedFactor = static_cast<float>(ui->view.getScalePercent() / 100.0);
    option->size = sizeof ui->reportedFactor;
    option->type = ui->floatType;
    option->value = &ui->reportedFactor;
  }
  return status;
}

uint32_t setOptions(LV2_Handle handle, const LV2_Options_Option* options) {
  auto* ui = static_cast<UiInstance*>(handle);
  const double factor = ui->scaleFactorIn(options);
  if (factor <= 0.0) return LV2_OPTIONS_ERR_UNKNOWN;
  const int before = ui->view.getScalePercent();
  if (ui->view.setScaleFactor(factor) != before && ui->resize)
    ui->resize->ui_resize(ui->resize->handle, ui->view.width(), ui->view.height());
  return LV2_OPTIONS_SUCCESS;
}

const LV2_Options_Interface kOptions = {getOptions, setOptions};

const void* extensionData(const char* uri) {
  if (std::strcmp(uri, LV2_UI__idleInterface) == 0) return &kIdle;
  if (std::strcmp(uri, LV2_OPTIONS__interface) == 0) return &kOptions;
  return nullptr;
}

const LV2UI_Descriptor kDescriptor = {kResonanceUiUri, instantiate, cleanup, portEvent, extensionData};

}  // namespace

// Any thread: the host asks for UI descriptors 0, 1, ... until it gets null.
extern "C" __attribute__((visibility("default"))) const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
  return index == 0 ? &kDescriptor : nullptr;
}
