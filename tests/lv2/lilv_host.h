// A host of our own on Debian's lilv: finds the plug-in by URI in a folder that holds only its
// bundle, reads what the bundle says of its ports and presets, and runs instances of it.
#pragma once

#include <lilv/lilv.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lilv_plugin_instance.h"

struct PresetRecord {
  std::string uri;
  std::string label;
  std::map<std::string, float> values;  // port symbol to value
};

struct PortRecord {
  std::string symbol;
  std::string name;
  bool input = false, control = false, audio = false;
  float minimum = 0.0f, maximum = 0.0f, defaultValue = 0.0f;
  std::string unit;  // the unit's URI, empty when the port has none
  bool integer = false, toggled = false;
};

struct UiRecord {
  std::string uri;
  std::string binary;  // a file path
  bool x11 = false;    // an ui:X11UI
};

class LilvHost {
 public:
  // Loads every bundle in a fresh folder that holds only a link to `bundle`.
  explicit LilvHost(const std::string& bundle);
  ~LilvHost();
  LilvHost(const LilvHost&) = delete;
  LilvHost& operator=(const LilvHost&) = delete;

  // Null when no plug-in of that URI was found.
  const LilvPlugin* plugin(const std::string& uri) const;
  std::vector<PortRecord> ports(const LilvPlugin* plugin) const;
  std::vector<PresetRecord> presets(const LilvPlugin* plugin);
  std::string pluginName(const LilvPlugin* plugin) const;
  // The maintainer's name, as lv2info shows it as the author; empty when there is none.
  std::string authorName(const LilvPlugin* plugin) const;
  // The plug-in's values of one property, as text.
  std::vector<std::string> values(const LilvPlugin* plugin, const char* property) const;
  std::vector<UiRecord> uis(const LilvPlugin* plugin) const;
  // How many plug-ins the world holds.
  unsigned pluginCount() const;

 private:
  static std::uint32_t mapUri(void* handle, const char* uri);

  std::string folder_;
  LilvWorld* world_ = nullptr;
  std::vector<std::string> uris_;  // URID n is uris_[n - 1]
  struct Map;
  std::unique_ptr<Map> map_;
};
