#pragma once
// The Linux program's choice of window system, as plain functions of what they are given: the
// order the backends are tried in, from the environment's values, and the trying itself over
// the backends' tables. linux/tria.cpp gives them the real environment and tables.

#include <cstddef>
#include <cstdint>

#include "platform/fil_finestra.h"

enum class sistema_finestra : std::uint8_t { x11, wayland };

// The environment's say in the choice (nullptr or "": unset).
struct entorn_finestra {
  const char* cub_backend = nullptr;      // CUB_BACKEND
  const char* sdl_videodriver = nullptr;  // SDL_VIDEODRIVER, its old name
  const char* wayland_display = nullptr;  // WAYLAND_DISPLAY
  bool socol_wayland = false;  // WAYLAND_SOCKET, or a socket wayland-0 in XDG_RUNTIME_DIR
};

struct ordre_finestra {
  int n = 0;  // how many backends to try; 0 when a variable names no window system
  sistema_finestra ordre[2] = {};
  const char* variable = nullptr;  // n == 0: the variable and its value
  const char* valor = nullptr;
};

// CUB_BACKEND (x11 or wayland) forces one backend, and so does its old name SDL_VIDEODRIVER
// when CUB_BACKEND is unset; any other value of either names no window system. Otherwise
// Wayland first when a Wayland display is named or its default socket is there, then X11; X11
// first else.
ordre_finestra triar_ordre(const entorn_finestra& e);

// Tries to open the window with each of the n backends in turn, until one opens: 0 with oberta
// that backend, or the last failure with each backend's reason in motiu (mida bytes), in the
// order tried, each named by its backend when more than one was tried.
std::int32_t obrir_en_ordre(const finestra_backend* const* ordre, int n, char* motiu,
                            std::size_t mida, const finestra_backend*& oberta);
