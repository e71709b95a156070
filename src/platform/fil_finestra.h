#pragma once
// What each real backend supplies (sdl/, win32/): its window thread's few functions. The rest
// of a real backend, the system's side and the start of the two threads, is written once
// (funcions.cpp, fils.cpp); lliurament.h draws how the two threads meet.

#include <cstddef>
#include <cstdint>

#include "platform/estat.h"

// The main thread, before the system's thread starts: whatever the window system wants done
// while the process has one thread.
void preparar_finestra();

// The window thread, when the system asks for the window: opens it; 0, or a failure with its
// reason in motiu (n bytes).
std::int32_t obrir_finestra(char* motiu, std::size_t n);

// The window thread, once the window is open: shows what the system's thread hands over
// (prendre_imatge) and queues the keys, until it sees the entry's end (entrada_acabada); then
// it shows the last picture and returns. Closing the window ends the program at once.
void bucle_finestra(estat_finestra& e);

// The main thread, once the system's thread has ended with estat (the window closed ends the
// program before this): whatever the window system wants done before the program's end.
void acabar_finestra(int estat);

// Any thread: wakes the window thread so it takes what was handed over or sees the entry's
// end. Does nothing before the window is open.
void despertar_finestra();
