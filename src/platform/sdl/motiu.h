#pragma once
// The reason of an SDL failure for a message, which never comes out empty.

#include <cstddef>

// SDL's own reason for the last failure; where SDL gives none, what was tried: "SDL gave no
// reason (provat)".
const char* motiu_sdl(const char* provat);

// The reason SDL's video did not start, into motiu: the drivers tried, the displays named, and
// SDL's own reason when it gives one.
void motiu_inici(char* motiu, std::size_t n);
