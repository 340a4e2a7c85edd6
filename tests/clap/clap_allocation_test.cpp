// The CLAP edition's audio path allocates nothing: a counting operator new sees no call while the plug-in
// processes blocks with the host's changes at odd offsets (a transposition change among them), reports the
// editor's gestures and is flushed, in place and not.
#include <gtest/gtest.h>

#include <vector>

#include "allocation_window.h"
#include "clap_test_host.h"

namespace {

using clap_test::ClapTestHost;
using clap_test::InputEvents;
using clap_test::OutputEvents;

}  // namespace

TEST(ClapAllocations, NoneInProcessOrFlush) {
  ClapTestHost host(RESONANCE_CLAP_PATH);
  ASSERT_NE(host.create(), nullptr);
  ASSERT_TRUE(host.start(48000.0, 1024));
  const auto* gui = host.extension<clap_plugin_gui>(kClapExtGui);
  const auto* params = host.extension<clap_plugin_params>(kClapExtParams);
  // The events and buffers are the host's, made before the window opens; the output queue has room for all.
  std::vector<float> left(1024, 0.25f), right(1024, -0.25f), outLeft(1024), outRight(1024);
  InputEvents events;
  for (clap_id id = 0; id < 8; ++id) events.value(7 + 101 * id, id, id == 4 ? 0.75 : 0.4);
  OutputEvents output;
  output.events.reserve(1024);
  {
    AllocationWindow window;
    // Making the editor allocates inside the library: the counter sees the library's allocations.
    ASSERT_TRUE(gui->create(host.plugin(), kClapWindowApiX11, false) ||
                gui->create(host.plugin(), kClapWindowApiWin32, false));
    gui->destroy(host.plugin());
    const long seen = window.count();
    ASSERT_GT(seen, 0) << "the library's allocations do not reach the counter";
    for (int block = 0; block < 50; ++block) {
      const float* in[2] = {left.data(), right.data()};
      float* out[2] = {block % 2 ? left.data() : outLeft.data(), block % 2 ? right.data() : outRight.data()};
      ASSERT_EQ(host.process(in, out, 1000, events, output), kClapProcessContinue);
    }
    EXPECT_EQ(window.count(), seen);
  }
  host.stop();
  AllocationWindow window;
  params->flush(host.plugin(), events.list(), output.list());
  EXPECT_EQ(window.count(), 0);
}
