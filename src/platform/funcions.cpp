// The window library's plain functions, called on the system's thread, for every real
// backend. The window itself lives on the main thread (each backend's fil_finestra.cpp); these
// only share the picture handed over and the key queue.

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/fil_finestra.h"
#include "platform/lliurament.h"
#include "platform/platform.h"
#include "platform/ritme.h"

namespace {

// The reason of the last failure, read by the system's thread after the failing call.
char g_motiu[kMidaMotiu];

// When KeyHit waits; only the system's thread calls the library.
ritme_consultes g_ritme;

// A failure of this library itself: no platform reason goes with it.
std::int32_t fallada_propia(std::int32_t codi) {
  g_motiu[0] = '\0';
  return codi;
}

// The system stops drawing to wait: the window gets the picture as it stands. The first time
// the window is always woken, since it may show itself only then, even with nothing drawn.
void lliurar(estat_finestra& e) {
  static bool primera = true;
  if (lliurar_imatge(e) || primera) despertar_finestra();
  primera = false;
}

}  // namespace

estat_finestra& finestra_compartida() {
  // Never destroyed: an exit may come while the other thread still waits on its members.
  union sense_destructor {
    estat_finestra e;
    sense_destructor() : e() {}
    ~sense_destructor() {}
  };
  static sense_destructor u;
  return u.e;
}

std::int32_t CreateGraphWindow(std::int32_t /*mode*/) {
  return demanar_obertura(finestra_compartida(), g_motiu);
}

std::int32_t GetDLLVersion() {
  return 5;
}

std::int32_t KeyHit() {
  estat_finestra& e = finestra_compartida();
  if (!e.oberta) return fallada_propia(kWindowNotOpen);
  lliurar(e);
  return consultar_cua(g_ritme, e.cua) ? 1 : 0;
}

std::int32_t GetKey() {
  estat_finestra& e = finestra_compartida();
  altra_crida(g_ritme);
  if (!e.oberta) return fallada_propia(kWindowNotOpen);
  return cua_treure(e.cua);
}

std::int32_t DrawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                      std::int32_t color) {
  estat_finestra& e = finestra_compartida();
  altra_crida(g_ritme);
  if (!e.oberta) return fallada_propia(kWindowNotOpen);
  if (color < 0 || color > 15) return fallada_propia(kInvalidColorValue);
  rasteritzar(e.dibuix, x1, y1, x2, y2, static_cast<std::uint8_t>(color));
  marcar_segment(e.dibuixat, x1, y1, x2, y2);
  return 0;
}

void plat_mostrar() {
  estat_finestra& e = finestra_compartida();
  if (e.oberta) lliurar(e);
}

// The system's thread sleeps; the window thread goes on showing the picture and queueing keys.
void plat_pausa(std::int32_t ms) {
  plat_mostrar();
  altra_crida(g_ritme);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The picture's size, whatever size the window has been given: the system draws into it.
std::int32_t GetWindowWidth() {
  return finestra_compartida().oberta ? kAmplePixels : fallada_propia(kWindowNotOpen);
}
std::int32_t GetWindowHeight() {
  return finestra_compartida().oberta ? kAltPixels : fallada_propia(kWindowNotOpen);
}

// No text is drawn in the window; these are the cell of the classic 8 x 16 console font.
std::int32_t GetFontWidth() {
  return finestra_compartida().oberta ? 8 : fallada_propia(kWindowNotOpen);
}
std::int32_t GetFontHeight() {
  return finestra_compartida().oberta ? 16 : fallada_propia(kWindowNotOpen);
}

const char* plat_motiu() {
  return g_motiu;
}
