#pragma once
// What each real backend supplies: its window thread's few functions, as one table of plain
// functions. The rest of a real backend, the system's side and the start of the two threads, is
// written once (funcions.cpp, fils.cpp); lliurament.h draws how the two threads meet. A program
// may hold more than one table (Linux: X11 and Wayland) and picks one at start (triar_finestra).

#include <cstddef>
#include <cstdint>

#include "platform/estat.h"

struct finestra_backend {
  // The backend's name, as a user would choose it ("x11", "wayland", "win32").
  const char* nom;

  // The main thread, before the system's thread starts: whatever the window system wants done
  // while the process has one thread.
  void (*preparar)();

  // The window thread, when the system asks for the window: opens it; 0, or a failure with its
  // reason in motiu (n bytes).
  std::int32_t (*obrir)(char* motiu, std::size_t n);

  // The window thread, once the window is open: shows what the system's thread hands over,
  // taken with prendre_imatge into a picture of its own and shown from there, and queues the
  // keys, until it sees the entry's end (entrada_acabada); then
  // it shows the last picture and returns. Closing the window ends the program at once.
  void (*bucle)(estat_finestra& e);

  // The main thread, once the system's thread has ended with estat (the window closed ends the
  // program before this): whatever the window system wants done before the program's end.
  void (*acabar)(int estat);

  // Any thread: wakes the window thread so it takes what was handed over or sees the entry's
  // end. Does nothing before the window is open.
  void (*despertar)();
};

// The table this run uses, chosen once on the main thread before the system's thread starts
// (each program links one definition: Win32 its own table, Linux a choice among its backends).
const finestra_backend& triar_finestra();

// Any thread, once plat_executar has chosen: the chosen table's despertar.
void despertar_finestra();
