#include <chrono>
#include <thread>

#include "scene/consola.h"
#include "viewer/pausa.h"

void pausa(std::int32_t ms) {
  buidar_consola();
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
