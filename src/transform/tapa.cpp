#include "transform/tapa.h"
void obrir_tapa(escena& /*s*/, preal /*u*/, preal /*p*/, float /*angle_rot*/) {}
