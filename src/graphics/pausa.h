#pragma once
// The program's one way to wait: flushes the console, then waits ms milliseconds through the
// window library (the recording fake moves its clock on instead of sleeping).

#include <cstdint>

void pausa(std::int32_t ms);
