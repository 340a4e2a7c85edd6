/*
 * Draws a control's value as text over a bitmap piece or a plain fill, formatting it afresh on
 * each draw.
 */
#include "param_display.h"

#include <cstdio>

#include "bitmap.h"
#include "draw_context.h"

CParamDisplay::CParamDisplay(const CRect& size, CBitmap* background, std::int32_t style)
    : CControl(size, nullptr, 0, background), style(style) {}

void CParamDisplay::draw(CDrawContext* context) {
  if (background) {
    background->draw(context, size, backOffset);
  } else {
    context->setFillColor(backColor);
    context->fillRect(size);
  }
  char text[kParamDisplayTextSize] = {};
  if (stringConvert)
    stringConvert(getValue(), text);
  else
    std::snprintf(text, sizeof text, "%2.2f", static_cast<double>(getValue()));
  // Cuts the text at 255 characters if the callback filled the buffer without a terminator.
  text[kParamDisplayTextSize - 1] = 0;
  context->setFont(font);
  context->setFontColor(fontColor);
  context->drawString(text, size, false, horiAlign);
}
