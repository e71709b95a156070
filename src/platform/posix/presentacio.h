#pragma once
// How the picture's pixels become the window's, placed as geometria says.

#include <cstdint>

#include "platform/geometria.h"
#include "platform/raster.h"

// The smallest rectangle holding every pixel of im that is not black (empty when none is):
// where the window's black background leaves something to draw.
rectangle no_negre(const imatge& im);

// Fills rows fila0 to fila0 + files - 1 of the window rectangle d (window coordinates; d lies
// where the picture is shown) with the window's value of each picture pixel: valors holds the
// value of each of the 16 colours, written in bytes_pixel bytes (1, 2 or 4, native order) into
// pixels, one row every pas bytes.
void omplir(const imatge& im, const geometria& g, const rect_finestra& d, int fila0, int files,
            unsigned char* pixels, int pas, int bytes_pixel, const std::uint32_t (&valors)[16]);
