// Case "3": both end points outside. What can be visible is the piece of the segment's line
// inside the window, between two crossings on the border.

#include "base/consola.h"
#include "clip/posicio_talls.h"
#include "clip/retall.h"
#include "clip/talls.h"
#include "graphics/finestra.h"

namespace {

// The pair rules' labels by row (i, j), i < j.
const char* etiqueta_parella(int i, int j) {
  static constexpr const char* kEtiquetes[4][4] = {
      {nullptr, "3.4", "3.5", "3.6"},
      {nullptr, nullptr, "3.7", "3.8"},
      {nullptr, nullptr, nullptr, "3.9"},
      {nullptr, nullptr, nullptr, nullptr},
  };
  return kEtiquetes[i - 1][j - 1];
}

// A pair rule: its label, then the piece between crossings i and j.
void dibuixar_parella(const retall& r, int i, int j) {
  escriure_linia(etiqueta_parella(i, j));
  const p2d p = punt_tall(r, i);
  const p2d q = punt_tall(r, j);
  draw_line(p.x2d, p.y2d, q.x2d, q.y2d, r.color);
}

}  // namespace

void cas_fora(retall& r) {
  escriure_linia("3");
  if (rebutjat(r)) {
    escriure_linia("3.1");
    return;
  }
  if (r.a.x2d == r.b.x2d) {
    escriure_linia("3.2");
    draw_line(r.a.x2d, 0, r.a.x2d, r.ymax, r.color);
    return;
  }
  if (r.a.y2d == r.b.y2d) {
    escriure_linia("3.3");
    draw_line(0, r.a.y2d, r.xmax, r.a.y2d, r.color);
    return;
  }
  preparar_talls(r, false);
  comptar_talls(r, true);
  // A crossing counted by the strict test lies, exactly, inside an edge, and a line meets the
  // border inside its edges at two points at most: three or four never count, so this case's
  // group rules ("3.10" to "3.20") are never reached.
  int i = 0, j = 0;
  if (r.ndintrepixels == 2) {
    if (parella_comptada(r, i, j)) dibuixar_parella(r, i, j);
    return;
  }
  // Mended: the strict test drops an end of the visible piece that lies at a corner or was
  // rounded onto one. The pair of crossings that exactly bound the piece draws it, under that
  // pair's label ("3.4" to "3.9"). A line that misses the window, or only touches a corner,
  // still draws nothing, and so, as the rule has it, does a cut of a corner shorter than two
  // pixels.
  if (parella_del_tros(r, i, j) && !tros_curt(r, i, j)) dibuixar_parella(r, i, j);
}
