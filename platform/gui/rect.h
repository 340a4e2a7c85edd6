// A rectangle in frame pixels; right and bottom lie one past the last pixel inside it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "point.h"

struct CRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  constexpr CRect() = default;
  constexpr CRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
      : left(left), top(top), right(right), bottom(bottom) {}

  constexpr std::int32_t width() const { return right - left; }
  constexpr std::int32_t height() const { return bottom - top; }
  constexpr bool isEmpty() const { return right <= left || bottom <= top; }

  constexpr bool pointInside(const CPoint& p) const {
    return p.h >= left && p.h < right && p.v >= top && p.v < bottom;
  }

  CRect& offset(std::int32_t dh, std::int32_t dv) {
    left += dh;
    right += dh;
    top += dv;
    bottom += dv;
    return *this;
  }

  // The part of this rectangle that also lies in `other`; empty rectangles stay empty.
  CRect intersection(const CRect& other) const {
    CRect r(std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom));
    if (r.isEmpty()) return CRect();
    return r;
  }

  // The smallest rectangle holding both; an empty rectangle adds nothing.
  CRect unite(const CRect& other) const {
    if (other.isEmpty()) return *this;
    if (isEmpty()) return other;
    return CRect(std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                 std::max(bottom, other.bottom));
  }

  friend constexpr bool operator==(const CRect& a, const CRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
  friend constexpr bool operator!=(const CRect& a, const CRect& b) { return !(a == b); }
};
