#include "platform/wayland/teclat_wayland.h"

#include <sys/mman.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/estat.h"
#include "platform/posix/tecles.h"

namespace {

struct teclat {
  xkb_context* context = nullptr;
  xkb_keymap* keymap = nullptr;
  xkb_state* estat = nullptr;
  xkb_compose_table* taula = nullptr;
  xkb_compose_state* compose = nullptr;
  wl_keyboard* keyboard = nullptr;

  // A keymap sent and not compiled yet, and the modifiers that came meanwhile.
  int fd_mapa = -1;
  std::uint32_t mida_mapa = 0;
  bool mods_pendents = false;
  std::uint32_t mods[4] = {};  // depressed, latched, locked, group

  int temporitzador = -1;
  std::int32_t ritme = 0, retard = 0;  // repeats a second (0: none) and the delay in ms
  std::uint32_t tecla_repetida = 0;    // the held key's code plus 8; 0 when none repeats
  bool armat = false;                  // the timer runs
  bool rearmar = false;                // a key was pressed since the timer was last set
  std::uint32_t keysym_repetit = 0;
  char text_repetit[64] = {};
};
teclat g_t;

void armar(std::int32_t retard_ms, std::int32_t interval_ms) {
  itimerspec t{};
  t.it_value.tv_sec = retard_ms / 1000;
  t.it_value.tv_nsec = static_cast<long>(retard_ms % 1000) * 1000000L;
  t.it_interval.tv_sec = interval_ms / 1000;
  t.it_interval.tv_nsec = static_cast<long>(interval_ms % 1000) * 1000000L;
  timerfd_settime(g_t.temporitzador, 0, &t, nullptr);
}

void aturar_repeticio() {
  g_t.tecla_repetida = 0;
}

void oblidar_mapa() {
  if (g_t.fd_mapa >= 0) close(g_t.fd_mapa);
  g_t.fd_mapa = -1;
}

// The user's locale for the compose table, as the C library would choose it.
const char* locale() {
  for (const char* nom : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(nom);
    if (v != nullptr && v[0] != '\0') return v;
  }
  return "C";
}

void compilar() {
  if (g_t.fd_mapa < 0) return;
  void* mapa = mmap(nullptr, g_t.mida_mapa, PROT_READ, MAP_PRIVATE, g_t.fd_mapa, 0);
  oblidar_mapa();
  if (mapa == MAP_FAILED) return;  // no keymap: the keys make nothing, as with none sent
  const char* text = static_cast<const char*>(mapa);
  xkb_keymap* keymap =
      xkb_keymap_new_from_buffer(g_t.context, text, strnlen(text, g_t.mida_mapa),
                                 XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(mapa, g_t.mida_mapa);
  if (keymap == nullptr) return;
  xkb_state* estat = xkb_state_new(keymap);
  if (estat == nullptr) {
    xkb_keymap_unref(keymap);
    return;
  }
  xkb_state_unref(g_t.estat);
  xkb_keymap_unref(g_t.keymap);
  g_t.keymap = keymap;
  g_t.estat = estat;
  if (g_t.mods_pendents) {
    xkb_state_update_mask(estat, g_t.mods[0], g_t.mods[1], g_t.mods[2], 0, 0, g_t.mods[3]);
    g_t.mods_pendents = false;
  }
  // The compose table once, with the first keymap: a locale without one composes nothing.
  if (g_t.taula == nullptr) {
    g_t.taula =
        xkb_compose_table_new_from_locale(g_t.context, locale(), XKB_COMPOSE_COMPILE_NO_FLAGS);
    if (g_t.taula != nullptr) {
      g_t.compose = xkb_compose_state_new(g_t.taula, XKB_COMPOSE_STATE_NO_FLAGS);
    }
  }
}

// The keysym and the text of a press, through the compose sequence in progress; false when
// the press only moves the sequence on (or cancels it) and makes no key.
bool llegir(xkb_keycode_t codi, xkb_keysym_t& keysym, char (&text)[64]) {
  keysym = xkb_state_key_get_one_sym(g_t.estat, codi);
  text[0] = '\0';
  if (g_t.compose != nullptr &&
      xkb_compose_state_feed(g_t.compose, keysym) == XKB_COMPOSE_FEED_ACCEPTED) {
    switch (xkb_compose_state_get_status(g_t.compose)) {
      case XKB_COMPOSE_COMPOSING:
        return false;
      case XKB_COMPOSE_CANCELLED:
        xkb_compose_state_reset(g_t.compose);
        return false;
      case XKB_COMPOSE_COMPOSED:
        xkb_compose_state_get_utf8(g_t.compose, text, sizeof text);
        keysym = xkb_compose_state_get_one_sym(g_t.compose);
        xkb_compose_state_reset(g_t.compose);
        return true;
      case XKB_COMPOSE_NOTHING:
        break;
    }
  }
  xkb_state_key_get_utf8(g_t.estat, codi, text, sizeof text);
  return true;
}

void keymap(void* /*d*/, wl_keyboard* /*k*/, std::uint32_t format, std::int32_t fd,
            std::uint32_t mida) {
  oblidar_mapa();
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || mida == 0) {
    close(fd);
    return;
  }
  g_t.fd_mapa = fd;
  g_t.mida_mapa = mida;
}

void enter(void* /*d*/, wl_keyboard* /*k*/, std::uint32_t /*serial*/, wl_surface* /*s*/,
           wl_array* /*tecles*/) {}

void leave(void* /*d*/, wl_keyboard* /*k*/, std::uint32_t /*serial*/, wl_surface* /*s*/) {
  aturar_repeticio();
}

void key(void* /*d*/, wl_keyboard* /*k*/, std::uint32_t /*serial*/, std::uint32_t /*temps*/,
         std::uint32_t tecla, std::uint32_t estat) {
  const xkb_keycode_t codi = tecla + 8;
  if (estat != WL_KEYBOARD_KEY_STATE_PRESSED) {
    if (codi == g_t.tecla_repetida) aturar_repeticio();
    return;
  }
  compilar();
  if (g_t.estat == nullptr) return;
  xkb_keysym_t keysym = 0;
  char text[64];
  if (!llegir(codi, keysym, text)) return;
  rebre_tecla(finestra_compartida().cua, keysym, text, false);
  if (g_t.ritme > 0 && xkb_keymap_key_repeats(g_t.keymap, codi) != 0) {
    g_t.tecla_repetida = codi;
    g_t.keysym_repetit = keysym;
    std::memcpy(g_t.text_repetit, text, sizeof text);
    g_t.rearmar = true;
  } else {
    aturar_repeticio();
  }
}

void modifiers(void* /*d*/, wl_keyboard* /*k*/, std::uint32_t /*serial*/, std::uint32_t premuts,
               std::uint32_t enganxats, std::uint32_t fixats, std::uint32_t grup) {
  if (g_t.estat == nullptr) {
    g_t.mods_pendents = true;
    g_t.mods[0] = premuts;
    g_t.mods[1] = enganxats;
    g_t.mods[2] = fixats;
    g_t.mods[3] = grup;
    return;
  }
  xkb_state_update_mask(g_t.estat, premuts, enganxats, fixats, 0, 0, grup);
}

void repeat_info(void* /*d*/, wl_keyboard* /*k*/, std::int32_t ritme, std::int32_t retard) {
  g_t.ritme = ritme > 0 ? ritme : 0;
  g_t.retard = retard > 0 ? retard : 0;
  if (g_t.ritme == 0) aturar_repeticio();
}

constexpr wl_keyboard_listener kTeclat{keymap, enter, leave, key, modifiers, repeat_info};

}  // namespace

bool teclat_obrir(char* motiu, std::size_t n) {
  g_t.temporitzador = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
  if (g_t.temporitzador < 0) {
    std::snprintf(motiu, n, "timerfd_create for the key repeat: %s", std::strerror(errno));
    return false;
  }
  g_t.context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (g_t.context == nullptr) {
    std::snprintf(motiu, n, "xkb_context_new: xkbcommon cannot start");
    teclat_tancar();
    return false;
  }
  return true;
}

void teclat_seat(wl_seat* seat, bool te_teclat) {
  if (te_teclat && g_t.keyboard == nullptr) {
    g_t.keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(g_t.keyboard, &kTeclat, nullptr);
  } else if (!te_teclat && g_t.keyboard != nullptr) {
    aturar_repeticio();
    wl_keyboard_destroy(g_t.keyboard);
    g_t.keyboard = nullptr;
  }
}

void teclat_programar() {
  if (g_t.tecla_repetida != 0 && g_t.rearmar) {
    const std::int32_t interval = g_t.ritme >= 1000 ? 1 : 1000 / g_t.ritme;
    armar(g_t.retard > 0 ? g_t.retard : 1, interval);
    g_t.armat = true;
  } else if (g_t.tecla_repetida == 0 && g_t.armat) {
    armar(0, 0);
    g_t.armat = false;
  }
  g_t.rearmar = false;
}

int teclat_fd() {
  return g_t.temporitzador;
}

void teclat_repetir() {
  std::uint64_t vegades = 0;
  if (read(g_t.temporitzador, &vegades, sizeof vegades) != sizeof vegades) return;
  // However many periods passed, the queue takes one repeat while a press waits anyway.
  if (g_t.tecla_repetida != 0) {
    rebre_tecla(finestra_compartida().cua, g_t.keysym_repetit, g_t.text_repetit, true);
  }
}

void teclat_preparar() {
  compilar();
}

void teclat_tancar() {
  if (g_t.keyboard != nullptr) wl_keyboard_destroy(g_t.keyboard);
  oblidar_mapa();
  xkb_compose_state_unref(g_t.compose);
  xkb_compose_table_unref(g_t.taula);
  xkb_state_unref(g_t.estat);
  xkb_keymap_unref(g_t.keymap);
  xkb_context_unref(g_t.context);
  if (g_t.temporitzador >= 0) close(g_t.temporitzador);
  g_t = teclat{};
}
