// What the CLAP edition costs: its process call against the VST 2 library's processReplacing on the same block,
// both libraries loaded as a host loads them, at the default settings with noise in; then a CLAP block that
// carries one parameter change at an odd offset, so the block is processed in two slices. The table at the end
// gives each CLAP case's time over VST 2's, medians of rounds run in turn, so both meet the same load.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>

#include "clap_abi.h"
#include "open_library.h"
#include "rounds_against_vst2.h"
#include "stereo_noise.h"
#include "vst2_reference.h"

namespace {

// The smallest host: no extension offered, one instance activated and processing.
class Clap {
 public:
  Clap() {
    static void* library = openLibrary(RESONANCE_CLAP_PATH);
    static const auto* entry = static_cast<const clap_plugin_entry*>(dlsym(library, "clap_entry"));
    static const bool ready = entry && entry->init(RESONANCE_CLAP_PATH);
    if (!ready) std::exit(1);
    const auto* factory = static_cast<const clap_plugin_factory*>(entry->get_factory(kClapPluginFactoryId));
    host = clap_host{kClapVersion, nullptr, "bench", "", "", "1", [](const clap_host*, const char*) -> const void* {
                       return nullptr;
                     },
                     [](const clap_host*) {}, [](const clap_host*) {}, [](const clap_host*) {}};
    plugin = factory->create_plugin(factory, &host, factory->get_plugin_descriptor(factory, 0)->id);
    if (!plugin || !plugin->init(plugin) || !plugin->activate(plugin, kBenchRate, 1, 4096) ||
        !plugin->start_processing(plugin))
      std::exit(1);
  }
  ~Clap() {
    plugin->stop_processing(plugin);
    plugin->deactivate(plugin);
    plugin->destroy(plugin);
  }
  // `change`: one value event for Decay at an odd offset inside the block, between 25 and 26 %.
  void run(StereoNoise& audio, std::size_t frames, bool change) {
    float* in[2] = {audio.left.data(), audio.right.data()};
    float* out[2] = {audio.outLeft.data(), audio.outRight.data()};
    const clap_audio_buffer input = {in, nullptr, 2, 0, 0};
    clap_audio_buffer output = {out, nullptr, 2, 0, 0};
    decay.header = {sizeof decay, static_cast<std::uint32_t>(frames / 3) | 1u, kClapCoreEventSpace,
                    kClapEventParamValue, 0};
    decay.param_id = 2;
    decay.note_id = -1;
    decay.port_index = decay.channel = decay.key = -1;
    decay.value = decay.value == 0.25 ? 0.26 : 0.25;
    events.ctx = change ? &decay : nullptr;
    clap_process call{};
    call.steady_time = -1;
    call.frames_count = static_cast<std::uint32_t>(frames);
    call.audio_inputs = &input;
    call.audio_outputs = &output;
    call.audio_inputs_count = call.audio_outputs_count = 1;
    call.in_events = &events;
    call.out_events = &outEvents;
    plugin->process(plugin, &call);
  }

 private:
  clap_host host;
  const clap_plugin* plugin = nullptr;
  clap_event_param_value decay{};
  clap_input_events events{nullptr,
                           [](const clap_input_events* list) -> std::uint32_t { return list->ctx ? 1 : 0; },
                           [](const clap_input_events* list, std::uint32_t) {
                             return static_cast<const clap_event_header*>(list->ctx);
                           }};
  clap_output_events outEvents{nullptr, [](const clap_output_events*, const clap_event_header*) { return true; }};
};

void ClapProcess(benchmark::State& state) { runEdition<Clap>(state, false); }
void ClapProcessOneChangeInsideTheBlock(benchmark::State& state) { runEdition<Clap>(state, true); }

}  // namespace

BENCHMARK(Vst2ProcessReplacing)->Arg(64)->Arg(512)->Arg(2048);
BENCHMARK(ClapProcess)->Arg(64)->Arg(512)->Arg(2048);
BENCHMARK(ClapProcessOneChangeInsideTheBlock)->Arg(64)->Arg(512)->Arg(2048);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printRatiosAgainstVst2<Clap>({"CLAP process", "CLAP ns/f", "+event ns/f", "CLAP/VST2", "+ev/VST2"});
  return 0;
}
