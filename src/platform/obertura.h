#pragma once
// The hand-shake of a real backend's two threads: the system's thread asks for the window
// (CreateGraphWindow) and waits for the window thread's answer; the window thread waits to be
// asked, or for the system's entry to return without asking.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

inline constexpr std::size_t kMidaMotiu = 256;

// A backend's shared state begins with this.
struct obertura {
  std::mutex m;
  std::condition_variable cv;
  bool demanada = false;    // CreateGraphWindow has asked for the window
  bool contestada = false;  // the window thread has answered
  std::int32_t resultat = 0;
  char motiu[kMidaMotiu] = {};  // the platform's reason for a failed opening
  bool acabada = false;         // the entry has returned
  int estat_sortida = 0;
  char pantalla[kMidaMotiu] = {};  // the display the window thread is connecting to
  std::atomic<bool> oberta{false};
  // The limit on the wait for the answer (posar_termini) and whether it passed.
  std::int64_t termini_ns = 0;
  char termini_text[32] = {};
  std::int64_t (*temps_propi)() = nullptr;
  bool (*a_punt)() = nullptr;
  bool encallada = false;
};

// Before the system's thread starts: CreateGraphWindow waits at most ns nanoseconds (0: for
// ever) for the window thread's answer; text is the limit as the message shows it. The
// program's own lost time is not the display's and does not count, up to three times the limit
// more: what temps_propi tells (the window thread's time on the processor or waiting for it,
// growing), and while a_punt says a thread of the program (the window thread, or one it waits
// for) is running or waiting for the processor now, a tenth
// of the limit at a time (either nullptr: nothing told). Past the limit the answer is
// WINDOW_NOT_OPEN naming the display announced, and the window thread is left where it waits.
void posar_termini(obertura& o, std::int64_t ns, const char* text, std::int64_t (*temps_propi)(),
                   bool (*a_punt)());

// Whether the answer did not come within the limit: the window thread is stuck in its opening,
// so the program ends without waiting for it.
bool obertura_encallada(obertura& o);

// The system's thread: asks for the window and returns the window thread's answer, with its
// reason copied into motiu on a failure ("" otherwise). A second call is WINDOW_ALREADY_OPEN
// when the window is open, and the first call's failure again when it is not.
std::int32_t demanar_obertura(obertura& o, char (&motiu)[kMidaMotiu]);

// The window thread: waits until the window is asked for (true) or the entry has returned
// without asking (false).
bool esperar_demanda(obertura& o);

// The window thread: answers the request with resultat (negative: a failure, with its reason).
void contestar(obertura& o, std::int32_t resultat, const char (&motiu)[kMidaMotiu]);

// The window thread, before it connects to a display: the display's name as the user would
// know it (":1", "wayland-0"), for the messages of a display that never answers.
void anunciar_pantalla(obertura& o, const char* nom);

// The window thread, once it has nothing more to do: waits for the entry to return.
void esperar_fi(obertura& o);

// Whether the entry has returned.
bool entrada_acabada(obertura& o);

// The system's thread: its entry has returned estat.
void acabar_entrada(obertura& o, int estat);
