/*
 * Shows one half of a stacked bitmap by value, holding a reference from constructor to destructor.
 */
#include "led_indicator.h"

#include "bitmap.h"

// A bitmap 20 high gives onOffset y = 10, where the lower picture starts.
LedIndicator::LedIndicator(const CRect& size, CBitmap* bitmap)
    : CControl(size, nullptr, 0, nullptr),
      bitmap(bitmap),
      offOffset(0, 0),
      onOffset(0, bitmap ? bitmap->getHeight() / 2 : 0),
      destRect(size) {
  if (bitmap) bitmap->remember();
  setValue(0.0f);
}

LedIndicator::~LedIndicator() {
  if (bitmap) bitmap->forget();
}

void LedIndicator::draw(CDrawContext* context) {
  if (!bitmap) return;
  bitmap->draw(context, destRect, getValue() > 0.5f ? onOffset : offOffset);
}
