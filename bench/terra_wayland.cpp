// The floor of the viewer's Wayland stack: the least plain libwayland-client program that opens
// the same window the same way (801 x 601, framed by libdecor, two wl_shm buffers that take
// turns) and draws a wireframe cube into it, again on each arrow key. The keys are read as the
// kernel's codes, with no keymap. Between events it blocks in libdecor's dispatch.
// bench/wayland_figures.py measures the viewer beside it; S (shift+s) or closing the window
// ends it.

#include <libdecor.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "terra_cub.h"

namespace {

using terra::kAlt;
using terra::kAmple;

// The kernel's key codes (linux/input-event-codes.h).
constexpr std::uint32_t kEsquerra = 105, kDreta = 106, kAmunt = 103, kAvall = 108, kS = 31,
                        kMajusL = 42, kMajusR = 54;

struct memoria {
  wl_buffer* buffer = nullptr;
  std::uint32_t* pixels = nullptr;
  int ample = 0, alt = 0;
  bool ocupada = false;
};

struct estat {
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  wl_seat* seat = nullptr;
  wl_keyboard* teclat = nullptr;
  wl_surface* surface = nullptr;
  libdecor_frame* frame = nullptr;
  memoria memories[2];
  int ample = kAmple, alt = kAlt;
  bool configurada = false, pendent = false, majuscula = false, fi = false;
  terra::vista v;
};
estat g;

void alliberada(void* d, wl_buffer* /*b*/) {
  static_cast<memoria*>(d)->ocupada = false;
}
const wl_buffer_listener kBuffer = {alliberada};

bool fer(memoria& m, int ample, int alt) {
  if (m.buffer != nullptr) {
    wl_buffer_destroy(m.buffer);
    munmap(m.pixels, static_cast<std::size_t>(m.ample) * m.alt * 4);
  }
  const std::size_t mida = static_cast<std::size_t>(ample) * alt * 4;
  const int fd = memfd_create("terra", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(mida)) != 0) return false;
  void* p = mmap(nullptr, mida, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) return false;
  wl_shm_pool* pool = wl_shm_create_pool(g.shm, fd, static_cast<std::int32_t>(mida));
  m.buffer = wl_shm_pool_create_buffer(pool, 0, ample, alt, ample * 4, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  wl_buffer_add_listener(m.buffer, &kBuffer, &m);
  m.pixels = static_cast<std::uint32_t*>(p);
  m.ample = ample;
  m.alt = alt;
  m.ocupada = false;
  return true;
}

void punt(const memoria& m, int x, int y) {
  if (x >= 0 && y >= 0 && x < m.ample && y < m.alt) {
    m.pixels[static_cast<std::size_t>(y) * m.ample + x] = 0xFFFFFF;
  }
}

// Bresenham's line, both ends drawn.
void linia(const memoria& m, int x0, int y0, int x1, int y1) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    punt(m, x0, y0);
    if (x0 == x1 && y0 == y1) return;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// Black and the cube, into a buffer the compositor does not hold; later when it holds both.
void dibuixar() {
  memoria* m = nullptr;
  for (memoria& c : g.memories) {
    if (!c.ocupada) m = &c;
  }
  if (m == nullptr) {
    g.pendent = true;
    return;
  }
  if ((m->ample != g.ample || m->alt != g.alt) && !fer(*m, g.ample, g.alt)) std::exit(1);
  std::memset(m->pixels, 0, static_cast<std::size_t>(m->ample) * m->alt * 4);
  int x[8] = {}, y[8] = {};
  terra::projectar_tots(g.v, x, y);
  for (const auto& a : terra::kArestes) linia(*m, x[a[0]], y[a[0]], x[a[1]], y[a[1]]);
  wl_surface_attach(g.surface, m->buffer, 0, 0);
  wl_surface_damage_buffer(g.surface, 0, 0, m->ample, m->alt);
  wl_surface_commit(g.surface);
  m->ocupada = true;
}

void configure(libdecor_frame* frame, libdecor_configuration* c, void* /*d*/) {
  int ample = 0, alt = 0;
  if (!libdecor_configuration_get_content_size(c, frame, &ample, &alt)) {
    ample = g.ample;
    alt = g.alt;
  }
  g.ample = ample;
  g.alt = alt;
  libdecor_state* s = libdecor_state_new(ample, alt);
  libdecor_frame_commit(frame, s, c);
  libdecor_state_free(s);
  g.configurada = true;
  dibuixar();
}

void tancar(libdecor_frame* /*f*/, void* /*d*/) {
  g.fi = true;
}

void commit(libdecor_frame* /*f*/, void* /*d*/) {
  wl_surface_commit(g.surface);
}

void decor_error(libdecor* /*c*/, libdecor_error /*e*/, const char* /*m*/) {
  std::exit(1);
}

void keymap(void* /*d*/, wl_keyboard* /*k*/, std::uint32_t /*f*/, std::int32_t fd,
            std::uint32_t /*mida*/) {
  close(fd);
}
void enter(void* /*d*/, wl_keyboard* /*k*/, std::uint32_t /*s*/, wl_surface* /*w*/,
           wl_array* /*t*/) {}
void leave(void* /*d*/, wl_keyboard* /*k*/, std::uint32_t /*s*/, wl_surface* /*w*/) {}
void modifiers(void* /*d*/, wl_keyboard* /*k*/, std::uint32_t /*s*/, std::uint32_t /*a*/,
               std::uint32_t /*b*/, std::uint32_t /*c*/, std::uint32_t /*e*/) {}
void repeat_info(void* /*d*/, wl_keyboard* /*k*/, std::int32_t /*r*/, std::int32_t /*e*/) {}

void key(void* /*d*/, wl_keyboard* /*k*/, std::uint32_t /*s*/, std::uint32_t /*t*/,
         std::uint32_t tecla, std::uint32_t estat) {
  const bool premuda = estat == WL_KEYBOARD_KEY_STATE_PRESSED;
  if (tecla == kMajusL || tecla == kMajusR) g.majuscula = premuda;
  if (!premuda) return;
  switch (tecla) {
    case kEsquerra:
      terra::girar(g.v, terra::fletxa::esquerra);
      break;
    case kDreta:
      terra::girar(g.v, terra::fletxa::dreta);
      break;
    case kAmunt:
      terra::girar(g.v, terra::fletxa::amunt);
      break;
    case kAvall:
      terra::girar(g.v, terra::fletxa::avall);
      break;
    case kS:
      g.fi = g.fi || g.majuscula;
      return;
    default:
      return;
  }
  dibuixar();
}

const wl_keyboard_listener kTeclat = {keymap, enter, leave, key, modifiers, repeat_info};

void capacitats(void* /*d*/, wl_seat* seat, std::uint32_t c) {
  if ((c & WL_SEAT_CAPABILITY_KEYBOARD) != 0 && g.teclat == nullptr) {
    g.teclat = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(g.teclat, &kTeclat, nullptr);
  }
}
void nom_seat(void* /*d*/, wl_seat* /*s*/, const char* /*n*/) {}
const wl_seat_listener kSeat = {capacitats, nom_seat};

void global(void* /*d*/, wl_registry* r, std::uint32_t nom, const char* interficie,
            std::uint32_t versio) {
  if (std::strcmp(interficie, wl_compositor_interface.name) == 0) {
    g.compositor =
        static_cast<wl_compositor*>(wl_registry_bind(r, nom, &wl_compositor_interface, 4));
  } else if (std::strcmp(interficie, wl_shm_interface.name) == 0) {
    g.shm = static_cast<wl_shm*>(wl_registry_bind(r, nom, &wl_shm_interface, 1));
  } else if (std::strcmp(interficie, wl_seat_interface.name) == 0 && g.seat == nullptr) {
    g.seat = static_cast<wl_seat*>(
        wl_registry_bind(r, nom, &wl_seat_interface, versio < 5 ? versio : 5));
    wl_seat_add_listener(g.seat, &kSeat, nullptr);
  }
}
void global_remove(void* /*d*/, wl_registry* /*r*/, std::uint32_t /*nom*/) {}
const wl_registry_listener kRegistre = {global, global_remove};

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return 1;
  wl_registry* registre = wl_display_get_registry(display);
  wl_registry_add_listener(registre, &kRegistre, nullptr);
  if (wl_display_roundtrip(display) < 0 || g.compositor == nullptr || g.shm == nullptr) return 1;
  g.surface = wl_compositor_create_surface(g.compositor);
  libdecor_interface interficie{};
  interficie.error = decor_error;
  libdecor* decor = libdecor_new(display, &interficie);
  libdecor_frame_interface marc{};
  marc.configure = configure;
  marc.close = tancar;
  marc.commit = commit;
  g.frame = libdecor_decorate(decor, g.surface, &marc, nullptr);
  libdecor_frame_set_title(g.frame, "terra");
  libdecor_frame_set_app_id(g.frame, "terra");
  libdecor_frame_set_min_content_size(g.frame, kAmple, kAlt);
  libdecor_frame_map(g.frame);
  while (!g.fi) {
    if (libdecor_dispatch(decor, -1) < 0) return 1;
    if (g.pendent) {
      g.pendent = false;
      dibuixar();
    }
  }
  // No teardown: the exit closes the connection.
  return 0;
}
