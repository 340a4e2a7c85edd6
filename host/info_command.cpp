/*
 * Loads a plug-in, applies the program and settings from the command line, and prints what the
 * plug-in then reports about itself. Everything that needs a call into the plug-in's parameters,
 * programs and names is gathered first, in an order that matters because reading one thing can
 * change another. The collected values then go to one of two printers, a table for people or JSON,
 * which read the remaining numbers directly from the effect record.
 */
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "host_context.h"
#include "plugin_instance.h"
#include "plugin_library.h"
#include "text_format.h"

namespace {

constexpr double kInfoSampleRate = 44100.0;
constexpr int kInfoBlockSize = 512;

// The texts are kept exactly as the plug-in gave them. Trimming happens when printing, so that the
// JSON can show both the trimmed and the raw form.
struct ParameterRow {
  int index;
  std::string name;
  std::string label;
  std::string display;
  float value;
};

struct FlagName {
  VstInt32 flag;
  const char* name;
};

constexpr FlagName kFlagNames[] = {
    {effFlagsHasEditor, "editor"},          {effFlagsHasClip, "clip"},
    {effFlagsHasVu, "vu"},                  {effFlagsCanMono, "mono"},
    {effFlagsCanReplacing, "replacing"},    {effFlagsProgramChunks, "chunks"},
    {effFlagsIsSynth, "synth"},             {effFlagsNoSoundInStop, "no-sound-in-stop"},
    {effFlagsCanDoubleReplacing, "double-replacing"},
};

std::vector<std::string> flagNames(VstInt32 flags) {
  std::vector<std::string> names;
  for (const FlagName& f : kFlagNames) {
    // Bits without an entry in the table add no name; they remain visible only in the number
    // printed beside the names.
    if ((flags & f.flag) != 0) names.push_back(f.name);
  }
  return names;
}

// An index the plug-in announces but gives no name, label or text: one that carries nothing.
constexpr char kCarriesNothing[] = "(carries nothing)";

// The value plays no part: an index with three blank texts counts as carrying nothing even when
// its value is 0.5.
bool carriesNothing(const ParameterRow& p) {
  return trimmed(p.name).empty() && trimmed(p.label).empty() && trimmed(p.display).empty();
}

// Text that is already wide enough is returned whole, never cut. Width counts bytes, so a
// character of several bytes takes up more than one.
std::string padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

void printTable(const std::string& path, const PluginInstance& plugin, const std::string& name,
                const std::string& vendor, const std::string& product, const std::vector<ParameterRow>& parameters,
                const std::vector<std::string>& programs, int current) {
  const AEffect* e = plugin.effect();
  std::printf("plug-in      %s\n", path.c_str());
  std::printf("effect       %s\n", name.empty() ? "(no name given)" : name.c_str());
  std::printf("vendor       %s\n", vendor.empty() ? "(none given)" : vendor.c_str());
  std::printf("product      %s\n", product.empty() ? "(none given)" : product.c_str());
  std::printf("unique ID    %s (%d)\n", fourCharText(e->uniqueID).c_str(), static_cast<int>(e->uniqueID));
  std::printf("version      %d\n", static_cast<int>(e->version));
  std::printf("channels     %d in, %d out\n", static_cast<int>(e->numInputs), static_cast<int>(e->numOutputs));
  std::printf("flags        %d (%s)\n", static_cast<int>(e->flags), joined(flagNames(e->flags), ", ").c_str());
  std::printf("delay        %d frames\n", static_cast<int>(e->initialDelay));

  // The starting widths are the lengths of the headings "name", "label" and "display", so a column
  // is never narrower than its heading.
  std::size_t nameWidth = 4, labelWidth = 5, displayWidth = 7;
  for (const ParameterRow& p : parameters) {
    nameWidth = std::max(nameWidth, trimmed(p.name).size());
    labelWidth = std::max(labelWidth, trimmed(p.label).size());
    displayWidth = std::max(displayWidth, trimmed(p.display).size());
  }
  std::printf("\nparameters   %d\n", plugin.numParams());
  if (!parameters.empty()) {
    std::printf("  %5s  %s  %s  %s  %s\n", "index", padded("name", nameWidth).c_str(),
                padded("label", labelWidth).c_str(), padded("display", displayWidth).c_str(), "value");
  }
  for (const ParameterRow& p : parameters) {
    if (carriesNothing(p)) {
      // The note spans three columns and the two gaps of two spaces between them, hence the 4. At
      // the smallest widths that is 4 + 5 + 7 + 4 = 20, enough for the 17 characters of the note,
      // so the values stay aligned.
      std::printf("  %5d  %s  %.6f\n", p.index,
                  padded(kCarriesNothing, nameWidth + labelWidth + displayWidth + 4).c_str(),
                  static_cast<double>(p.value));
      continue;
    }
    std::printf("  %5d  %s  %s  %s  %.6f\n", p.index, padded(trimmed(p.name), nameWidth).c_str(),
                padded(trimmed(p.label), labelWidth).c_str(), padded(trimmed(p.display), displayWidth).c_str(),
                static_cast<double>(p.value));
  }
  std::printf("\nprograms     %d\n", plugin.numPrograms());
  for (std::size_t i = 0; i < programs.size(); ++i) {
    // When there are no programs, current is -1, which matches no row.
    std::printf("  %5zu  %s%s\n", i, trimmed(programs[i]).c_str(),
                static_cast<int>(i) == current ? "  (current)" : "");
  }
}

void printJson(const std::string& path, const PluginInstance& plugin, const std::string& name,
               const std::string& vendor, const std::string& product, const std::vector<ParameterRow>& parameters,
               const std::vector<std::string>& programs, int current) {
  const AEffect* e = plugin.effect();
  // The whole document is built in memory and written with a single call at the end.
  std::string out = "{\n";
  out += "  \"plugin\": " + jsonString(path) + ",\n";
  out += "  \"name\": " + jsonString(name) + ",\n";
  out += "  \"vendor\": " + jsonString(vendor) + ",\n";
  out += "  \"product\": " + jsonString(product) + ",\n";
  out += "  \"uniqueId\": " + std::to_string(e->uniqueID) + ",\n";
  out += "  \"version\": " + std::to_string(e->version) + ",\n";
  out += "  \"inputs\": " + std::to_string(e->numInputs) + ",\n";
  out += "  \"outputs\": " + std::to_string(e->numOutputs) + ",\n";
  out += "  \"flags\": " + std::to_string(e->flags) + ",\n";
  std::vector<std::string> flags;
  // Each name is quoted before joining, so the separators fall between complete JSON strings.
  for (const std::string& f : flagNames(e->flags)) flags.push_back(jsonString(f));
  out += "  \"flagNames\": [" + joined(flags, ", ") + "],\n";
  out += "  \"initialDelay\": " + std::to_string(e->initialDelay) + ",\n";
  out += "  \"parameters\": [";
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const ParameterRow& p = parameters[i];
    // The separator goes before each entry rather than after it, so the last one has no trailing
    // comma, which JSON forbids.
    out += i == 0 ? "\n" : ",\n";
    out += "    {\"index\": " + std::to_string(p.index) + ", \"name\": " + jsonString(trimmed(p.name)) +
           ", \"label\": " + jsonString(trimmed(p.label)) + ", \"display\": " + jsonString(trimmed(p.display)) +
           ", \"value\": " + jsonNumber(p.value) + ", \"carriesNothing\": " + (carriesNothing(p) ? "true" : "false") +
           ", \"raw\": {\"name\": " + jsonString(p.name) + ", \"label\": " + jsonString(p.label) +
           ", \"display\": " + jsonString(p.display) + "}}";
  }
  // An empty list closes right after its opening bracket, as "[]"; otherwise the bracket gets a
  // line of its own.
  out += parameters.empty() ? "],\n" : "\n  ],\n";
  out += "  \"currentProgram\": " + std::to_string(current) + ",\n";
  out += "  \"programs\": [";
  for (std::size_t i = 0; i < programs.size(); ++i) {
    out += i == 0 ? "\n" : ",\n";
    // Program names appear here untrimmed, unlike in the table.
    out += "    {\"index\": " + std::to_string(i) + ", \"name\": " + jsonString(programs[i]) + "}";
  }
  out += programs.empty() ? "]\n" : "\n  ]\n";
  out += "}\n";
  std::fputs(out.c_str(), stdout);
}

}  // namespace

int runInfo(const CommandLine& line, const std::string& pluginPath, const volatile std::sig_atomic_t*) {
  // The order of these three declarations matters: locals are destroyed in reverse, so the plug-in
  // goes before the context and the library it was built with.
  const PluginLibrary library(pluginPath);
  HostContext context(kInfoSampleRate, kInfoBlockSize, line.verbose);
  PluginInstance plugin(library, context);
  plugin.setSampleRate(kInfoSampleRate);
  plugin.setBlockSize(kInfoBlockSize);

  // Applied before anything is read, so the report shows the state after the requested program and
  // settings.
  plugin.applySettings(line.program, line.settings);
  // Parameters first: reading the program names may select each program in turn.
  std::vector<ParameterRow> parameters;
  for (int i = 0; i < plugin.numParams(); ++i) {
    parameters.push_back(
        {i, plugin.parameterName(i), plugin.parameterLabel(i), plugin.parameterDisplay(i), plugin.parameter(i)});
  }
  // Read before the program names, because fetching those may change the selected program.
  const int current = plugin.numPrograms() > 0 ? plugin.program() : -1;
  const std::vector<std::string> programs = plugin.programNames();
  const std::string name = plugin.effectName();
  const std::string vendor = plugin.vendor();
  const std::string product = plugin.product();

  if (line.json) {
    printJson(library.path(), plugin, name, vendor, product, parameters, programs, current);
  } else {
    printTable(library.path(), plugin, name, vendor, product, parameters, programs, current);
  }
  return 0;
}
