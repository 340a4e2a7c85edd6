// One seeded session through the CLAP edition and, in step with it, through the VST 2 edition: activations at
// several sample rates, resets, blocks of many lengths in place and not, and parameter changes at odd sample
// offsets inside the blocks (values inside and outside 0..1), which the VST 2 side receives by splitting its
// blocks at the same samples. Both write every output sample, so the two editions, or the same edition on two
// platforms, can be held to the same bytes.
#pragma once

#include <cstdint>
#include <vector>

class FakeHost;

namespace clap_test {

class ClapTestHost;

// Runs `steps` steps of the session drawn from `seed`. `vst2` may be null (the CLAP side alone). Each output
// sample is appended as its four bytes, every NaN as one pattern.
void runSession(ClapTestHost& clap, FakeHost* vst2, unsigned seed, int steps, std::vector<std::uint8_t>& clapOut,
                std::vector<std::uint8_t>& vst2Out);

}  // namespace clap_test
