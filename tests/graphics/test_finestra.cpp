// The system's boundary to the window library: a negative code becomes a failure named as the
// library names it.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/fallada.h"
#include "graphics/finestra.h"
#include "platform/fake/fake.h"
#include "platform/platform.h"
#include "platform/tecles.h"
#include "support/consola_capturada.h"

namespace {

class Finestra : public ::testing::Test {
 protected:
  void SetUp() override { fake_reiniciar(); }
  consola_capturada consola;
};

// The text of the failure f raises; "" when it raises none.
template <typename F>
std::string fallada_de(F f) {
  try {
    f();
  } catch (const fallada& e) {
    return e.text;
  }
  return "";
}

void obrir() {
  std::int32_t a = 0, b = 0, c = 0, d = 0;
  ext_create_graph_window(a, b, c, d);
}

// The failure names as the window library documents them, in its own words: each code, then
// its name; every code below the last is unknown.
constexpr const char* kNomsDocumentats =
    "-1 WINDOW_ALREADY_OPEN, -2 WINDOW_ALREADY_CLOSED, -3 CREATE_EVENT_FAILED, "
    "-4 CREATE_THREAD_FAILED, -5 WINDOW_NOT_OPEN, -6 INVALID_COLOR_VALUE, "
    "-7 INVALID_COORDINATE, -8 ERROR_COPYING_TITLE, -9 ERROR_COPYING_CMDLINE, "
    "-10 WAIT_FAILED_ERROR, -11 SET_TITLE_ERROR, -12 FILL_RECT_ERROR, "
    "-13 INVALIDATE_RECT_ERROR, -14 UPDATE_WINDOW_ERROR, -15 SET_PIXEL_ERROR, "
    "-16 SELECT_PEN_ERROR, -17 MOVE_TO_ERROR, -18 LINE_TO_ERROR, -19 SELECT_BRUSH_ERROR, "
    "-20 RECTANGLE_ERROR, -21 ELLIPSE_ERROR, -22 GET_PIXEL_ERROR, -23 FLOOD_FILL_ERROR, "
    "-24 SET_TEXTCOLOR_ERROR, -25 TEXT_OUT_ERROR, -26 INVALID_WINDOW_SIZE, "
    "-27 GET_POSITION_ERROR, -28 CLOSE_HANDLE_FAILED, -29 THREAD_STATUS_ERROR, "
    "lower UNKNOWN_GRAPHICS_ERROR";

struct nom_documentat {
  std::int32_t codi;
  std::string nom;
};

// The list read back: its codes run from -1 down by one, and the unknown name comes last.
std::vector<nom_documentat> noms_documentats(std::string& desconegut) {
  std::vector<nom_documentat> r;
  std::istringstream in(kNomsDocumentats);
  for (std::string codi, nom; in >> codi >> nom;) {
    if (nom.back() == ',') nom.pop_back();
    if (codi == "lower") {
      desconegut = nom;
    } else {
      r.push_back({std::stoi(codi), nom});
      EXPECT_EQ(r.back().codi, -static_cast<std::int32_t>(r.size())) << nom;
    }
  }
  return r;
}

TEST_F(Finestra, EveryNegativeCodeHasTheLibrarysName) {
  std::string desconegut;
  std::vector<nom_documentat> casos = noms_documentats(desconegut);
  ASSERT_EQ(casos.size(), 29U);
  ASSERT_EQ(desconegut, "UNKNOWN_GRAPHICS_ERROR");
  for (const std::int32_t codi : {-30, -1000, -2147483647 - 1}) casos.push_back({codi, desconegut});
  for (const nom_documentat& c : casos) {
    EXPECT_STREQ(nom_fallada(c.codi), c.nom.c_str()) << c.codi;
    fake_reiniciar();
    ASSERT_EQ(CreateGraphWindow(1), 0);
    fake_fallar("DrawLine", c.codi);
    EXPECT_EQ(fallada_de([] { draw_line(0, 0, 1, 1, WHITE); }), c.nom + " in DrawLine");
  }
}

TEST_F(Finestra, AFailingCallOfEveryKindEndsTheProgramNamingTheCallAndTheCode) {
  struct cas {
    const char* funcio;
    void (*cridar)();
    bool finestra_oberta;  // the call comes after the window is open
  };
  const cas casos[] = {
      {"GetDLLVersion", comprovar_versio, false},
      {"CreateGraphWindow", obrir, false},
      {"GetWindowWidth", obrir, false},
      {"GetWindowHeight", obrir, false},
      {"GetFontWidth", obrir, false},
      {"GetFontHeight", obrir, false},
      {"KeyHit", [] { key_hit(); }, true},
      {"GetKey", [] { get_key(); }, true},
  };
  for (const cas& c : casos) {
    fake_reiniciar();
    if (c.finestra_oberta) {
      ASSERT_EQ(CreateGraphWindow(1), 0);
    }
    fake_premer(65);
    fake_fallar(c.funcio, -7);
    EXPECT_EQ(fallada_de(c.cridar), std::string("INVALID_COORDINATE in ") + c.funcio);
  }
}

TEST_F(Finestra, TheVersionMustBeAboveFour) {
  struct cas {
    std::int32_t versio;
    bool falla;
  };
  for (const cas& c : {cas{5, false}, cas{6, false}, cas{2147483647, false}, cas{4, true},
                       cas{1, true}, cas{0, true}}) {
    fake_versio(c.versio);
    const std::string f = fallada_de(comprovar_versio);
    if (c.falla) {
      EXPECT_EQ(f.rfind("DLL_VERSION_ERROR", 0), 0U) << c.versio << ": " << f;
    } else {
      EXPECT_EQ(f, "") << c.versio;
    }
  }
}

TEST_F(Finestra, OpeningReturnsTheSizesAndRefusesZeroSizes) {
  fake_mides(1024, 768, 9, 15);
  std::int32_t x_max = 0, y_max = 0, x_char = 0, y_char = 0;
  ext_create_graph_window(x_max, y_max, x_char, y_char);
  EXPECT_EQ(x_max, 1024);
  EXPECT_EQ(y_max, 768);
  EXPECT_EQ(x_char, 9);
  EXPECT_EQ(y_char, 15);

  struct cas {
    std::int32_t ample, alt, font_ample, font_alt;
    const char* nom;
  };
  const cas casos[] = {
      {0, 601, 8, 16, "ERROR_READING_SIZE"},
      {801, 0, 8, 16, "ERROR_READING_SIZE"},
      {801, 601, 0, 16, "ERROR_READING_FONT"},
      {801, 601, 8, 0, "ERROR_READING_FONT"},
  };
  for (const cas& c : casos) {
    fake_reiniciar();
    fake_mides(c.ample, c.alt, c.font_ample, c.font_alt);
    const std::string f = fallada_de(obrir);
    EXPECT_EQ(f.rfind(c.nom, 0), 0U) << f;
  }
}

TEST_F(Finestra, AKeyCodeAbove255IsARangeFailure) {
  ASSERT_EQ(CreateGraphWindow(1), 0);
  for (std::int32_t k : {0, 83, 255}) {
    fake_premer(k);
    ASSERT_TRUE(key_hit());
    EXPECT_EQ(get_key(), k);
  }
  for (std::int32_t k : {256, 2147483647}) {
    fake_premer(k);
    ASSERT_TRUE(key_hit());
    const std::string f = fallada_de([] { get_key(); });
    EXPECT_NE(f.find("out of the range 0..255"), std::string::npos) << f;
  }
}

TEST_F(Finestra, KeyHitTellsWhetherAKeyWaitsWithoutTakingIt) {
  ASSERT_EQ(CreateGraphWindow(1), 0);
  fake_premer_a(39, 30);
  EXPECT_FALSE(key_hit());
  while (!key_hit()) {
  }
  EXPECT_TRUE(key_hit());
  EXPECT_EQ(get_key(), vk_right);
}

TEST_F(Finestra, DrawLinePassesTheCoordinatesInOrderAndTheColoursPosition) {
  ASSERT_EQ(CreateGraphWindow(1), 0);
  draw_line(-2147483647 - 1, 7, 2147483647, -9, YELLOW);
  draw_line(1, 2, 3, 4, BLACK);
  const std::vector<crida_linia> esperat = {{-2147483647 - 1, 7, 2147483647, -9, 14},
                                            {1, 2, 3, 4, 0}};
  EXPECT_EQ(fake_crides(), esperat);
}

}  // namespace
