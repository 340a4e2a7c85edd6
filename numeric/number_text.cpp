/*
 * Formats a float as fixed-width text: sign, whole part and point are written first, and the
 * fraction fills what is left of eight characters.
 */
#include "number_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "truncation.h"

void dB2string(float value, char* text) {
  if (value <= 0.0f) {
    std::strcpy(text, "  -oo   ");
    return;
  }
  float2string(static_cast<float>(20.0 * std::log10(static_cast<double>(value))), text);
}

void float2string(float value, char* text) {
  double x = value;
  char* out = text;
  if (x < 0.0) {
    if (-x > 9999999.0) {
      std::strcpy(text, " Huge!  ");
      return;
    }
    *out++ = '-';
    x = -x;
  } else if (x > 99999999.0) {
    std::strcpy(text, " Huge!  ");
    return;
  }
  const double whole = std::floor(x);
  out += std::sprintf(out, "%d", truncateTowardZero(whole));
  *out++ = '.';
  // `out - text` counts what is already written: "100." leaves four zero-padded digits, while a
  // seven-digit whole part leaves none and the text ends at its point.
  const int digits = 8 - static_cast<int>(out - text);
  if (digits <= 0) {
    *out = 0;
    return;
  }
  double scale = 1.0;
  for (int i = 0; i < digits; ++i) scale *= 10.0;
  std::sprintf(out, "%0*d", digits, truncateTowardZero(std::floor((x - whole) * scale)));
}
