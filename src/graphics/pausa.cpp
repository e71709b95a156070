#include "graphics/pausa.h"

#include "base/consola.h"
#include "platform/platform.h"

void pausa(std::int32_t ms) {
  buidar_consola();
  plat_pausa(ms);
}
