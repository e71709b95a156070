#pragma once
// Captures what the system writes on the console, for comparing traces byte for byte.

#include <cstdio>
#include <string>

class consola_capturada {
 public:
  consola_capturada();
  ~consola_capturada();
  consola_capturada(const consola_capturada&) = delete;
  consola_capturada& operator=(const consola_capturada&) = delete;

  // Everything written since the capture began (or since the last buidar).
  std::string text();
  // Forgets what has been captured so far.
  void buidar();

 private:
  std::FILE* f_;
};
