/*
 * Builds the text that `--help` prints: one page for each of five commands, and a general page for
 * any other name. The command pages are mostly fixed text joined with shared blocks for settings,
 * plug-in, verbosity and exit codes. The general page is assembled from the command table, the
 * plug-in search places and the parameter table, so it follows changes in those. The wording of
 * the command pages does not, and has to be edited along with the options a command takes.
 */
#include "help_text.h"

#include <algorithm>

#include "audio_writer.h"
#include "commands.h"
#include "parameter_table.h"
#include "plugin_search.h"
#include "text_format.h"
#include "value_from_text.h"

namespace {

// Ends at the "commands:" heading, so the rows built from kCommands must come directly after it.
const char kGeneralHead[] =
    "usage: resonance COMMAND [ARGUMENTS] [OPTIONS]\n"
    "\n"
    "A command-line VST 2 host: runs audio files through the Resonance plug-in, or any other Linux\n"
    "VST 2 plug-in, and shows what a host sees of it.\n"
    "\n"
    "commands:\n";

// Ends with a colon that introduces the list of places; whatever is appended next has to be that
// list.
const char kGeneralTail[] =
    "\n"
    "  resonance COMMAND --help    what one command does and takes\n"
    "  resonance --version         the version\n"
    "\n"
    "--plugin PATH names the plug-in. Without --plugin the host takes Resonance, the first of these\n"
    "that is a file, for this program in PREFIX/bin:\n";

// Shared by render, info, snapshot and live; demo takes neither option. The ranges are typed out
// here, whereas the general page gets them from unitRangeText, so a changed parameter range must
// be edited in this block too. --set has to stay the last entry, because the snapshot page adds a
// continuation line to it.
const char kSettings[] =
    "  --program N|NAME     a program by number (from 0) or name; `resonance info` lists them\n"
    "  --set NAME=VALUE     a parameter by name (blanks trimmed, case ignored) or index; may be\n"
    "                       repeated; applied after --program. VALUE in the parameter's unit\n"
    "                       (case ignored): output=-6dB (0dB is unity gain, up to +12.04dB),\n"
    "                       mix=50%, decay=60%, damp=20%, detune=30% (0% to 100%),\n"
    "                       transpose=-12st (-24st to +24st), tune=+25c (-100c to +100c),\n"
    "                       bypass=on|off; or a bare number, the normalised value from 0 to 1.\n"
    "                       Another plug-in's parameters take the normalised value only\n";

// For info and snapshot. The render and live pages word this option themselves because it prints
// more there, and demo does not take it.
const char kVerbose[] = "  --verbose, -v        also the host calls the plug-in made that the host does not know\n";

const char kPlugin[] = "  --plugin PATH        another VST 2 plug-in than Resonance (see `resonance --help`)\n";

// Closes each page, the general one included, so a new exit code is described in one place.
const char kExitCodes[] =
    "exit codes: 0 done; 1 a file or plug-in that cannot be used; 2 a command line asking for what does\n"
    "not exist (the message lists what does); 130 interrupted.\n";

// The rows keep the order of outputFormats(). Only neighbours are grouped, so the entries of one
// format must stand next to each other there, or that format would appear on two lines.
std::string formatList() {
  // Two columns: the extensions of one format together, then what it writes.
  std::string list;
  const std::vector<OutputFormat>& formats = outputFormats();
  for (std::size_t i = 0; i < formats.size();) {
    std::string extensions = std::string(".") + formats[i].extension;
    std::size_t j = i + 1;
    // Moves j to the first entry of another format, or to the end of the list; the bound is tested
    // first so that formats[j] is not read past the end.
    while (j < formats.size() && formats[j].format == formats[i].format) {
      extensions += " ." + std::string(formats[j].extension);
      ++j;
    }
    // Pads to column 12, with one blank if the text is that long already. Two extensions "aif" and
    // "aiff" in one group would make ".aif .aiff", 10 characters, and so get 2 blanks. The size is
    // compared before subtracting because an unsigned difference would wrap. The description is
    // the one of the group's first entry.
    list += "  " + extensions + std::string(extensions.size() < 12 ? 12 - extensions.size() : 1, ' ') +
            formats[i].description + "\n";
    // j is at least i + 1, so each round moves forward and the loop ends.
    i = j;
  }
  return list;
}

// The only page with a part computed on each call, the format list. The 512 shown for --block
// repeats the default of CommandLine::blockSize and has to change with it. Of the two limits on
// the automatic tail, 60 s is the shorter up to 192,000 frames a second (60 * 192,000 =
// 11,520,000); above that rate the frame limit comes first.
std::string renderHelp() {
  // The first piece is made a std::string because two character arrays cannot be joined with +;
  // the rest of the chain then appends to it.
  return std::string(
             "usage: resonance render IN OUT [--program N|NAME] [--set NAME=VALUE]... [--tail SECONDS|auto]\n"
             "                               [--bits 16|24|32|float] [--no-dither] [--block N] [--plugin PATH]\n"
             "                               [--quiet] [--verbose]\n"
             "\n"
             "Runs the audio file IN through the plug-in into OUT, at IN's sample rate, streaming (memory\n"
             "stays flat whatever the length). IN is any file libsndfile reads; a mono file feeds every input\n"
             "of the effect. OUT is written to a temporary file beside it and renamed only when complete, so\n"
             "an error or Ctrl-C never leaves a truncated OUT; OUT naming IN is refused.\n"
             "\n"
             "OUT's extension (case ignored) names its format:\n") +
         formatList() +
         "Any other extension is refused.\n"
         "\n"
         "options:\n" +
         kSettings +
         "  --tail auto|SECONDS  what is rendered after IN ends. auto (the default): until the output has\n"
         "                       stayed below -90 dBFS for half a second, so the strings ring out, or\n"
         "                       until it is not a finite number; at most 60 s (and 11,520,000 frames).\n"
         "                       Or a fixed 0 to 3600 seconds; 0 stops at IN's end.\n"
         "  --bits 16|24|32|float\n"
         "                       the samples OUT holds, where its format has a choice (WAV, AIFF, CAF,\n"
         "                       Wave64, RF64, AU: all four; FLAC: 16 or 24); refused where it has none\n"
         "  --no-dither          16 and 24-bit integers are rounded plainly; by default they get TPDF\n"
         "                       dither of one step peak, the same noise on every run\n"
         "  --block N            frames per audio call, 1 to 65536 (512)\n" +
         kPlugin +
         "  --quiet, -q          no progress bar (it shows only when standard error is a terminal)\n"
         "  --verbose, -v        also host calls the plug-in made that the host does not know, and the\n"
         "                       render's throughput against the plug-in's own processing time\n"
         "\n"
         "Prints one line: OUT and the format written, its length, the input and the tail, the peak, any\n"
         "samples beyond -1..1 (kept as they are in a float file: \"over 0 dBFS\"; clipped to full scale in\n"
         "an integer or lossy one: \"clipped\") and any non-finite ones.\n"
         "\n" +
         kExitCodes;
}

// --program and --set belong here as well as on render, since they alter the values and texts that
// are shown. There is no block or tail option, as this command's row in kCommands has neither.
std::string infoHelp() {
  return std::string(
             "usage: resonance info [--program N|NAME] [--set NAME=VALUE]... [--plugin PATH] [--json]\n"
             "                      [--verbose]\n"
             "\n"
             "Shows what a host sees of the plug-in: its name, vendor, unique ID, version, channels, flags and\n"
             "delay; every parameter with its index, name, label (unit), display text and normalised value;\n"
             "and every program by number and name. These are the names --set and --program take. With\n"
             "--program and --set the values and texts are those they give, so `resonance info --program 4`\n"
             "shows what program 4 does.\n"
             "\n"
             "options:\n") +
         kSettings +
         "  --json               the same as a JSON document, for scripts: each text trimmed of the\n"
         "                       blanks around it, and in \"raw\" exactly as the plug-in wrote it\n" +
         kPlugin + kVerbose + "\n" + kExitCodes;
}

// Leaves out the settings block, because each rendering uses its program as it stands. The tail it
// describes includes the final half second of quiet: strings that fall below the threshold 2.0 s
// after the phrase give a tail of about 2.5 s. The name default.wav is what a program called
// "Default" is given.
std::string demoHelp() {
  return std::string(
             "usage: resonance demo OUTDIR [--plugin PATH] [--block N]\n"
             "\n"
             "Writes OUTDIR/dry.wav, a short phrase of plucked notes (44.1 kHz stereo, the same on every run),\n"
             "and one rendering of it through each of the plug-in's programs (OUTDIR/default.wav, ...), with\n"
             "the automatic tail of `resonance render`. Then prints a table: each program, its file, its peak\n"
             "and RMS level in dBFS, and its tail in seconds: how long it was rendered on after the phrase\n"
             "ended, until its output had stayed below -90 dBFS for half a second (the strings' ring and that\n"
             "last half second of quiet), as `render` reports it for the same file.\n"
             "\n"
             "OUTDIR is made if it is missing; the folder that holds it must exist.\n"
             "\n"
             "options:\n"
             "  --block N            frames per audio call, 1 to 65536 (512)\n") +
         kPlugin + "\n" + kExitCodes;
}

// The line after the settings block has no option name of its own: it is indented to the text
// column and so reads as the end of the --set entry.
std::string snapshotHelp() {
  return std::string(
             "usage: resonance snapshot OUT.png [--plugin PATH] [--program N|NAME] [--set NAME=VALUE]...\n"
             "                                  [--click X,Y]... [--scale 1|1.5|2] [--verbose]\n"
             "\n"
             "Opens the plug-in's X11 editor in a window of its own on the display DISPLAY names (a private\n"
             "Xvfb when DISPLAY is unset), idles it as a host does (about 60 Hz), clicks the left button at\n"
             "each --click point in turn, idles on until the picture stops changing (at most about three\n"
             "seconds) and writes what the window shows as a PNG of the editor's size. A plug-in without an\n"
             "editor is refused (exit code 1).\n"
             "\n"
             "options:\n") +
         kSettings +
         "                       (set before the editor opens)\n"
         "  --click X,Y          a click at this point, in whole pixels of the editor; may be repeated\n"
         "  --scale 1|1.5|2      the screen's scale factor, given to the editor before it opens as a host\n"
         "                       does (effVendorSpecific 'PreS'); the picture is of the editor at that scale\n" +
         kPlugin + kVerbose + "\n" + kExitCodes;
}

// The client name in brackets repeats the default of CommandLine::clientName. The page gives two
// exit codes for a stop by signal: 130 in general, but 0 for the SIGTERM with which an NSM session
// quits the program, which the shared exit code block does not mention.
std::string liveHelp() {
  return std::string(
             "usage: resonance live [--name NAME] [--program N|NAME] [--set NAME=VALUE]... [--state FILE]\n"
             "                      [--connect [IN,OUT]] [--no-editor] [--plugin PATH] [--verbose]\n"
             "\n"
             "Plays through the plug-in live: a JACK client (JACK's own server, or PipeWire's JACK service)\n"
             "with the audio ports in_1, in_2, out_1 and out_2, the plug-in run in JACK's audio callback at\n"
             "JACK's period, and the editor in a window titled with the client's name and the program. It\n"
             "runs until the window is closed (exit code 0), or Ctrl-C or another stop signal (130). The\n"
             "server is JACK_DEFAULT_SERVER's, else the default one; none is started. A name that is\n"
             "taken is changed by JACK (Resonance-01); the line printed at the start gives the name.\n"
             "\n"
             "options:\n"
             "  --name NAME          the JACK client's name (Resonance)\n") +
         kSettings +
         "  --state FILE         keep the settings in FILE: read at the start if it exists, written at\n"
         "                       the end; a text file of one setting a line (program = N, program N\n"
         "                       name = \"...\", NAME = VALUE from 0 to 1). --program and --set go over it\n"
         "  --connect [IN,OUT]   connect the inputs from the system's first capture ports and the outputs\n"
         "                       to its first playback ports; or from IN and to OUT, each a client (its\n"
         "                       first ports) or one port (taking every channel), either may be empty\n"
         "  --no-editor          no window: plays until a stop signal, for a machine without a screen\n" +
         kPlugin +
         "  --verbose, -v        also the host calls the plug-in made that the host does not know, and the\n"
         "                       number of xruns JACK reported, at the end\n"
         "\n"
         "In an NSM session (NSM_URL set) the session gives the client's name and the settings file, may\n"
         "hide and show the editor, and quits the program with SIGTERM (exit code 0).\n"
         "\n" +
         kExitCodes;
}

}  // namespace

// The pointer is handed out as it is, so the macro must expand to a string that lasts as long as
// the program, as a literal does.
const char* resonanceVersion() { return RESONANCE_VERSION; }

// An empty name, an unknown one, "help" and "version" all fall through to the general page. A
// command added to kCommands is listed there by itself, but it needs a page and a branch here
// before asking for its help shows more than that.
std::string helpText(const std::string& command) {
  if (command == "render") return renderHelp();
  if (command == "info") return infoHelp();
  if (command == "demo") return demoHelp();
  if (command == "snapshot") return snapshotHelp();
  if (command == "live") return liveHelp();
  std::string general = kGeneralHead;
  for (int i = 0; i < kNumCommands; ++i) {
    const Command& c = kCommands[i];
    // Operands are added only when there are some, so "info" and "live" carry no trailing blank
    // into the padding.
    std::string usage = std::string(c.name) + (c.operandCount > 0 ? std::string(" ") + c.operands : "");
    // "render IN OUT" has 13 characters and gets 7 blanks, which starts the summary at column 20
    // of the padded text; a usage of 20 or more still gets one blank.
    general += "  " + usage + std::string(usage.size() < 20 ? 20 - usage.size() : 1, ' ') + c.summary + "\n";
  }
  general += kGeneralTail;
  // The two arguments are placeholders instead of real directories, so the list shows the pattern
  // of the search and reads the same on each machine. The labels below depend on these exact
  // spellings.
  for (const std::string& place : pluginPlaces("PREFIX/bin", "~")) {
    // rfind with position 0 tests whether the text starts with the prefix. "PREFIX/bin/" must be
    // tried before "PREFIX/", which it also matches; the other way round, the build tree would be
    // labelled as installed. A place that matches no prefix gets the last label, so a new kind of
    // place needs a test of its own.
    const char* what = place.rfind("PREFIX/bin/", 0) == 0   ? "beside this program (a build tree)"
                       : place.rfind("PREFIX/", 0) == 0     ? "installed with this program"
                       : place.rfind("~/", 0) == 0          ? "installed for the user"
                       : place.rfind("/usr/local/", 0) == 0 ? "installed system-wide"
                                                            : "the Debian package's";
    // Longer paths get two blanks rather than one, to keep them apart from the label.
    general += "  " + place + std::string(place.size() < 34 ? 34 - place.size() : 2, ' ') + what + "\n";
  }
  general += "\nResonance's parameters, as --set takes them (NAME=VALUE, VALUE in the unit or normalised 0 to 1):\n";
  // One index serves both the table and unitRangeText, so the two must agree on the order of the
  // parameters.
  for (int i = 0; i < kNumNamedParams; ++i) {
    // Shown without outer blanks and in lower case, a form --set accepts because it ignores both
    // differences.
    const std::string name = lowerCase(trimmed(kParameterTable[i].name));
    // "transpose" has 9 characters and gets 2 blanks, "mix" has 3 and gets 8, so the ranges line
    // up.
    general += "  " + name + std::string(name.size() < 11 ? 11 - name.size() : 1, ' ') + unitRangeText(i) + "\n";
  }
  return general + "\n" + kExitCodes;
}
