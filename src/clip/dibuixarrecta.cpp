#include "clip/dibuixarrecta.h"

#include "base/consola.h"
#include "base/constants.h"
#include "clip/retall.h"
#include "graphics/finestra.h"

namespace {

bool dins(const retall& r, p2d p) {
  return p.x2d >= 0 && p.x2d <= r.xmax && p.y2d >= 0 && p.y2d <= r.ymax;
}

void escriure_punt(std::int32_t j, const char* nom, p2d p) {
  escriure_enter(j);
  escriure_text(nom);
  escriure_text("( ");
  escriure_enter(p.x2d);
  escriure_text(" , ");
  escriure_enter(p.y2d);
  escriure_text(" )");
  escriure_fi_linia();
}

void escriure_capcalera(p2d a, p2d b) {
  const std::int32_t j = -1;
  escriure_linia("CHIVATO");
  escriure_punt(j, "PuntA :", a);
  escriure_punt(j, "PuntB :", b);
}

// Case "2": the segment is drawn as given, also when a equals b.
void cas_dins(const retall& r) {
  draw_line(r.a.x2d, r.a.y2d, r.b.x2d, r.b.y2d, r.color);
  escriure_linia("2");
}

}  // namespace

bool rebutjat(const retall& r) {
  return (r.a.x2d < 0 && r.b.x2d < 0) || (r.a.x2d > r.xmax && r.b.x2d > r.xmax) ||
         (r.a.y2d < 0 && r.b.y2d < 0) || (r.a.y2d > r.ymax && r.b.y2d > r.ymax);
}

// The scene stays the clipper's argument, as for every routine; the window's size it once
// carried is a constant now.
void dibuixarrecta([[maybe_unused]] const escena& s, p2d a, p2d b, color_type color) {
  retall r{};
  r.a = a;
  r.b = b;
  r.color = color;
  r.xmax = kXmax;
  r.ymax = kYmax;
  escriure_capcalera(a, b);
  if (rebutjat(r)) {
    escriure_linia("1");
  }
  const bool a_dins = dins(r, a);
  const bool b_dins = dins(r, b);
  if (a_dins && b_dins) {
    cas_dins(r);
  } else if (!a_dins && !b_dins) {
    cas_fora(r);
  } else {
    cas_un_dins(r, a_dins);
  }
}
