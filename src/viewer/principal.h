#pragma once
// The main procedure and its caller.

#include "scene/escena.h"

// Start-up (start values, the window, the cube, the first picture) and the key loop, until the
// key S. Failures leave it as a fallada.
void principal(escena& s);

// The main procedure's caller: checks the window library's version, runs principal on a state
// record of its own, and turns a failure into a message on standard error. Returns the exit
// status (0 after S, 1 after a failure).
int executar_cub();
