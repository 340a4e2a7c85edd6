// A point in frame pixels: h grows to the right, v grows downwards.
#pragma once

#include <cstdint>

struct CPoint {
  std::int32_t h = 0;
  std::int32_t v = 0;

  constexpr CPoint() = default;
  constexpr CPoint(std::int32_t h, std::int32_t v) : h(h), v(v) {}

  CPoint& offset(std::int32_t dh, std::int32_t dv) {
    h += dh;
    v += dv;
    return *this;
  }

  friend constexpr bool operator==(const CPoint& a, const CPoint& b) { return a.h == b.h && a.v == b.v; }
  friend constexpr bool operator!=(const CPoint& a, const CPoint& b) { return !(a == b); }
};
