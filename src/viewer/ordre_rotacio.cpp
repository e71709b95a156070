#include "viewer/ordres.h"
void ordre_rotacio(escena& /*s*/) {}
