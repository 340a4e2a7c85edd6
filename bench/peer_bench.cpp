// What a frame costs Resonance beside the cheapest reverb and delays that Debian ships. Each plug-in's LV2
// edition is loaded by lilv as a host loads it and runs blocks of 256 frames of noise, at 44.1 and 48 kHz, on one
// pinned core. The measurements come in rounds, each in an order of its own (shuffled, seeded), so that a slower
// stretch of the machine falls on every plug-in alike; a round gives every plug-in's ns/frame, and a peer's ratio
// is its cost over Resonance's in the same round. The median ratio over the rounds is what counts: above 1, the
// peer costs more per frame than Resonance does.
//
// Usage: peer_bench [--rounds N] [--cpu N] [--seed N]. The peers come from Debian's ardour-lv2-plugins and
// zam-plugins (tools/deps.sh bench installs them); a peer that is not installed is left out, and said so.
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kBlock = 256;
// Each measurement runs this many blocks (about 8 ms of Resonance's time): long enough for the clock, short
// enough that a round of every plug-in at both rates stays under half a second.
constexpr int kBlocksPerMeasurement = 2500;
constexpr double kRates[] = {44100.0, 48000.0};

// The URIDs the plug-ins ask for, numbered from 1 in the order they are first asked.
struct UridMap {
  std::vector<std::string> uris;
  static LV2_URID map(LV2_URID_Map_Handle handle, const char* uri) {
    auto& uris = static_cast<UridMap*>(handle)->uris;
    for (std::size_t i = 0; i < uris.size(); ++i)
      if (uris[i] == uri) return static_cast<LV2_URID>(i + 1);
    uris.emplace_back(uri);
    return static_cast<LV2_URID>(uris.size());
  }
  LV2_URID operator()(const char* uri) { return map(this, uri); }
};

// The host's side of one instance: its buffers for every port, and the features it was made with.
class Subject {
 public:
  Subject(std::string label, double rate) : label(std::move(label)), rate(rate) {}

  bool instantiate(LilvWorld* world, const LilvPlugin* plugin, UridMap& urids, const LilvState* preset) {
    blockLength = static_cast<std::int32_t>(kBlock);
    const LV2_URID intType = urids(LV2_ATOM__Int);
    options[0] = {LV2_OPTIONS_INSTANCE, 0, urids(LV2_BUF_SIZE__maxBlockLength), sizeof blockLength, intType,
                  &blockLength};
    options[1] = {LV2_OPTIONS_INSTANCE, 0, urids(LV2_BUF_SIZE__minBlockLength), sizeof blockLength, intType,
                  &blockLength};
    options[2] = {LV2_OPTIONS_INSTANCE, 0, urids(LV2_BUF_SIZE__nominalBlockLength), sizeof blockLength, intType,
                  &blockLength};
    options[3] = {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
    map = {&urids, &UridMap::map};
    featureList[0] = {LV2_URID__map, &map};
    featureList[1] = {LV2_OPTIONS__options, options};
    featureList[2] = {LV2_BUF_SIZE__boundedBlockLength, nullptr};
    for (int i = 0; i < 3; ++i) features[i] = &featureList[i];
    features[3] = nullptr;

    instance = lilv_plugin_instantiate(plugin, rate, features);
    if (!instance) return false;

    LilvNode* audio = lilv_new_uri(world, LV2_CORE__AudioPort);
    LilvNode* control = lilv_new_uri(world, LV2_CORE__ControlPort);
    LilvNode* atom = lilv_new_uri(world, LV2_ATOM__AtomPort);
    LilvNode* input = lilv_new_uri(world, LV2_CORE__InputPort);
    const std::uint32_t ports = lilv_plugin_get_num_ports(plugin);
    controls.assign(ports, 0.0f);
    std::vector<float> defaults(ports, 0.0f);
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    std::mt19937 noise(7);
    std::uniform_real_distribution<float> level(-0.25f, 0.25f);
    int audioInputs = 0;
    for (std::uint32_t p = 0; p < ports; ++p) {
      const LilvPort* port = lilv_plugin_get_port_by_index(plugin, p);
      const bool isInput = lilv_port_is_a(plugin, port, input);
      void* buffer = nullptr;
      if (lilv_port_is_a(plugin, port, audio)) {
        buffers.emplace_back(kBlock);
        if (isInput) {
          ++audioInputs;
          for (float& sample : buffers.back()) sample = level(noise);
        }
        buffer = buffers.back().data();
      } else if (lilv_port_is_a(plugin, port, control)) {
        controls[p] = std::isnan(defaults[p]) ? 0.0f : defaults[p];
        buffer = &controls[p];
      } else if (lilv_port_is_a(plugin, port, atom)) {
        sequences.emplace_back(new std::uint8_t[kAtomCapacity]());
        auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(sequences.back().get());
        sequence->atom.type = urids(isInput ? LV2_ATOM__Sequence : LV2_ATOM__Chunk);
        sequence->atom.size = isInput ? sizeof(LV2_Atom_Sequence_Body) : kAtomCapacity - sizeof(LV2_Atom);
        if (!isInput) outputSequences.push_back(sequence);
        buffer = sequence;
      } else {
        buffers.emplace_back(kBlock);  // a CV port, or anything else that takes a block of floats
        buffer = buffers.back().data();
      }
      lilv_instance_connect_port(instance, p, buffer);
    }
    lilv_node_free(input);
    lilv_node_free(atom);
    lilv_node_free(control);
    lilv_node_free(audio);
    if (preset) {
      lilv_state_restore(preset, instance, &Subject::setPortValue, this, 0, nullptr);
    }
    lilv_instance_activate(instance);
    return audioInputs > 0;
  }

  ~Subject() {
    if (instance) {
      lilv_instance_deactivate(instance);
      lilv_instance_free(instance);
    }
  }

  Subject(const Subject&) = delete;
  Subject& operator=(const Subject&) = delete;

  // The cost of one frame, in nanoseconds, over kBlocksPerMeasurement blocks.
  double measure() {
    const auto start = std::chrono::steady_clock::now();
    for (int b = 0; b < kBlocksPerMeasurement; ++b) {
      for (LV2_Atom_Sequence* sequence : outputSequences) sequence->atom.size = kAtomCapacity - sizeof(LV2_Atom);
      lilv_instance_run(instance, kBlock);
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return std::chrono::duration<double, std::nano>(elapsed).count() / (double(kBlocksPerMeasurement) * kBlock);
  }

  const std::string label;
  const double rate;
  bool isResonance = false;
  bool isDefault = false;
  std::vector<std::string> symbols;  // each port's symbol, for a preset's values

 private:
  static constexpr std::uint32_t kAtomCapacity = 8192;

  static void setPortValue(const char* symbol, void* data, const void* value, std::uint32_t size,
                           std::uint32_t /*type*/) {
    auto* self = static_cast<Subject*>(data);
    if (size != sizeof(float)) return;
    for (std::size_t p = 0; p < self->symbols.size(); ++p)
      if (self->symbols[p] == symbol) std::memcpy(&self->controls[p], value, sizeof(float));
  }

 private:
  LilvInstance* instance = nullptr;
  std::int32_t blockLength = 0;
  LV2_Options_Option options[4] = {};
  LV2_URID_Map map = {};
  LV2_Feature featureList[3] = {};
  const LV2_Feature* features[4] = {};
  std::vector<std::vector<float>> buffers;
  std::vector<float> controls;
  std::vector<std::unique_ptr<std::uint8_t[]>> sequences;
  std::vector<LV2_Atom_Sequence*> outputSequences;
};

struct Peer {
  const char* uri;
  const char* label;
};

constexpr Peer kPeers[] = {
    {"urn:ardour:a-reverb", "ACE Reverb"},
    {"urn:ardour:a-delay", "ACE Delay"},
    {"urn:zamaudio:ZamDelay", "ZamDelay"},
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

int argument(int argc, char** argv, const char* name, int fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
  return fallback;
}

// The last processor this process may run on, unless --cpu names one.
int pinnedCpu(int wanted) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return -1;
  int cpu = wanted;
  if (cpu < 0)
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &allowed)) cpu = c;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  return sched_setaffinity(0, sizeof one, &one) == 0 ? cpu : -1;
}

std::string rateLabel(double rate) { return rate == 44100.0 ? "44.1" : "48"; }

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argument(argc, argv, "--rounds", 31);
  const int cpu = pinnedCpu(argument(argc, argv, "--cpu", -1));
  const unsigned seed = static_cast<unsigned>(argument(argc, argv, "--seed", 1));

  LilvWorld* world = lilv_world_new();
  lilv_world_load_all(world);
  LilvNode* bundle = lilv_new_file_uri(world, nullptr, RESONANCE_LV2_BUNDLE "/");
  lilv_world_load_bundle(world, bundle);
  lilv_node_free(bundle);
  const LilvPlugins* plugins = lilv_world_get_all_plugins(world);
  UridMap urids;

  std::vector<std::unique_ptr<Subject>> subjects;
  auto add = [&](const char* uri, const std::string& label, double rate, const LilvState* preset) -> Subject* {
    LilvNode* node = lilv_new_uri(world, uri);
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(plugins, node);
    lilv_node_free(node);
    if (!plugin) return nullptr;
    auto subject = std::make_unique<Subject>(label, rate);
    for (std::uint32_t p = 0; p < lilv_plugin_get_num_ports(plugin); ++p)
      subject->symbols.emplace_back(
          lilv_node_as_string(lilv_port_get_symbol(plugin, lilv_plugin_get_port_by_index(plugin, p))));
    if (!subject->instantiate(world, plugin, urids, preset)) {
      std::fprintf(stderr, "peer_bench: %s could not be instantiated\n", uri);
      return nullptr;
    }
    subjects.push_back(std::move(subject));
    return subjects.back().get();
  };

  // Resonance at each factory program, by its LV2 preset (Default first, as the bundle lists them), and each
  // peer at its defaults, at both rates.
  LV2_URID_Map map = {&urids, &UridMap::map};
  LilvNode* ours = lilv_new_uri(world, "urn:resonance:resonance");
  const LilvPlugin* resonance = lilv_plugins_get_by_uri(plugins, ours);
  lilv_node_free(ours);
  if (!resonance) {
    std::fprintf(stderr, "peer_bench: no Resonance bundle at %s\n", RESONANCE_LV2_BUNDLE);
    return 1;
  }
  LilvNode* presetClass = lilv_new_uri(world, "http://lv2plug.in/ns/ext/presets#Preset");
  LilvNode* labelPredicate = lilv_new_uri(world, "http://www.w3.org/2000/01/rdf-schema#label");
  LilvNodes* presets = lilv_plugin_get_related(resonance, presetClass);
  std::vector<std::pair<std::string, LilvState*>> programs;
  LILV_FOREACH(nodes, i, presets) {
    const LilvNode* preset = lilv_nodes_get(presets, i);
    lilv_world_load_resource(world, preset);
    LilvNode* name = lilv_world_get(world, preset, labelPredicate, nullptr);
    programs.emplace_back(name ? lilv_node_as_string(name) : lilv_node_as_uri(preset),
                          lilv_state_new_from_world(world, &map, preset));
    lilv_node_free(name);
  }
  lilv_nodes_free(presets);
  lilv_node_free(labelPredicate);
  lilv_node_free(presetClass);
  // The bundle lists Default first; keep that order, whatever order lilv answers in.
  std::stable_partition(programs.begin(), programs.end(), [](const auto& p) { return p.first == "Default"; });

  for (const double rate : kRates) {
    for (const auto& [name, state] : programs) {
      if (Subject* subject = add("urn:resonance:resonance", "Resonance " + name, rate, state)) {
        subject->isResonance = true;
        subject->isDefault = name == "Default";
      }
    }
    for (const Peer& peer : kPeers)
      if (!add(peer.uri, peer.label, rate, nullptr) && rate == kRates[0])
        std::fprintf(stderr, "peer_bench: %s (%s) is not installed: left out\n", peer.label, peer.uri);
  }

  std::printf("peer_bench: block %u, %d rounds of %d blocks each, on processor %d, seed %u\n", kBlock, rounds,
              kBlocksPerMeasurement, cpu, seed);
  std::vector<std::vector<double>> costs(subjects.size());
  std::vector<std::size_t> order(subjects.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::mt19937 shuffle(seed);
  for (std::size_t i : order) subjects[i]->measure();  // a round to warm every cache and the clock up
  for (int round = 0; round < rounds; ++round) {
    std::shuffle(order.begin(), order.end(), shuffle);
    for (std::size_t i : order) costs[i].push_back(subjects[i]->measure());
  }

  // Per round: a peer's cost over Resonance Default's at the same rate; a program's over the cheapest peer's
  // (so for both, a ratio above 1 means Resonance is the cheaper one).
  auto defaultAt = [&](double rate) {
    for (std::size_t i = 0; i < subjects.size(); ++i)
      if (subjects[i]->isDefault && subjects[i]->rate == rate) return i;
    return subjects.size();
  };
  std::printf("\n%-28s %5s %10s %12s\n", "plug-in", "kHz", "ns/frame", "ratio");
  for (const double rate : kRates) {
    const std::size_t ourDefault = defaultAt(rate);
    std::vector<double> cheapestPeer(static_cast<std::size_t>(rounds), 1e300);
    for (std::size_t i = 0; i < subjects.size(); ++i)
      if (subjects[i]->rate == rate && !subjects[i]->isResonance)
        for (int r = 0; r < rounds; ++r) cheapestPeer[r] = std::min(cheapestPeer[r], costs[i][r]);
    for (std::size_t i = 0; i < subjects.size(); ++i) {
      const Subject& subject = *subjects[i];
      if (subject.rate != rate) continue;
      std::vector<double> ratios;
      for (int r = 0; r < rounds; ++r) {
        if (subject.isResonance)
          ratios.push_back(cheapestPeer[r] < 1e300 ? cheapestPeer[r] / costs[i][r] : 0.0);
        else
          ratios.push_back(costs[i][r] / costs[ourDefault][r]);
      }
      std::printf("%-28s %5s %10.2f %9.3f %s\n", subject.label.c_str(), rateLabel(rate).c_str(), median(costs[i]),
                  median(ratios), subject.isResonance ? "(cheapest peer / this)" : "(this / Resonance Default)");
    }
  }
  if (std::getenv("PEER_BENCH_ROUNDS")) {
    std::printf("\nper round, ns/frame:\n");
    for (std::size_t i = 0; i < subjects.size(); ++i) {
      std::printf("%-28s %5s", subjects[i]->label.c_str(), rateLabel(subjects[i]->rate).c_str());
      for (double cost : costs[i]) std::printf(" %6.2f", cost);
      std::printf("\n");
    }
  }

  subjects.clear();
  for (auto& program : programs) lilv_state_free(program.second);
  lilv_world_free(world);
  return 0;
}
