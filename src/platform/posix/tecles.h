#pragma once
// How a Linux window system's keys become the library's key codes. Xlib and xkbcommon name keys
// by the same keysyms; a printable character comes from the key's text (which respects Shift,
// Caps Lock, dead keys and compose), the keys that make no text from their keysym, so a key
// counts once.

#include <cstdint>

#include "platform/cua.h"

// The code of a key that makes no text: the arrows left 37, up 38, right 39, down 40, Delete
// 46, Return and keypad Enter 13, Escape 27, Backspace 8, Tab 9. -1 for every other keysym.
std::int32_t codi_de_keysym(std::uint32_t keysym);

// The codes of the characters of a UTF-8 text, oldest first, into codis (at most n). Only the
// characters 32 to 255 but 127 have a code; others and malformed bytes are skipped. Returns
// how many were written.
int codis_de_text(const char* text, std::int32_t* codis, int n);

// One key press (or the desktop's repeat of a held key, repeticio) with its keysym and the text
// it makes (UTF-8, possibly empty), into q: the keysym's code when it has one, else the codes of
// its text.
void rebre_tecla(cua_tecles& q, std::uint32_t keysym, const char* text, bool repeticio);
