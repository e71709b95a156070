#pragma once
// The commands of the key loop. Each works on the state record and returns when done.

#include "platform/tecles.h"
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

// A key code and its command.
struct ordre {
  unsigned char codi;
  void (*fer)(escena&);
};

// The key loop's command table. The dispatch looks at the code alone: Delete is 46 like '.', so
// it steps right too. Every other code does nothing.
inline constexpr ordre kOrdres[] = {
    {vk_right, girar_dreta}, {vk_left, girar_esquerra}, {vk_up, endavant},
    {vk_down, enradere},     {',', moviment_esquerra},  {'.', moviment_dreta},
    {'o', ordre_obrir_tapa}, {'e', ordre_cares},        {'g', ordre_rotacio},
};
