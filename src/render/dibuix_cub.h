#pragma once
// Drawing and erasing the cube and the lid, and drawing the displaced faces.

#include "platform/colors.h"
#include "scene/escena.h"

// Draws the edges of the faces turned towards the view point.
void dibuixar_cub(const escena& s, color_type color);

// dibuixar_cub in BLACK, from the current state.
void borrar_cub(const escena& s);

// Draws the lid's outline through the given screen corners.
void dibuixar_tapa(const escena& s, const taulapuntstapa2d& punts, color_type color);

// Projects the lid's four corners into puntspant2 and draws its outline through them in
// WHITE: the lid as obrir_tapa left it, seen from the current view.
void dibuixar_tapa_nova(escena& s);

// Erases the lid from the screen points stored when it was last drawn.
void borrar_tapa(const escena& s);

// Draws the six faces of cares2 as closed outlines, with no face test.
void dibuixar_cub_e(const escena& s, color_type color);
