#pragma once
// How the window's keyboard messages become the library's key codes. A printable character
// comes only from WM_CHAR (which respects Shift, Caps Lock and the keyboard layout); WM_KEYDOWN
// gives only the keys that make no character of ours. So a key that yields both counts once.

#include <windows.h>

#include <cstdint>

#include "platform/cua.h"

// Turns one WM_KEYDOWN or WM_CHAR into a press in q; other messages are ignored. The keys that
// make no text give their codes of platform/tecles.h (the arrows, Delete, Return, Escape,
// Backspace, Tab); a character its code when it is 32 to 255 but 127. Bit 30 of lParam tells a
// held key's auto-repeat, taken only while no press waits. Returns whether the message was one
// of the two.
bool rebre_tecla(cua_tecles& q, UINT missatge, WPARAM w, LPARAM l);
