#pragma once
// What the SDL backend does on a Wayland compositor. SDL gives a Wayland window no surface of
// pixels of its own, only OpenGL: the picture goes to the window as a streaming texture of the
// picture at its whole scale, filled pixel by pixel and copied one to one onto the window
// cleared black, so the window shows exactly the pixels it would on X11. SDL keeps the window and
// its events; a lost compositor comes from SDL as a quit, told apart from a close here.

#include <SDL.h>

#include <cstddef>

#include "platform/posix/presentacio.h"
#include "platform/raster.h"

// Before SDL starts, while the program has one thread: Mesa's software OpenGL, where it serves,
// draws on the calling thread instead of starting one a core to copy one texture a frame. A
// user's own setting stays.
void pistes_wayland();

// Prepares finestra for showing the picture: its renderer and the connection to watch. False
// with the reason in motiu when SDL cannot draw into it.
bool preparar_wayland(SDL_Window* finestra, char* motiu, std::size_t n);

// Shows the window rectangle d of the picture im placed by g in a window of ample x alt (the
// whole picture when tot: black but for d), and hands the frame to the compositor.
void presentar_wayland(const imatge& im, const geometria& g, const rect_finestra& d, bool tot,
                       int ample, int alt);

// Ends the program with status 1 and WINDOW_ALREADY_CLOSED when the connection to the
// compositor is lost (SDL's quit then means that); returns otherwise.
void vigilar_compositor();
