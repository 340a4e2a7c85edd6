/*
 * Turns typed text into a normalised parameter value, or into a one-line refusal. The parameter's
 * table entry supplies the unit; the text is trimmed and lower-cased, words and face notations are
 * handled first, and what remains is split into a number and a suffix. The suffix must name the
 * parameter's own unit, and the number must lie in that unit's range before the unit law converts
 * it. "-12st" for Transpose becomes -12 and "st", then (-12 + 24) / 48 = 0.25.
 */
#include "value_from_text.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "parameter_table.h"
#include "unit_laws.h"

namespace {

std::string lowerCase(const std::string& text) {
  std::string out;
  for (char c : text) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The units a text may carry, by the words a user may write for them.
bool namesUnit(const std::string& word, PortUnit& unit) {
  struct Name {
    const char* word;
    PortUnit unit;
  };
  static const Name kNames[] = {
      {"db", PortUnit::decibel},       {"%", PortUnit::percent},          {"st", PortUnit::semitone},
      {"semitone", PortUnit::semitone}, {"semitones", PortUnit::semitone}, {"semi-tones", PortUnit::semitone},
      {"c", PortUnit::cent},           {"ct", PortUnit::cent},            {"cent", PortUnit::cent},
      {"cents", PortUnit::cent},
  };
  for (const Name& name : kNames) {
    if (word == name.word) {
      unit = name.unit;
      return true;
    }
  }
  return false;
}

const char* unitName(PortUnit unit) {
  switch (unit) {
    case PortUnit::decibel: return "dB";
    case PortUnit::percent: return "%";
    case PortUnit::semitone: return "semitones";
    case PortUnit::cent: return "cents";
    case PortUnit::toggle: return "on/off";
  }
  return "";
}

// The highest value of `unit`, the lowest being lowestInUnit's.
double highestInUnit(PortUnit unit) { return valueInUnit(unit, 1.0); }
double lowestInUnit(PortUnit unit) { return valueInUnit(unit, 0.0); }

// A number at the start of `text` and what follows it, or false when there is none.
bool leadingNumber(const std::string& text, double& value, std::string& rest) {
  if (text.empty()) return false;
  // strtod would take hexadecimal and "nan(...)" too; a value a user types starts with a digit, a point or a sign.
  const char first = text[0];
  if (!(std::isdigit(static_cast<unsigned char>(first)) || first == '.' || first == '+' || first == '-')) {
    return false;
  }
  // strtod reads "0x10" as 16, so an x anywhere refuses the text; the caller has already
  // lower-cased it.
  if (text.find('x') != std::string::npos) return false;
  errno = 0;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // ERANGE refuses numbers too large or too small for a double. A signed "inf" still gets through
  // here, so the caller tests for infinity itself.
  if (end == text.c_str() || errno == ERANGE || std::isnan(value)) return false;
  rest = trimmed(std::string(end));
  return true;
}

}  // namespace

std::string unitRangeText(std::int32_t index) {
  if (!isNamedParameter(index)) return std::string();
  switch (kParameterTable[index].unit) {
    case PortUnit::decibel: return "-inf dB to +12.04 dB";
    case PortUnit::percent: return "0% to 100%";
    case PortUnit::semitone: return "-24st to +24st";
    case PortUnit::cent: return "-100c to +100c";
    case PortUnit::toggle: return "on or off";
  }
  return std::string();
}

TextValue valueFromText(std::int32_t index, const std::string& text, BareNumber bare) {
  TextValue result;
  if (!isNamedParameter(index)) {
    result.problem = "parameter " + std::to_string(index) + " takes no value";
    return result;
  }
  const ParameterFacts& facts = kParameterTable[index];
  const PortUnit unit = facts.unit;
  // The table pads its names with blanks for the host, so they are trimmed before going into a
  // message.
  const std::string name = trimmed(facts.name);
  const std::string range = name + " takes " + unitRangeText(index) +
                            (bare == BareNumber::normalised ? ", or 0 to 1 normalised" : "");
  const std::string quoted = "'" + trimmed(text) + "'";
  const auto refuse = [&](const std::string& what) {
    result.problem = quoted + " " + what + "; " + range;
    return result;
  };
  const auto accept = [&](double normalised) {
    result.ok = true;
    // The range check has already passed for values in a unit; the clamp catches rounding in the
    // conversion, such as a result just above 1 at the top of the decibel range.
    result.normalised = static_cast<float>(normalised < 0.0 ? 0.0 : normalised > 1.0 ? 1.0 : normalised);
    return result;
  };

  std::string t = lowerCase(trimmed(text));
  if (unit == PortUnit::toggle) {
    if (t == "on" || t == "bypassed") return accept(1.0);
    if (t == "off" || t == "process") return accept(0.0);
  }
  // The face's texts: "-oo dB" for silence, "#7" and "b12" for the sharp and flat sides.
  if (unit == PortUnit::decibel && t.compare(0, 3, "-oo") == 0) t = "-inf" + t.substr(3);
  double sign = 1.0;
  bool sided = false;
  if (unit == PortUnit::semitone && !t.empty() && (t[0] == '#' || t[0] == 'b')) {
    sign = t[0] == 'b' ? -1.0 : 1.0;
    // Marks the number as semitones even without a suffix. Otherwise "#1" would be taken as the
    // normalised value 1, which is +24, instead of one semitone up.
    sided = true;
    t = trimmed(t.substr(1));
    // The letter already gives the direction; a second sign would let "b-3" come out as +3.
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) return refuse("is not a value");
  }

  double number = 0.0;
  std::string suffix;
  bool infinite = false;
  if (t.compare(0, 4, "-inf") == 0 && unit == PortUnit::decibel) {
    infinite = true;
    number = -HUGE_VAL;
    // The longer spelling is tested first, or "-infinity" would leave "inity" as its unit.
    suffix = trimmed(t.substr(t.compare(0, 9, "-infinity") == 0 ? 9 : 4));
  } else if (!leadingNumber(t, number, suffix) || std::isinf(number)) {
    return refuse("is not a value");
  }
  number *= sign;

  // Starting from the parameter's own unit lets a number without a suffix pass the comparison
  // below.
  PortUnit given = unit;
  if (suffix.empty() && !sided && !infinite) {
    if (bare == BareNumber::normalised) {
      if (number < 0.0 || number > 1.0) return refuse("is outside 0 to 1, the normalised range of a bare number");
      return accept(number);
    }
  } else if (!suffix.empty() && !namesUnit(suffix, given)) {
    return refuse("is not a value");
  }
  if (given != unit) return refuse("is in " + std::string(unitName(given)) + ", a unit " + name + " does not have");
  if (unit == PortUnit::toggle) {
    if (number != 0.0 && number != 1.0) return refuse("is not a value");
    return accept(number);
  }
  // Checked before conversion, so 24.3st is refused although it would round to 24. Minus infinity
  // equals the decibel minimum, passes, and converts to 0.
  if (number > highestInUnit(unit) || number < lowestInUnit(unit)) return refuse("is beyond " + name + "'s range");
  return accept(normalisedFromUnit(unit, number));
}
