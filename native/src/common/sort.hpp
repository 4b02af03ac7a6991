#pragma once
// Ranked lists: stable, highest score first. A NaN score ranks last, which keeps
// the comparator a strict weak order (a plain `a > b` is not one with NaN).
#include <algorithm>
#include <cmath>

namespace korvane {

struct HigherFirst {
  template <class T>
  bool operator()(T a, T b) const {
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
    return a > b;
  }
};

// Stable sort of [first, last) by score(element), highest first, NaN last.
template <class It, class Score>
void stable_sort_by_score_desc(It first, It last, Score score) {
  std::stable_sort(first, last, [&](const auto& a, const auto& b) { return HigherFirst{}(score(a), score(b)); });
}

template <class Container, class Score>
void stable_sort_by_score_desc(Container& c, Score score) {
  stable_sort_by_score_desc(c.begin(), c.end(), score);
}

}  // namespace korvane
