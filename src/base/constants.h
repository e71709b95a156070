#pragma once
// The system's fixed numbers, in one place.

#include <cstdint>

// The float nearest to pi; the heading starts at it.
inline constexpr float kPi = 3.1415927F;

// The window the system draws in, 0..kXmax by 0..kYmax, whatever size the real window has.
inline constexpr std::int32_t kXmax = 800;
inline constexpr std::int32_t kYmax = 600;

// The picture a window backend keeps: every pixel of that window, both ends inside.
inline constexpr int kAmplePixels = kXmax + 1;
inline constexpr int kAltPixels = kYmax + 1;
