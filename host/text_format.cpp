/*
 * Text helpers without state of their own: trimming and comparing names, checking whole numbers,
 * and turning values into JSON, decibels or four-character codes. sameName() and isWholeNumber()
 * go through trimmed(), so blanks around their input do not count. Letters are handled byte by
 * byte through the C library, so letter case follows the C locale; only jsonString() looks at
 * UTF-8 sequences.
 */
#include "text_format.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>

std::string trimmed(const std::string& text) {
  const char* blanks = " \t\r\n";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  const auto last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

bool sameName(const std::string& a, const std::string& b) {
  const std::string x = trimmed(a);
  const std::string y = trimmed(b);
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    // The cast is needed because tolower is undefined for a negative char other than EOF, which
    // bytes from 0x80 up would be where char is signed.
    if (std::tolower(static_cast<unsigned char>(x[i])) != std::tolower(static_cast<unsigned char>(y[i]))) {
      return false;
    }
  }
  return true;
}

bool isWholeNumber(const std::string& text) {
  const std::string t = trimmed(text);
  // Nine digits reach at most 999,999,999, which fits a 32-bit int, so callers can convert without
  // overflow.
  if (t.empty() || t.size() > 9) return false;
  for (char c : t) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string joined(const std::vector<std::string>& items, const std::string& separator) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i != 0) out += separator;
    out += items[i];
  }
  return out;
}

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 if it is not one.
std::size_t utf8Length(const std::string& s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  std::uint32_t code = 0;
  // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 only codes past U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > s.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Each further byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro sign.
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Catches what the lead byte alone lets through: E0 80 80 is an overlong 0, and ED A0 80 decodes
  // to the surrogate 0xD800.
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (overlong || surrogate || code > 0x10FFFF) return 0;
  return length;
}

}  // namespace

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const std::size_t length = utf8Length(text, i);
      if (length == 0) {
        out += "\\ufffd";
        ++i;
      } else {
        out.append(text, i, length);
        i += length;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", c);
          out += escape;
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
  return out;
}

std::string jsonNumber(double value) {
  // JSON has no spelling for NaN or infinity.
  if (!std::isfinite(value)) return "null";
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

std::string decibels(double amplitude) {
  // Written as a negation so that NaN also ends here, along with zero and negative values. An
  // amplitude of 0.5 gives "-6.0".
  if (!(amplitude > 0.0)) return "-inf";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", 20.0 * std::log10(amplitude));
  return text;
}

std::string fourCharText(int value) {
  // The highest byte comes first: 0x41424344 gives 'ABCD'. A single unprintable byte turns the
  // whole value to hex, so 1 gives 0x00000001.
  const auto u = static_cast<std::uint32_t>(value);
  char chars[4] = {static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8),
                   static_cast<char>(u)};
  bool printable = true;
  for (char c : chars) printable = printable && std::isprint(static_cast<unsigned char>(c));
  char text[32];
  if (printable) {
    std::snprintf(text, sizeof text, "'%c%c%c%c'", chars[0], chars[1], chars[2], chars[3]);
  } else {
    std::snprintf(text, sizeof text, "0x%08x", u);
  }
  return text;
}

std::string lowerCase(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}
