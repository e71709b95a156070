#pragma once
// The picture every backend draws into (the recording fake too), and its line rasteriser.

#include <cstdint>

#include "base/constants.h"

// One palette index per pixel, row by row. Black (0) at start, never cleared.
struct imatge {
  std::uint8_t pixel[kAltPixels][kAmplePixels];
};

// Sets to colour every pixel of the segment that lies in the picture. The end points are put in
// a canonical order first, so a segment covers the same pixels whichever way it is given.
void rasteritzar(imatge& im, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                 std::uint8_t colour);
