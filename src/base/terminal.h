#pragma once
// The person at the terminal, beside the console's streams: the rotation dialogue's prompts
// kept in sight when standard output goes elsewhere, typing done before a prompt dropped, and
// a failure's message held on a terminal that would close with the program.

#include <cstdio>

// True when f reads from a terminal (a console on Windows): a person types there.
bool es_terminal(std::FILE* f);

// True when standard output is a terminal.
bool sortida_es_terminal();

// Writes t and a line end to the controlling terminal (the console on Windows), beside
// standard output. Nothing when there is none; a write that fails is dropped, since standard
// output, which has the same text, is the record.
void terminal_escriure_linia(const char* t);

// Drops what was typed at the terminal f reads and nobody has read yet.
void descartar_teclejat(std::FILE* f);

// After a failure, with --hold: says so on the controlling terminal and waits for Enter there,
// so a terminal that closes with the program keeps the message until it has been read.
// Returns at once with no controlling terminal. Windows' console holds without it.
void esperar_enter_al_terminal();
