// The UTF-16 texts of the VST 3 interface, for the edition's plain ASCII names and texts. Any thread.
#pragma once

#include <cstddef>
#include <string>

#include "vst3_base.h"

// Copies `text` into `out`, which holds `size` UTF-16 units, cut to fit with its terminating zero.
inline void copyText16(const char* text, vst3::char16* out, std::size_t size) {
  if (size == 0) return;
  std::size_t i = 0;
  for (; text != nullptr && text[i] != 0 && i + 1 < size; ++i)
    out[i] = static_cast<vst3::char16>(static_cast<unsigned char>(text[i]));
  out[i] = 0;
}

// The characters of a zero-terminated UTF-16 text of at most `size` units; anything beyond ASCII becomes '?',
// which no value text holds.
inline std::string asciiText(const vst3::char16* text, std::size_t size) {
  std::string ascii;
  for (std::size_t i = 0; text != nullptr && i < size && text[i] != 0; ++i)
    ascii += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
  return ascii;
}
