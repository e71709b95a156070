#pragma once
// Turning the solid about an axis, with the rotation matrix the lid opening shares.

#include "scene/escena.h"

// The columns of the rotation by angle_rot about the direction u (Rodrigues' form).
struct matriu_rotacio {
  preal c1, c2, c3;
};

// True when all three components are zero (of either sign): such a direction names no axis.
bool es_direccio_nula(preal u);

// Builds the matrix for direction u and angle angle_rot. The length of u does not matter: a
// direction whose single-precision sum of squares is zero, subnormal or infinite is first
// scaled by a power of two. A zero direction gives the identity, so nothing is moved.
matriu_rotacio fer_matriu(preal u, float angle_rot);

// M.(P - p) + p, with the two halves rounded separately.
preal girar_punt(const matriu_rotacio& m, preal punt, preal p);

// True when every coordinate of the point is a finite number.
bool es_finit(preal punt);

// Turns the eight vertices and the four lid corners about the axis through p with direction u
// by angle_rot, and writes the trace line " la matriu". A step that would carry any point
// beyond the single-precision range leaves all twelve points as they were.
void rotacio_cub(escena& s, preal u, preal p, float angle_rot);
