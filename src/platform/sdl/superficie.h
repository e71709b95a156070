#pragma once
// Showing the picture through SDL's window surface, where there is no X display.

#include <SDL.h>

#include "platform/geometria.h"
#include "platform/raster.h"

// Shows the window rectangle d of the picture im placed by g, or the whole window when tot
// (painted black first, then d). superficie is the window's surface, taken anew when null (SDL
// makes one for each new size); a surface this backend cannot fill ends the program.
void presentar_superficie(SDL_Window* finestra, SDL_Surface*& superficie, const imatge& im,
                          const geometria& g, const rect_finestra& d, bool tot);
