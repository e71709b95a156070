#include "graphics/finestra.h"

#include "base/consola.h"
#include "base/fallada.h"
#include "platform/platform.h"

namespace {

// A negative result of the library ends the program with the code's name and the platform's
// reason; anything else is handed back.
std::int32_t comprovat(std::int32_t resultat, const char* crida) {
  if (resultat >= 0) return resultat;
  const char* motiu = plat_motiu();
  if (motiu != nullptr && motiu[0] != '\0') {
    fallar("%s in %s: %s", nom_fallada(resultat), crida, motiu);
  }
  fallar("%s in %s", nom_fallada(resultat), crida);
}

}  // namespace

void comprovar_versio() {
  const std::int32_t versio = comprovat(GetDLLVersion(), "GetDLLVersion");
  if (versio <= 4) fallar("DLL_VERSION_ERROR: window library version %d, above 4 needed", versio);
}

void ext_create_graph_window(std::int32_t& x_max, std::int32_t& y_max, std::int32_t& x_char,
                             std::int32_t& y_char) {
  comprovat(CreateGraphWindow(1), "CreateGraphWindow");
  x_max = comprovat(GetWindowWidth(), "GetWindowWidth");
  y_max = comprovat(GetWindowHeight(), "GetWindowHeight");
  if (x_max == 0 || y_max == 0) fallar("ERROR_READING_SIZE: the window reports a zero size");
  x_char = comprovat(GetFontWidth(), "GetFontWidth");
  y_char = comprovat(GetFontHeight(), "GetFontHeight");
  if (x_char == 0 || y_char == 0) fallar("ERROR_READING_FONT: the window reports a zero font size");
}

bool key_hit() {
  // KeyHit may wait a little for an event: the trace must be out before any wait.
  buidar_consola();
  return comprovat(KeyHit(), "KeyHit") != 0;
}

unsigned char get_key() {
  const std::int32_t tecla = comprovat(GetKey(), "GetKey");
  if (tecla > 255) fallar("key code %d out of the range 0..255", tecla);
  return static_cast<unsigned char>(tecla);
}

void mostrar_imatge() {
  plat_mostrar();
}

void draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, color_type hue) {
  comprovat(DrawLine(x1, y1, x2, y2, hue), "DrawLine");
}
