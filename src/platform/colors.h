#pragma once
// The window library's 16 colours and the palette a backend shows them in (the key codes are in
// tecles.h). Plain data: the system and the test tools that rebuild the window's picture
// use it too.

#include <cstdint>

enum color_type : std::uint8_t {
  BLACK = 0,
  BLUE = 1,
  GREEN = 2,
  CYAN = 3,
  RED = 4,
  MAGENTA = 5,
  BROWN = 6,
  LIGHT_GRAY = 7,
  DARK_GRAY = 8,
  LIGHT_BLUE = 9,
  LIGHT_GREEN = 10,
  LIGHT_CYAN = 11,
  LIGHT_RED = 12,
  LIGHT_MAGENTA = 13,
  YELLOW = 14,
  WHITE = 15,
};

// The classic 16-colour palette, by colour position, as 0xRRGGBB.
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
