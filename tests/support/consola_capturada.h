#pragma once
// Captures what the system writes on the console, for comparing traces byte for byte. The
// console writes to a temporary file's descriptor, through the same writes as to standard
// output.

#include <cstdint>
#include <cstdio>
#include <string>

// The three lines that begin the clipper's trace of the segment (x1, y1)-(x2, y2).
std::string capcalera_traca(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

class consola_capturada {
 public:
  consola_capturada();
  ~consola_capturada();
  consola_capturada(const consola_capturada&) = delete;
  consola_capturada& operator=(const consola_capturada&) = delete;

  // Everything written since the capture began (or since the last buidar), the line begun
  // included.
  std::string text();
  // What has reached the descriptor so far, without a flush: what a reader of the pipe would
  // have if the program ended now.
  std::string al_descriptor() const;
  // Forgets what has been captured so far.
  void buidar();

 private:
  std::FILE* f_;
};
