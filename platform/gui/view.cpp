#include "view.h"

CView::CView(const CRect& size) : size(size) {}

void CView::draw(CDrawContext* /*context*/) {}

void CView::update(CDrawContext* context) {
  if (!dirty.exchange(false, std::memory_order_relaxed)) return;
  draw(context);
}

bool CView::mouse(CDrawContext* /*context*/, const CPoint& /*where*/, CButtonState /*buttons*/) { return false; }
void CView::mouseMoved(CDrawContext* /*context*/, const CPoint& /*where*/, CButtonState /*buttons*/) {}
void CView::mouseUp(CDrawContext* /*context*/, const CPoint& /*where*/, CButtonState /*buttons*/) {}
bool CView::onWheel(CDrawContext* /*context*/, const CPoint& /*where*/, float /*notches*/, CButtonState /*buttons*/) {
  return false;
}
