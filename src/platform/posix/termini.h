#pragma once
// The time limit on opening the display. A server that takes the connection and then never
// answers (or stalls after the set-up, or a Wayland socket that does) would keep the window
// thread waiting in the libraries' reads for ever: the system's thread waits for its answer at
// most this long (obertura.h), and no signal is involved, so whatever signal state the program
// inherits stays as it was. CUB_DISPLAY_TIMEOUT sets the limit in seconds.

#include <cstdint>

inline constexpr const char* kVariableTermini = "CUB_DISPLAY_TIMEOUT";
inline constexpr double kTerminiMaxim = 86400;  // seconds: a day

struct termini_pantalla {
  std::int64_t ns = 0;    // 0: no limit
  char mostrat[32] = {};  // the limit as a number of seconds, for the messages ("5", "0.5")
};

// The limit from CUB_DISPLAY_TIMEOUT's value (nullptr or "": unset, 5 s). A number as the
// console reader takes it, with nothing around it: an optional sign, digits with an optional
// point and further digits (or a point and digits), an optional exponent (E or e, an optional
// sign, digits); from 0 to kTerminiMaxim seconds, 0 meaning no limit. False for anything else
// (a value too small to tell from 0 but not written as 0 too).
bool llegir_termini(const char* text, termini_pantalla& t);

// The time the process's main thread (the window thread) has spent on the processor or waiting
// for it, in nanoseconds, from the scheduler's statistics; -1 when they cannot be read. What
// grows here while the window thread opens the display is the program's own time, not the
// server's.
std::int64_t temps_propi_fil_principal();

// Whether a thread of the process other than the caller is running or waiting for the
// processor now: the window thread, or a thread it waits for, held up by the program's own
// work or the processor, not asleep waiting for a server's answer; false when that cannot be
// read.
bool altre_fil_a_punt();
