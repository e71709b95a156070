// Turning, walking, stepping sideways and opening the lid: erase, name, change, draw again.

#include "base/consola.h"
#include "base/trigonometria.h"
#include "render/dibuix_cub.h"
#include "transform/tapa.h"
#include "viewer/ordres.h"

namespace {

// The order of the two erasures fixes the order of the clipper's trace.
enum class esborrat { tapa_i_cub, cub_i_tapa };

void esborrar(const escena& s, esborrat ordre) {
  if (ordre == esborrat::tapa_i_cub) {
    borrar_tapa(s);
    borrar_cub(s);
  } else {
    borrar_cub(s);
    borrar_tapa(s);
  }
}

// The hinge runs from vertex 5 to vertex 6. Before any rotation that is exactly (0, 1, 0); after
// one it follows the turned cube, so the lid stays on its hinge.
preal eix_frontissa(const escena& s) {
  const preal& a = s.c.punts_cub[5];
  const preal& b = s.c.punts_cub[6];
  return {b.x - a.x, b.y - a.y, b.z - a.z};
}

void obrir_tapa_per(escena& s, float angle) {
  obrir_tapa(s, eix_frontissa(s), s.c.punts_cub[5], angle);
  dibuixar_tapa_nova(s);
}

// A movement: the lid is turned by 0, so it keeps its opening and is only drawn from the new
// view.
void moure(escena& s, esborrat ordre, const char* nom, void (*canvi)(escena&)) {
  s.control = 0;
  esborrar(s, ordre);
  escriure_text(nom);
  canvi(s);
  dibuixar_cub(s, WHITE);
  obrir_tapa_per(s, 0.0F);
}

// Each coordinate is stored before the next is computed, as a Float.
void endavant_canvi(escena& s) {
  s.puntvisio.x = s.puntvisio.x + cosinus(s.angle) * s.e;
  s.puntvisio.y = s.puntvisio.y + sinus(s.angle) * s.e;
}

void enradere_canvi(escena& s) {
  s.puntvisio.x = s.puntvisio.x - cosinus(s.angle) * s.e;
  s.puntvisio.y = s.puntvisio.y - sinus(s.angle) * s.e;
}

void esquerra_canvi(escena& s) {
  s.puntvisio.x = s.puntvisio.x + sinus(s.angle) * s.e;
  s.puntvisio.y = s.puntvisio.y - cosinus(s.angle) * s.e;
}

void dreta_canvi(escena& s) {
  s.puntvisio.x = s.puntvisio.x - sinus(s.angle) * s.e;
  s.puntvisio.y = s.puntvisio.y + cosinus(s.angle) * s.e;
}

// The heading is never wrapped.
void girar_dreta_canvi(escena& s) {
  s.angle = s.angle - 0.01F;
}
void girar_esquerra_canvi(escena& s) {
  s.angle = s.angle + 0.01F;
}

}  // namespace

void girar_dreta(escena& s) {
  moure(s, esborrat::tapa_i_cub, "girar a la dreta", girar_dreta_canvi);
}

void girar_esquerra(escena& s) {
  moure(s, esborrat::cub_i_tapa, "girar a l'esquerra", girar_esquerra_canvi);
}

void endavant(escena& s) {
  moure(s, esborrat::tapa_i_cub, "endavant", endavant_canvi);
}

void enradere(escena& s) {
  moure(s, esborrat::tapa_i_cub, "enradere", enradere_canvi);
}

void moviment_esquerra(escena& s) {
  moure(s, esborrat::cub_i_tapa, "moviment esquerra", esquerra_canvi);
}

void moviment_dreta(escena& s) {
  moure(s, esborrat::tapa_i_cub, "moviment dreta", dreta_canvi);
}

void ordre_obrir_tapa(escena& s) {
  s.control = 0;
  esborrar(s, esborrat::cub_i_tapa);
  escriure_text("Obrir Tapa");
  // No stop: the lid turns by the angle last typed for a rotation, past upright if need be.
  obrir_tapa_per(s, s.angle_rot);
  dibuixar_cub(s, WHITE);
}
