// The kit's fonts, all Liberation Sans at one character height each, and the horizontal text alignments.
#pragma once

enum CFont {
  kSystemFont,
  kNormalFont,
  kNormalFontVerySmall,
};

enum CHoriTxtAlign {
  kLeftText,
  kCenterText,
  kRightText,
};

// The character (em) height of a font in pixels.
constexpr double fontPixelHeight(CFont font) {
  switch (font) {
    case kNormalFontVerySmall:
      return 9.0;
    case kSystemFont:
    case kNormalFont:
      return 12.0;
  }
  return 12.0;
}
