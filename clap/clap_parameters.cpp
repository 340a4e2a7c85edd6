#include "clap_parameters.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "parameter_table.h"
#include "resonance_program.h"
#include "value_from_text.h"

namespace {

// The VST 2 texts carry blanks a VST 2 host lays out by; a CLAP host shows texts as they are.
void appendTrimmed(const char* text, char* out, std::size_t& length, std::size_t room) {
  const char* first = text;
  while (*first == ' ') ++first;
  const char* end = first + std::strlen(first);
  while (end > first && end[-1] == ' ') --end;
  for (const char* c = first; c < end && length < room; ++c) out[length++] = *c;
}

}  // namespace

bool clapParamInfo(std::uint32_t id, clap_param_info& info) {
  if (id >= kNumClapParams) return false;
  const auto index = static_cast<std::int32_t>(id);
  info = clap_param_info{};
  info.id = id;
  info.flags = kClapParamIsAutomatable;
  // The host's bypass button is this switch: it lets the strings ring out rather than cutting them off.
  if (index == kBypass) info.flags |= kClapParamIsBypass | kClapParamIsStepped;
  info.cookie = nullptr;
  std::size_t length = 0;
  appendTrimmed(kParameterTable[index].name, info.name, length, kClapNameSize - 1);
  info.name[length] = 0;
  info.min_value = 0.0;
  info.max_value = 1.0;
  info.default_value = index == kBypass ? 0.0 : kFactoryPrograms[0].values[index];
  return true;
}

float clapValueToFloat(double value) {
  constexpr double kLargest = std::numeric_limits<float>::max();
  if (value > kLargest) return std::numeric_limits<float>::max();
  if (value < -kLargest) return -std::numeric_limits<float>::max();
  return static_cast<float>(value);
}

bool clapValueText(std::uint32_t id, double value, char* text, std::uint32_t capacity) {
  if (id >= kNumClapParams || !text || capacity < 2 || !std::isfinite(value)) return false;
  const ParameterFacts& facts = kParameterTable[id];
  // The host text is at most 12 characters; the unit at most as many.
  char number[32] = {};
  // Bypass shows the switch the value sets, its whole part, as the VST 2 edition shows it.
  const float shown = clapValueToFloat(id == static_cast<std::uint32_t>(kBypass) ? std::trunc(value) : value);
  facts.hostText(shown, number);
  char joined[64];
  std::size_t length = 0;
  appendTrimmed(number, joined, length, sizeof joined - 1);
  const std::size_t beforeUnit = length;
  if (length < sizeof joined - 1) joined[length++] = ' ';
  appendTrimmed(facts.label, joined, length, sizeof joined - 1);
  if (length == beforeUnit + 1) length = beforeUnit;  // no unit: no blank either
  const std::size_t kept = length < capacity - 1 ? length : capacity - 1;
  std::memcpy(text, joined, kept);
  text[kept] = 0;
  return true;
}

bool clapTextValue(std::uint32_t id, const char* text, double& value) {
  if (id >= kNumClapParams || !text) return false;
  // The words of our own texts that the unit reader knows by other names.
  static const struct {
    const char* word;
    const char* known;
  } kWords[] = {{"semi-tones", "st"}, {"cents", "c"}, {"bypassed", "on"}, {"process", "off"}};
  std::string typed = text;
  for (const auto& w : kWords) {
    const std::size_t at = typed.find(w.word);
    if (at != std::string::npos) typed.replace(at, std::strlen(w.word), w.known);
  }
  const TextValue read = valueFromText(static_cast<std::int32_t>(id), typed, BareNumber::inUnit);
  if (!read.ok) return false;
  value = read.normalised;
  return true;
}
