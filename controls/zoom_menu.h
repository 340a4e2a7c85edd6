// The editor's zoom menu: a small paper card in the face's style, opened by a right-click on the face, offering
// the face at 100 %, 150 % and 200 % or following the desktop, the user's current choice marked. A left click on
// a choice makes it and closes the card; any other click closes it. While open it is the frame's modal view and
// covers the whole frame, so that a click beside the card closes it instead of reaching a control.
#pragma once

#include <cstdint>
#include <functional>

#include "view.h"

// Host's user-interface thread.
class ZoomMenu : public CView {
 public:
  // The user's choices in the card's order, as percentages; 0 follows the desktop.
  static constexpr int kChoices[] = {100, 150, 200, 0};
  static constexpr int kChoiceCount = 4;

  // A card for a frame of `frameSize` drawn at `scale`, placed at `at` (moved in where it would leave the frame),
  // marking `current`; `chosen` hears the choice made, once, before the card closes.
  ZoomMenu(const CRect& frameSize, const CPoint& at, int current, double scale, std::function<void(int)> chosen);

  // Makes the card the frame's modal view and draws it; false, and the card stays closed, when the frame refuses.
  bool show();
  bool isOpen() const { return open; }
  // Where choice `index` lies, in frame pixels.
  CRect choiceArea(int index) const;
  const CRect& cardArea() const { return card; }

  void draw(CDrawContext* context) override;
  bool mouse(CDrawContext* context, const CPoint& where, CButtonState buttons) override;

 private:
  void closeCard();

  CRect card;
  std::int32_t rowHeight;
  double scale;
  int current;
  std::function<void(int)> chosen;
  bool open = false;
};
