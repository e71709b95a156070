#pragma once
// Opening the lid about its hinge.

#include "scene/escena.h"

// Turns the lid's free corners by angle_rot about the axis through p with direction u (a turn
// that would carry a corner beyond the single-precision range is left out) and resets the
// hinge corners from vertices 5 and 6. Drawing it is dibuixar_tapa_nova's.
void obrir_tapa(escena& s, preal u, preal p, float angle_rot);
