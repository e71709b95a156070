#pragma once
// The time limit on opening the display. A server that takes the connection and then never
// answers (or stalls after the set-up, or a Wayland socket that does) would keep the start-up
// waiting in the libraries' reads forever; past the limit the program ends with status 1 and
// WINDOW_NOT_OPEN. CUB_DISPLAY_TIMEOUT sets the limit in seconds (5 when unset or not a number
// from 0 to 86400; 0 means none).

// Starts the limit on the display named pantalla (for the message).
void vigilar_obertura(const char* pantalla);

// Stops it: the display answered.
void fi_vigilancia_obertura();
