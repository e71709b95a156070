#pragma once
// The console writer shared by the clipper, the rotation and the commands. Texts are written
// exactly as given, with no line end; a line end is a call of its own. The stream receives a
// line only once it is whole (or at a flush), so the program may end from the window's thread
// at any moment without leaving half a line behind.

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The longest line held back whole; a longer one reaches the stream in pieces of this size.
inline constexpr std::size_t kMidaLiniaConsola = 4096;

// Writes t as it stands.
void escriure_text(const char* t);

// Writes n in decimal, right-aligned in 11 characters (a minus sign inside the field).
void escriure_enter(std::int32_t n);

// Writes a line end.
void escriure_fi_linia();

// Writes t and a line end.
void escriure_linia(const char* t);

// Hands the line begun so far to the stream and flushes it. Called before every wait (a pause,
// a console read, an empty key poll) and at every exit, so the trace is prompt and never lost.
void buidar_consola();

// Sends the console to f from now on (stdout at start). For tests.
void consola_destinacio(std::FILE* f);
