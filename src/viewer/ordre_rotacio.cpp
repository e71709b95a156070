// The command g: asks for an axis and an angle, then turns the cube one step every half second
// until a key is pressed.

#include "base/consola.h"
#include "graphics/finestra.h"
#include "graphics/pausa.h"
#include "render/dibuix_cub.h"
#include "transform/rotacio.h"
#include "viewer/lector.h"
#include "viewer/ordres.h"

namespace {

// A prompt on a line of its own, the number, then a line end of ours.
float preguntar(const char* pregunta) {
  escriure_linia(pregunta);
  const float valor = llegir_real();
  escriure_fi_linia();
  return valor;
}

// The prompts are the program's own, typing slips included.
void dialeg(escena& s) {
  escriure_text("Rotacio cub:");
  escriure_linia("Introdueix el punt de rotacio del cub:");
  s.p.x = preguntar("Introdueix les x's:");
  s.p.y = preguntar("Introdueix les y's:");
  s.p.z = preguntar("Introdueix les z's:");
  escriure_linia("Introdueix el vector de rotacio del cub:");
  s.u.x = preguntar("Intrkodueix les x's:");
  s.u.y = preguntar("Introdueix les y's:");
  s.u.z = preguntar("Introdueix les z's:");
  escriure_linia("Introdueix angle rotacio");
  s.angle_rot = llegir_real();
}

// Steps until a key: one waiting before a step stays for the key loop, which carries it out;
// one that arrived during the pause is taken here and only ends the animation (S then ends the
// program). The lid is erased at every step and drawn again by the next movement command.
void animacio(escena& s) {
  for (;;) {
    if (key_hit()) return;
    borrar_tapa(s);
    borrar_cub(s);
    rotacio_cub(s, s.u, s.p, s.angle_rot);
    dibuixar_cub(s, WHITE);
    pausa(500);
    if (key_hit()) {
      s.opcio = get_key();
      return;
    }
  }
}

}  // namespace

void ordre_rotacio(escena& s) {
  dialeg(s);
  // A zero direction names no axis: say so and leave the cube as it stands.
  if (es_direccio_nula(s.u)) {
    escriure_linia("El vector de rotacio no pot ser zero: el cub no gira");
    return;
  }
  animacio(s);
}
