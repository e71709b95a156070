#include "viewer/lector.h"

// To be written with the rotation dialogue.
float llegir_real() { return 0.0F; }
void lector_origen(std::FILE* /*f*/) {}
