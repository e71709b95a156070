#include "transform/rotacio.h"

// To be written with the rotation.
matriu_rotacio fer_matriu(preal /*u*/, float /*angle_rot*/) { return {}; }
preal girar_punt(const matriu_rotacio& /*m*/, preal punt, preal /*p*/) { return punt; }
void rotacio_cub(escena& /*s*/, preal /*u*/, preal /*p*/, float /*angle_rot*/) {}
