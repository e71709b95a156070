#include "graphics/raster.h"

#include <algorithm>

namespace {

__extension__ typedef __int128 ample;  // products of two 33-bit differences need more than 64 bits

// floor(n / d) for d > 0.
ample dividir_avall(ample n, ample d) {
  ample q = n / d;
  if ((n % d != 0) && (n < 0)) --q;
  return q;
}

// The minor coordinate at major coordinate t on the line from (t0, m0) to (t1, m1), t0 < t1:
// the exact value rounded to the nearest integer, halves upwards.
ample menor_a(ample t, ample t0, ample m0, ample t1, ample m1) {
  const ample dt = t1 - t0;
  return m0 + dividir_avall(2 * (t - t0) * (m1 - m0) + dt, 2 * dt);
}

void posar(imatge& im, ample x, ample y, std::uint8_t colour) {
  if (x < 0 || x >= kAmplePixels || y < 0 || y >= kAltPixels) return;
  im.pixel[static_cast<int>(y)][static_cast<int>(x)] = colour;
}

}  // namespace

void rasteritzar(imatge& im, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                 std::uint8_t colour) {
  ample ax = x1, ay = y1, bx = x2, by = y2;
  const ample dx = bx > ax ? bx - ax : ax - bx;
  const ample dy = by > ay ? by - ay : ay - by;
  if (dx >= dy) {
    // x-major: one pixel per column, the end points ordered by x (then y) so either direction
    // gives the same pixels. Only the columns inside the picture are visited.
    if (bx < ax || (bx == ax && by < ay)) {
      std::swap(ax, bx);
      std::swap(ay, by);
    }
    if (dx == 0) {
      posar(im, ax, ay, colour);
      return;
    }
    const ample desde = std::max<ample>(ax, 0);
    const ample fins = std::min<ample>(bx, kAmplePixels - 1);
    for (ample x = desde; x <= fins; ++x) posar(im, x, menor_a(x, ax, ay, bx, by), colour);
  } else {
    if (by < ay) {
      std::swap(ax, bx);
      std::swap(ay, by);
    }
    const ample desde = std::max<ample>(ay, 0);
    const ample fins = std::min<ample>(by, kAltPixels - 1);
    for (ample y = desde; y <= fins; ++y) posar(im, menor_a(y, ay, ax, by, bx), y, colour);
  }
}
