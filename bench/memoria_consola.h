#pragma once
// A memory sink for the console, so the benchmarks pay for writing the trace as the program
// does, without a terminal or a file in the measurement.

// Sends the console into a fixed buffer (opened on the first call).
void consola_a_memoria();

// Starts the buffer again from its beginning; the buffer is large enough for the trace of
// several thousand segments between two calls.
void rebobinar_consola();

// Sends the console back to standard output.
void consola_a_sortida();
