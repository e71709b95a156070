#include "clip/dibuixarrecta.h"

#include "graphics/finestra.h"
#include "scene/consola.h"

// Placeholder until the clipper lands: the trace header and the segment as given.
void dibuixarrecta(const escena& /*s*/, p2d a, p2d b, color_type color) {
  escriure_text("CHIVATO");
  escriure_fi_linia();
  draw_line(a.x2d, a.y2d, b.x2d, b.y2d, color);
}
