// A plug-in instance with a value for every control port, each starting at the port's default.
#include "lilv_plugin_instance.h"

namespace {

float number(const LilvNode* node) { return node ? lilv_node_as_float(node) : 0.0f; }

}  // namespace

LilvPluginInstance::LilvPluginInstance(const LilvPlugin* plugin, double sampleRate)
    : controls_(lilv_plugin_get_num_ports(plugin), 0.0f) {
  instance_ = lilv_plugin_instantiate(plugin, sampleRate, nullptr);
  if (!instance_) return;
  for (std::uint32_t p = 0; p < controls_.size(); ++p) {
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, p);
    LilvNode* defaultValue = nullptr;
    lilv_port_get_range(plugin, port, &defaultValue, nullptr, nullptr);
    controls_[p] = number(defaultValue);
    lilv_node_free(defaultValue);
    lilv_instance_connect_port(instance_, p, &controls_[p]);
  }
}

LilvPluginInstance::~LilvPluginInstance() {
  if (instance_) lilv_instance_free(instance_);
}

void LilvPluginInstance::run(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                             std::uint32_t frames) {
  // Ports 8 to 11: left and right in, left and right out.
  lilv_instance_connect_port(instance_, 8, const_cast<float*>(inLeft));
  lilv_instance_connect_port(instance_, 9, const_cast<float*>(inRight));
  lilv_instance_connect_port(instance_, 10, outLeft);
  lilv_instance_connect_port(instance_, 11, outRight);
  lilv_instance_run(instance_, frames);
}
