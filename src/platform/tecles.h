#pragma once
// The key codes the window gives: the ones the system names, the few other keys that make no
// text, and printable characters as their own code (32 to 255 but 127).

// The key codes the system names; printable characters are their own code.
inline constexpr unsigned char vk_left = 37;
inline constexpr unsigned char vk_up = 38;
inline constexpr unsigned char vk_right = 39;
inline constexpr unsigned char vk_down = 40;
inline constexpr unsigned char vk_delete = 46;

// The other keys that make no text but have a code.
inline constexpr unsigned char vk_back = 8;
inline constexpr unsigned char vk_tab = 9;
inline constexpr unsigned char vk_return = 13;
inline constexpr unsigned char vk_escape = 27;
