#include "platform/win32/tecles.h"

#include "platform/tecles.h"

namespace {

// The virtual keys that make no text, and their codes.
struct tecla {
  WPARAM vk;
  std::int32_t codi;
};
constexpr tecla kTecles[] = {
    {VK_LEFT, vk_left},     {VK_UP, vk_up},         {VK_RIGHT, vk_right},
    {VK_DOWN, vk_down},     {VK_DELETE, vk_delete}, {VK_RETURN, vk_return},
    {VK_ESCAPE, vk_escape}, {VK_BACK, vk_back},     {VK_TAB, vk_tab},
};

// The code of a virtual key that makes no text; -1 for every other key.
std::int32_t codi_de_tecla(WPARAM vk) {
  for (const tecla& t : kTecles) {
    if (t.vk == vk) return t.codi;
  }
  return -1;
}

// The code of a WM_CHAR's UTF-16 unit: the characters 32 to 255 but 127. -1 for the others
// (control characters, which the keys above already gave, and everything beyond 255).
std::int32_t codi_de_caracter(WPARAM unitat) {
  if (unitat < 32 || unitat > 255 || unitat == 127) return -1;
  return static_cast<std::int32_t>(unitat);
}

}  // namespace

bool rebre_tecla(cua_tecles& q, UINT missatge, WPARAM w, LPARAM l) {
  std::int32_t codi = -1;
  if (missatge == WM_KEYDOWN) {
    codi = codi_de_tecla(w);
  } else if (missatge == WM_CHAR) {
    codi = codi_de_caracter(w);
  } else {
    return false;
  }
  const bool repeticio = ((static_cast<std::uint64_t>(l) >> 30) & 1U) != 0;
  if (codi >= 0) cua_posar(q, codi, repeticio);
  return true;
}
