// The audio callbacks and setParameter allocate nothing: a counting operator new sees no call while
// the plug-in processes, changes every parameter (a transposition change included) and switches
// programs' values in, with its editor closed or open.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "allocation_window.h"
#include "fake_host.h"

namespace {

// A count of 0 means something only if the window sees what the library allocates: a library with a C++
// runtime of its own (linked in statically, as the Windows one is) allocates past the counter. Making the
// editor allocates inside the library, and the host's callback, which could allocate here, is not reached.
::testing::AssertionResult windowSeesTheLibrarysAllocations(FakeHost& host, const AllocationWindow& window) {
  const long before = window.count();
  const std::size_t callbacks = host.opcodesReceived.size();
  if (host.dispatch(effEditOpen) != 1) return ::testing::AssertionFailure() << "the editor did not open";
  const long made = window.count() - before;
  host.dispatch(effEditClose);
  if (host.opcodesReceived.size() != callbacks)
    return ::testing::AssertionFailure() << "opening the editor called the host back";
  if (made == 0) return ::testing::AssertionFailure() << "the library's allocations do not reach the counter";
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(AudioAllocations, TheCounterSeesAnAllocation) {
  AllocationWindow window;
  // Through a volatile pointer, since the compiler may drop an allocation it sees freed unused.
  int* volatile p = new int(1);
  delete p;
  EXPECT_EQ(window.count(), 1);
}

TEST(AudioAllocations, NoneInTheCallbacksOrSetParameter) {
  FakeHost host;
  std::vector<float> left(4096, 0.25f), right(4096, -0.25f), outL(4096), outR(4096);
  float* in[2] = {left.data(), right.data()};
  float* out[2] = {outL.data(), outR.data()};

  AllocationWindow window;
  for (VstInt32 frames : {1, 16, 512, 4096}) {
    host.processReplacing(in, out, frames);
    host.process(in, out, frames);
  }
  for (VstInt32 index = -1; index <= 8; ++index)
    for (float value : {0.0f, 0.3f, 0.52f, 1.0f}) {
      host.setParameter(index, value);
      host.processReplacing(in, out, 64);
    }
  EXPECT_EQ(window.count(), 0);
  EXPECT_TRUE(windowSeesTheLibrarysAllocations(host, window));
}

TEST(AudioAllocations, NoneInSetParameterWhileTheEditorIsOpen) {
  FakeHost host;
  ASSERT_EQ(host.dispatch(effEditOpen), 1);
  host.dispatch(effEditIdle);
  std::atomic<bool> go{false};
  // Made before counting starts, since making a thread allocates; it calls as an audio thread would.
  std::thread audio([&host, &go] {
    while (!go.load()) std::this_thread::yield();
    for (VstInt32 index = -1; index <= 8; ++index)
      for (float value : {0.0f, 0.3f, 0.52f, 1.0f}) host.setParameter(index, value);
  });

  AllocationWindow window;
  go = true;
  audio.join();
  for (VstInt32 index = -1; index <= 8; ++index)
    for (float value : {0.0f, 0.3f, 0.52f, 1.0f}) host.setParameter(index, value);
  EXPECT_EQ(window.count(), 0);
  host.dispatch(effEditClose);
  EXPECT_TRUE(windowSeesTheLibrarysAllocations(host, window));
}
