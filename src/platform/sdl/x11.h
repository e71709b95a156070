#pragma once
// What the SDL backend does with Xlib directly, on an X display: its own handlers of X's
// failures, the screen DISPLAY names, and showing the picture. SDL keeps the window and its
// events; the picture goes to the window with XPutImage in bands of a fixed size, in the
// window's own pixel format, so that any depth with a colour for each of the 16 can show it
// and no window size costs memory.

#include <SDL.h>

#include <cstddef>

#include "platform/posix/presentacio.h"
#include "platform/raster.h"

struct SDL_SysWMmsg;

// The screen number DISPLAY names (":0.1" is 1); 0 when it names none.
int pantalla_demanada(const char* display);

// From now on a lost connection to the X server and every X error end the program at once with
// status 1 and a message on standard error; the window's destruction by another client is
// WINDOW_ALREADY_CLOSED. Nothing waits on the other thread or on the standard streams.
void vigilar_servidor_x();

// True when finestra must be made again on its screen's default visual, whose id it then
// writes into id: SDL prefers a DirectColor visual, and on a colour-mapped screen (depth 8) its
// colours show right only while a window manager installs the window's own colour map.
bool visual_per_defecte(SDL_Window* finestra, char* id, std::size_t n);

// Prepares the X window of finestra for showing the picture: its colours, a black background
// and the band image. False with the reason in motiu when its depth or visual cannot show them.
bool preparar_x11(SDL_Window* finestra, char* motiu, std::size_t n);

// The size of the screen the window is on.
void pantalla_x11(int& ample, int& alt);

// True when the X event in msg is the window's destruction.
bool destruida_x11(const SDL_SysWMmsg* msg);

// Paints the whole window black (the picture is shown again after it).
void esborrar_x11();

// Asks the X server for a window of ample x alt.
void redimensionar_x11(int ample, int alt);

// Shows the window rectangle d of the picture im placed by g, and flushes it to the server.
void presentar_x11(const imatge& im, const geometria& g, const rect_finestra& d);
