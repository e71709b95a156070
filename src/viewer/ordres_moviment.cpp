#include "viewer/ordres.h"

// Filled in with the walking commands.
void girar_dreta(escena& /*s*/) {}
void girar_esquerra(escena& /*s*/) {}
void endavant(escena& /*s*/) {}
void enradere(escena& /*s*/) {}
void moviment_esquerra(escena& /*s*/) {}
void moviment_dreta(escena& /*s*/) {}
void ordre_obrir_tapa(escena& /*s*/) {}
