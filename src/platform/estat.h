#pragma once
// What the window thread and the system's thread share inside a real backend (X11, Wayland, Win32);
// internal to the real backends. lliurament.h draws who waits on what.

#include <mutex>

#include "platform/cua.h"
#include "platform/geometria.h"
#include "platform/obertura.h"
#include "platform/raster.h"
#include "platform/rectangle.h"

// Opening the window and the end of the system's entry come first, in obertura.
struct estat_finestra : obertura {
  // Leaves the two pictures as their storage holds them: the one shared state is in static
  // storage, all zeros before anything runs, and writing its 962 KB again would delay the
  // window by most of a millisecond before the window system is even reached. A state made
  // elsewhere clears them.
  estat_finestra();

  // The system's thread's own: DrawLine draws here, and notes where since the last hand-over.
  imatge dibuix;
  rectangle dibuixat;

  // The picture handed to the window at the system's last wait, and where it changed since the
  // window last took it.
  std::mutex m_imatge;
  imatge lliurada;
  rectangle pendent;

  cua_tecles cua;
};

// The one shared state, in static storage that is never destroyed: the program may end while
// the other thread still waits on it.
estat_finestra& finestra_compartida();
