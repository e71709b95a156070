#pragma once
// The back-face test.

#include "scene/escena.h"

// c1 . (c2 x c3) with c1 = p - P1, c2 = P2 - P1, c3 = P3 - P1: the height of p above the face's
// plane times the length of the face's normal.
float volum_cara(const escena& s, const cara_cub& cares, preal p);

// True when the face is turned towards p: its volum_cara is strictly positive (false when p
// lies in the face's plane, and for NaN).
bool visibilidad(const escena& s, const cara_cub& cares, preal p);
