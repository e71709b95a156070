// The command g: its dialogue at the console, its reading rules and failures, and the animation
// with its two key checks, driven as whole sessions.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/consola.h"
#include "platform/colors.h"
#include "platform/platform.h"
#include "platform/tecles.h"
#include "scene/ini_cub.h"
#include "test_sessio.h"
#include "viewer/ordres.h"

namespace {

// The dialogue as the console shows it: each answer is followed by a line end of the program's
// own, but the angle's is not.
const std::string kDialeg =
    "Rotacio cub:Introdueix el punt de rotacio del cub:\n"
    "Introdueix les x's:\n\n"
    "Introdueix les y's:\n\n"
    "Introdueix les z's:\n\n"
    "Introdueix el vector de rotacio del cub:\n"
    "Intrkodueix les x's:\n\n"
    "Introdueix les y's:\n\n"
    "Introdueix les z's:\n\n"
    "Introdueix angle rotacio\n";

const char* kNul = "El vector de rotacio no pot ser zero: el cub no gira\n";

TEST(RotacioDialeg, ThePromptsWhateverTheLayoutOfTheAnswers) {
  // Several numbers on a line answer several prompts; a whole number is accepted for a real.
  const char* entrades[] = {
      "0\n0\n0\n0\n0\n1\n0.1\n",
      "0 0 0 0 0 1 0.1\n",
      "  0 0\n\n0\t 0 0\n1 .1",
      "0.0 -0 +0 0e5 0. 1e0 1e-1",
  };
  for (const char* e : entrades) {
    SCOPED_TRACE(e);
    sessio ss(e);
    fake_premer('g');
    fake_premer_a(vk_up, 100);  // ends the animation after its first step
    fake_premer('S');
    ASSERT_TRUE(ss.executar());
    const std::string text = ss.text();

    // Right after the start-up picture's trace, and the first step's erasing right after it.
    const std::size_t on = text.find("Rotacio cub:");
    ASSERT_NE(on, std::string::npos);
    EXPECT_EQ(comptar(text.substr(0, on), "CHIVATO"), 8U);
    EXPECT_EQ(text.substr(on, kDialeg.size()), kDialeg);
    EXPECT_EQ(text.compare(on + kDialeg.size(), 7, "CHIVATO"), 0);

    EXPECT_EQ(ss.s.p.x, 0.0F);
    EXPECT_EQ(ss.s.p.y, 0.0F);  // -0 in one of them
    EXPECT_EQ(ss.s.p.z, 0.0F);
    EXPECT_TRUE(mateixos_bits(ss.s.u, {0, 0, 1}));
    EXPECT_EQ(ss.s.angle_rot, 0.1F);
  }
}

TEST(RotacioDialeg, TheFirstLineFollowsWhateverWasWrittenBefore) {
  sessio ss("1 2 3 4 5 6 7");
  ASSERT_FALSE(ss.executar());  // start-up only
  ss.oblidar_text();
  fake_premer('a');  // already waiting: no step
  escriure_text("Obrir Tapa");
  ordre_rotacio(ss.s);
  EXPECT_EQ(ss.text(), "Obrir Tapa" + kDialeg);
  EXPECT_TRUE(mateixos_bits(ss.s.p, {1, 2, 3}));
  EXPECT_TRUE(mateixos_bits(ss.s.u, {4, 5, 6}));
  EXPECT_EQ(ss.s.angle_rot, 7.0F);
}

TEST(RotacioDialeg, TurnsAboutTheVerticalThroughVertex8EveryHalfSecondUntilAKey) {
  // The key arrives during the third pause.
  sessio ss("0\n0\n0\n0\n0\n1\n0.1\n");
  fake_premer('g');
  fake_premer_a(vk_up, 1200);
  fake_premer('S');
  ASSERT_TRUE(ss.executar());
  const std::string text = ss.text();
  EXPECT_EQ(comptar(text, " la matriu\n"), 3U);
  EXPECT_GE(fake_ara_ms(), 3 * 500);
  EXPECT_EQ(text.find("endavant"), std::string::npos);  // taken, not carried out

  const escena& s = ss.s;
  EXPECT_TRUE(mateixos_bits(s.c.punts_cub[8], {0, 0, 0}));
  EXPECT_TRUE(a_prop(s.c.punts_cub[1], {std::cos(0.3F), std::sin(0.3F), 1}, 1e-6F));
  EXPECT_TRUE(a_prop(s.c.punts_cub[3],
                     {std::cos(0.3F) - std::sin(0.3F), std::sin(0.3F) + std::cos(0.3F), 0}, 1e-6F));
  // The view is untouched.
  EXPECT_TRUE(mateixos_bits(s.puntvisio, {10.0F, 0.0F, 1.6F}));
}

TEST(RotacioDialeg, EachStepErasesLidAndCubeTurnsThenDrawsTheCubeOnly) {
  sessio ss("0 0 0 0 0 1 0.1\n");
  fake_premer('g');
  fake_premer_a('x', 1200);
  fake_premer('S');
  ASSERT_TRUE(ss.executar());

  // All segments lie in the window here, so each call of the clipper draws once. The colours:
  // the start picture, then per step BLACK (lid and cube) and WHITE (the cube only).
  std::vector<std::pair<std::int32_t, std::size_t>> trams;
  for (const crida_linia& c : fake_crides()) {
    if (trams.empty() || trams.back().first != c.color) trams.push_back({c.color, 0});
    ++trams.back().second;
  }
  ASSERT_EQ(trams.size(), 7U);
  EXPECT_EQ(trams[0], (std::pair<std::int32_t, std::size_t>{WHITE, 8}));
  for (std::size_t pas = 0; pas < 3; ++pas) {
    SCOPED_TRACE(pas);
    EXPECT_EQ(trams[1 + 2 * pas].first, BLACK);
    EXPECT_EQ(trams[2 + 2 * pas].first, WHITE);
    // The erasing covers the lid and exactly the cube drawn before it.
    EXPECT_EQ(trams[1 + 2 * pas].second, 3 + trams[2 * pas].second);
  }

  // The trace line of each step lies between its erasing and its drawing.
  const std::string text = ss.text();
  std::size_t desde = text.find(kDialeg) + kDialeg.size();
  std::vector<std::size_t> entre;
  for (std::size_t linia = text.find(" la matriu\n", desde); linia != std::string::npos;
       linia = text.find(" la matriu\n", desde)) {
    entre.push_back(comptar(text.substr(desde, linia - desde), "CHIVATO"));
    desde = linia + 11;
  }
  entre.push_back(comptar(text.substr(desde), "CHIVATO"));
  ASSERT_EQ(entre.size(), 4U);
  EXPECT_EQ(entre[0], trams[1].second);
  EXPECT_EQ(entre[1], trams[2].second + trams[3].second);
  EXPECT_EQ(entre[2], trams[4].second + trams[5].second);
  EXPECT_EQ(entre[3], trams[6].second);
}

TEST(RotacioDialeg, AKeyWaitingAtTheFirstStepStaysAndRunsAsACommand) {
  sessio ss("0 0 0 0 0 1 0.1\n");
  fake_premer('g');
  fake_premer(vk_up);  // pressed during the dialogue
  fake_premer('S');
  ASSERT_TRUE(ss.executar());
  const std::string text = ss.text();
  EXPECT_EQ(comptar(text, " la matriu"), 0U);
  EXPECT_NE(text.find(kDialeg + "CHIVATO"), std::string::npos);  // endavant's erasing follows
  EXPECT_EQ(comptar(text, "endavant"), 1U);
  EXPECT_EQ(ss.s.puntvisio.x, 10.5F);
  escena inicial{};
  ini_cub(inicial);
  for (int i = 1; i <= 8; ++i) {
    EXPECT_TRUE(mateixos_bits(ss.s.c.punts_cub[i], inicial.c.punts_cub[i]));
  }
}

TEST(RotacioDialeg, AKeyTakenAfterAPauseIsNotCarriedOutAndTheNextKeyIs) {
  sessio ss("0 0 0 0 0 1 0.1\n");
  fake_premer('g');
  fake_premer_a(vk_up, 1200);
  fake_premer('.');
  ASSERT_FALSE(ss.executar());
  const std::string text = ss.text();
  EXPECT_EQ(comptar(text, " la matriu"), 3U);
  EXPECT_EQ(text.find("endavant"), std::string::npos);
  EXPECT_EQ(comptar(text, "moviment dreta"), 1U);
  EXPECT_TRUE(mateixos_bits(ss.s.puntvisio, {10.0F, 0.5F, 1.6F}));
  EXPECT_EQ(ss.s.opcio, '.');
}

TEST(RotacioDialeg, SDuringAPauseEndsTheProgram) {
  sessio ss("0 0 0 0 0 1 0.1\n");
  fake_premer('g');
  fake_premer_a('S', 700);
  EXPECT_TRUE(ss.executar());  // it ends on S, not because the keys ran out
  EXPECT_EQ(ss.s.opcio, 'S');
  EXPECT_EQ(comptar(ss.text(), " la matriu"), 2U);
}

TEST(RotacioDialeg, EachDialogueAsksAnewAndTheAngleStays) {
  sessio ss("1 2 3 0 1 0 0.25\n-1 -2 -3 0 0 2 -0.5\n");
  fake_premer('g');
  fake_premer('a');  // no step: a waits, does nothing
  fake_premer('g');
  fake_premer('a');
  fake_premer('S');
  ASSERT_TRUE(ss.executar());
  EXPECT_EQ(comptar(ss.text(), kDialeg), 2U);
  EXPECT_TRUE(mateixos_bits(ss.s.p, {-1, -2, -3}));
  EXPECT_TRUE(mateixos_bits(ss.s.u, {0, 0, 2}));
  EXPECT_EQ(ss.s.angle_rot, -0.5F);
}

TEST(RotacioDialeg, AZeroDirectionIsRefusedAndTheCubeStays) {
  const char* entrades[] = {"0 0 0 0 0 0 0.5", "0.5 0.5 0.5 -0 0 -0.0 1", "1 1 1 1e-50 0 -1e-60 1"};
  for (const char* e : entrades) {
    SCOPED_TRACE(e);
    sessio ss(e);
    fake_premer('g');
    fake_premer_a(vk_up, 5000);  // comes long after: the command does not wait for a key
    fake_premer('S');
    ASSERT_TRUE(ss.executar());
    const std::string text = ss.text();
    EXPECT_NE(text.find(kDialeg + kNul + "CHIVATO"), std::string::npos);  // then endavant
    EXPECT_EQ(comptar(text, " la matriu"), 0U);
    EXPECT_EQ(comptar(text, "endavant"), 1U);
    escena inicial{};
    ini_cub(inicial);
    for (int i = 1; i <= 8; ++i) {
      EXPECT_TRUE(mateixos_bits(ss.s.c.punts_cub[i], inicial.c.punts_cub[i]));
    }
    for (int i = 1; i <= 8; ++i) EXPECT_TRUE(std::isfinite(ss.s.c.punts_cub[i].x));
  }
}

TEST(RotacioDialeg, TinyAndHugeDirectionsTurnAsTheUnitOne) {
  // Taken as they stand, the first would grow the cube 0.23% per step, the second shrink it.
  auto girat = [](const char* entrada) {
    sessio ss(entrada);
    fake_premer('g');
    fake_premer_a('x', 5000);
    fake_premer('S');
    EXPECT_TRUE(ss.executar());
    EXPECT_EQ(comptar(ss.text(), " la matriu"), 10U);
    return ss.s.c;
  };
  const cub unitat = girat("0.5 0.5 0.5 1 0 0 0.3");
  for (const char* e : {"0.5 0.5 0.5 1e-22 0 0 0.3", "0.5 0.5 0.5 1e20 0 0 0.3",
                        "0.5 0.5 0.5 3.4e38 0 0 0.3", "0.5 0.5 0.5 1e-45 0 0 0.3"}) {
    SCOPED_TRACE(e);
    const cub c = girat(e);
    for (int i = 1; i <= 8; ++i) EXPECT_TRUE(mateixos_bits(c.punts_cub[i], unitat.punts_cub[i]));
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(mateixos_bits(c.punts_tapa[i], unitat.punts_tapa[i]));
  }
}

// A reader failure ends the program: status 1, the failure's text on standard error, and the
// trace up to it whole.
TEST(RotacioDialeg, AReaderFailureExitsWithStatus1AndTheMessageOnStandardError) {
  struct cas {
    const char* entrada;
    const char* missatge;
    const char* final_text;  // how the console output ends
  };
  const cas casos[] = {
      {"x", "malformed real number at the console: read \"x\"", "del cub:\nIntrodueix les x's:\n"},
      {"0 0 0 0 0 1 dos", "malformed real number at the console: read \"dos\"",
       "Introdueix angle rotacio\n"},
      {"0,5 1 1", "malformed real number at the console: read \",5\"",
       "Introdueix les x's:\n\nIntrodueix les y's:\n"},
      {"0 0 1e39", "real number out of the single-precision range at the console: read \"1e39\"",
       "Introdueix les z's:\n"},
      {"", "end of the console input: a real number was expected", "Introdueix les x's:\n"},
      {"0 0 0\n0 0\n", "end of the console input: a real number was expected",
       "Intrkodueix les x's:\n\nIntrodueix les y's:\n\nIntrodueix les z's:\n"},
  };
  for (const cas& c : casos) {
    SCOPED_TRACE(c.entrada);
    sessio ss(c.entrada);
    fake_premer('g');
    fake_premer('S');
    ::testing::internal::CaptureStderr();
    const int estat = executar_cub();
    const std::string error = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(estat, 1);
    EXPECT_EQ(error, std::string("cub: ") + c.missatge + "\n");
    const std::string final_text = c.final_text;
    const std::string text = ss.text();
    ASSERT_GE(text.size(), final_text.size());
    EXPECT_EQ(text.substr(text.size() - final_text.size()), final_text);
    EXPECT_EQ(comptar(text, "CHIVATO"), 8U);  // the start-up picture's trace is all there
  }
}

}  // namespace
