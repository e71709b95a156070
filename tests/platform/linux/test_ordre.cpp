// The Linux program's choice of window system: the order from the environment, and the trying
// in that order over stand-in backends that open or fail as each case says.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/linux/ordre.h"
#include "platform/platform.h"

namespace {

using enum sistema_finestra;

struct cas_ordre {
  const char* nom;
  entorn_finestra entorn;
  int n;  // 0: refused, naming variable and value
  sistema_finestra primer, segon;
  const char* variable;
};

const cas_ordre kCasos[] = {
    {"nothing named: X11 first", {}, 2, x11, wayland, nullptr},
    {"X only", {nullptr, nullptr, nullptr, false}, 2, x11, wayland, nullptr},
    {"Wayland named", {nullptr, nullptr, "wayland-1", false}, 2, wayland, x11, nullptr},
    {"Wayland's default socket", {nullptr, nullptr, nullptr, true}, 2, wayland, x11, nullptr},
    {"an empty WAYLAND_DISPLAY is unset", {nullptr, nullptr, "", false}, 2, x11, wayland, nullptr},
    {"forced x11 on Wayland", {"x11", nullptr, "wayland-0", true}, 1, x11, x11, nullptr},
    {"forced wayland", {"wayland", nullptr, nullptr, false}, 1, wayland, x11, nullptr},
    {"the old name", {nullptr, "wayland", nullptr, false}, 1, wayland, x11, nullptr},
    {"CUB_BACKEND over the old name", {"x11", "wayland", nullptr, false}, 1, x11, x11, nullptr},
    {"an empty CUB_BACKEND is unset", {"", "x11", "w", false}, 1, x11, x11, nullptr},
    {"unknown", {"evdev", nullptr, "wayland-0", false}, 0, x11, x11, "CUB_BACKEND"},
    {"unknown by the old name", {nullptr, "evdev", nullptr, false}, 0, x11, x11, "SDL_VIDEODRIVER"},
    {"the old name unknown beside a good one",
     {"x11", "dummy", nullptr, false},
     0,
     x11,
     x11,
     "SDL_VIDEODRIVER"},
    {"case matters", {"X11", nullptr, nullptr, false}, 0, x11, x11, "CUB_BACKEND"},
    {"sdl is gone", {"sdl", nullptr, nullptr, false}, 0, x11, x11, "CUB_BACKEND"},
};

TEST(Ordre, TheEnvironmentGivesTheOrderOrNamesTheValueThatNamesNoWindowSystem) {
  for (const cas_ordre& c : kCasos) {
    SCOPED_TRACE(c.nom);
    const ordre_finestra o = triar_ordre(c.entorn);
    ASSERT_EQ(o.n, c.n);
    if (c.n == 0) {
      EXPECT_STREQ(o.variable, c.variable);
      EXPECT_STREQ(o.valor, std::string(c.variable) == "CUB_BACKEND" ? c.entorn.cub_backend
                                                                     : c.entorn.sdl_videodriver);
      continue;
    }
    EXPECT_EQ(o.ordre[0], c.primer);
    if (c.n == 2) {
      EXPECT_EQ(o.ordre[1], c.segon);
    }
  }
}

// Stand-in backends: whether each opens, and how often it was tried.
bool g_obre[2];
int g_provat[2];

template <int I>
std::int32_t obrir(char* motiu, std::size_t n) {
  ++g_provat[I];
  if (g_obre[I]) return 0;
  std::snprintf(motiu, n, I == 0 ? "cannot open display \":7\"" : "no compositor at \"w-0\"");
  return kWindowNotOpen;
}

void res() {}
void res_estat(estat_finestra& /*e*/) {}
void res_int(int /*estat*/) {}

const finestra_backend kA{"x11", res, obrir<0>, res_estat, res_int, res};
const finestra_backend kB{"wayland", res, obrir<1>, res_estat, res_int, res};

struct cas_obrir {
  const char* nom;
  int n;  // of kA, kB
  bool obre_a, obre_b;
  std::int32_t resultat;
  int oberta;  // 0 kA, 1 kB, -1 none
  int provat_b;
  const char* motiu;
};

const cas_obrir kObrir[] = {
    {"the first opens: the second is not tried", 2, true, true, 0, 0, 0, ""},
    {"the first broken hands over to the second", 2, false, true, 0, 1, 1, ""},
    {"neither: both named, in order", 2, false, false, kWindowNotOpen, -1, 1,
     "x11: cannot open display \":7\"; wayland: no compositor at \"w-0\""},
    {"forced and broken: its reason alone", 1, false, true, kWindowNotOpen, -1, 0,
     "cannot open display \":7\""},
};

TEST(Ordre, EachBackendInTurnUntilOneOpensAndTheFailureNamesEveryOneTried) {
  const finestra_backend* ordre[2] = {&kA, &kB};
  for (const cas_obrir& c : kObrir) {
    SCOPED_TRACE(c.nom);
    g_obre[0] = c.obre_a;
    g_obre[1] = c.obre_b;
    g_provat[0] = g_provat[1] = 0;
    char motiu[kMidaMotiu] = "stale";
    const finestra_backend* oberta = &kA;
    EXPECT_EQ(obrir_en_ordre(ordre, c.n, motiu, sizeof motiu, oberta), c.resultat);
    EXPECT_EQ(oberta, c.oberta < 0 ? nullptr : ordre[c.oberta]);
    EXPECT_EQ(g_provat[0], 1);
    EXPECT_EQ(g_provat[1], c.provat_b);
    EXPECT_STREQ(motiu, c.motiu);
  }
}

TEST(Ordre, TwoLongReasonsBothShowInARoomTooSmallForThemWhole) {
  const finestra_backend* ordre[2] = {&kA, &kB};
  g_obre[0] = g_obre[1] = false;
  char motiu[40];
  const finestra_backend* oberta = nullptr;
  obrir_en_ordre(ordre, 2, motiu, sizeof motiu, oberta);
  const std::string m = motiu;
  EXPECT_EQ(m.rfind("x11: ", 0), 0U) << m;
  EXPECT_NE(m.find("\xE2\x80\xA6; wayland: "), std::string::npos) << m;
  EXPECT_LT(m.size(), sizeof motiu);
}

}  // namespace
