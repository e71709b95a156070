#include "support/escena_prova.h"

#include "graphics/adagraph.h"
#include "graphics/fake_adagraph.h"
#include "scene/ini_cub.h"

escena escena_inicial() {
  escena s{};
  valors_inicials(s);
  ini_cub(s);
  return s;
}

escena escena_amb_finestra() {
  fake_reiniciar();
  CreateGraphWindow(1);
  return escena_inicial();
}
