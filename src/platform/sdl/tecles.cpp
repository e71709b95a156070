#include "platform/sdl/tecles.h"

#include "platform/colors.h"
#include "platform/tecles.h"

namespace {

// The number of bytes of a UTF-8 sequence from its lead byte and the lead's value bits; 0 for
// a byte that cannot start one.
int llargada_utf8(unsigned char b, std::uint32_t& valor) {
  if (b < 0x80) {
    valor = b;
    return 1;
  }
  if ((b & 0xE0) == 0xC0) {
    valor = b & 0x1Fu;
    return 2;
  }
  if ((b & 0xF0) == 0xE0) {
    valor = b & 0x0Fu;
    return 3;
  }
  if ((b & 0xF8) == 0xF0) {
    valor = b & 0x07u;
    return 4;
  }
  return 0;
}

// The keys that make no text, and their codes.
struct tecla {
  SDL_Keycode k;
  std::int32_t codi;
};
constexpr tecla kTecles[] = {
    {SDLK_LEFT, vk_left},     {SDLK_UP, vk_up},  {SDLK_RIGHT, vk_right}, {SDLK_DOWN, vk_down},
    {SDLK_DELETE, vk_delete}, {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13},    {SDLK_ESCAPE, 27},
    {SDLK_BACKSPACE, 8},      {SDLK_TAB, 9},
};

}  // namespace

std::int32_t codi_de_tecla(SDL_Keycode k) {
  for (const tecla& t : kTecles) {
    if (t.k == k) return t.codi;
  }
  return -1;
}

int codis_de_text(const char* text, std::int32_t* codis, int n) {
  static constexpr std::uint32_t kMinim[] = {0, 0, 0x80, 0x800, 0x10000};  // below: overlong
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  int fets = 0;
  while (*p != 0 && fets < n) {
    std::uint32_t valor = 0;
    const int llargada = llargada_utf8(*p, valor);
    int i = 1;
    while (i < llargada && (p[i] & 0xC0) == 0x80) {
      valor = (valor << 6) | (p[i] & 0x3Fu);
      ++i;
    }
    if (llargada == 0 || i < llargada) {
      ++p;  // a stray or cut-off byte: skip it and resynchronise on the next one
      continue;
    }
    p += llargada;
    if (valor < kMinim[llargada]) continue;
    if (valor >= 32 && valor <= 255 && valor != 127)
      codis[fets++] = static_cast<std::int32_t>(valor);
  }
  return fets;
}

void rebre_tecla(estat_teclat& t, cua_tecles& q, const SDL_Event& ev) {
  if (ev.type == SDL_KEYDOWN) {
    t.repeticio = ev.key.repeat != 0;
    const std::int32_t codi = codi_de_tecla(ev.key.keysym.sym);
    if (codi >= 0) cua_posar(q, codi, t.repeticio);
  } else if (ev.type == SDL_TEXTINPUT) {
    std::int32_t codis[sizeof ev.text.text];
    const int n = codis_de_text(ev.text.text, codis, static_cast<int>(sizeof ev.text.text));
    for (int i = 0; i < n; ++i) cua_posar(q, codis[i], t.repeticio);
    t.repeticio = false;  // a text that follows no key-down (an input method's) is a new press
  }
}
