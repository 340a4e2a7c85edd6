// The base's text tools for parameter displays, apart from the class, so that a binary that formats the
// host's texts without being a VST 2 effect carries no more of the layer than these.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "audioeffect.h"

void AudioEffect::dB2string(float value, char* text) {
  if (value <= 0.0f) {
    std::strcpy(text, "  -oo   ");
    return;
  }
  float2string(static_cast<float>(20.0 * std::log10(static_cast<double>(value))), text);
}

// Eight characters counting sign and point, fraction digits cut rather than rounded:
// 25 -> 25.00000, -6.0206 -> -6.02059, 100 -> 100.0000.
void AudioEffect::float2string(float value, char* text) {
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
  const int digits = 8 - static_cast<int>(out - text);
  if (digits <= 0) {
    *out = 0;
    return;
  }
  double scale = 1.0;
  for (int i = 0; i < digits; ++i) scale *= 10.0;
  std::sprintf(out, "%0*d", digits, truncateTowardZero(std::floor((x - whole) * scale)));
}
