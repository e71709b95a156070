// The console reader: the syntax of a real number, its rounding, what it leaves unread and how
// it fails, a read error included.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#endif

#include "base/fallada.h"
#include "support/comparacions.h"
#include "support/entrada_consola.h"
#include "viewer/lector.h"

namespace {

// The failure text of a read that must fail.
std::string fallada_de(const std::string& text) {
  entrada_consola e(text);
  try {
    const float v = llegir_real();
    ADD_FAILURE() << "read " << v << " from \"" << text << "\"";
  } catch (const fallada& f) {
    return f.text;
  }
  return "";
}

TEST(Lector, ReadsEveryFormOfTheSyntax) {
  struct cas {
    const char* text;
    float valor;
    const char* resta;  // left for the next read
  };
  const cas casos[] = {
      {"5", 5.0F, ""},
      {"  \n\t\r\n 0.1\n", 0.1F, "\n"},
      {"-2.5e3 ", -2500.0F, " "},
      {"+.5", 0.5F, ""},
      {"-.25", -0.25F, ""},
      {"5.", 5.0F, ""},
      {"1E2", 100.0F, ""},
      {"1e+2", 100.0F, ""},
      {"12.5e-1", 1.25F, ""},
      {"007", 7.0F, ""},
      {"0,5", 0.0F, ",5"},  // a comma is not a point
      {"12abc", 12.0F, "abc"},
      {"1e5x", 1e5F, "x"},
      {"5.x", 5.0F, "x"},
      {"3-4", 3.0F, "-4"},
      {"1.5.5", 1.5F, ".5"},
      {"1 2\n", 1.0F, " 2\n"},
      {"3.4028235e38", FLT_MAX, ""},
      {"-3.4028235e38", -FLT_MAX, ""},
      {"1e0000000000000000000005", 1e5F, ""},
      {"\xEF\xBB\xBF"
       "0.5\n",
       0.5F, "\n"},  // a byte-order mark at the start is skipped
      {"\xEF\xBB\xBF\n 2", 2.0F, ""},
  };
  for (const cas& c : casos) {
    SCOPED_TRACE(c.text);
    entrada_consola e(c.text);
    EXPECT_EQ(bits_de(llegir_real()), bits_de(c.valor));
    EXPECT_EQ(e.resta(), c.resta);
  }
}

TEST(Lector, SuccessiveReadsTakeOneNumberEach) {
  entrada_consola e("1 2\n\n  -3.5e1\t+4\n");
  const float esperat[] = {1.0F, 2.0F, -35.0F, 4.0F};
  for (float v : esperat) EXPECT_EQ(llegir_real(), v);
  EXPECT_EQ(e.resta(), "\n");
}

TEST(Lector, AByteOrderMarkIsSkippedAtTheVeryStartOnly) {
  entrada_consola e(
      "1 \xEF\xBB\xBF"
      "2");
  EXPECT_EQ(llegir_real(), 1.0F);
  try {
    llegir_real();
    ADD_FAILURE() << "a mark after the start was read as a blank";
  } catch (const fallada& f) {
    EXPECT_STREQ(f.text, "malformed real number at the console: read \"\\xEF\\xBB\\xBF2\"");
  }
}

#ifndef _WIN32
TEST(Lector, AtATerminalWhatWasTypedBeforeIsDroppedAndWhatFollowsIsRead) {
  // A pseudo-terminal: what is written to its master side is typed at the terminal.
  const int mestre = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(mestre, 0);
  ASSERT_EQ(grantpt(mestre), 0);
  ASSERT_EQ(unlockpt(mestre), 0);
  const int esclau = open(ptsname(mestre), O_RDWR | O_NOCTTY);
  ASSERT_GE(esclau, 0);
  std::FILE* f = fdopen(esclau, "r");
  ASSERT_NE(f, nullptr);
  const auto teclejar = [mestre](const char* t) {
    ASSERT_EQ(write(mestre, t, std::strlen(t)), static_cast<ssize_t>(std::strlen(t)));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // through the line discipline
  };
  lector_origen(f);
  // An angle typed with a comma: 0 is read, ",5" is the rest of its line; "7" is typed ahead.
  teclejar("0,5\n");
  EXPECT_EQ(llegir_real(), 0.0F);
  teclejar("7\n");
  descartar_entrada_teclejada();
  teclejar("2\n");
  EXPECT_EQ(llegir_real(), 2.0F);
  lector_origen(nullptr);
  std::fclose(f);
  close(mestre);
}
#endif

TEST(Lector, InputFromAFileIsNotDroppedAtAPrompt) {
  // Only a terminal's typing is dropped: a file keeps the rest of its line for the next read.
  entrada_consola e("1 2\n");
  EXPECT_EQ(llegir_real(), 1.0F);
  descartar_entrada_teclejada();
  EXPECT_EQ(llegir_real(), 2.0F);
}

TEST(Lector, RoundsToTheNearestFloat) {
  // Cases where rounding through double, or a sloppy digit loop, gives the neighbour; the C
  // library's strtof is correctly rounded and serves as the reference.
  const char* casos[] = {
      "7.038531e-26",
      "1.00000005960464477539062500001",  // just above the half-way point after 1
      "1.000000059604644775390625",       // exactly half-way: to even, so 1
      "0.1",
      "3.1415927",
      "1.17549435e-38",  // FLT_MIN
      "1e-40",           // subnormal
      "1.4e-45",         // the smallest subnormal
      "8.589973e9",
      "340282346638528859811704183484516925440",
  };
  for (const char* t : casos) {
    SCOPED_TRACE(t);
    entrada_consola e(t);
    EXPECT_EQ(bits_de(llegir_real()), bits_de(std::strtof(t, nullptr)));
  }
}

TEST(Lector, ANumberTooSmallForAFloatReadsAsZeroOfItsSign) {
  struct cas {
    const char* text;
    float valor;
  };
  const cas casos[] = {
      {"1e-50", 0.0F},
      {"-1e-50", -0.0F},
      {"7e-46", 0.0F},
      {"0.0000000000000000000000000000000000000000000000001", 0.0F},
      {"1e-99999999999999999999", 0.0F},
      {"-0", -0.0F},
      {"0e999999", 0.0F},
  };
  for (const cas& c : casos) {
    SCOPED_TRACE(c.text);
    entrada_consola e(c.text);
    EXPECT_EQ(bits_de(llegir_real()), bits_de(c.valor));
  }
}

TEST(Lector, AcceptsALongNumberUpToTheLimit) {
  // Many digits still round correctly; one character more than the limit is a failure.
  const std::string llarg = "0." + std::string(kLlargariaMaxima - 8, '0') + "1e1000";
  ASSERT_EQ(llarg.size(), static_cast<std::size_t>(kLlargariaMaxima));
  {
    entrada_consola e(llarg);
    EXPECT_EQ(bits_de(llegir_real()), bits_de(std::strtof(llarg.c_str(), nullptr)));
  }
  const std::string uns = std::string(kLlargariaMaxima - 5, '1') + "e-997";
  {
    entrada_consola e(uns);
    EXPECT_EQ(bits_de(llegir_real()), bits_de(std::strtof(uns.c_str(), nullptr)));
  }
  const std::string massa = std::string(kLlargariaMaxima + 1, '1');
  EXPECT_NE(fallada_de(massa).find("longer than 1000 characters"), std::string::npos);
}

TEST(Lector, FailuresNameTheFailureAndWhatWasRead) {
  struct cas {
    const char* text;
    const char* missatge;
  };
  const cas casos[] = {
      {"", "end of the console input: a real number was expected"},
      {"  \n\t\n", "end of the console input: a real number was expected"},
      {"x", "malformed real number at the console: read \"x\""},
      {"  hola que tal", "malformed real number at the console: read \"hola\""},
      {",5", "malformed real number at the console: read \",5\""},
      {"-", "malformed real number at the console: read \"-\""},
      {"- 5", "malformed real number at the console: read \"-\""},
      {"+x", "malformed real number at the console: read \"+x\""},
      {"++1", "malformed real number at the console: read \"++1\""},
      {".", "malformed real number at the console: read \".\""},
      {".e5", "malformed real number at the console: read \".e5\""},
      {"1e", "malformed real number at the console: read \"1e\""},
      {"1e+", "malformed real number at the console: read \"1e+\""},
      {"2ex", "malformed real number at the console: read \"2ex\""},
      {"inf", "malformed real number at the console: read \"inf\""},
      {"nan", "malformed real number at the console: read \"nan\""},
      {"\x01\xff", "malformed real number at the console: read \"\\x01\\xFF\""},
      // One byte-order mark only, and only a whole one; what is no mark is read as it stands.
      {"\xEF\xBB\xBF\xEF\xBB\xBF"
       "1",
       "malformed real number at the console: read \"\\xEF\\xBB\\xBF1\""},
      {"\xEF\xBB"
       "0",
       "malformed real number at the console: read \"\\xEF\\xBB0\""},
      {"\xEF"
       "0",
       "malformed real number at the console: read \"\\xEF0\""},
      {"\xEF", "malformed real number at the console: read \"\\xEF\""},
      {"\xEF\xBB\xBF", "end of the console input: a real number was expected"},
      {"1e39", "real number out of the single-precision range at the console: read \"1e39\""},
      {"-1e39", "real number out of the single-precision range at the console: read \"-1e39\""},
      {"+3.4028236e38",
       "real number out of the single-precision range at the console: read \"+3.4028236e38\""},
      {"1e99999999999999999999",
       "real number out of the single-precision range at the console: read "
       "\"1e99999999999999999999\""},
  };
  for (const cas& c : casos) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fallada_de(c.text), c.missatge);
  }
}

TEST(Lector, AVeryLongWordIsShownCut) {
  const std::string paraula(500, 'z');
  EXPECT_EQ(fallada_de(paraula),
            "malformed real number at the console: read \"" + std::string(63, 'z') + "...\"");
}

TEST(Lector, AReadErrorIsAFailureWithItsReasonNotTheEndOfTheInput) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows' runtime opens no directory as a stream to fail a read on";
#endif
  // Reading a directory fails at the first read, with EISDIR.
  std::FILE* f = std::fopen("/", "r");
  ASSERT_NE(f, nullptr);
  lector_origen(f);
  std::string text;
  try {
    llegir_real();
  } catch (const fallada& e) {
    text = e.text;
  }
  lector_origen(nullptr);
  std::fclose(f);
  EXPECT_EQ(text, "cannot read the console input: Is a directory");
}

TEST(Lector, ANonBlockingInputIsWaitedOnAsABlockingOneWouldBe) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows' console input is never non-blocking";
#else
  // A pipe left non-blocking, its numbers coming late and in pieces: each read waits for them.
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  fcntl(p[0], F_SETFL, O_NONBLOCK);
  std::FILE* f = fdopen(p[0], "r");
  ASSERT_NE(f, nullptr);
  std::thread escriptor([&] {
    for (const char* tros : {"1.", "5 ", "-2\n"}) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      [[maybe_unused]] const ssize_t r = write(p[1], tros, std::strlen(tros));
    }
    close(p[1]);
  });
  lector_origen(f);
  float a = 0.0F, b = 0.0F;
  std::string text;
  try {
    a = llegir_real();
    b = llegir_real();
  } catch (const fallada& e) {
    text = e.text;
  }
  lector_origen(nullptr);
  escriptor.join();
  std::fclose(f);
  EXPECT_EQ(text, "");
  EXPECT_EQ(a, 1.5F);
  EXPECT_EQ(b, -2.0F);
#endif
}

}  // namespace
