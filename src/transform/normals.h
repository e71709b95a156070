#pragma once
// Pushing the faces of cares2 one unit along their normals.

#include "scene/escena.h"

void normalitzar_normal_exterior(escena& s);
