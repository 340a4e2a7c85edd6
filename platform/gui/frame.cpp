/*
 * Keeps an editor's views in a list, has them draw into one pixel buffer and passes pointer input
 * to one view at a time. A view whose mouse() returns true is held in pressedView, which steers
 * later moves and the release to it and shuts out new presses and the wheel. Drawing only gathers
 * changed rectangles in the context; present() then takes them and hands them to the window, after
 * idle() and after handled input.
 */
#include "frame.h"

#include <algorithm>

#include "bitmap.h"
#include "knob_mode.h"
#include "view.h"
#include "window.h"

// The context keeps the raw pointer from pixels.data(), so pixels must be declared before context
// and never be resized. Negative sizes count as 0.
CFrame::CFrame(const CRect& size, void* parentWindow)
    : size(size),
      pixels(static_cast<std::size_t>(std::max(size.width(), 0)) * static_cast<std::size_t>(std::max(size.height(), 0))),
      context(pixels.data(), std::max(size.width(), 0), std::max(size.height(), 0)) {
  window = Window::create(*this, parentWindow);
}

CFrame::~CFrame() {
  modalView = nullptr;
  pressedView = nullptr;
  for (CView* view : views) {
    view->setFrame(nullptr);
    delete view;
  }
  views.clear();
  setBackground(nullptr);
}

void CFrame::setBackground(CBitmap* bitmap) {
  // Taking the new reference first keeps the bitmap alive when the same one is set again.
  if (bitmap) bitmap->remember();
  if (background) background->forget();
  background = bitmap;
}

bool CFrame::addView(CView* view) {
  // A duplicate is refused because the destructor would delete it twice.
  if (!view || std::find(views.begin(), views.end(), view) != views.end()) return false;
  views.push_back(view);
  view->setFrame(this);
  view->setDirty(true);
  return true;
}

// With withDelete false, the caller owns the view again.
bool CFrame::removeView(CView* view, bool withDelete) {
  auto it = std::find(views.begin(), views.end(), view);
  if (it == views.end()) return false;
  views.erase(it);
  if (modalView == view) modalView = nullptr;
  if (pressedView == view) pressedView = nullptr;
  view->setFrame(nullptr);
  if (withDelete) delete view;
  return true;
}

CView* CFrame::getView(int index) const {
  if (index < 0 || index >= getNbViews()) return nullptr;
  return views[static_cast<std::size_t>(index)];
}

bool CFrame::setModalView(CView* view) {
  if (view && modalView) return false;
  modalView = view;
  return true;
}

void CFrame::draw() {
  context.setFillColor(backgroundColor);
  context.fillRect(CRect(0, 0, size.width(), size.height()));
  if (background) background->draw(&context, CRect(0, 0, size.width(), size.height()));
  for (CView* view : views) {
    // Cleared before drawing, so a view that marks itself dirty while it draws is still updated at
    // the next idle.
    view->setDirty(false);
    view->draw(&context);
  }
  if (modalView) modalView->draw(&context);
  drawnOnce = true;
}

void CFrame::idle() {
  if (window) window->pumpEvents();
  if (!drawnOnce) {
    draw();
  } else if (modalView) {
    // The other views keep their last picture under and around the modal one until it goes.
    modalView->update(&context);
  } else {
    for (CView* view : views) view->update(&context);
  }
  present();
}

CView* CFrame::viewAt(const CPoint& where) const {
  // Points are relative to the frame: a size of (10, 20, 110, 70) accepts h 0 to 99 and v 0 to 49.
  if (!CRect(0, 0, size.width(), size.height()).pointInside(where)) return nullptr;
  if (modalView) {
    return modalView->getViewSize().pointInside(where) && modalView->getMouseEnabled() ? modalView : nullptr;
  }
  // Later views are drawn over earlier ones, so the search runs backwards.
  for (auto it = views.rbegin(); it != views.rend(); ++it) {
    if ((*it)->getViewSize().pointInside(where) && (*it)->getMouseEnabled()) return *it;
  }
  return nullptr;
}

void CFrame::onMouseDown(const CPoint& where, CButtonState buttons) {
  if (pressedView) return;
  CView* target = viewAt(where);
  if (target && target->mouse(&context, where, buttons)) {
    // The view may have left the frame while handling the press; only a view still held receives the rest.
    if (std::find(views.begin(), views.end(), target) != views.end()) pressedView = target;
  } else if ((buttons & kRButton) && !modalView && contextMenuHandler &&
             CRect(0, 0, size.width(), size.height()).pointInside(where)) {
    contextMenuHandler(where, buttons);
  }
  present();
}

void CFrame::onMouseWheel(const CPoint& where, float notches, CButtonState buttons) {
  if (pressedView) return;
  if (CView* target = viewAt(where)) target->onWheel(&context, where, notches, buttons);
  present();
}

void CFrame::onMouseMoved(const CPoint& where, CButtonState buttons) {
  if (!pressedView) return;
  pressedView->mouseMoved(&context, where, buttons);
  present();
}

void CFrame::onMouseUp(const CPoint& where, CButtonState buttons) {
  if (!pressedView) return;
  CView* view = pressedView;
  // Cleared before the call, so the view is no longer held if its handler removes it.
  pressedView = nullptr;
  view->mouseUp(&context, where, buttons);
  present();
}

std::int32_t CFrame::getKnobMode() const { return getProcessKnobMode(); }

void CFrame::present() {
  // Taken even without a window, so old areas do not pile up.
  context.takeDrawnAreas(presentedAreas);
  if (!window) return;
  for (const CRect& changed : presentedAreas) window->present(pixels.data(), size.width(), size.height(), changed);
}
