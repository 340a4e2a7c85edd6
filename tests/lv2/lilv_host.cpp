// The lilv test host: the world is built from LV2_PATH set to a folder of our own, so nothing else
// installed on the machine is loaded or reported.
#include "lilv_host.h"

#include <lv2/core/lv2.h>
#include <lv2/presets/presets.h>
#include <lv2/ui/ui.h>
#include <lv2/units/units.h>
#include <lv2/urid/urid.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace {

// Frees a lilv node when it goes out of scope.
struct Node {
  explicit Node(LilvNode* n) : node(n) {}
  ~Node() { lilv_node_free(node); }
  // A copy would free the same lilv node a second time, so a Node can't be copied.
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  // Lets a Node be passed straight to lilv calls that take a const LilvNode*; the Node keeps
  // ownership.
  operator const LilvNode*() const { return node; }
  LilvNode* node;
};

// Copies the string out, so the result outlives the node; a null node gives an empty string.
std::string text(const LilvNode* node) { return node ? lilv_node_as_string(node) : ""; }

// A null node, such as a range end the port does not declare, reads as 0.
float number(const LilvNode* node) { return node ? lilv_node_as_float(node) : 0.0f; }

}  // namespace

// The type is complete only here, so the destructor must stay in this file: unique_ptr needs the
// full type to delete it.
struct LilvHost::Map {
  LV2_URID_Map map;
};

LilvHost::LilvHost(const std::string& bundle) : map_(new Map) {
  // A writable array, because mkdtemp replaces the X's in place with the name it made.
  char pattern[] = "/tmp/resonance-lv2-path.XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a folder for LV2_PATH");
  folder_ = pattern;
  // The target must be absolute: a relative one would be resolved from the new folder, not from
  // the working directory.
  std::filesystem::create_directory_symlink(std::filesystem::absolute(bundle), folder_ + "/resonance.lv2");
  // Must come before lilv_world_load_all, which reads LV2_PATH to find bundles. It changes the
  // environment of the whole process.
  setenv("LV2_PATH", folder_.c_str(), 1);
  world_ = lilv_world_new();
  lilv_world_load_all(world_);
  // mapUri gets this pointer back as its handle, so the host must stay at one address while the
  // map is in use.
  map_->map.handle = this;
  map_->map.map = mapUri;
}

LilvHost::~LilvHost() {
  lilv_world_free(world_);
  // Removes the link itself, not the bundle it points to.
  std::filesystem::remove_all(folder_);
}

// Gives a URI its position in uris_ plus one, since LV2 reserves URID 0. The first URI gets 1, the
// next new one 2, and the first again still 1. Entries must never be removed or reordered, or
// URIDs already handed out would change meaning.
std::uint32_t LilvHost::mapUri(void* handle, const char* uri) {
  auto* host = static_cast<LilvHost*>(handle);
  for (std::size_t i = 0; i < host->uris_.size(); ++i)
    if (host->uris_[i] == uri) return static_cast<std::uint32_t>(i + 1);
  host->uris_.emplace_back(uri);
  return static_cast<std::uint32_t>(host->uris_.size());
}

unsigned LilvHost::pluginCount() const { return lilv_plugins_size(lilv_world_get_all_plugins(world_)); }

// The node is only a search key; the plug-in returned belongs to the world and is valid only as
// long as this host.
const LilvPlugin* LilvHost::plugin(const std::string& uri) const {
  Node node(lilv_new_uri(world_, uri.c_str()));
  return lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), node);
}

std::string LilvHost::pluginName(const LilvPlugin* plugin) const {
  Node name(lilv_plugin_get_name(plugin));
  return text(name);
}

std::string LilvHost::authorName(const LilvPlugin* plugin) const {
  Node name(lilv_plugin_get_author_name(plugin));
  return text(name);
}

std::vector<std::string> LilvHost::values(const LilvPlugin* plugin, const char* property) const {
  Node predicate(lilv_new_uri(world_, property));
  LilvNodes* found = lilv_plugin_get_value(plugin, predicate);
  std::vector<std::string> texts;
  LILV_FOREACH(nodes, i, found) texts.push_back(lilv_node_as_string(lilv_nodes_get(found, i)));
  lilv_nodes_free(found);
  return texts;
}

// Records are in port index order, so callers can use a port's number as the index.
std::vector<PortRecord> LilvHost::ports(const LilvPlugin* plugin) const {
  Node inputClass(lilv_new_uri(world_, LV2_CORE__InputPort));
  Node controlClass(lilv_new_uri(world_, LV2_CORE__ControlPort));
  Node audioClass(lilv_new_uri(world_, LV2_CORE__AudioPort));
  Node unitPredicate(lilv_new_uri(world_, LV2_UNITS__unit));
  Node integer(lilv_new_uri(world_, LV2_CORE__integer));
  Node toggled(lilv_new_uri(world_, LV2_CORE__toggled));
  std::vector<PortRecord> records;
  for (std::uint32_t p = 0; p < lilv_plugin_get_num_ports(plugin); ++p) {
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, p);
    PortRecord r;
    // The symbol belongs to the plug-in and must not be freed, unlike the name below, which is a
    // new node.
    r.symbol = text(lilv_port_get_symbol(plugin, port));
    Node name(lilv_port_get_name(plugin, port));
    r.name = text(name);
    r.input = lilv_port_is_a(plugin, port, inputClass);
    r.control = lilv_port_is_a(plugin, port, controlClass);
    r.audio = lilv_port_is_a(plugin, port, audioClass);
    // lilv fills these with new nodes to be freed here, or leaves null for what the port does not
    // state.
    LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
    lilv_port_get_range(plugin, port, &def, &min, &max);
    r.defaultValue = number(def);
    r.minimum = number(min);
    r.maximum = number(max);
    lilv_node_free(def);
    lilv_node_free(min);
    lilv_node_free(max);
    LilvNodes* units = lilv_port_get_value(plugin, port, unitPredicate);
    // Only the first unit is kept, copied before the collection that owns it is freed.
    if (units && lilv_nodes_size(units) > 0) r.unit = text(lilv_nodes_get_first(units));
    lilv_nodes_free(units);
    r.integer = lilv_port_has_property(plugin, port, integer);
    r.toggled = lilv_port_has_property(plugin, port, toggled);
    records.push_back(r);
  }
  return records;
}

std::vector<PresetRecord> LilvHost::presets(const LilvPlugin* plugin) {
  Node presetClass(lilv_new_uri(world_, LV2_PRESETS__Preset));
  std::vector<PresetRecord> records;
  LilvNodes* related = lilv_plugin_get_related(plugin, presetClass);
  LILV_FOREACH (nodes, i, related) {
    const LilvNode* uri = lilv_nodes_get(related, i);
    // Finding a preset only gives its URI; its own data must be loaded into the world before a
    // state can be made from it.
    lilv_world_load_resource(world_, uri);
    LilvState* state = lilv_state_new_from_world(world_, &map_->map, uri);
    if (!state) continue;
    PresetRecord r;
    r.uri = text(uri);
    if (const char* label = lilv_state_get_label(state)) r.label = label;
    struct Sink {
      LilvHost* host;
      PresetRecord* record;
    } sink{this, &r};
    // The callback runs before this call returns, so it can point at the local sink and record.
    lilv_state_emit_port_values(
        state,
        [](const char* symbol, void* user, const void* value, std::uint32_t size, std::uint32_t type) {
          auto* s = static_cast<Sink*>(user);
          // Undoes mapUri: type 3 is uris_[2]. A type of 0 wraps to a huge index, which at()
          // rejects with an exception.
          const std::string& typeUri = s->host->uris_.at(type - 1);
          // The size is checked before the value is read. Doubles are narrowed to float, and a
          // value of another type leaves its symbol out of the map.
          if (typeUri == "http://lv2plug.in/ns/ext/atom#Float" && size == sizeof(float))
            s->record->values[symbol] = *static_cast<const float*>(value);
          else if (typeUri == "http://lv2plug.in/ns/ext/atom#Double" && size == sizeof(double))
            s->record->values[symbol] = static_cast<float>(*static_cast<const double*>(value));
        },
        &sink);
    lilv_state_free(state);
    records.push_back(r);
  }
  lilv_nodes_free(related);
  return records;
}

std::vector<UiRecord> LilvHost::uis(const LilvPlugin* plugin) const {
  Node x11(lilv_new_uri(world_, LV2_UI__X11UI));
  std::vector<UiRecord> records;
  LilvUIs* uis = lilv_plugin_get_uis(plugin);
  LILV_FOREACH (uis, i, uis) {
    const LilvUI* ui = lilv_uis_get(uis, i);
    UiRecord r;
    r.uri = text(lilv_ui_get_uri(ui));
    // The parsed path is a new string to be released with lilv_free; when the URI is not a file
    // URI the result is null and binary stays empty.
    if (char* path = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr)) {
      r.binary = path;
      lilv_free(path);
    }
    r.x11 = lilv_ui_is_a(ui, x11);
    records.push_back(r);
  }
  lilv_uis_free(uis);
  return records;
}
