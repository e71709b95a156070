#pragma once
// The Wayland window's keyboard: the seat's keymap and modifiers through xkbcommon, dead keys
// and compose (the user's locale's compose table), and the compositor's key repeat, kept by a
// timer whose descriptor the window thread polls. Every press, and every repeat of a held key,
// goes to the key queue as posix/tecles.h makes codes of it.

#include <cstddef>

struct wl_seat;

// The keyboard's own state, before the compositor is asked for anything; false with the
// reason in motiu (n bytes) when the timer or xkbcommon cannot start.
bool teclat_obrir(char* motiu, std::size_t n);

// The seat's capabilities: a keyboard is taken when it has one, let go when it has none.
void teclat_seat(wl_seat* seat, bool te_teclat);

// The repeat timer's descriptor, readable when a held key repeats; -1 before teclat_obrir.
int teclat_fd();

// After the events of one read: the repeat timer set for the key held now (started again for a
// new press, stopped when none is held). A press and its release read together set nothing.
void teclat_programar();

// The repeat timer is readable: the held key goes to the queue once more.
void teclat_repetir();

// Compiles a keymap the compositor sent and nobody has needed yet. The keymap comes as the
// window opens and costs milliseconds to compile, so the window thread compiles it once the
// first picture is on its way (a key that comes first compiles it at once).
void teclat_preparar();

// Lets go of the keyboard and everything xkbcommon holds; before teclat_obrir, nothing.
void teclat_tancar();
