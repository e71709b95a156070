#pragma once
// A fixed-size table indexed from 1, as every table of the scene is.

#include <cassert>

template <typename T, int N>
struct taula {
  T v[N];

  T& operator[](int i) {
    assert(i >= 1 && i <= N);
    return v[i - 1];
  }
  const T& operator[](int i) const {
    assert(i >= 1 && i <= N);
    return v[i - 1];
  }
  static constexpr int mida = N;
};
