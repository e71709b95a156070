#pragma once
// Exact answers about the crossings, from their rounded values and the sign of what the
// rounding dropped: which truly lie on the border, in what order the segment meets them, and
// where it leaves the window.

#include <cstdint>

#include "clip/retall.h"

// The crossing on the border that lies farthest along from P, the inside end point (a when
// p_es_a, else b): where the segment leaves the window. 0 when none lies on the border.
int tall_sortida(const retall& r, bool p_es_a);

// Crossing k lies on the border at the same point as crossing sortida.
bool es_sortida(const retall& r, int k, int sortida);

// The first row (i, j), i < j, of two crossings that lie on the border at two different points:
// the two ends of the piece of the segment's line inside the window. False when there is no such
// piece: the line misses the window or only touches a corner.
bool parella_del_tros(const retall& r, int& i, int& j);

// The piece of the segment's line between crossings i and j (i < j), both on the border, is,
// exactly, shorter than two pixels.
bool tros_curt(const retall& r, int i, int j);
