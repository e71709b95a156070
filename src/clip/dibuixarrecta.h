#pragma once
// The segment clipper: the only routine that draws. It clips a to b to the window
// 0..kXmax by 0..kYmax, draws what is visible with draw_line and writes its trace on the console.

#include "platform/colors.h"
#include "scene/escena.h"

void dibuixarrecta(const escena& s, p2d a, p2d b, color_type color);
