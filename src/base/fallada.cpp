/*
 * Turns a printf-style message into a thrown fallada.
 */
#include "base/fallada.h"

#include <cstdarg>
#include <cstdio>

void fallar(const char* format, ...) {
  fallada f{};
  va_list args;
  va_start(args, format);
  // Text beyond 255 characters is cut.
  std::vsnprintf(f.text, sizeof f.text, format, args);
  va_end(args);
  throw f;
}
