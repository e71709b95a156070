#pragma once
// Turning the solid about an axis, opening the lid, pushing faces along their normals.

#include "scene/escena.h"

// The columns of the rotation by angle_rot about the direction u (Rodrigues' form).
struct matriu_rotacio {
  preal c1, c2, c3;
};

// Builds the matrix for direction u (any non-zero length) and angle angle_rot.
matriu_rotacio fer_matriu(preal u, float angle_rot);

// M.(P - p) + p, with the two halves rounded separately.
preal girar_punt(const matriu_rotacio& m, preal punt, preal p);

// Turns the eight vertices and the four lid corners about the axis through p with direction u
// by angle_rot, and writes the trace line " la matriu".
void rotacio_cub(escena& s, preal u, preal p, float angle_rot);
