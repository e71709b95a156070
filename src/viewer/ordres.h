#pragma once
// The commands of the key loop. Each works on the state record and returns when done.

#include "scene/escena.h"

// Turning, walking and the lid.
void girar_dreta(escena& s);        // right arrow
void girar_esquerra(escena& s);     // left arrow
void endavant(escena& s);           // up arrow
void enradere(escena& s);           // down arrow
void moviment_esquerra(escena& s);  // ','
void moviment_dreta(escena& s);     // '.' and Delete
void ordre_obrir_tapa(escena& s);   // 'o'

// The displaced faces, five yellow blinks ('e').
void ordre_cares(escena& s);

// The rotation dialogue and animation ('g').
void ordre_rotacio(escena& s);
