#pragma once
// Single-precision sine and cosine of our own. Each result is the float nearest to the exact
// sine or cosine of the float argument (ties to even), for every finite float; infinities and
// NaN give NaN. The platforms' maths libraries round differently from each other, and the trace
// depends on these values, so the program never uses theirs. Only IEEE basic operations on
// double and integer arithmetic are used, so the bits are the same wherever it is built with
// -ffp-contract=off.

float sinus(float x);
float cosinus(float x);
