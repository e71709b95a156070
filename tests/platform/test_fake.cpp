// The recording fake window library the in-process tests run against.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/fake.h"
#include "platform/platform.h"

namespace {

class PlataformaFalsa : public ::testing::Test {
 protected:
  void SetUp() override { fake_reiniciar(); }
};

TEST_F(PlataformaFalsa, RecordsEveryDrawLineInOrderAndDrawsIt) {
  ASSERT_EQ(CreateGraphWindow(1), 0);
  // A black segment from far outside first, then a few short ones in the top left corner.
  const std::vector<crida_linia> crides = {{2147483647, 0, 0, 0, 0}, {1, 1, 4, 1, 15},
                                           {0, 0, 0, 2, 14},         {3, 3, 3, 3, 1},
                                           {5, 0, 7, 2, 12},         {-5, 5, 2, 5, 10}};
  for (const crida_linia& c : crides) ASSERT_EQ(DrawLine(c.x1, c.y1, c.x2, c.y2, c.color), 0);
  EXPECT_EQ(fake_crides(), crides);

  // The corner, each pixel's colour in hexadecimal; the rest of the picture stays black.
  const char* const esperada[] = {
      "E....C..",  //
      "EFFFF.C.",  //
      "E......C",  //
      "...1....",  //
      "........",  //
      "AAA.....",  //
  };
  const imatge& im = fake_imatge();
  int pintats = 0;
  for (int y = 0; y < kAltPixels; ++y) {
    for (int x = 0; x < kAmplePixels; ++x) {
      if (im.pixel[y][x] != 0) ++pintats;
    }
  }
  int esperats = 0;
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      const char c = esperada[y][x];
      const int color = c == '.' ? 0 : (c <= '9' ? c - '0' : c - 'A' + 10);
      if (color != 0) ++esperats;
      EXPECT_EQ(im.pixel[y][x], color) << "at (" << x << ", " << y << ")";
    }
  }
  EXPECT_EQ(pintats, esperats);

  fake_oblidar_crides();
  EXPECT_TRUE(fake_crides().empty());
  EXPECT_EQ(fake_imatge().pixel[1][2], 15);  // forgetting the calls keeps the picture
}

TEST_F(PlataformaFalsa, RefusesWhatTheRealLibraryRefuses) {
  EXPECT_EQ(DrawLine(0, 0, 1, 1, 15), -5);  // WINDOW_NOT_OPEN
  EXPECT_EQ(KeyHit(), -5);
  EXPECT_EQ(GetKey(), -5);
  ASSERT_EQ(CreateGraphWindow(1), 0);
  EXPECT_EQ(CreateGraphWindow(1), -1);      // WINDOW_ALREADY_OPEN
  EXPECT_EQ(DrawLine(0, 0, 1, 1, 16), -6);  // INVALID_COLOR_VALUE
  EXPECT_EQ(DrawLine(0, 0, 1, 1, -1), -6);
  EXPECT_TRUE(fake_crides().empty());
}

TEST_F(PlataformaFalsa, KeysComeOldestFirstAndKeyHitConsumesNothing) {
  ASSERT_EQ(CreateGraphWindow(1), 0);
  for (std::int32_t k : {83, 37, 115}) fake_premer(k);
  EXPECT_EQ(KeyHit(), 1);
  EXPECT_EQ(KeyHit(), 1);
  EXPECT_EQ(GetKey(), 83);
  EXPECT_EQ(GetKey(), 37);
  EXPECT_EQ(KeyHit(), 1);
  EXPECT_EQ(GetKey(), 115);
  // No key queued or scheduled: the scripted session is over.
  EXPECT_THROW(KeyHit(), fake_sense_tecles);
}

TEST_F(PlataformaFalsa, AScheduledKeyArrivesOnlyOnceTheClockReachesIt) {
  ASSERT_EQ(CreateGraphWindow(1), 0);
  fake_premer_a(101, 500);
  EXPECT_EQ(GetKey(), -10);  // WAIT_FAILED_ERROR: nothing has arrived
  fake_avancar(499);
  EXPECT_EQ(KeyHit(), 0);
  // Polling lets time pass, as a real wait would, so a loop of KeyHit ends.
  int consultes = 0;
  while (KeyHit() == 0) ASSERT_LT(++consultes, 1000);
  EXPECT_GE(fake_ara_ms(), 500);
  EXPECT_EQ(GetKey(), 101);
  EXPECT_EQ(fake_consultes(), consultes + 2);
}

TEST_F(PlataformaFalsa, AScriptedFailureComesOnceFromTheNamedFunction) {
  ASSERT_EQ(CreateGraphWindow(1), 0);
  fake_premer(65);
  struct cas {
    const char* funcio;
    std::int32_t (*cridar)();
    std::int32_t normal;
  };
  const cas casos[] = {
      {"KeyHit", [] { return KeyHit(); }, 1},
      {"GetDLLVersion", [] { return GetDLLVersion(); }, 5},
      {"GetWindowWidth", [] { return GetWindowWidth(); }, 801},
      {"GetWindowHeight", [] { return GetWindowHeight(); }, 601},
      {"GetFontWidth", [] { return GetFontWidth(); }, 8},
      {"GetFontHeight", [] { return GetFontHeight(); }, 16},
      {"DrawLine", [] { return DrawLine(1, 2, 3, 4, 15); }, 0},
      {"GetKey", [] { return GetKey(); }, 65},
  };
  for (const cas& c : casos) {
    fake_fallar(c.funcio, -17);
    EXPECT_EQ(c.cridar(), -17) << c.funcio;
    EXPECT_EQ(c.cridar(), c.normal) << c.funcio;
  }
  EXPECT_EQ(fake_crides().size(), 1U);  // the failed DrawLine is not recorded
  fake_reiniciar();
  fake_fallar("CreateGraphWindow", -4);
  EXPECT_EQ(CreateGraphWindow(1), -4);
  EXPECT_EQ(CreateGraphWindow(1), 0);
}

TEST_F(PlataformaFalsa, ReportsTheVersionAndSizesItIsGivenAndResetForgetsEverything) {
  fake_versio(3);
  fake_mides(0, 480, 0, 12);
  EXPECT_EQ(GetDLLVersion(), 3);
  EXPECT_EQ(GetWindowWidth(), 0);
  EXPECT_EQ(GetWindowHeight(), 480);
  EXPECT_EQ(GetFontWidth(), 0);
  EXPECT_EQ(GetFontHeight(), 12);
  ASSERT_EQ(CreateGraphWindow(1), 0);
  ASSERT_EQ(DrawLine(0, 0, 5, 0, 15), 0);
  fake_premer(1);
  fake_fallar("DrawLine", -2);
  fake_avancar(100);

  fake_reiniciar();
  EXPECT_EQ(GetDLLVersion(), 5);
  EXPECT_EQ(GetWindowWidth(), 801);
  EXPECT_EQ(fake_ara_ms(), 0);
  EXPECT_EQ(fake_imatge().pixel[0][0], 0);
  EXPECT_TRUE(fake_crides().empty());
  EXPECT_EQ(KeyHit(), -5);  // closed again
  ASSERT_EQ(CreateGraphWindow(1), 0);
  EXPECT_EQ(DrawLine(0, 0, 1, 0, 15), 0);     // the scripted failure is gone
  EXPECT_THROW(KeyHit(), fake_sense_tecles);  // and so is the key
}

}  // namespace
