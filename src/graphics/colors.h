#pragma once
// The window library's 16 colours and the key codes the system names.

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

inline constexpr unsigned char vk_left = 37;
inline constexpr unsigned char vk_up = 38;
inline constexpr unsigned char vk_right = 39;
inline constexpr unsigned char vk_down = 40;
inline constexpr unsigned char vk_delete = 46;
