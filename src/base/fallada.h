#pragma once
// A failure that ends the program. There is no recovery: it travels up to the main
// procedure's caller, which writes its text to standard error and exits with status 1.

struct fallada {
  char text[256];
};

// Throws a fallada whose text is formatted like printf.
[[noreturn]] void fallar(const char* format, ...) __attribute__((format(printf, 1, 2)));
