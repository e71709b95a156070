#pragma once
// The ends of the program that the window thread decides: a close, a lost window, a lost
// server. They come while the system's thread may be anywhere, also blocked in a write to a
// full pipe, so they wait on nothing it may hold.

// Ends the program with estat and the message's parts (if any) on standard error, by
// async-signal-safe calls only: no stdio, no lock, no destructor. A block of the trace in flight
// on a terminal or a socket is given a bounded time to reach its line end, and the message one
// to go; what cannot go is dropped. The first thread to call it ends the program; any other that
// calls it meanwhile waits for that.
[[noreturn]] void acabar_ara(int estat, const char* a = "", const char* b = "", const char* c = "",
                             const char* d = "", const char* e = "");

// While a library's own writes to standard error are caught elsewhere for a moment, the real
// standard error is kept in fd, and an end meanwhile puts it back first; -1 once it is back.
void guardar_error_estandard(int fd);

// True once acabar_ara has begun: a signal handler that would end the program leaves it be.
bool acabant();
