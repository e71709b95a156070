#pragma once
// Reading real numbers typed at the console (the rotation dialogue is the only reader).

#include <cstdio>

// Reads one real number from the console input: blanks and line ends skipped, an optional sign,
// digits with an optional point and further digits (or a point and digits), an optional
// exponent (E or e, an optional sign, digits). Stops right after the number, leaving the rest
// of the line for the next read. The value is the nearest Float; one too small for a Float
// reads as zero of its sign. A text that is no number, a number beyond the single-precision
// range, a number of more than kLlargariaMaxima characters, or the end of the input is a
// failure (fallada) naming what was read; a read error is a failure naming its reason.
float llegir_real();

// At a terminal, drops what was typed and not read yet, the rest of an earlier answer's line
// included, so that only what is typed from now on counts. Input from a file or a pipe is left
// as it stands.
void descartar_entrada_teclejada();

// True when the input is a terminal: a person types the answers.
bool entrada_teclejada();

// The longest number the reader takes, in characters.
inline constexpr int kLlargariaMaxima = 1000;

// Reads from f from now on (stdin at start, and again after nullptr). For tests.
void lector_origen(std::FILE* f);
