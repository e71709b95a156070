#include "graphics/adagraph.h"
#include "viewer/principal.h"

int main() {
  return ag_run(executar_cub);
}
