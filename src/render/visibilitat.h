#pragma once
// The back-face test.

#include "scene/escena.h"

// True when the face is turned towards p (the signed volume is strictly positive).
bool visibilidad(const escena& s, const cara_cub& cares, preal p);
