#pragma once
// The console writer shared by the clipper, the rotation and the commands. Texts are written
// exactly as given, with no line end; a line end is a call of its own. Whole lines are handed
// straight to file descriptor 1, several to one write of at most kMidaBlocConsola bytes, with
// no stdio buffer in between. On a pipe such a write is atomic, so the program may end from
// the window's thread at any moment (even in the middle of a write) and the trace that reached
// the pipe still ends at a line end.

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The most one write hands over: PIPE_BUF on Linux, the largest write a pipe keeps whole. A
// line longer than this reaches the descriptor in pieces of this size.
inline constexpr std::size_t kMidaBlocConsola = 4096;

// Writes t as it stands.
void escriure_text(const char* t);

// Writes n in decimal, right-aligned in 11 characters (a minus sign inside the field).
void escriure_enter(std::int32_t n);

// Writes a line end.
void escriure_fi_linia();

// Writes t and a line end.
void escriure_linia(const char* t);

// Hands everything written so far, the line begun included, to the descriptor. Called before
// every wait (a pause, a console read, a key poll) and at every exit, so the trace is prompt and
// no whole line is ever held back across a wait.
void buidar_consola();

// The writes above and buidar_consola throw a fallada naming the error at the first write that
// fails (a full disk, a file-size limit, a closed pipe, a descriptor not open for writing); a
// regular file is first cut back to the last line end the failed block had reached. From then
// on the console drops everything, so the exit path's own flush does not fail a second time. A
// descriptor that is non-blocking is waited on until it takes bytes, as a blocking one would be.

// Sends the console to descriptor fd from now on (1 at start; a negative fd means 1 again).
// For tests. What was written before goes to the old destination; a failure in that hand-over
// is dropped, and the new destination starts with no failure.
void consola_descriptor(int fd);

// Sends the console to the stdio stream f from now on, for tests that capture it through a
// stream of their own; nullptr means descriptor 1 again. Same hand-over as above.
void consola_destinacio(std::FILE* f);
