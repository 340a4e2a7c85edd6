/*
 * Shows a small card of zoom choices over the frame and hands the clicked one to a callback. The
 * constructor fixes the card's rectangle, show() makes the view modal and paints it, and the next
 * mouse event it gets closes it, whether or not a row was hit. Drawing and hit-testing both take
 * their rows from choiceArea(), so they cannot drift apart.
 */
#include "zoom_menu.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "color.h"
#include "draw_context.h"
#include "frame.h"

namespace {

// The face's display paper, its dark rim and its ink, and the orange of its box for the marked choice.
constexpr CColor kPaper{252, 238, 212, 0};
constexpr CColor kRim{110, 48, 8, 0};
constexpr CColor kInk{58, 26, 6, 0};
constexpr CColor kMarked{242, 142, 48, 0};

// The card's size at factor 1, in pixels of the face.
constexpr double kCardWidth = 118.0;
constexpr double kRowHeight = 17.0;
constexpr double kPadding = 3.0;

// Indexed together with kChoices, so both must keep the same order.
const char* const kLabels[ZoomMenu::kChoiceCount] = {"100 %", "150 %", "200 %", "Follow the desktop"};

std::int32_t scaled(double length, double scale) { return static_cast<std::int32_t>(std::lround(length * scale)); }

}  // namespace

ZoomMenu::ZoomMenu(const CRect& frameSize, const CPoint& at, int current, double scale,
                   std::function<void(int)> chosen)
    : CView(frameSize),
      rowHeight(scaled(kRowHeight, scale)),
      scale(scale),
      current(current),
      chosen(std::move(chosen)) {
  const std::int32_t width = scaled(kCardWidth, scale);
  // Summed from the rounded parts so the rows fit exactly: at 1.5 a row is 26 and the padding 5,
  // so four rows give 114.
  const std::int32_t height = rowHeight * kChoiceCount + 2 * scaled(kPadding, scale);
  // The frame's left and top limits win, so a card larger than the frame starts at its edge. At
  // 1.5 the width is 177: asked for 500 in a frame from 0 to 600, it lands at 423.
  const std::int32_t left = std::max(frameSize.left, std::min(at.h, frameSize.right - width));
  const std::int32_t top = std::max(frameSize.top, std::min(at.v, frameSize.bottom - height));
  card = CRect(left, top, left + width, top + height);
}

bool ZoomMenu::show() {
  if (open || !frame || !frame->setModalView(this)) return false;
  open = true;
  draw(frame->getDrawContext());
  return true;
}

CRect ZoomMenu::choiceArea(int index) const {
  const std::int32_t top = card.top + scaled(kPadding, scale) + index * rowHeight;
  return CRect(card.left, top, card.right, top + rowHeight);
}

void ZoomMenu::draw(CDrawContext* context) {
  setDirty(false);
  if (!open) return;
  context->setFillColor(kRim);
  context->fillRect(card);
  const std::int32_t rim = std::max(1, scaled(1.0, scale));
  context->setFillColor(kPaper);
  context->fillRect(CRect(card.left + rim, card.top + rim, card.right - rim, card.bottom - rim));
  context->setFont(kNormalFontVerySmall);
  context->setFontColor(kInk);
  for (int i = 0; i < kChoiceCount; ++i) {
    const CRect area = choiceArea(i);
    if (kChoices[i] == current) {
      // The choice in force sits on a strip of the box's orange.
      context->setFillColor(kMarked);
      context->fillRect(CRect(area.left + 2 * rim, area.top + rim, area.right - 2 * rim, area.bottom - rim));
    }
    const std::int32_t indent = scaled(8.0, scale);
    context->drawString(kLabels[i], CRect(area.left + indent, area.top, area.right - indent, area.bottom), false,
                        kLeftText);
  }
}

bool ZoomMenu::mouse(CDrawContext* /*context*/, const CPoint& where, CButtonState buttons) {
  if (!open) return false;
  int picked = -1;
  if (buttons & kLButton)
    for (int i = 0; i < kChoiceCount; ++i)
      if (choiceArea(i).pointInside(where)) picked = i;
  // Closed before the callback runs, which then finds the frame redrawn and the card no longer
  // modal.
  closeCard();
  if (picked >= 0 && chosen) chosen(kChoices[picked]);
  return false;
}

void ZoomMenu::closeCard() {
  // Cleared before the redraw, because draw() paints the card while this is set.
  open = false;
  if (frame) {
    frame->setModalView(nullptr);
    frame->draw();
  }
}
