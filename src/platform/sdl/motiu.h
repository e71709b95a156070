#pragma once
// The reason of an SDL failure for a message, which never comes out empty.

// SDL's own reason for the last failure; where SDL gives none, what was tried: "SDL gave no
// reason (provat)".
const char* motiu_sdl(const char* provat);
