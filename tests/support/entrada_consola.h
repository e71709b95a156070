#pragma once
// The console input of a test: the reader takes the given text for as long as this lives.

#include <cstdio>
#include <string>

#include "viewer/lector.h"

class entrada_consola {
 public:
  explicit entrada_consola(const std::string& text) : f_(std::tmpfile()) {
    std::fwrite(text.data(), 1, text.size(), f_);
    std::rewind(f_);
    lector_origen(f_);
  }
  ~entrada_consola() {
    lector_origen(nullptr);
    std::fclose(f_);
  }
  entrada_consola(const entrada_consola&) = delete;
  entrada_consola& operator=(const entrada_consola&) = delete;

  // What no read has taken yet.
  std::string resta() {
    std::string r;
    for (int c = std::fgetc(f_); c != EOF; c = std::fgetc(f_)) r += static_cast<char>(c);
    return r;
  }

 private:
  std::FILE* f_;
};
