// Every bad input ends in one clear line on standard error and a non-zero exit code, and leaves
// the files as they were: an existing OUT keeps its bytes, a new OUT is not made, no scrap remains.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "support.h"

namespace {

// Runs the host as a child process on one faulty command line per case and compares its exit code,
// both output streams and the scratch folder with what the case expects. A BadInput holds the
// command line and the message with placeholders; substituted() fills both from the same folder,
// because the real paths are known only once the test has made it. The parameterised test covers
// refusals and failures that end the host by themselves. The Interrupt test at the end covers a
// render stopped from outside, where the host must first be caught at work.
struct BadInput {
  const char* name;
  // The command line; {in}, {out}, {old} (an existing output), {text}, {dir} and {folder} stand
  // for files in the scratch folder.
  std::vector<std::string> arguments;
  // 2 where the command line itself is refused, as for an unknown option or a value out of range;
  // 1 where a file, folder or plug-in it names turns out unusable.
  int exitCode;
  std::string message;  // the line on standard error, after "resonance: "
};

// googletest finds this through the argument's namespace, so it must stay beside BadInput. Failure
// messages then show the case's name in place of a dump of the struct's bytes.
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

// Cases write "{folder}nope.wav" with nothing between the two parts, so they rely on path("")
// ending in a slash. A placeholder that is missing from this table stays in the text as it is.
std::string substituted(const std::string& text, const ScratchFolder& folder) {
  std::string out = text;
  const std::pair<const char*, std::string> names[] = {
      {"{folder}", folder.path("")}, {"{old}", folder.path("old.wav")}, {"{in}", folder.path("in.wav")},
      {"{out}", folder.path("out.wav")}, {"{text}", folder.path("notes.txt")}, {"{dir}", folder.path("sub")},
      {"{empty}", folder.path("empty.wav")},
  };
  for (const auto& [key, value] : names) {
    // Replaces each occurrence, since a message may name a path twice, as plugin_missing does. The
    // search goes on behind the inserted value, so a path that happened to contain the key could
    // not make the loop run forever.
    for (auto at = out.find(key); at != std::string::npos; at = out.find(key, at + value.size())) {
      out.replace(at, std::string(key).size(), value);
    }
  }
  return out;
}

// Adds nothing to the base class; it gives the cases below a suite of their own, in which each
// runs as a separate test.
class BadInputs : public testing::TestWithParam<BadInput> {};

// The folder is filled with a good input, an existing output, an empty recording, a text file and
// a subfolder, so that a case needs to name only what is wrong. Names and bytes are recorded
// before the host starts and compared after it ends.
TEST_P(BadInputs, OneLineNonZeroExitAndNothingWritten) {
  const BadInput& c = GetParam();
  ScratchFolder folder;
  writeAudio(folder.path("in.wav"), noise(2, 8000, 400));
  writeAudio(folder.path("old.wav"), noise(1, 8000, 123));
  writeAudio(folder.path("empty.wav"), noise(2, 8000, 0));
  std::ofstream(folder.path("notes.txt")) << "not audio at all\n";
  mkdir(folder.path("sub").c_str(), 0755);
  const std::string inBefore = fileBytes(folder.path("in.wav"));
  const std::string oldBefore = fileBytes(folder.path("old.wav"));
  // Taken after the last file is made. A new output or a leftover temporary file then shows up as
  // an extra name, also in cases whose output did not exist before.
  const std::vector<std::string> namesBefore = folder.names();

  std::vector<std::string> arguments;
  for (const std::string& a : c.arguments) arguments.push_back(substituted(a, folder));
  const HostRun run = runHost(arguments);

  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  // Compares the whole stream, so a second line, a missing line end or a loader's extra warning
  // fails the case just as a wrong message does.
  EXPECT_EQ(run.err, "resonance: " + substituted(c.message, folder) + "\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(folder.names(), namesBefore);
  EXPECT_EQ(fileBytes(folder.path("in.wav")), inBefore);
  EXPECT_EQ(fileBytes(folder.path("old.wav")), oldBefore);
}

// PROBE_PLUGIN_DIR has to be a string literal, since it is joined to the file name by standing
// next to it.
const std::string kProbe = PROBE_PLUGIN_DIR "/host_probe_2x2.so";
// Indexes run from 0 to 2, so the case that sets "3" tries the first one past the end.
const std::string kParameters = "parameters: Delay, Clock, Hold (or an index 0 to 2)";
// Likewise, program "2" is the first number past the end.
const std::string kPrograms = "programs: Straight, Echo (or a number 0 to 1)";
// The end of the message for a missing or unknown extension. It is compared literally, so a format
// added to the host's list, or a new order there, has to be repeated here.
const std::string kWritable =
    "give OUT one of .wav .flac .ogg .oga .opus .mp3 .aiff .aif .caf .w64 .rf64 .au .snd .sf .mat .nist .sph .paf "
    ".pvf .voc .avr .mpc";

// A case that writes to {old} checks that an existing file survives, one that writes to {out} that
// none is made. Some messages end in text from the C library, the dynamic loader or libsndfile and
// depend on its wording. For Resonance a bare number is read as normalised, so transpose=-12 is
// refused although -12st would be within range; Output ends at a gain of 4, which is 12.04 dB, so
// +13dB is refused. The lambda turns the name field into the test's name, so names must be unique
// and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInputs,
    testing::Values(
        BadInput{"missing_input", {"render", "{folder}nope.wav", "{old}", "--plugin", kProbe}, 1,
                 "cannot read '{folder}nope.wav': No such file or directory"},
        BadInput{"input_is_a_folder", {"render", "{dir}", "{old}", "--plugin", kProbe}, 1,
                 "cannot read '{dir}': it is a directory"},
        BadInput{"input_not_audio", {"render", "{text}", "{old}", "--plugin", kProbe}, 1,
                 "'{text}' is not an audio file that libsndfile can read: Format not recognised."},
        BadInput{"unknown_parameter", {"render", "{in}", "{old}", "--plugin", kProbe, "--set", "wobble=0.5"}, 2,
                 "unknown parameter 'wobble'; " + kParameters},
        BadInput{"parameter_index_out_of_range", {"render", "{in}", "{out}", "--plugin", kProbe, "--set", "3=0.5"}, 2,
                 "unknown parameter '3'; " + kParameters},
        BadInput{"unknown_program", {"render", "{in}", "{old}", "--plugin", kProbe, "--program", "Loud"}, 2,
                 "unknown program 'Loud'; " + kPrograms},
        BadInput{"program_number_out_of_range", {"render", "{in}", "{out}", "--plugin", kProbe, "--program", "2"}, 2,
                 "unknown program '2'; " + kPrograms},
        BadInput{"value_above_one", {"render", "{in}", "{old}", "--plugin", kProbe, "--set", "delay=1.5"}, 2,
                 "--set delay=1.5: '1.5' is outside 0 to 1, the normalised range"},
        BadInput{"value_below_zero", {"render", "{in}", "{out}", "--plugin", kProbe, "--set", "delay=-0.1"}, 2,
                 "--set delay=-0.1: '-0.1' is outside 0 to 1, the normalised range"},
        BadInput{"value_not_a_number", {"render", "{in}", "{out}", "--plugin", kProbe, "--set", "delay=half"}, 2,
                 "--set delay=half: 'half' is not a number; this plug-in's parameters take a normalised value from 0 "
                 "to 1 (units are known for Resonance's)"},
        BadInput{"value_with_a_unit_for_another_plugin",
                 {"render", "{in}", "{out}", "--plugin", kProbe, "--set", "delay=50%"}, 2,
                 "--set delay=50%: '50%' is not a number; this plug-in's parameters take a normalised value from 0 "
                 "to 1 (units are known for Resonance's)"},
        // Resonance's own parameters take their units; a bare number stays the normalised value.
        BadInput{"resonance_bare_number_outside_0_to_1",
                 {"render", "{in}", "{old}", "--plugin", RESONANCE_PLUGIN, "--set", "transpose=-12"}, 2,
                 "--set transpose=-12: '-12' is outside 0 to 1, the normalised range of a bare number; Transpose "
                 "takes -24st to +24st, or 0 to 1 normalised"},
        BadInput{"resonance_unit_the_control_lacks",
                 {"render", "{in}", "{out}", "--plugin", RESONANCE_PLUGIN, "--set", "mix=-6dB"}, 2,
                 "--set mix=-6dB: '-6dB' is in dB, a unit Mix does not have; Mix takes 0% to 100%, or 0 to 1 "
                 "normalised"},
        BadInput{"resonance_beyond_the_range",
                 {"render", "{in}", "{out}", "--plugin", RESONANCE_PLUGIN, "--set", "Output=+13dB"}, 2,
                 "--set Output=+13dB: '+13dB' is beyond Output's range; Output takes -inf dB to +12.04 dB, or 0 to 1 "
                 "normalised"},
        BadInput{"resonance_not_a_value",
                 {"snapshot", "{folder}out.png", "--plugin", RESONANCE_PLUGIN, "--set", "decay=long"}, 2,
                 "--set decay=long: 'long' is not a value; Decay takes 0% to 100%, or 0 to 1 normalised"},
        BadInput{"info_program_out_of_range", {"info", "--plugin", kProbe, "--program", "99"}, 2,
                 "unknown program '99'; " + kPrograms},
        BadInput{"info_value_refused", {"info", "--plugin", RESONANCE_PLUGIN, "--set", "tune=+2st"}, 2,
                 "--set tune=+2st: '+2st' is in semitones, a unit Tune does not have; Tune takes -100c to +100c, or 0 "
                 "to 1 normalised"},
        BadInput{"output_folder_missing", {"render", "{in}", "{folder}none/out.wav", "--plugin", kProbe}, 1,
                 "cannot write '{folder}none/out.wav': No such file or directory"},
        BadInput{"output_extension_names_no_format", {"render", "{in}", "{folder}out.mp4", "--plugin", kProbe}, 2,
                 "'{folder}out.mp4' names no format this host writes; " + kWritable},
        BadInput{"output_without_extension", {"render", "{in}", "{folder}out", "--plugin", kProbe}, 2,
                 "'{folder}out' has no extension; " + kWritable},
        BadInput{"demo_folder_in_a_missing_folder", {"demo", "{folder}none/out", "--plugin", kProbe}, 1,
                 "cannot make '{folder}none/out': No such file or directory"},
        BadInput{"demo_folder_is_a_file", {"demo", "{text}", "--plugin", kProbe}, 1,
                 "cannot make '{text}': it is not a directory"},
        BadInput{"output_is_a_folder", {"render", "{in}", "{dir}", "--plugin", kProbe}, 1,
                 "cannot write '{dir}': it is a directory"},
        BadInput{"output_is_the_input", {"render", "{in}", "{in}", "--plugin", kProbe}, 1,
                 "'{in}' is the input file; refusing to overwrite it"},
        BadInput{"output_is_the_input_spelt_otherwise", {"render", "{in}", "{dir}/../in.wav", "--plugin", kProbe}, 1,
                 "'{dir}/../in.wav' is the input file; refusing to overwrite it"},
        BadInput{"plugin_missing", {"render", "{in}", "{old}", "--plugin", "{folder}none.so"}, 1,
                 "cannot load plug-in '{folder}none.so': {folder}none.so: cannot open shared object file: No such file "
                 "or directory"},
        BadInput{"plugin_without_entry", {"info", "--plugin", PROBE_PLUGIN_DIR "/host_probe_no_entry.so"}, 1,
                 "'" PROBE_PLUGIN_DIR "/host_probe_no_entry.so' is not a VST 2 plug-in: it exports neither "
                 "VSTPluginMain nor main (" PROBE_PLUGIN_DIR "/host_probe_no_entry.so: undefined symbol: main)"},
        BadInput{"plugin_entry_answers_null", {"render", "{in}", "{old}", "--plugin",
                                               PROBE_PLUGIN_DIR "/host_probe_null_entry.so"}, 1,
                 "'" PROBE_PLUGIN_DIR "/host_probe_null_entry.so': the plug-in's entry point returned no effect"},
        BadInput{"no_command", {}, 2, "no command given (render, info, demo, snapshot or live)"},
        BadInput{"unknown_command", {"play", "{in}"}, 2, "unknown command 'play' (render, info, demo, snapshot or live)"},
        BadInput{"click_not_a_point", {"snapshot", "{folder}out.png", "--click", "12"}, 2,
                 "--click takes X,Y in whole pixels of the editor, not '12'"},
        BadInput{"snapshot_without_file", {"snapshot"}, 2, "snapshot takes OUT.png"},
        // Refused before any editor opens: a picture named as something else, a folder that is not there.
        // An empty input, from a file or from a stream, is refused: nothing rang, and FLAC cannot hold nothing.
        BadInput{"empty_input", {"render", "{empty}", "{old}", "--plugin", kProbe}, 1,
                 "'{empty}' holds no audio frames; there is nothing to render"},
        BadInput{"empty_input_into_flac", {"render", "{empty}", "{folder}out.flac", "--plugin", kProbe, "--tail", "2"},
                 1, "'{empty}' holds no audio frames; there is nothing to render"},
        BadInput{"snapshot_not_a_png", {"snapshot", "{folder}d.txt"}, 2,
                 "'{folder}d.txt' is not a .png file; snapshot writes PNG pictures only"},
        BadInput{"snapshot_into_a_missing_folder", {"snapshot", "{folder}none/d.png"}, 1,
                 "cannot write '{folder}none/d.png': No such file or directory"},
        BadInput{"bits_to_standard_output", {"render", "{in}", "-", "--bits", "16"}, 2,
                 "--bits: standard output is written as WAV, 32-bit float"},
        BadInput{"unknown_option", {"render", "{in}", "{old}", "--loud"}, 2,
                 "unknown option '--loud'; render takes --plugin, --program, --set, --tail, --block, --bits, "
                 "--no-dither, --quiet, --verbose, --help"},
        // An option the command does not use is refused, not ignored.
        BadInput{"info_takes_no_tail", {"info", "--tail", "1"}, 2,
                 "info does not take --tail; it takes --plugin, --program, --set, --json, --verbose, --help"},
        BadInput{"demo_takes_no_set", {"demo", "{folder}d", "--set", "decay=1"}, 2,
                 "demo does not take --set; it takes --plugin, --block, --help"},
        BadInput{"snapshot_takes_no_block", {"snapshot", "{folder}d.png", "--block", "64"}, 2,
                 "snapshot does not take --block; it takes --plugin, --program, --set, --click, --scale, --verbose, "
                 "--help"},
        BadInput{"scale_not_painted", {"snapshot", "{folder}d.png", "--scale", "1.25"}, 2,
                 "--scale takes 1, 1.5 or 2, not '1.25'"},
        BadInput{"render_takes_no_click", {"render", "{in}", "{old}", "--click", "1,1"}, 2,
                 "render does not take --click; it takes --plugin, --program, --set, --tail, --block, --bits, "
                 "--no-dither, --quiet, --verbose, --help"},
        BadInput{"render_takes_no_json", {"render", "{in}", "{old}", "--json"}, 2,
                 "render does not take --json; it takes --plugin, --program, --set, --tail, --block, --bits, "
                 "--no-dither, --quiet, --verbose, --help"},
        BadInput{"output_not_given", {"render", "{in}"}, 2, "render takes IN and OUT"},
        // --bits where the format holds no such samples, or has none to choose.
        BadInput{"bits_a_format_lacks", {"render", "{in}", "{folder}out.flac", "--bits", "32"}, 2,
                 "--bits 32: FLAC (.flac) takes --bits 16 or 24"},
        BadInput{"bits_of_a_lossy_format", {"render", "{in}", "{folder}out.ogg", "--bits", "16"}, 2,
                 "--bits 16: Ogg Vorbis (.ogg) has no sample format to choose"},
        BadInput{"bits_not_a_depth", {"render", "{in}", "{old}", "--bits", "8"}, 2,
                 "--bits takes 16, 24, 32 or float, not '8'"},
        BadInput{"block_of_zero", {"render", "{in}", "{old}", "--block", "0"}, 2,
                 "--block takes a whole number of frames from 1 to 65536, not '0'"},
        BadInput{"negative_tail", {"render", "{in}", "{old}", "--tail", "-1"}, 2,
                 "--tail takes 'auto' or seconds from 0 to 3600, not '-1'"}),
    [](const testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

// Renders over an existing file, waits until the plug-in reports that it is inside its first
// block, and then sends SIGINT. Waiting for that report makes the signal arrive during the render,
// not during start-up or after the end.
TEST(Interrupt, StopsWithoutLeavingOutOrScraps) {
  // The marker file goes into a folder of its own, so that the listing of the other one shows only
  // the two recordings and whatever the host leaves behind.
  ScratchFolder scraps, folder;
  writeAudio(folder.path("in.wav"), noise(2, 8000, 8000));
  writeAudio(folder.path("old.wav"), noise(1, 8000, 123));
  const std::string before = fileBytes(folder.path("old.wav"));
  // The probe holds its first block until the host has taken the signal, and says when it holds.
  const std::string holding = scraps.path("holding");
  // Has to be set before startHost, because the child gets its environment when it starts. It is
  // removed right after, so that hosts started later do not inherit it.
  setenv("RESONANCE_PROBE_HOLDING", holding.c_str(), 1);
  // The render needs an existing output, since the test is whether an unfinished result replaces
  // it. hold=1 sets the probe's Hold parameter, whose name is matched without regard to case.
  const int pid = startHost({"render", folder.path("in.wav"), folder.path("old.wav"), "--plugin",
                             probePlugin("2x2"), "--set", "hold=1", "--block", "8", "--tail", "0"});
  unsetenv("RESONANCE_PROBE_HOLDING");
  // Polls about once a millisecond, so 20000 tries give the host at least 20 seconds to begin.
  for (int tries = 0; !exists(holding); ++tries) {
    if (tries == 20000) {
      // FAIL returns from the test at once, so the child is killed and collected first; otherwise
      // it would outlive the test.
      kill(pid, SIGKILL);
      waitHost(pid);
      FAIL() << "the host never began to render";
    }
    int status = 0;
    // With WNOHANG, waitpid answers 0 while the child still runs. A host that ended early is
    // collected by this very call, so the test can stop here without leaving a process behind.
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the host ended before it began to render";
    usleep(1000);
  }
  kill(pid, SIGINT);
  // 130 is 128 plus 2, the number of SIGINT, as shells report a program ended by that signal.
  EXPECT_EQ(waitHost(pid), 130);
  EXPECT_EQ(fileBytes(folder.path("old.wav")), before);
  // The full list is compared, so a half-written temporary file under whatever name would fail the
  // test.
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"in.wav", "old.wav"}));
}

}  // namespace
