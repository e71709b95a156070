// The console writer's formats.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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

// What another thread's flush of the stream would find there: the stream's own contents,
// without asking the console to hand over anything.
std::string al_corrent(std::FILE* f) {
  std::fflush(f);
  std::string s(static_cast<std::size_t>(std::ftell(f)), '\0');
  std::rewind(f);
  s.resize(std::fread(s.data(), 1, s.size(), f));
  std::fseek(f, 0, SEEK_END);
  return s;
}

TEST(Consola, TheStreamOnlyEverHoldsWholeLines) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  consola_destinacio(f);
  escriure_text("endavant");
  EXPECT_EQ(al_corrent(f), "");
  escriure_enter(7);
  escriure_fi_linia();
  escriure_text("CHIVATO");
  EXPECT_EQ(al_corrent(f), "endavant          7\n");
  buidar_consola();  // a wait hands over the line begun so far
  EXPECT_EQ(al_corrent(f), "endavant          7\nCHIVATO");
  escriure_linia(" segment");
  EXPECT_EQ(al_corrent(f), "endavant          7\nCHIVATO segment\n");
  escriure_text("pendent");
  consola_destinacio(nullptr);  // the begun line stays with the stream it was written for
  EXPECT_EQ(al_corrent(f), "endavant          7\nCHIVATO segment\npendent");
  std::fclose(f);
}

TEST(Consola, ALineLongerThanTheBufferArrivesWholeAndInOrder) {
  std::string llarga;
  for (std::size_t i = 0; i < 3 * kMidaLiniaConsola + 5; ++i)
    llarga += static_cast<char>('a' + i % 26);
  consola_capturada con;
  escriure_text("x");
  escriure_linia(llarga.c_str());
  EXPECT_EQ(con.text(), "x" + llarga + "\n");
}

}  // namespace
