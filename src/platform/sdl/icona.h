#pragma once
// The window's identity for the desktop: its class or app id, and its icon.

struct SDL_Window;

// Names the program to SDL as the desktop entry does; before SDL's video starts.
void posar_identitat();

// Gives the window the program's icon.
void posar_icona(SDL_Window* finestra);
