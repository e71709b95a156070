#pragma once
// Start states shared by the tests and the benchmarks.

#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/fake/fake.h"
#include "scene/escena.h"

// The start values and the initial cube, as after start-up but before any drawing.
escena escena_inicial();

// The same, with the fake window reset (black, no calls, no keys) and opened.
escena escena_amb_finestra();

// The start picture in the given colour, in the order it is drawn: faces 1 and 3 from
// (10, 0, 1.6) looking along -x, each by its edges; face 3 draws edge 1 again, the same way.
std::vector<crida_linia> imatge_inicial(std::int32_t color);

// How a recorded call shows in a failed comparison (found by GoogleTest through the argument's
// namespace; printing needs nothing of GoogleTest itself).
inline void PrintTo(const crida_linia& c, std::ostream* os) {
  *os << "(" << c.x1 << ", " << c.y1 << ")-(" << c.x2 << ", " << c.y2 << ") in " << c.color;
}
