#pragma once
// The perspective projection of a world point onto the window.

#include <cstdint>

#include "scene/escena.h"

// The parameter at which the line from the view point through p meets the plane n.X = d.
float calcular_landa(const escena& s, preal p, preal n, float d);

// The pixel at which p is seen from the view point with heading angle, on a window
// xpantalla2d by ypantalla2d.
p2d pantallareal(const escena& s, preal p, float angle, std::int32_t xpantalla2d,
                 std::int32_t ypantalla2d);

// The pixel at which p is seen from the scene's view point and heading, on the kXmax by kYmax
// window: what every drawing routine asks of pantallareal.
p2d projectar(const escena& s, preal p);

// A pixel value as a 32-bit integer: the nearest one, halves away from zero; beyond the 32-bit
// range the nearest limit, and a NaN far outside the window.
std::int32_t a_pixel(float v);
