#include "support/consola_capturada.h"

#include <unistd.h>

#include <cstdio>

#include "base/consola.h"

std::string capcalera_traca(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  char text[200];
  std::snprintf(text, sizeof text,
                "CHIVATO\n%11dPuntA :( %11d , %11d )\n%11dPuntB :( %11d , %11d )\n", -1, x1, y1, -1,
                x2, y2);
  return text;
}

consola_capturada::consola_capturada() : f_(std::tmpfile()) {
  consola_descriptor(fileno(f_));
}

consola_capturada::~consola_capturada() {
  consola_descriptor(-1);
  std::fclose(f_);
}

std::string consola_capturada::text() {
  buidar_consola();
  return al_descriptor();
}

std::string consola_capturada::al_descriptor() const {
  // Read from the start and back to the end, where the console's next write goes; no pread,
  // which Windows' runtime lacks.
  const int fd = fileno(f_);
  const auto fi = lseek(fd, 0, SEEK_END);
  std::string s(fi > 0 ? static_cast<std::size_t>(fi) : 0, '\0');
  lseek(fd, 0, SEEK_SET);
  std::size_t llegit = 0;
  while (llegit < s.size()) {
    const auto n = read(fd, s.data() + llegit, static_cast<unsigned>(s.size() - llegit));
    if (n <= 0) break;
    llegit += static_cast<std::size_t>(n);
  }
  s.resize(llegit);
  lseek(fd, 0, SEEK_END);
  return s;
}

void consola_capturada::buidar() {
  // A fresh file rather than truncating this one, which Windows' runtime does not take.
  buidar_consola();
  std::FILE* vell = f_;
  f_ = std::tmpfile();
  consola_descriptor(fileno(f_));
  std::fclose(vell);
}
