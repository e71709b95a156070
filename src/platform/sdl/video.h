#pragma once
// Starting SDL's video on the process's main thread, before the window is asked for: the hints,
// the choice of driver, and a display that cannot be reached named as such. Internal to the SDL
// backend.

#include <cstddef>
#include <cstdint>

// The display SDL goes to with that driver, for the messages: Wayland's when the driver is
// Wayland or only a Wayland display is named, X's otherwise; null when none is named.
const char* nom_pantalla(const char* driver);

// SDL's video, ready for a window: 0, with the driver chosen in x11 and wayland (neither for
// SDL's window surface), or WINDOW_NOT_OPEN with its reason in motiu.
std::int32_t iniciar_video(char* motiu, std::size_t n, bool& x11, bool& wayland);
