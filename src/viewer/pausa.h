#pragma once
// The program's one way to wait: flushes the console, then waits ms milliseconds. The program
// links pausa_real (it sleeps); the in-process tests link pausa_falsa (a fake clock).

#include <cstdint>

void pausa(std::int32_t ms);
