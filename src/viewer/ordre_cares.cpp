#include "viewer/ordres.h"
void ordre_cares(escena& /*s*/) {}
