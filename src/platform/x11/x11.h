#pragma once
// What the X11 backend's files share: the window thread's Xlib state and the steps of opening,
// drawing and serving the window. Internal to x11/.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/geometria.h"
#include "platform/raster.h"

// The band buffer's size: a window of any size is sent through it in rows that fit.
inline constexpr std::size_t kMidaBanda = std::size_t{1} << 20;

struct connexio_x11 {
  Display* display = nullptr;
  std::atomic<unsigned long> finestra{0};  // the X window, which the X handlers read
  std::atomic<bool> oberta{false};         // the window is made: a lost server has closed it
  Window arrel = 0;
  GC gc = nullptr;
  Atom protocols = 0, tancar = 0;  // WM_PROTOCOLS, WM_DELETE_WINDOW
  XImage banda = {};               // describes the band being sent; its data is pixels
  int bytes_pixel = 0;             // 1, 2 or 4 when the format is filled directly, 0 for XPutPixel
  std::uint32_t valors[16] = {};
  int ample_pantalla = 0, alt_pantalla = 0;
  alignas(8) unsigned char pixels[kMidaBanda] = {};
  unsigned char fila[65536] = {};  // one row of colour positions, for the XPutPixel formats
};
extern connexio_x11 g_x;

// Connects to the display DISPLAY names, with the program's own ends for a lost server and an X
// error in place before the first request. False with the reason in motiu, nothing left open.
bool connectar_x11(char* motiu, std::size_t n);

// The window's value of each colour and the band image's format. False with the reason in
// motiu when the screen's depth or visual cannot show them.
bool preparar_colors(Screen* s, char* motiu, std::size_t n);
bool preparar_banda(Screen* s, char* motiu, std::size_t n);

// Makes the window, unmapped, with its name, class, icon, size hints and close protocol, at
// the desktop's scale; writes its size.
void crear_finestra_x11(int& ample, int& alt);

// Shows the window rectangle d of the picture im placed by g (not flushed).
void presentar_x11(const imatge& im, const geometria& g, const rect_finestra& d);
