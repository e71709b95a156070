#pragma once
// The crossings of the segment's line with the window's edge lines, the coordinate guard that
// decides how wide their arithmetic must be, and the count of those that land on the border.

#include <cstdint>

#include "clip/retall.h"

// Tests the guard, writes "OVERFLOW" when it trips, and fills in the four crossings: in 32-bit
// arithmetic when it holds, in 64-bit otherwise. The segment is neither vertical nor horizontal.
void preparar_talls(retall& r, bool amb_e);

// Sets the flags and ndintrepixels: the strict test counts only crossings inside an edge, the
// inclusive one also those at its ends.
void comptar_talls(retall& r, bool estricte);

// The first row (i, j), i < j, of the pair rules whose two flags are both set; false when none.
bool parella_comptada(const retall& r, int& i, int& j);

// The point of crossing k on the screen.
p2d punt_tall(const retall& r, int k);

// The largest value of crossing k on the border: xmax for top and bottom, ymax for the sides.
std::int32_t limit_tall(const retall& r, int k);
