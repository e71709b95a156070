// The cube the floors draw: eight corners and twelve edges, turned in whole steps and seen in
// perspective from a fixed eye. Shared by the floors (terra_x11.cpp, terra_wayland.cpp and
// terra_win32.cpp), so that they all draw the same picture.
#pragma once

#include <cmath>

namespace terra {

constexpr int kAmple = 801;
constexpr int kAlt = 601;
// An arrow turns the cube by one step of a whole turn; the turn is kept as a count of steps
// modulo kPassos, so left undoes right exactly and no count grows without bound.
constexpr int kPassos = 64;
constexpr float kDosPi = 6.28318530718f;
constexpr float kFocal = 330.0f;    // pixels per unit at distance 1
constexpr float kDistancia = 5.0f;  // from the eye to the cube's centre
constexpr int kCentreX = 400;
constexpr int kCentreY = 300;

struct vista {
  int gir = 3;         // about the vertical axis, in steps
  int inclinacio = 4;  // about the horizontal axis, in steps
};

constexpr int kVertexs[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
constexpr int kArestes[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                 {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

// Every coordinate stays within a few hundred pixels of the centre: the cube's corners are at
// most sqrt(3) from its centre, which is kDistancia from the eye.
inline void projectar(const vista& v, const int (&p)[3], int& x, int& y) {
  const float g = kDosPi * static_cast<float>(v.gir) / kPassos;
  const float i = kDosPi * static_cast<float>(v.inclinacio) / kPassos;
  const auto px = static_cast<float>(p[0]);
  const auto py = static_cast<float>(p[1]);
  const auto pz = static_cast<float>(p[2]);
  const float x1 = px * std::cos(g) + pz * std::sin(g);
  const float z1 = pz * std::cos(g) - px * std::sin(g);
  const float y2 = py * std::cos(i) - z1 * std::sin(i);
  const float z2 = z1 * std::cos(i) + py * std::sin(i);
  const float f = kFocal / (z2 + kDistancia);
  x = kCentreX + static_cast<int>(std::lround(x1 * f));
  y = kCentreY - static_cast<int>(std::lround(y2 * f));
}

// The eight corners on the screen.
inline void projectar_tots(const vista& v, int (&x)[8], int (&y)[8]) {
  for (int k = 0; k < 8; ++k) projectar(v, kVertexs[k], x[k], y[k]);
}

inline int pas(int n, int d) {
  return (n + d + kPassos) % kPassos;
}

// The four arrows: a turn about one axis by one step either way.
enum class fletxa { esquerra, dreta, amunt, avall };

inline void girar(vista& v, fletxa f) {
  switch (f) {
    case fletxa::esquerra:
      v.gir = pas(v.gir, -1);
      break;
    case fletxa::dreta:
      v.gir = pas(v.gir, 1);
      break;
    case fletxa::amunt:
      v.inclinacio = pas(v.inclinacio, 1);
      break;
    case fletxa::avall:
      v.inclinacio = pas(v.inclinacio, -1);
      break;
  }
}

}  // namespace terra
