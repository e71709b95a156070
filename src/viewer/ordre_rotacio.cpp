// The command g: asks for an axis and an angle, then turns the cube one step every half second
// until a key is pressed.

#include "base/consola.h"
#include "base/terminal.h"
#include "graphics/finestra.h"
#include "graphics/pausa.h"
#include "render/dibuix_cub.h"
#include "transform/rotacio.h"
#include "viewer/lector.h"
#include "viewer/ordres.h"

namespace {

// True while the answers are typed at a terminal and standard output goes elsewhere (a file,
// a pipe to tee): the prompts are then also written to the terminal, where the person is.
bool g_copia_al_terminal = false;

// A line of the dialogue: on standard output as always, and on the terminal when it is not
// standard output.
void escriure_linia_dialeg(const char* t) {
  escriure_linia(t);
  if (g_copia_al_terminal) terminal_escriure_linia(t);
}

// A prompt on a line of its own, the number, then a line end of ours.
float preguntar(const char* pregunta) {
  escriure_linia_dialeg(pregunta);
  const float valor = llegir_real();
  escriure_fi_linia();
  return valor;
}

// The prompts are the program's own, typing slips included.
void dialeg(escena& s) {
  g_copia_al_terminal = entrada_teclejada() && !sortida_es_terminal();
  escriure_text("Rotacio cub:");
  escriure_linia("Introdueix el punt de rotacio del cub:");
  if (g_copia_al_terminal)
    terminal_escriure_linia("Rotacio cub:Introdueix el punt de rotacio del cub:");
  // Only what is typed from the first prompt on counts: keys typed at the terminal during the
  // last rotation, or the rest of the last answer's line, are dropped.
  descartar_entrada_teclejada();
  s.p.x = preguntar("Introdueix les x's:");
  s.p.y = preguntar("Introdueix les y's:");
  s.p.z = preguntar("Introdueix les z's:");
  escriure_linia_dialeg("Introdueix el vector de rotacio del cub:");
  s.u.x = preguntar("Intrkodueix les x's:");
  s.u.y = preguntar("Introdueix les y's:");
  s.u.z = preguntar("Introdueix les z's:");
  escriure_linia_dialeg("Introdueix angle rotacio");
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
    escriure_linia_dialeg("El vector de rotacio no pot ser zero: el cub no gira");
    return;
  }
  animacio(s);
}
