#pragma once
// The system's boundary to the window library: each call turns a negative code into a failure
// (fallada) named as the library names it.

#include <cstdint>

#include "platform/colors.h"

// Stops with DLL_VERSION_ERROR when the library's version is 4 or lower. Called at start-up,
// before the main procedure.
void comprovar_versio();

// Opens the window and reads its size and font size, once, before drawing.
void ext_create_graph_window(std::int32_t& x_max, std::int32_t& y_max, std::int32_t& x_char,
                             std::int32_t& y_char);

// True when a key press is waiting; nothing is consumed. Flushes the console first, since the
// library may wait a little for an event.
bool key_hit();

// The oldest waiting key press, consumed; called only after key_hit gave true.
unsigned char get_key();

// Hands the picture drawn so far to the window, which shows only whole pictures. Called before
// a wait that is not a key poll or a pause (those hand it over themselves): a console read.
void mostrar_imatge();

// Draws one segment. Only the clipper calls it.
void draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, color_type hue);
