#include "platform/win32/mida.h"

#include <algorithm>

#include "base/constants.h"

namespace {

constexpr int kPppUnitat = 96;  // the dots an inch of a desktop at 100 %

}  // namespace

int escala_inicial(int ppp, int marc_ample, int marc_alt, const rect_finestra& treball) {
  for (int escala = ppp / kPppUnitat; escala > 1; --escala) {
    if (kAmplePixels * escala + marc_ample <= treball.ample &&
        kAltPixels * escala + marc_alt <= treball.alt) {
      return escala;
    }
  }
  return 1;
}

rect_finestra dins_treball(rect_finestra finestra, const rect_finestra& treball) {
  // The right and bottom edges first, so that the left and top ones win where the window is
  // larger.
  finestra.x =
      std::max(treball.x, std::min(finestra.x, treball.x + treball.ample - finestra.ample));
  finestra.y = std::max(treball.y, std::min(finestra.y, treball.y + treball.alt - finestra.alt));
  return finestra;
}
