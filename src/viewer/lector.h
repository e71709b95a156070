#pragma once
// Reading real numbers typed at the console (the rotation dialogue is the only reader).

#include <cstdio>

// Reads one real number from the console input: blanks and line ends skipped, an optional sign,
// digits with an optional point (or a point and digits), an optional exponent. Stops right after
// the number. A text that is no number, a number outside the single-precision range, or the end
// of the input is a failure (fallada).
float llegir_real();

// Reads from f from now on (stdin at start). For tests.
void lector_origen(std::FILE* f);
