#pragma once
// A failure's message when cub.exe was started by a double-click, on a console of its own.

// When this process is the only one on its console (Explorer made the console for it, and
// closes it the moment the program ends), waits for Enter so the message on it can be read.
// Started from a console someone else owns (a shell), returns at once.
void esperar_si_consola_propia();
