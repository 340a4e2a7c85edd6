// One comparison for long runs of samples or pixels. A failed EXPECT_EQ on two vectors prints their first
// elements, which are usually the same; this one names the first index where they differ, both values there
// and how many indices differ in all. Use it as EXPECT_TRUE(sameElements(actual, expected)) << context.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <type_traits>

#include "stereo.h"

// A float or a double with every digit that tells it from its neighbours.
template <class T>
std::string elementText(const T& value) {
  if constexpr (std::is_floating_point_v<T>) {
    std::ostringstream text;
    text.precision(std::numeric_limits<T>::max_digits10);
    text << value;
    return text.str();
  } else {
    return testing::PrintToString(value);
  }
}

template <class Actual, class Expected>
testing::AssertionResult sameElements(const Actual& actual, const Expected& expected) {
  const std::size_t actualSize = std::size(actual), expectedSize = std::size(expected);
  const std::size_t common = std::min(actualSize, expectedSize);
  std::size_t first = common, differing = 0;
  for (std::size_t i = 0; i < common; ++i) {
    if (actual[i] == expected[i]) continue;
    if (differing++ == 0) first = i;
  }
  if (differing == 0 && actualSize == expectedSize) return testing::AssertionSuccess();
  testing::AssertionResult failure = testing::AssertionFailure();
  if (actualSize != expectedSize) failure << actualSize << " elements against " << expectedSize << "; ";
  if (differing == 0) return failure << "the first " << common << " are alike";
  return failure << "index " << first << " is the first that differs: " << elementText(actual[first])
                 << " against " << elementText(expected[first]) << " (" << differing << " of " << common
                 << " differ)";
}

// Both channels, each sample compared with ==.
inline testing::AssertionResult sameSamples(const Stereo& actual, const Stereo& expected) {
  const testing::AssertionResult left = sameElements(actual.left, expected.left);
  if (!left) return testing::AssertionFailure() << "left channel: " << left.message();
  const testing::AssertionResult right = sameElements(actual.right, expected.right);
  if (!right) return testing::AssertionFailure() << "right channel: " << right.message();
  return testing::AssertionSuccess();
}
