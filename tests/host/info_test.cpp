// `info` shows what a host's generic view shows of an effect: the record, every parameter with its
// name, label, display text and value, and every program's name, as a table and as JSON.
#include <gtest/gtest.h>

#include <string>

#include "support.h"

namespace {

TEST(Info, TableShowsRecordParametersAndPrograms) {
  const HostRun run = runHost({"info", "--plugin", probePlugin("3x2")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* line : {
           "effect       Probe\n",
           "vendor       Resonance tests\n",
           "unique ID    'Prb3' (1349673523)\n",
           "version      7\n",
           "channels     3 in, 2 out\n",
           "flags        16 (replacing)\n",
           "  index  name   label  display  value\n",
           "      0  Delay  s      low      0.000000\n",
           "      2  Hold          low      0.000000\n",
           "      0  Straight  (current)\n",
           "      1  Echo\n",
       }) {
    EXPECT_NE(run.out.find(line), std::string::npos) << "missing: " << line << "in:\n" << run.out;
  }
}

TEST(Info, JsonTrimsTextsKeepsTheRawBytesAndLeavesTheProgramAsItWas) {
  // The probe answers no indexed program names, so the host reads them by selecting each program:
  // the values it shows are still those of the program that was current.
  const HostRun run = runHost({"info", "--json", "--plugin", probePlugin("2x2")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "{\n"
            "  \"plugin\": \"" + probePlugin("2x2") + "\",\n"
            "  \"name\": \"Probe\",\n"
            "  \"vendor\": \"Resonance tests\",\n"
            "  \"product\": \"\",\n"
            "  \"uniqueId\": 1349673522,\n"
            "  \"version\": 7,\n"
            "  \"inputs\": 2,\n"
            "  \"outputs\": 2,\n"
            "  \"flags\": 16,\n"
            "  \"flagNames\": [\"replacing\"],\n"
            "  \"initialDelay\": 0,\n"
            "  \"parameters\": [\n"
            "    {\"index\": 0, \"name\": \"Delay\", \"label\": \"s\", \"display\": \"low\", \"value\": 0, "
            "\"carriesNothing\": false, \"raw\": {\"name\": \" Delay \", \"label\": \"s\", \"display\": \"low\"}},\n"
            "    {\"index\": 1, \"name\": \"Clock\", \"label\": \"\", \"display\": \"low\", \"value\": 0, "
            "\"carriesNothing\": false, \"raw\": {\"name\": \"Clock\", \"label\": \"\", \"display\": \"low\"}},\n"
            "    {\"index\": 2, \"name\": \"Hold\", \"label\": \"\", \"display\": \"low\", \"value\": 0, "
            "\"carriesNothing\": false, \"raw\": {\"name\": \"Hold\", \"label\": \"\", \"display\": \"low\"}}\n"
            "  ],\n"
            "  \"currentProgram\": 0,\n"
            "  \"programs\": [\n"
            "    {\"index\": 0, \"name\": \"Straight\"},\n"
            "    {\"index\": 1, \"name\": \"Echo\"}\n"
            "  ]\n"
            "}\n");
}

}  // namespace
