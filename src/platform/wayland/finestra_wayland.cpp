// The Wayland backend's window thread: a libwayland-client connection of its own, the window an
// xdg-shell toplevel that libdecor frames (or, where libdecor cannot start, one of our own that
// asks the compositor to frame it through xdg-decoration), its pixels two wl_shm buffers that
// take turns. The thread sleeps in one poll on the connection, the wake-up's eventfd and the key
// repeat's timer, so that neither a wake-up nor the end of the program needs the compositor.

#include "platform/wayland/finestra_wayland.h"

#include <dirent.h>
#include <fcntl.h>
#include <libdecor.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/colors.h"
#include "platform/lliurament.h"
#include "platform/platform.h"
#include "platform/posix/acabar.h"
#include "platform/posix/presentacio.h"
#include "platform/wayland/teclat_wayland.h"
#include "xdg-decoration-unstable-v1.h"
#include "xdg-shell.h"

namespace {

constexpr int kMaxSortides = 8;
constexpr int kMaxEscala = 8;  // beyond any screen made so far; bounds the buffers' size

struct sortida {
  wl_output* output = nullptr;
  std::uint32_t nom = 0;  // the registry's
  int escala = 1;
  int ample = 0, alt = 0;  // the current mode, in pixels
  bool a_sobre = false;    // the window is on it
};

// One wl_shm buffer of the window's size, and what it lacks of the picture on the screen.
struct memoria {
  wl_buffer* buffer = nullptr;
  unsigned char* pixels = nullptr;
  std::size_t mida = 0;
  int ample = 0, alt = 0;
  bool ocupada = false;  // the compositor holds it: it must not be written
  bool vella = false;    // of an old size: destroyed once the compositor lets it go
  bool nova = false;     // never written: black all over
  bool tota = true;      // to be drawn whole
  rectangle brut;        // the picture's pixels changed since it was last drawn
};

struct fil_wayland {
  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  xdg_wm_base* wm_base = nullptr;
  zxdg_decoration_manager_v1* decoracions = nullptr;
  wl_seat* seat = nullptr;
  sortida sortides[kMaxSortides];

  wl_surface* surface = nullptr;
  libdecor* decor = nullptr;
  libdecor_frame* frame = nullptr;
  bool error_decor = false;  // libdecor found the compositor unfit
  // libdecor's cairo plugin, unreferenced after the compositor cut its start-up short,
  // destroys objects it never made and crashes: such a context is kept here, never used again.
  libdecor* decor_abandonat = nullptr;
  xdg_surface* xsurface = nullptr;
  xdg_toplevel* toplevel = nullptr;
  zxdg_toplevel_decoration_v1* decoracio = nullptr;
  int ample_pendent = 0, alt_pendent = 0;  // the toplevel's last configure
  bool flotant_pendent = true;

  bool configurada = false;                    // the first configure came
  int ample = kAmplePixels, alt = kAltPixels;  // the window's size, in the compositor's units
  int escala = 1;                              // buffer pixels a unit
  int escala_surface = 1;                      // the scale the surface was last given
  geometria geo;
  bool tota = false;  // the picture's place changed: every buffer is drawn whole
  rectangle canvis;   // what changed since the last commit, for its damage

  memoria memories[2];
  bool visible = false;     // shown once the first picture is handed over
  bool lliurament = false;  // the system's thread has handed a picture over
  bool esperant = false;    // a picture waits for a buffer the compositor lets go
  char nom[128] = {};       // the compositor's display, for the messages
};
fil_wayland g_w;
std::atomic<int> g_despertador{-1};  // the wake-up's eventfd, which any thread writes

// The picture on the screen: the window thread's own copy of the last one handed over. Apart
// from g_w, whose start values would put its 481 KB into the program's file.
imatge g_mostrada;

std::uint32_t g_valors[16];  // each colour as an XRGB8888 pixel

// libwayland's own lines would break the one line a failure writes: the failure says it.
void silenci(const char* /*format*/, va_list /*args*/) {}

[[noreturn]] void perduda() {
  acabar_ara(1, "cub: WINDOW_ALREADY_CLOSED: lost the connection to the Wayland compositor \"",
             g_w.nom, "\"\n");
}

// ---------------------------------------------------------------------------------------------
// The screen: the outputs the window is on give its scale and the room it has.

// The outputs that count: the ones the window is on, all of them before it is on any.
template <typename F>
void per_sortida(F f) {
  bool alguna = false;
  for (const sortida& s : g_w.sortides) alguna = alguna || (s.output != nullptr && s.a_sobre);
  for (const sortida& s : g_w.sortides) {
    if (s.output != nullptr && (s.a_sobre || !alguna)) f(s);
  }
}

// The buffer's scale and the picture's place for the window's size and the screen.
void recalcular() {
  int escala = 1, ample_pantalla = 0, alt_pantalla = 0;
  per_sortida([&](const sortida& s) {
    if (s.escala > escala) escala = s.escala;
    if (s.ample > ample_pantalla) ample_pantalla = s.ample;
    if (s.alt > alt_pantalla) alt_pantalla = s.alt;
  });
  if (escala > kMaxEscala) escala = kMaxEscala;
  const int ample = g_w.ample * escala, alt = g_w.alt * escala;
  // An output that gives no mode bounds nothing: the window holds the picture at its scale.
  if (ample_pantalla <= 0 || alt_pantalla <= 0) {
    ample_pantalla = ample;
    alt_pantalla = alt;
  }
  const geometria g = calcular_geometria(ample, alt, ample_pantalla, alt_pantalla);
  if (escala != g_w.escala || !(g == g_w.geo)) g_w.tota = true;
  g_w.escala = escala;
  g_w.geo = g;
}

sortida* sortida_de(const wl_output* o) {
  for (sortida& s : g_w.sortides) {
    if (s.output == o && o != nullptr) return &s;
  }
  return nullptr;
}

void output_geometry(void* /*d*/, wl_output* /*o*/, std::int32_t /*x*/, std::int32_t /*y*/,
                     std::int32_t /*mm_ample*/, std::int32_t /*mm_alt*/, std::int32_t /*subpixel*/,
                     const char* /*fabricant*/, const char* /*model*/, std::int32_t /*gir*/) {}

void output_mode(void* /*d*/, wl_output* o, std::uint32_t flags, std::int32_t ample,
                 std::int32_t alt, std::int32_t /*refresc*/) {
  sortida* s = sortida_de(o);
  if (s == nullptr || (flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  s->ample = ample;
  s->alt = alt;
}

// Every change of an output ends with done: the screen is read again then.
void output_done(void* /*d*/, wl_output* /*o*/) {
  if (g_w.configurada) recalcular();
}

void output_scale(void* /*d*/, wl_output* o, std::int32_t escala) {
  sortida* s = sortida_de(o);
  if (s != nullptr) s->escala = escala > 0 ? escala : 1;
}

void output_name(void* /*d*/, wl_output* /*o*/, const char* /*nom*/) {}

constexpr wl_output_listener kSortida{output_geometry, output_mode, output_done,
                                      output_scale,    output_name, output_name};

void surface_enter(void* /*d*/, wl_surface* /*s*/, wl_output* o) {
  sortida* s = sortida_de(o);
  if (s == nullptr) return;
  s->a_sobre = true;
  if (g_w.configurada) recalcular();
}

void surface_leave(void* /*d*/, wl_surface* /*s*/, wl_output* o) {
  sortida* s = sortida_de(o);
  if (s == nullptr) return;
  s->a_sobre = false;
  if (g_w.configurada) recalcular();
}

constexpr wl_surface_listener kSurface{surface_enter, surface_leave};

// ---------------------------------------------------------------------------------------------
// The compositor's globals

void wm_ping(void* /*d*/, xdg_wm_base* b, std::uint32_t serial) {
  xdg_wm_base_pong(b, serial);
}

constexpr xdg_wm_base_listener kWmBase{wm_ping};

void seat_capabilities(void* /*d*/, wl_seat* seat, std::uint32_t capacitats) {
  teclat_seat(seat, (capacitats & WL_SEAT_CAPABILITY_KEYBOARD) != 0);
}

void seat_name(void* /*d*/, wl_seat* /*s*/, const char* /*nom*/) {}

constexpr wl_seat_listener kSeat{seat_capabilities, seat_name};

std::uint32_t versio(std::uint32_t oferta, std::uint32_t nostra) {
  return oferta < nostra ? oferta : nostra;
}

void global(void* /*d*/, wl_registry* r, std::uint32_t nom, const char* interficie,
            std::uint32_t v) {
  if (std::strcmp(interficie, wl_compositor_interface.name) == 0 && v >= 4) {
    // damage_buffer came with the fourth version.
    g_w.compositor =
        static_cast<wl_compositor*>(wl_registry_bind(r, nom, &wl_compositor_interface, 4));
  } else if (std::strcmp(interficie, wl_shm_interface.name) == 0) {
    g_w.shm = static_cast<wl_shm*>(wl_registry_bind(r, nom, &wl_shm_interface, 1));
  } else if (std::strcmp(interficie, xdg_wm_base_interface.name) == 0) {
    g_w.wm_base = static_cast<xdg_wm_base*>(wl_registry_bind(r, nom, &xdg_wm_base_interface, 1));
    xdg_wm_base_add_listener(g_w.wm_base, &kWmBase, nullptr);
  } else if (std::strcmp(interficie, zxdg_decoration_manager_v1_interface.name) == 0) {
    g_w.decoracions = static_cast<zxdg_decoration_manager_v1*>(
        wl_registry_bind(r, nom, &zxdg_decoration_manager_v1_interface, 1));
  } else if (std::strcmp(interficie, wl_seat_interface.name) == 0 && g_w.seat == nullptr) {
    // One seat: the first; repeat_info came with the fourth version.
    g_w.seat = static_cast<wl_seat*>(wl_registry_bind(r, nom, &wl_seat_interface, versio(v, 5)));
    wl_seat_add_listener(g_w.seat, &kSeat, nullptr);
  } else if (std::strcmp(interficie, wl_output_interface.name) == 0) {
    for (sortida& s : g_w.sortides) {
      if (s.output != nullptr) continue;
      // scale and done came with the second version.
      s = sortida{};
      s.output =
          static_cast<wl_output*>(wl_registry_bind(r, nom, &wl_output_interface, versio(v, 2)));
      s.nom = nom;
      wl_output_add_listener(s.output, &kSortida, nullptr);
      break;
    }
  }
}

void global_remove(void* /*d*/, wl_registry* /*r*/, std::uint32_t nom) {
  for (sortida& s : g_w.sortides) {
    if (s.output == nullptr || s.nom != nom) continue;
    wl_output_destroy(s.output);
    s = sortida{};
    if (g_w.configurada) recalcular();
  }
}

constexpr wl_registry_listener kRegistre{global, global_remove};

// ---------------------------------------------------------------------------------------------
// The window's size, from either shell

// A configure's size (0 when the compositor leaves it to us); floating, the window keeps at
// least the picture's size. A new size goes with the next buffer (the loop draws one); the
// same size is committed at once, so that the state acknowledged (activated, the title bar
// drawn anew for it) shows with the buffer the window has.
// Returns whether to commit now.
bool configurar(int ample, int alt, bool flotant) {
  if (ample <= 0) ample = g_w.ample;
  if (alt <= 0) alt = g_w.alt;
  if (flotant && ample < kAmplePixels) ample = kAmplePixels;
  if (flotant && alt < kAltPixels) alt = kAltPixels;
  if (ample != g_w.ample || alt != g_w.alt) g_w.tota = true;
  const bool mida = ample != g_w.ample || alt != g_w.alt;
  g_w.ample = ample;
  g_w.alt = alt;
  g_w.configurada = true;
  recalcular();
  return g_w.visible && !mida;
}

void decor_error(libdecor* /*c*/, libdecor_error /*error*/, const char* /*missatge*/) {
  g_w.error_decor = true;
}

// libdecor's tables have room for later versions' entries, left empty.
libdecor_interface interficie_decor() {
  libdecor_interface i{};
  i.error = decor_error;
  return i;
}
libdecor_interface g_decor = interficie_decor();

void frame_configure(libdecor_frame* frame, libdecor_configuration* c, void* /*d*/) {
  int ample = 0, alt = 0;
  if (!libdecor_configuration_get_content_size(c, frame, &ample, &alt)) ample = alt = 0;
  const bool ara = configurar(ample, alt, libdecor_frame_is_floating(frame));
  libdecor_state* estat = libdecor_state_new(g_w.ample, g_w.alt);
  libdecor_frame_commit(frame, estat, c);
  libdecor_state_free(estat);
  if (ara) wl_surface_commit(g_w.surface);
}

// Closing the window ends the program at once, the system's thread wherever it is: the trace
// it has written is out already, whole lines only, and nothing waits on it.
void frame_close(libdecor_frame* /*f*/, void* /*d*/) {
  acabar_ara(0);
}

void frame_commit(libdecor_frame* /*f*/, void* /*d*/) {
  wl_surface_commit(g_w.surface);
}

void frame_dismiss_popup(libdecor_frame* /*f*/, const char* /*seat*/, void* /*d*/) {}

libdecor_frame_interface interficie_frame() {
  libdecor_frame_interface i{};
  i.configure = frame_configure;
  i.close = frame_close;
  i.commit = frame_commit;
  i.dismiss_popup = frame_dismiss_popup;
  return i;
}
libdecor_frame_interface g_frame = interficie_frame();

void toplevel_configure(void* /*d*/, xdg_toplevel* /*t*/, std::int32_t ample, std::int32_t alt,
                        wl_array* estats) {
  g_w.ample_pendent = ample;
  g_w.alt_pendent = alt;
  g_w.flotant_pendent = true;
  const auto* e = static_cast<const std::uint32_t*>(estats->data);
  for (std::size_t i = 0; i < estats->size / sizeof *e; ++i) {
    if (e[i] == XDG_TOPLEVEL_STATE_MAXIMIZED || e[i] == XDG_TOPLEVEL_STATE_FULLSCREEN ||
        e[i] == XDG_TOPLEVEL_STATE_TILED_LEFT || e[i] == XDG_TOPLEVEL_STATE_TILED_RIGHT ||
        e[i] == XDG_TOPLEVEL_STATE_TILED_TOP || e[i] == XDG_TOPLEVEL_STATE_TILED_BOTTOM) {
      g_w.flotant_pendent = false;
    }
  }
}

void toplevel_close(void* /*d*/, xdg_toplevel* /*t*/) {
  acabar_ara(0);
}

void toplevel_bounds(void* /*d*/, xdg_toplevel* /*t*/, std::int32_t /*ample*/,
                     std::int32_t /*alt*/) {}

void toplevel_capabilities(void* /*d*/, xdg_toplevel* /*t*/, wl_array* /*capacitats*/) {}

constexpr xdg_toplevel_listener kToplevel{toplevel_configure, toplevel_close, toplevel_bounds,
                                          toplevel_capabilities};

void xsurface_configure(void* /*d*/, xdg_surface* s, std::uint32_t serial) {
  xdg_surface_ack_configure(s, serial);
  if (configurar(g_w.ample_pendent, g_w.alt_pendent, g_w.flotant_pendent)) {
    wl_surface_commit(g_w.surface);
  }
}

constexpr xdg_surface_listener kXsurface{xsurface_configure};

// ---------------------------------------------------------------------------------------------
// The buffers

void alliberar(memoria& m) {
  if (m.buffer != nullptr) wl_buffer_destroy(m.buffer);
  if (m.pixels != nullptr) munmap(m.pixels, m.mida);
  m = memoria{};
}

void buffer_release(void* d, wl_buffer* /*b*/) {
  auto* m = static_cast<memoria*>(d);
  m->ocupada = false;
  if (m->vella) alliberar(*m);
}

constexpr wl_buffer_listener kBuffer{buffer_release};

// A buffer of ample x alt pixels in shared memory: a file of memory that starts zero, black.
bool fer_memoria(memoria& m, int ample, int alt) {
  const std::size_t pas = static_cast<std::size_t>(ample) * 4;
  const std::size_t mida = pas * static_cast<std::size_t>(alt);
  const int fd = memfd_create("cub", MFD_CLOEXEC);
  if (fd < 0) return false;
  void* pixels = MAP_FAILED;
  if (ftruncate(fd, static_cast<off_t>(mida)) == 0) {
    pixels = mmap(nullptr, mida, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  if (pixels == MAP_FAILED) {
    close(fd);
    return false;
  }
  wl_shm_pool* pool = wl_shm_create_pool(g_w.shm, fd, static_cast<std::int32_t>(mida));
  m.buffer = wl_shm_pool_create_buffer(pool, 0, ample, alt, static_cast<std::int32_t>(pas),
                                       WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  wl_buffer_add_listener(m.buffer, &kBuffer, &m);
  m.pixels = static_cast<unsigned char*>(pixels);
  m.mida = mida;
  m.ample = ample;
  m.alt = alt;
  m.nova = true;
  m.tota = true;
  return true;
}

// A buffer of the window's size that the compositor does not hold, made when there is room for
// one; nullptr while both are held.
memoria* memoria_lliure() {
  const int ample = g_w.ample * g_w.escala, alt = g_w.alt * g_w.escala;
  for (memoria& m : g_w.memories) {
    if (m.buffer == nullptr || (m.ample == ample && m.alt == alt)) continue;
    if (m.ocupada) {
      m.vella = true;
    } else {
      alliberar(m);
    }
  }
  for (memoria& m : g_w.memories) {
    if (m.buffer != nullptr && !m.ocupada && !m.vella) return &m;
  }
  for (memoria& m : g_w.memories) {
    if (m.buffer != nullptr) continue;
    if (!fer_memoria(m, ample, alt)) {
      acabar_ara(1, "cub: UPDATE_WINDOW_ERROR: no shared memory for the window's pixels: ",
                 std::strerror(errno), "\n");
    }
    return &m;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Showing the picture

// Shows what was handed over since the last time, into a buffer the compositor does not hold;
// when it holds both, the picture waits for one it lets go.
void presentar(estat_finestra& e) {
  const rectangle r = prendre_imatge(e, g_mostrada);
  unir(g_w.canvis, r);
  for (memoria& m : g_w.memories) {
    unir(m.brut, r);
    m.tota = m.tota || g_w.tota;
  }
  const bool tota = g_w.tota;
  g_w.tota = false;
  memoria* m = memoria_lliure();
  g_w.esperant = m == nullptr;
  if (m == nullptr) return;
  const int ample = m->ample, alt = m->alt, pas = ample * 4;
  rectangle brut = m->brut;
  if (m->tota) {
    // Black but for what is not black in the picture.
    if (!m->nova) std::memset(m->pixels, 0, m->mida);
    brut = no_negre(g_mostrada);
  }
  const rect_finestra d = en_finestra(g_w.geo, brut, ample, alt);
  const rect_finestra canvi = en_finestra(g_w.geo, g_w.canvis, ample, alt);
  if (!m->tota && canvi.ample <= 0 && !tota) return;  // nothing shows differently
  if (d.ample > 0) {
    unsigned char* inici =
        m->pixels + static_cast<std::ptrdiff_t>(d.y) * pas + static_cast<std::ptrdiff_t>(d.x) * 4;
    omplir(g_mostrada, g_w.geo, d, 0, d.alt, inici, pas, 4, g_valors);
  }
  wl_surface_attach(g_w.surface, m->buffer, 0, 0);
  if (g_w.escala != g_w.escala_surface) {
    wl_surface_set_buffer_scale(g_w.surface, g_w.escala);
    g_w.escala_surface = g_w.escala;
  }
  // Only what differs from the buffer shown before, unless the whole window changed.
  if (m->tota || tota) {
    wl_surface_damage_buffer(g_w.surface, 0, 0, INT32_MAX, INT32_MAX);
  } else {
    wl_surface_damage_buffer(g_w.surface, canvi.x, canvi.y, canvi.ample, canvi.alt);
  }
  wl_surface_commit(g_w.surface);
  m->ocupada = true;
  m->nova = m->tota = false;
  m->brut = rectangle{};
  g_w.canvis = rectangle{};
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

// Undoes whatever an opening made, so that another window system may be tried.
void desfer() {
  for (memoria& m : g_w.memories) alliberar(m);
  teclat_tancar();
  if (g_w.decor != nullptr && g_w.display != nullptr && wl_display_get_error(g_w.display) != 0) {
    g_w.decor_abandonat = g_w.decor;
  } else {
    if (g_w.frame != nullptr) libdecor_frame_unref(g_w.frame);
    if (g_w.decor != nullptr) libdecor_unref(g_w.decor);
  }
  if (g_w.decoracio != nullptr) zxdg_toplevel_decoration_v1_destroy(g_w.decoracio);
  if (g_w.toplevel != nullptr) xdg_toplevel_destroy(g_w.toplevel);
  if (g_w.xsurface != nullptr) xdg_surface_destroy(g_w.xsurface);
  if (g_w.surface != nullptr) wl_surface_destroy(g_w.surface);
  for (sortida& s : g_w.sortides) {
    if (s.output != nullptr) wl_output_destroy(s.output);
  }
  if (g_w.seat != nullptr) wl_seat_destroy(g_w.seat);
  if (g_w.decoracions != nullptr) zxdg_decoration_manager_v1_destroy(g_w.decoracions);
  if (g_w.wm_base != nullptr) xdg_wm_base_destroy(g_w.wm_base);
  if (g_w.shm != nullptr) wl_shm_destroy(g_w.shm);
  if (g_w.compositor != nullptr) wl_compositor_destroy(g_w.compositor);
  if (g_w.registry != nullptr) wl_registry_destroy(g_w.registry);
  if (g_w.display != nullptr) wl_display_disconnect(g_w.display);
  const int fd = g_despertador.exchange(-1);
  if (fd >= 0) close(fd);
  libdecor* const abandonat = g_w.decor_abandonat;
  g_w = fil_wayland{};
  g_w.decor_abandonat = abandonat;
}

std::int32_t fallar(char* motiu, std::size_t n, const char* format, const char* detall) {
  std::snprintf(motiu, n, format, g_w.nom, detall);
  desfer();
  return kWindowNotOpen;
}

// The connection's failure as the system names it.
const char* error_connexio() {
  const int e = wl_display_get_error(g_w.display);
  return std::strerror(e != 0 ? e : EPROTO);
}

// The window framed by the compositor itself: xdg-shell directly, and xdg-decoration where the
// compositor has it.
void toplevel_propi() {
  g_w.xsurface = xdg_wm_base_get_xdg_surface(g_w.wm_base, g_w.surface);
  xdg_surface_add_listener(g_w.xsurface, &kXsurface, nullptr);
  g_w.toplevel = xdg_surface_get_toplevel(g_w.xsurface);
  xdg_toplevel_add_listener(g_w.toplevel, &kToplevel, nullptr);
  xdg_toplevel_set_title(g_w.toplevel, "cub");
  xdg_toplevel_set_app_id(g_w.toplevel, CUB_APP_ID);
  xdg_toplevel_set_min_size(g_w.toplevel, kAmplePixels, kAltPixels);
  if (g_w.decoracions != nullptr) {
    g_w.decoracio =
        zxdg_decoration_manager_v1_get_toplevel_decoration(g_w.decoracions, g_w.toplevel);
    zxdg_toplevel_decoration_v1_set_mode(g_w.decoracio,
                                         ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  }
  wl_surface_commit(g_w.surface);
}

// Whether libdecor has a plugin to draw the title bar with: without one it writes lines of its
// own and frames nothing, where the compositor may frame the window itself.
bool hi_ha_connector() {
  const char* carpeta = std::getenv("LIBDECOR_PLUGIN_DIR");
  DIR* d = opendir(carpeta != nullptr && carpeta[0] != '\0' ? carpeta : CUB_LIBDECOR_PLUGINS);
  if (d == nullptr) return false;
  bool hi_es = false;
  while (const dirent* f = readdir(d)) {
    const std::size_t n = std::strlen(f->d_name);
    hi_es = hi_es || (n > 3 && std::strcmp(f->d_name + n - 3, ".so") == 0);
  }
  closedir(d);
  return hi_es;
}

// The window framed by libdecor; false when libdecor cannot frame it.
bool toplevel_libdecor() {
  if (!hi_ha_connector()) return false;
  g_w.decor = libdecor_new(g_w.display, &g_decor);
  if (g_w.decor == nullptr) return false;
  g_w.frame = libdecor_decorate(g_w.decor, g_w.surface, &g_frame, nullptr);
  if (g_w.frame == nullptr || g_w.error_decor) return false;
  libdecor_frame_set_title(g_w.frame, "cub");
  libdecor_frame_set_app_id(g_w.frame, CUB_APP_ID);
  libdecor_frame_set_min_content_size(g_w.frame, kAmplePixels, kAltPixels);
  libdecor_frame_map(g_w.frame);
  return true;
}

// What libdecor's plugin holds open at once as it starts and draws the title bar (its folder,
// its library, a font, a buffer). With fewer left under the descriptors' limit it writes lines
// of its own and the window fails later, for a reason that does not say so.
constexpr int kDescriptorsLliures = 4;

// Whether kDescriptorsLliures more descriptors can be opened beside fd; errno says why not.
bool descriptors_lliures(int fd) {
  int provats[kDescriptorsLliures];
  int n = 0;
  while (n < kDescriptorsLliures && (provats[n] = fcntl(fd, F_DUPFD_CLOEXEC, 0)) >= 0) ++n;
  const int error = errno;
  for (int i = 0; i < n; ++i) close(provats[i]);
  errno = error;
  return n == kDescriptorsLliures;
}

void preparar() {
  wl_log_set_handler_client(silenci);
  for (int i = 0; i < 16; ++i) g_valors[i] = kPaleta[i];
}

std::int32_t obrir(char* motiu, std::size_t n) {
  const char* nom = std::getenv("WAYLAND_DISPLAY");
  std::snprintf(g_w.nom, sizeof g_w.nom, "%s",
                nom != nullptr && nom[0] != '\0' ? nom : "wayland-0");
  anunciar_pantalla(finestra_compartida(), g_w.nom);
  g_w.display = wl_display_connect(nullptr);
  if (g_w.display == nullptr) {
    const int error = errno != 0 ? errno : ENOENT;
    // A relative name lies in the runtime folder, which libwayland does not name.
    const char* carpeta = std::getenv("XDG_RUNTIME_DIR");
    const bool sense_carpeta = g_w.nom[0] != '/' && (carpeta == nullptr || carpeta[0] == '\0');
    return fallar(motiu, n, "cannot connect to the Wayland compositor \"%s\": %s",
                  sense_carpeta ? "XDG_RUNTIME_DIR is not set" : std::strerror(error));
  }
  if (!teclat_obrir(motiu, n)) {
    desfer();
    return kWindowNotOpen;
  }
  const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) {
    return fallar(motiu, n, "the wake-up of the Wayland window (\"%s\"): eventfd: %s",
                  std::strerror(errno));
  }
  g_despertador = fd;
  if (!descriptors_lliures(fd)) {
    char detall[96];
    std::snprintf(detall, sizeof detall, "%d more descriptors than the limit leaves: %s",
                  kDescriptorsLliures, std::strerror(errno));
    return fallar(motiu, n, "the window on the Wayland compositor \"%s\" needs %s", detall);
  }
  g_w.registry = wl_display_get_registry(g_w.display);
  wl_registry_add_listener(g_w.registry, &kRegistre, nullptr);
  // The globals, then what they say of themselves (the outputs' modes and scales, the seat).
  if (wl_display_roundtrip(g_w.display) < 0 || wl_display_roundtrip(g_w.display) < 0) {
    return fallar(motiu, n, "the Wayland compositor \"%s\" broke the connection: %s",
                  error_connexio());
  }
  const char* falta = g_w.compositor == nullptr ? "wl_compositor 4"
                      : g_w.shm == nullptr      ? "wl_shm"
                      : g_w.wm_base == nullptr  ? "xdg_wm_base"
                                                : nullptr;
  if (falta != nullptr) {
    return fallar(motiu, n, "the Wayland compositor \"%s\" has no %s", falta);
  }
  g_w.surface = wl_compositor_create_surface(g_w.compositor);
  wl_surface_add_listener(g_w.surface, &kSurface, nullptr);
  if (!toplevel_libdecor()) {
    if (wl_display_get_error(g_w.display) != 0) {
      return fallar(motiu, n, "the Wayland compositor \"%s\" broke the connection: %s",
                    error_connexio());
    }
    if (g_w.frame != nullptr) libdecor_frame_unref(g_w.frame);
    if (g_w.decor != nullptr) libdecor_unref(g_w.decor);
    g_w.frame = nullptr;
    g_w.decor = nullptr;
    toplevel_propi();
  }
  // The window's size comes with its first configure, before any buffer may go.
  while (!g_w.configurada) {
    if (wl_display_dispatch(g_w.display) < 0) {
      return fallar(motiu, n, "the Wayland compositor \"%s\" broke the connection: %s",
                    error_connexio());
    }
    if (g_w.error_decor) {
      return fallar(motiu, n, "the Wayland compositor \"%s\" cannot show a window: %s",
                    "it lacks what libdecor needs");
    }
  }
  return 0;
}

// How long the end waits for the compositor to let a buffer go, in ms.
constexpr long long kEsperaFinal = 100;

long long mil_lisegons() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Sends what is queued for the compositor; false when it must wait for room in the socket.
bool enviar() {
  if (wl_display_flush(g_w.display) >= 0) return true;
  if (errno == EAGAIN) return false;
  perduda();
}

// Sleeps in one poll on the connection, the wake-up and the key repeat, until the entry
// returns; shows at once what there is to show. The window appears with the first picture.
void bucle(estat_finestra& e) {
  wl_display* d = g_w.display;
  int espera = -1;      // poll's time limit in ms: none until the end waits for a buffer
  long long limit = 0;  // when the end stops waiting
  for (;;) {
    while (wl_display_prepare_read(d) != 0) {
      if (wl_display_dispatch_pending(d) < 0) perduda();
    }
    const bool enviat = enviar();
    pollfd fds[3] = {{wl_display_get_fd(d), static_cast<short>(POLLIN | (enviat ? 0 : POLLOUT)), 0},
                     {g_despertador, POLLIN, 0},
                     {teclat_fd(), POLLIN, 0}};
    if (poll(fds, 3, espera) < 0) {
      wl_display_cancel_read(d);
      if (errno == EINTR) continue;
      acabar_ara(1, "cub: WAIT_FAILED_ERROR: poll: ", std::strerror(errno), "\n");
    }
    if ((fds[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
      if (wl_display_read_events(d) < 0) perduda();
    } else {
      wl_display_cancel_read(d);
    }
    if (wl_display_dispatch_pending(d) < 0) perduda();
    teclat_programar();
    if ((fds[1].revents & POLLIN) != 0) {
      std::uint64_t n = 0;
      if (read(g_despertador, &n, sizeof n) == sizeof n) g_w.lliurament = true;
    }
    if ((fds[2].revents & POLLIN) != 0) teclat_repetir();
    const bool acabada = entrada_acabada(e);
    if (acabada && !g_w.visible) return;
    if (!g_w.visible) {
      // The window appears with its first picture: no empty frame comes before it.
      if (!g_w.lliurament) continue;
      g_w.visible = true;
      g_w.tota = true;
    }
    if (g_w.lliurament || g_w.esperant || g_w.tota) {
      g_w.lliurament = false;
      presentar(e);
    }
    teclat_preparar();
    if (!acabada) continue;
    // The last picture goes before the end, once a buffer is free for it. A compositor that
    // holds both (or has stopped) gets a moment to let one go: the end never waits on it.
    const long long ara = mil_lisegons();
    if (espera < 0) limit = ara + kEsperaFinal;
    if (!g_w.esperant || ara >= limit) {
      wl_display_flush(d);
      return;
    }
    espera = static_cast<int>(limit - ara);
  }
}

void acabar(int /*estat*/) {}

void despertar() {
  const int fd = g_despertador.load();
  if (fd < 0) return;
  const std::uint64_t u = 1;
  // A full counter already wakes the thread.
  [[maybe_unused]] const ssize_t escrit = write(fd, &u, sizeof u);
}

}  // namespace

const finestra_backend kFinestraWayland{"wayland", preparar, obrir, bucle, acabar, despertar};
