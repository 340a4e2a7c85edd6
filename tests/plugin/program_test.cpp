// The six factory programs: selection, names, and programs as the live store of the settings
// (output and mix shared by all programs, the other five kept per program, bypass in none).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "fake_host.h"
#include "resonance_parameter.h"

namespace {

// Reads parameters 0 to 6 in index order, so the result compares directly with a seven-value row.
// Bypass, index 7, is left out because no program holds it.
std::vector<float> soundValues(FakeHost& host) {
  std::vector<float> values;
  for (VstInt32 i = 0; i < 7; ++i) values.push_back(host.getParameter(i));
  return values;
}

// Copies the name into writable memory for the dispatcher. No program number is passed: the
// current program is the one renamed.
void rename(FakeHost& host, const char* name) {
  char buffer[128];
  std::strcpy(buffer, name);
  host.dispatch(effSetProgramName, 0, 0, buffer);
}

}  // namespace

TEST(Programs, FactoryProgramsSelectTheirValuesAndNames) {
  struct Case {
    const char* name;
    std::vector<float> values;
  };
  // Values stand in parameter order. The first two are the same in every row because output and
  // mix are shared by the programs.
  const Case programs[] = {
      {"Default", {0.5f, 0.25f, 0.25f, 0.25f, 0.5f, 0.5f, 0.0f}},
      {"Bright", {0.5f, 0.25f, 0.5f, 0.05f, 0.5f, 0.5f, 0.0f}},
      {"High", {0.5f, 0.25f, 0.5f, 0.1f, 0.75f, 0.5f, 0.0f}},
      {"Low & Dark", {0.5f, 0.25f, 0.6f, 0.75f, 0.25f, 0.5f, 0.0f}},
      {"Almost reverb", {0.5f, 0.25f, 0.75f, 0.2f, 0.0f, 0.5f, 0.0f}},
      {"Detuned", {0.5f, 0.25f, 0.6f, 0.25f, 0.5f, 0.5f, 1.0f}},
  };
  FakeHost host;
  EXPECT_EQ(host.text(effGetProgramName), "Default");
  // Counting down makes the first selection a real change, from the starting program 0 to 5, and
  // brings 0 back last.
  for (VstInt32 p = 5; p >= 0; --p) {
    host.dispatch(effSetProgram, 0, p);
    EXPECT_EQ(host.dispatch(effGetProgram), p);
    EXPECT_EQ(host.text(effGetProgramName), programs[p].name);
    EXPECT_EQ(soundValues(host), programs[p].values) << programs[p].name;
  }
  EXPECT_TRUE(host.automation.empty()) << "a program change sends no automation";
}

TEST(Programs, OutputAndMixAreSharedTheOthersBelongToTheCurrentProgram) {
  FakeHost host;
  host.dispatch(effSetProgram, 0, 3);
  host.setParameter(kOutput, 0.8f);
  host.setParameter(kMix, 0.6f);
  host.setParameter(kDecay, 0.1f);
  host.setParameter(kDetune, 0.3f);
  for (VstInt32 p : {0, 1, 2, 4, 5}) {
    host.dispatch(effSetProgram, 0, p);
    EXPECT_EQ(host.getParameter(kOutput), 0.8f) << p;
    EXPECT_EQ(host.getParameter(kMix), 0.6f) << p;
    // No factory decay is 0.1, so reading it here would mean the edit had leaked out of program 3.
    EXPECT_NE(host.getParameter(kDecay), 0.1f) << p;
  }
  host.dispatch(effSetProgram, 0, 3);
  // The edits sit at positions 0, 1, 2 and 6; 0.75, 0.25 and 0.5 are program 3's untouched factory
  // values.
  EXPECT_EQ(soundValues(host), (std::vector<float>{0.8f, 0.6f, 0.1f, 0.75f, 0.25f, 0.5f, 0.3f}))
      << "coming back gives the last edited values, not the factory ones";
}

TEST(Programs, BypassBelongsToNoProgram) {
  FakeHost host;
  host.setParameter(kBypass, 1.0f);
  host.dispatch(effSetProgram, 0, 5);
  EXPECT_EQ(host.getParameter(kBypass), 1.0f);
}

TEST(Programs, Names) {
  struct Case {
    const char* given;
    const char* shown;
  };
  const Case cases[] = {
      {"Init", "Init 3"},  // the default name is numbered from 1
      {"init", "init"},
      {"Init ", "Init "},
      {"", ""},
      {"Strings & Things", "Strings & Things"},
      // The host's buffer holds 24 bytes: 23 characters and the terminator.
      {"A name that is far longer than thirty-one characters", "A name that is far long"},
  };
  FakeHost host;
  host.dispatch(effSetProgram, 0, 2);
  for (const auto& c : cases) {
    rename(host, c.given);
    EXPECT_EQ(host.text(effGetProgramName), c.shown) << c.given;
  }
  host.dispatch(effSetProgram, 0, 0);
  EXPECT_EQ(host.text(effGetProgramName), "Default") << "renaming touches the current program only";
}

// A program change tells the host to read the values again (audioMasterUpdateDisplay), once, and sends no
// automation notice; a parameter change sends no such call.
TEST(Programs, AProgramChangeAsksTheHostToReadTheValuesAgain) {
  FakeHost host;
  const auto updates = [&host] {
    std::size_t count = 0;
    for (VstInt32 opcode : host.opcodesReceived) count += opcode == audioMasterUpdateDisplay;
    return count;
  };
  EXPECT_EQ(updates(), 0u);  // not while the effect is made
  host.dispatch(effSetProgram, 0, 3);
  EXPECT_EQ(host.dispatch(effGetProgram), 3);
  EXPECT_EQ(updates(), 1u);
  EXPECT_TRUE(host.automation.empty());
  host.setParameter(kDecay, 0.7f);
  host.dispatch(effSetProgramName, 0, 0, const_cast<char*>("Mine"));
  EXPECT_EQ(updates(), 1u);
  host.dispatch(effSetProgram, 0, 99);  // no such program: nothing changes, nothing to read again
  EXPECT_EQ(updates(), 1u);
}

// The interface promises the host that a program name fits 24 bytes (kVstMaxProgNameLen): names of any length,
// from the host or a program file, are given back in 23 characters and the terminator, and no byte past the
// 24th is written. The buffer is exactly 24 bytes on the heap, so a sanitizer sees any overrun; the bytes of a
// larger one past the 24th must keep what the host put there.
TEST(Programs, NamesFitTheHostsTwentyFourBytes) {
  struct Case {
    const char* given;
    const char* shown;
  };
  const Case cases[] = {
      {"", ""},
      {"Init", "Init 4"},
      {"Twenty-three characters", "Twenty-three characters"},
      {"Twenty-four characters..", "Twenty-four characters."},
      {"Twenty-seven characters lon", "Twenty-seven characters"},
      {"Thirty-one characters long, yes", "Thirty-one characters l"},
      {"Thirty-two characters long, yes!", "Thirty-two characters l"},
      {"A name far longer than anything the interface allows", "A name far longer than "},
  };
  constexpr std::size_t kHostsBuffer = 24;
  FakeHost host;
  host.dispatch(effSetProgram, 0, 3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    rename(host, c.given);
    std::unique_ptr<char[]> exact(new char[kHostsBuffer]);
    std::memset(exact.get(), '@', kHostsBuffer);
    host.dispatch(effGetProgramName, 0, 0, exact.get());
    EXPECT_EQ(std::string(exact.get(), strnlen(exact.get(), kHostsBuffer)), c.shown);

    char larger[64];
    std::memset(larger, '@', sizeof larger);
    host.dispatch(effGetProgramName, 0, 0, larger);
    EXPECT_STREQ(larger, c.shown);
    EXPECT_EQ(std::string(larger + kHostsBuffer, sizeof larger - kHostsBuffer),
              std::string(sizeof larger - kHostsBuffer, '@'))
        << "bytes past the 24th are the host's";
  }
}
