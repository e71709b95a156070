#pragma once
// The window's first size and place on its monitor, apart from the system's calls that give
// their inputs: the picture at the desktop's scale where it fits, and the whole window on the
// work area, or its title bar at least.

#include "platform/geometria.h"

// The largest whole factor, up to the one the desktop's scale asks for (ppp dots an inch, 96
// at 100 %: 192 asks for 2), at which the picture and the window's frame around it (marc_ample
// by marc_alt, the same at any factor) fit the work area; 1 when none does.
int escala_inicial(int ppp, int marc_ample, int marc_alt, const rect_finestra& treball);

// The window moved the least that lies on the work area; larger than the work area, at its top
// left corner, where its title bar shows.
rect_finestra dins_treball(rect_finestra finestra, const rect_finestra& treball);
