// The window library's calls that every backend with a picture state shares: they draw into
// the picture or answer with fixed numbers, and wait for nothing.

#include "platform/crides.h"

#include "platform/estat.h"
#include "platform/lliurament.h"
#include "platform/platform.h"

namespace {

char g_motiu[kMidaMotiu];
ritme_consultes g_ritme;

}  // namespace

ritme_consultes& ritme_sistema() {
  return g_ritme;
}

char (&motiu_plataforma())[kMidaMotiu] {
  return g_motiu;
}

std::int32_t fallada_propia(std::int32_t codi) {
  g_motiu[0] = '\0';
  return codi;
}

std::int32_t GetDLLVersion() {
  return 5;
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
