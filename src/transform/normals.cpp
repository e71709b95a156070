#include "transform/normals.h"
void normalitzar_normal_exterior(escena& /*s*/) {}
