// A long session in-process: 100,000 random key presses (CUB_SESSIO_ORDRES sets another number)
// through the main procedure on the fake window and the fake clock, every rotation dialogue
// answered with random valid numbers and its animation ended by the next key. The heap stays
// flat from the first thousand presses to the last, the cube stays a rigid unit cube with its
// lid on the hinge, and the console trace and the drawing tell the same story as the presses.
//
// The console goes to a sink that only counts, and that makes the fake window forget its
// recorded calls every time the console is flushed (the key loop flushes before every poll),
// so neither grows with the session. CUB_SESSIO_TRACA=FILE also copies the console's bytes
// there, so that two builds (another machine's under an emulator) can be shown to write the
// same trace.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/consola.h"
#include "base/fallada.h"
#include "platform/colors.h"
#include "platform/fake/fake.h"
#include "platform/tecles.h"
#include "scene/ini_cub.h"
#include "viewer/lector.h"
#include "viewer/principal.h"

#if defined(__SANITIZE_ADDRESS__)
#define CUB_AMB_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CUB_AMB_ASAN 1
#endif
#endif

#ifdef CUB_AMB_ASAN
// The sanitizer runtime's own count; declared here since GCC ships no header for it.
extern "C" std::size_t
__sanitizer_get_current_allocated_bytes();  // NOLINT(bugprone-reserved-identifier): its name
#else
#include <malloc.h>
#endif

namespace {

// Bytes in use on the heap (ASan keeps a heap of its own, which mallinfo2 does not see).
std::size_t heap_en_us() {
#ifdef CUB_AMB_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
}

// The resident set. A /proc that cannot be read is a failure of its own: with no figure the
// memory bound below would hold for nothing.
std::size_t rss_bytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  unsigned long total = 0, resident = 0;
  const int n = f != nullptr ? std::fscanf(f, "%lu %lu", &total, &resident) : 0;
  if (f != nullptr) std::fclose(f);
  const long pagina = sysconf(_SC_PAGESIZE);
  if (n != 2 || resident == 0 || pagina <= 0) {
    ADD_FAILURE() << "no resident set size from /proc/self/statm";
    return 0;
  }
  return resident * static_cast<unsigned long>(pagina);
}

std::size_t nombre_d_ordres() {
  const char* text = std::getenv("CUB_SESSIO_ORDRES");
  if (text == nullptr || text[0] == '\0') return 100000;
  char* fi = nullptr;
  const long n = std::strtol(text, &fi, 10);
  if (*fi != '\0' || n < 1000 || n > 10000000) {
    ADD_FAILURE() << "CUB_SESSIO_ORDRES=\"" << text << "\" is no count of 1000 to 10000000";
    return 100000;
  }
  return static_cast<std::size_t>(n);
}

// What the console must show, by kind of line, counted from the presses carried out.
enum text_comptat {
  kGirarDreta,
  kGirarEsquerra,
  kEndavant,
  kEnradere,
  kMovimentEsquerra,
  kMovimentDreta,
  kObrirTapa,
  kRotacio,
  kPas,
  kComptador,
  kEixRefusat,
  kNombreTextos
};

constexpr std::string_view kTextos[kNombreTextos] = {
    "girar a la dreta",
    "girar a l'esquerra",
    "endavant",
    "enradere",
    "moviment esquerra",
    "moviment dreta",
    "Obrir Tapa",
    "Rotacio cub:",
    " la matriu",
    "-------------------------CONTROL--------------------",
    "El vector de rotacio no pot ser zero: el cub no gira",
};

constexpr unsigned char kMoviments[] = {vk_right, vk_left, vk_up, vk_down, ',', '.', vk_delete};
constexpr unsigned char kSenseOrdre[] = {'s', 'a', 'x', 'G', 'O', 'E', ' ', 13, 27, 0, 127, 255};

int text_de_tecla(unsigned char codi) {
  switch (codi) {
    case vk_right:
      return kGirarDreta;
    case vk_left:
      return kGirarEsquerra;
    case vk_up:
      return kEndavant;
    case vk_down:
      return kEnradere;
    case ',':
      return kMovimentEsquerra;
    case '.':  // also vk_delete
      return kMovimentDreta;
    case 'o':
      return kObrirTapa;
    case 'g':
      return kRotacio;
    default:
      return -1;
  }
}

// The presses, drawn once from a fixed seed. No g follows a g (the key after one ends its
// animation) and the last press is no g.
std::vector<unsigned char> pla_de_tecles(std::size_t n) {
  std::mt19937 g{20261222};
  std::vector<unsigned char> tecles;
  tecles.reserve(n);
  while (tecles.size() < n) {
    const auto tria = g() % 100;
    unsigned char codi;
    if (tria < 70) {
      codi = kMoviments[g() % std::size(kMoviments)];
    } else if (tria < 78) {
      codi = 'o';
    } else if (tria < 84) {
      codi = 'e';
    } else if (tria < 92) {
      codi = 'g';
    } else {
      codi = kSenseOrdre[g() % std::size(kSenseOrdre)];
    }
    const bool darrera_g = !tecles.empty() && tecles.back() == 'g';
    if (codi == 'g' && (darrera_g || tecles.size() + 1 == n)) continue;
    tecles.push_back(codi);
  }
  return tecles;
}

struct mesura {
  std::size_t ordres = 0;  // presses taken when measured
  std::size_t heap = 0;
  std::size_t rss = 0;
};

// The session's script and everything it counts.
struct sessio_llarga {
  escena s{};
  std::vector<unsigned char> tecles;
  std::size_t seguent = 0;  // the next press to queue
  std::mt19937 atzar{4242};

  // Expected from the presses carried out.
  std::int64_t esperat[kNombreTextos] = {};
  bool cares_armades = true;  // the next e blinks (control is 0)

  // Seen on the console and in the drawing.
  std::int64_t vist[kNombreTextos] = {};
  std::string linia;
  std::int64_t crides_per_color[16] = {};
  std::int64_t crides_fora = 0;
  std::int64_t lectures_no_previstes = 0;

  std::size_t punt_mesura = 0;
  bool mesurat = false;
  mesura primera;

  std::FILE* copia = nullptr;  // CUB_SESSIO_TRACA's file, when set
  bool copia_fallida = false;
};

void executada(sessio_llarga& l, unsigned char codi) {
  const int t = text_de_tecla(codi);
  if (t >= 0) ++l.esperat[t];
  if (t >= 0 && t != kRotacio) l.cares_armades = true;  // movements and the lid reset control
  if (codi == 'e' && l.cares_armades) {
    l.esperat[kComptador] += 5;
    l.cares_armades = false;
  }
}

// Queues presses up to and including the next g, which will ask for more when it reads its
// answers; after the last press, S.
void encuar_fins_a_g(sessio_llarga& l) {
  while (l.seguent < l.tecles.size()) {
    const unsigned char codi = l.tecles[l.seguent++];
    fake_premer(codi);
    executada(l, codi);
    if (codi == 'g') return;
  }
  fake_premer('S');
}

void comptar_crides(sessio_llarga& l) {
  for (const crida_linia& c : fake_crides()) {
    if (c.color >= 0 && c.color < 16) ++l.crides_per_color[c.color];
    if (c.x1 < 0 || c.x1 > 800 || c.x2 < 0 || c.x2 > 800 || c.y1 < 0 || c.y1 > 600 || c.y2 < 0 ||
        c.y2 > 600) {
      ++l.crides_fora;
    }
  }
  fake_oblidar_crides();
}

void analitzar_linia(sessio_llarga& l) {
  const std::string_view v = l.linia;
  for (int t = 0; t < kNombreTextos; ++t) {
    for (std::size_t i = v.find(kTextos[t]); i != std::string_view::npos;
         i = v.find(kTextos[t], i + 1)) {
      ++l.vist[t];
    }
  }
  l.linia.clear();
}

ssize_t escriure_consola(void* galeta, const char* dades, std::size_t mida) {
  auto& l = *static_cast<sessio_llarga*>(galeta);
  comptar_crides(l);
  if (l.copia != nullptr && std::fwrite(dades, 1, mida, l.copia) != mida) l.copia_fallida = true;
  const char* p = dades;
  const char* fi = dades + mida;
  while (p < fi) {
    const auto* salt =
        static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(fi - p)));
    if (salt == nullptr) {
      l.linia.append(p, fi);
      break;
    }
    l.linia.append(p, salt);
    analitzar_linia(l);
    p = salt + 1;
  }
  return static_cast<ssize_t>(mida);
}

int tancar_consola(void* galeta) {
  auto& l = *static_cast<sessio_llarga*>(galeta);
  comptar_crides(l);
  analitzar_linia(l);
  return 0;
}

// A number in [-r, r), from the generator's bits alone so every library gives the same.
float entre(std::mt19937& g, float r) {
  return (static_cast<float>(g() >> 8) * 0x1p-24F * 2.0F - 1.0F) * r;
}

preal centre(const escena& s) {
  preal c{0.0F, 0.0F, 0.0F};
  for (int i = 1; i <= 8; ++i) {
    c.x += s.c.punts_cub[i].x / 8.0F;
    c.y += s.c.punts_cub[i].y / 8.0F;
    c.z += s.c.punts_cub[i].z / 8.0F;
  }
  return c;
}

// The axis point: near the start cube's centre q while the cube is near it, else halfway
// between the cube's centre and q. A turn about an axis through that halfway point keeps the
// cube's centre as far from it as before, so no further than before from q: the cube never
// wanders more than a few units, and the rounding of its coordinates stays small.
preal punt_de_l_eix(sessio_llarga& l) {
  const preal q{0.5F, 0.5F, 0.5F};
  const preal c = centre(l.s);
  const float dx = c.x - q.x, dy = c.y - q.y, dz = c.z - q.z;
  if (dx * dx + dy * dy + dz * dz < 4.0F) {
    return {q.x + entre(l.atzar, 1), q.y + entre(l.atzar, 1), q.z + entre(l.atzar, 1)};
  }
  return {(c.x + q.x) / 2.0F, (c.y + q.y) / 2.0F, (c.z + q.z) / 2.0F};
}

// The answers of one dialogue, asked for when the g just taken reads its first number; then the
// key that ends its animation, arriving during the pause of step passos (0: waiting before the
// first step, so the key loop carries it out), and the presses up to the next g.
ssize_t llegir_consola(void* galeta, char* dades, std::size_t mida) {
  auto& l = *static_cast<sessio_llarga*>(galeta);
  if (l.seguent == 0 || l.tecles[l.seguent - 1] != 'g' || mida < 256) {
    ++l.lectures_no_previstes;
    return 0;  // the reader then fails, and the session with it
  }
  if (!l.mesurat && l.seguent - 1 >= l.punt_mesura) {
    l.mesurat = true;
    l.primera = {l.seguent - 1, heap_en_us(), rss_bytes()};
  }
  const preal p = punt_de_l_eix(l);
  const bool nul = l.atzar() % 40 == 0;
  char u[96];
  if (nul) {
    std::snprintf(u, sizeof u, "%s", l.atzar() % 2 == 0 ? "0 0 0" : "-0 0. .0e3");
  } else if (l.atzar() % 8 == 0) {
    std::snprintf(u, sizeof u, "0 0 %d", l.atzar() % 2 == 0 ? 1 : -1);  // whole numbers
  } else {
    // One draw a statement: the order of a call's arguments is the compiler's choice, and
    // another machine's build would answer with the same numbers in another order.
    const float x = entre(l.atzar, 1);
    const float y = entre(l.atzar, 1);
    const float z = entre(l.atzar, 1);
    std::snprintf(u, sizeof u, "%.9g %.9g %.9g", static_cast<double>(x), static_cast<double>(y),
                  static_cast<double>(z));
  }
  const int n = std::snprintf(dades, mida, "%.9g %.9g %.9g\n%s\n%.9g\n", static_cast<double>(p.x),
                              static_cast<double>(p.y), static_cast<double>(p.z), u,
                              static_cast<double>(entre(l.atzar, 1.5F)));

  const auto passos = static_cast<std::int64_t>(l.atzar() % 5);
  const unsigned char darrera = l.tecles[l.seguent++];  // never a g
  if (passos == 0) {
    fake_premer(darrera);
  } else {
    fake_premer_a(darrera, fake_ara_ms() + 500 * (passos - 1) + 250);
  }
  if (nul || passos == 0) {
    executada(l, darrera);
  } else {
    l.esperat[kPas] += passos;
  }
  if (nul) ++l.esperat[kEixRefusat];
  encuar_fins_a_g(l);
  return n;
}

float distancia(preal a, preal b) {
  const double dx = double{a.x} - b.x, dy = double{a.y} - b.y, dz = double{a.z} - b.z;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

// The largest change of the distance between any two of the eight vertices, and between any
// two of the four lid corners, from the start cube; the lid's hinge corners against vertices 5
// and 6.
float deriva(const escena& s) {
  const escena inici = [] {
    escena e{};
    valors_inicials(e);
    ini_cub(e);
    return e;
  }();
  float pitjor = 0.0F;
  for (int i = 1; i <= 8; ++i) {
    for (int j = i + 1; j <= 8; ++j) {
      const float d = distancia(s.c.punts_cub[i], s.c.punts_cub[j]);
      const float d0 = distancia(inici.c.punts_cub[i], inici.c.punts_cub[j]);
      pitjor = std::fmax(pitjor, std::isfinite(d) ? std::fabs(d - d0) : INFINITY);
    }
  }
  for (int i = 1; i <= 4; ++i) {
    for (int j = i + 1; j <= 4; ++j) {
      const float d = distancia(s.c.punts_tapa[i], s.c.punts_tapa[j]);
      const float d0 = distancia(inici.c.punts_tapa[i], inici.c.punts_tapa[j]);
      pitjor = std::fmax(pitjor, std::isfinite(d) ? std::fabs(d - d0) : INFINITY);
    }
  }
  pitjor = std::fmax(pitjor, distancia(s.c.punts_tapa[3], s.c.punts_cub[5]));
  pitjor = std::fmax(pitjor, distancia(s.c.punts_tapa[4], s.c.punts_cub[6]));
  return pitjor;
}

TEST(SessioLlarga, ManyRandomPressesKeepMemoryFlatTheCubeRigidAndTheTraceTrue) {
  const std::size_t n = nombre_d_ordres();
  sessio_llarga l;
  l.tecles = pla_de_tecles(n);
  l.linia.reserve(4096);
  l.punt_mesura = std::min<std::size_t>(1000, n / 2);
  const char* cami_copia = std::getenv("CUB_SESSIO_TRACA");
  if (cami_copia != nullptr && cami_copia[0] != '\0') {
    l.copia = std::fopen(cami_copia, "wb");
    ASSERT_NE(l.copia, nullptr) << "CUB_SESSIO_TRACA=\"" << cami_copia
                                << "\": " << std::strerror(errno);
  }

  fake_reiniciar();
  std::FILE* consola = fopencookie(&l, "w", {nullptr, escriure_consola, nullptr, tancar_consola});
  std::FILE* entrada = fopencookie(&l, "r", {llegir_consola, nullptr, nullptr, nullptr});
  ASSERT_NE(consola, nullptr);
  ASSERT_NE(entrada, nullptr);
  consola_destinacio(consola);
  lector_origen(entrada);
  encuar_fins_a_g(l);

  std::string error;
  try {
    principal(l.s);
  } catch (const fallada& f) {
    error = f.text;
  } catch (const fake_sense_tecles&) {
    error = "the presses ran out before S";
  }
  buidar_consola();
  const mesura darrera{n, heap_en_us(), rss_bytes()};
  consola_destinacio(nullptr);
  lector_origen(nullptr);
  std::fclose(consola);
  std::fclose(entrada);
  if (l.copia != nullptr && std::fclose(l.copia) != 0) l.copia_fallida = true;
  EXPECT_FALSE(l.copia_fallida) << "writing CUB_SESSIO_TRACA's file failed";
  ASSERT_EQ(error, "");
  EXPECT_EQ(l.s.opcio, 'S');
  EXPECT_EQ(l.lectures_no_previstes, 0);

  for (int t = 0; t < kNombreTextos; ++t) {
    EXPECT_EQ(l.vist[t], l.esperat[t]) << '"' << kTextos[t] << '"';
  }
  EXPECT_EQ(l.crides_fora, 0) << "segments drawn outside the window";
  for (int c = 0; c < 16; ++c) {
    if (c != BLACK && c != WHITE && c != YELLOW) {
      EXPECT_EQ(l.crides_per_color[c], 0) << c;
    }
  }
  EXPECT_GT(l.crides_per_color[YELLOW], 0);
  EXPECT_GT(l.esperat[kPas], 0);

  // Rigid within rounding. The cube's centre stays within a few units of (0.5, 0.5, 0.5) (see
  // punt_de_l_eix), where a Float's spacing is at most 2^-21. A rotation step or a lid opening
  // rounds each coordinate a few times, some four spacings, with no preferred sign, so after N
  // steps the lengths have drifted by about 4 * 2^-21 * sqrt(N); ten times that is allowed. A
  // fault (a direction left unnormalised, a matrix not orthogonal, the lid off its hinge) changes
  // the lengths by a fixed part at every step and leaves the cube far outside this.
  const preal c = centre(l.s);
  EXPECT_LT(std::hypot(c.x - 0.5F, c.y - 0.5F, c.z - 0.5F), 8.0F);
  const auto passos = static_cast<float>(l.esperat[kPas] + l.esperat[kObrirTapa]);
  const float tolerancia = 10.0F * 4.0F * 0x1p-21F * std::sqrt(passos);
  const float d = deriva(l.s);
  EXPECT_LE(d, tolerancia) << "after " << passos << " rotation steps and lid openings";

  ASSERT_TRUE(l.mesurat);
  std::printf("presses %zu, rotation steps %lld, blinks %lld, drift %.3g (allowed %.3g)\n", n,
              static_cast<long long>(l.esperat[kPas]),
              static_cast<long long>(l.esperat[kComptador]), static_cast<double>(d),
              static_cast<double>(tolerancia));
  std::printf("heap %zu B after %zu presses, %zu B after %zu; RSS %zu KiB, %zu KiB\n",
              l.primera.heap, l.primera.ordres, darrera.heap, darrera.ordres, l.primera.rss / 1024,
              darrera.rss / 1024);
  // Flat: a leak of one small block every ten presses would pass 64 KiB.
  EXPECT_LE(darrera.heap, l.primera.heap + std::size_t{64} * 1024);
  // ASan keeps freed blocks in quarantine for a while, resident but not in use.
#ifdef CUB_AMB_ASAN
  constexpr std::size_t kMargeRss = 16 << 20;
#else
  constexpr std::size_t kMargeRss = 1 << 20;
#endif
  EXPECT_LE(darrera.rss, l.primera.rss + kMargeRss);
}

}  // namespace
