#pragma once
// Start values of the state record and the initial cube.

#include "scene/escena.h"

// Gives every member of s its start value (the cube itself is left to ini_cub).
void valors_inicials(escena& s);

// Fills punts_cub, punts_tapa, cares and aresta with the initial unit cube; leaves cares2.
void ini_cub(escena& s);
