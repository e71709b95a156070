#pragma once
// Where the picture lies in a window of any size: scaled by the largest whole factor that fits
// the window and the screen both (1 at least), centred, black around. A window larger than the
// screen then costs no more than one the screen's size. And how a rectangle of the picture
// becomes one of the window and back.

#include "platform/rectangle.h"

// A rectangle of window pixels.
struct rect_finestra {
  int x = 0, y = 0, ample = 0, alt = 0;
  bool operator==(const rect_finestra&) const = default;
};

struct geometria {
  int escala = 1;
  int x = 0, y = 0;  // the picture's top left corner in the window; negative in a small window
  bool operator==(const geometria&) const = default;
};

// The picture's place in a window of ample x alt on a screen of ample_pantalla x alt_pantalla.
geometria calcular_geometria(int ample, int alt, int ample_pantalla, int alt_pantalla);

// The window pixels that show the picture's rectangle r, cut to the window's ample x alt.
rect_finestra en_finestra(const geometria& g, const rectangle& r, int ample, int alt);

// The picture's pixels shown anywhere in the window rectangle d (empty when none is): what a
// repaint of d has to draw.
rectangle en_imatge(const geometria& g, const rect_finestra& d);
