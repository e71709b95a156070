// The console writer's formats.

#include <gtest/gtest.h>

#include "scene/consola.h"
#include "support/consola_capturada.h"

namespace {

TEST(Consola, IntegersAreRightAlignedInElevenCharacters) {
  struct cas {
    std::int32_t n;
    const char* text;
  };
  const cas casos[] = {
      {1, "          1"},
      {-1, "         -1"},
      {400, "        400"},
      {-100, "       -100"},
      {0, "          0"},
      {2147483647, " 2147483647"},
      {-2147483647 - 1, "-2147483648"},
  };
  for (const cas& c : casos) {
    consola_capturada con;
    escriure_enter(c.n);
    EXPECT_EQ(con.text(), c.text);
  }
}

TEST(Consola, TextsRunTogetherUntilALineEnd) {
  consola_capturada con;
  escriure_text("endavant");
  escriure_text("CHIVATO");
  escriure_fi_linia();
  escriure_text(" la matriu");
  EXPECT_EQ(con.text(), "endavantCHIVATO\n la matriu");
}

}  // namespace
