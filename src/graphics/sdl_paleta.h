#pragma once
// The classic 16-colour palette the SDL window shows, by colour position, as 0xRRGGBB. Plain
// data, no SDL: the test tools that reproduce the window's picture use it too.

#include <cstdint>

inline constexpr std::uint32_t kPaleta[16] = {
    0x000000,  // BLACK
    0x0000AA,  // BLUE
    0x00AA00,  // GREEN
    0x00AAAA,  // CYAN
    0xAA0000,  // RED
    0xAA00AA,  // MAGENTA
    0xAA5500,  // BROWN
    0xAAAAAA,  // LIGHT_GRAY
    0x555555,  // DARK_GRAY
    0x5555FF,  // LIGHT_BLUE
    0x55FF55,  // LIGHT_GREEN
    0x55FFFF,  // LIGHT_CYAN
    0xFF5555,  // LIGHT_RED
    0xFF55FF,  // LIGHT_MAGENTA
    0xFFFF55,  // YELLOW
    0xFFFFFF,  // WHITE
};
