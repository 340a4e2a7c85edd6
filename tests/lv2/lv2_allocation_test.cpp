// The LV2 edition's run allocates nothing: a counting operator new sees no call while the plug-in
// runs blocks of every length and takes a change of every control port, a transposition included.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "lilv_host.h"
#include "port_units.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* allocate(std::size_t size) {
  if (counting.load()) allocations.fetch_add(1);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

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

  allocations = 0;
  counting = true;
  for (std::uint32_t frames : {1u, 64u, 4096u})
    for (const auto& change : changes) {
      instance.control(change.first) = change.second;
      instance.run(left.data(), right.data(), outL.data(), outR.data(), frames);
    }
  instance.run(left.data(), right.data(), left.data(), right.data(), 4096);
  counting = false;
  EXPECT_EQ(allocations.load(), 0);
  instance.deactivate();
}
