#pragma once
// The window library's own functions, in place of the Windows graphics DLL the system was first
// written against. Every call returns a negative code on failure (see finestra.h for names).
// Two implementations: adagraph_sdl (a real window on SDL2) and adagraph_fake (a recording
// fake for tests). Neither header exposes SDL.

#include <cstdint>

// The failure codes the libraries return.
inline constexpr std::int32_t kWindowAlreadyOpen = -1;
inline constexpr std::int32_t kCreateThreadFailed = -4;
inline constexpr std::int32_t kWindowNotOpen = -5;
inline constexpr std::int32_t kInvalidColorValue = -6;
inline constexpr std::int32_t kWaitFailedError = -10;

// Runs the system's entry and returns the status it returns. The real library keeps the
// process's main thread for the window and runs the entry on a second thread; the fake calls it
// directly. Called once, from main().
int ag_run(int (*entrada)());

// Opens the one window; mode is 1. Called once, before drawing.
std::int32_t CreateGraphWindow(std::int32_t mode);

// The library's version; the system needs one above 4.
std::int32_t GetDLLVersion();

// Non-zero when a key press is waiting; consumes nothing. When polled again and again with
// none queued it waits a little longer each time, up to 100 ms, so a loop polling it does not
// spin; a press ends the wait at once, and the first poll after other calls does not wait.
std::int32_t KeyHit();

// The oldest waiting key press, consumed.
std::int32_t GetKey();

// Draws the segment (x1, y1)-(x2, y2) in the colour with that position in the palette. Any
// 32-bit coordinates are accepted; pixels outside the picture are skipped.
std::int32_t DrawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                      std::int32_t color);

std::int32_t GetWindowWidth();
std::int32_t GetWindowHeight();
std::int32_t GetFontWidth();
std::int32_t GetFontHeight();

// The platform's reason for the last failure (a static text, empty when there is none).
const char* ag_motiu();
