// A read-only value display: a piece of a background bitmap with the value's text on it.
#pragma once

#include <cstddef>

#include "color.h"
#include "control.h"
#include "font.h"
#include "param_display_convert.h"

// Host's user-interface thread, except what CControl allows elsewhere.
class CParamDisplay : public CControl {
 public:
  // `style` is kept for the display's owner; the kit draws every display the same way.
  explicit CParamDisplay(const CRect& size, CBitmap* background = nullptr, std::int32_t style = 0);

  // Paints the background piece at the back offset (or the back colour when there is no bitmap), then the text
  // of the string-convert callback (or the value with two decimals when there is none) on one line.
  void draw(CDrawContext* context) override;

  void setBackOffset(const CPoint& newOffset) { backOffset = newOffset; }
  const CPoint& getBackOffset() const { return backOffset; }
  void setHoriAlign(CHoriTxtAlign align) { horiAlign = align; }
  void setFont(CFont newFont) { font = newFont; }
  void setFontColor(const CColor& color) { fontColor = color; }
  void setStringConvert(CParamDisplayConvert convert) { stringConvert = convert; }
  std::int32_t getStyle() const { return style; }
  CHoriTxtAlign getHoriAlign() const { return horiAlign; }
  CFont getFont() const { return font; }
  const CColor& getFontColor() const { return fontColor; }
  CParamDisplayConvert getStringConvert() const { return stringConvert; }

 private:
  std::int32_t style;
  CPoint backOffset;
  CHoriTxtAlign horiAlign = kCenterText;
  CFont font = kSystemFont;
  CColor fontColor = kWhiteCColor;
  CColor backColor = kBlackCColor;
  CParamDisplayConvert stringConvert = nullptr;
};
