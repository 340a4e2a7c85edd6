// The LV2 edition's run allocates nothing: a counting operator new sees no call while the plug-in
// runs blocks of every length and takes a change of every control port, a transposition included.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "allocation_window.h"
#include "lilv_host.h"
#include "port_units.h"

TEST(Lv2Allocations, NoneInRun) {
  LilvHost host(RESONANCE_LV2_BUNDLE);
  const LilvPlugin* plugin = host.plugin("urn:resonance:resonance");
  ASSERT_NE(plugin, nullptr);
  LilvPluginInstance instance(plugin, 48000.0);
  ASSERT_TRUE(instance.valid());
  instance.activate();
  std::vector<float> left(4096, 0.25f), right(4096, -0.25f), outL(4096), outR(4096);
  // Every port moved to its other end and back, one per block.
  std::vector<std::pair<std::uint32_t, float>> changes;
  for (std::uint32_t k = 0; k < kNumControlPorts; ++k) {
    changes.emplace_back(k, portMaximum(k));
    changes.emplace_back(k, portMinimum(k));
  }

  AllocationWindow window;
  for (std::uint32_t frames : {1u, 64u, 4096u})
    for (const auto& change : changes) {
      instance.control(change.first) = change.second;
      instance.run(left.data(), right.data(), outL.data(), outR.data(), frames);
    }
  instance.run(left.data(), right.data(), left.data(), right.data(), 4096);
  EXPECT_EQ(window.count(), 0);
  instance.deactivate();

  // The count means something only if the window sees what the plug-in allocates (a plug-in with a C++
  // runtime of its own would allocate past it): a second instance, which lilv (in C) asks the plug-in to make,
  // counts.
  LilvInstance* another = lilv_plugin_instantiate(plugin, 48000.0, nullptr);
  ASSERT_NE(another, nullptr);
  EXPECT_GT(window.count(), 0) << "the plug-in's allocations do not reach the counter";
  lilv_instance_free(another);
}
