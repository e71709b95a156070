#pragma once
// Start states shared by the tests and the benchmarks.

#include "scene/escena.h"

// The start values and the initial cube, as after start-up but before any drawing.
escena escena_inicial();

// The same, with the fake window reset (black, no calls, no keys) and opened.
escena escena_amb_finestra();
