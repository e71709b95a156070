// How a Linux window system's key presses become key codes: a keysym and the text it makes
// (Xlib's XLookupString, xkbcommon), the keys that make no text by their keysym, printable
// characters by their text, each press once.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/posix/tecles.h"

namespace {

// The keysyms of the cases (X11's and xkbcommon's values).
constexpr std::uint32_t kLeft = 0xff51, kUp = 0xff52, kRight = 0xff53, kDown = 0xff54,
                        kDelete = 0xffff, kReturn = 0xff0d, kKpEnter = 0xff8d, kEscape = 0xff1b,
                        kBackSpace = 0xff08, kTab = 0xff09, kF1 = 0xffbe, kShiftL = 0xffe1,
                        kCapsLock = 0xffe5, kHome = 0xff50, kKpDecimal = 0xffae, kKpDelete = 0xff9f,
                        kNoSymbol = 0;

TEST(CodiDeKeysym, OnlyKeysThatMakeNoTextHaveACode) {
  struct cas {
    std::uint32_t k;
    std::int32_t codi;
  };
  const cas casos[] = {
      {kLeft, 37},
      {kUp, 38},
      {kRight, 39},
      {kDown, 40},
      {kDelete, 46},
      {kReturn, 13},
      {kKpEnter, 13},
      {kEscape, 27},
      {kBackSpace, 8},
      {kTab, 9},
      // Their characters come from their text: by keysym too they would count twice.
      {'a', -1},
      {'s', -1},
      {'.', -1},
      {',', -1},
      {' ', -1},
      {'5', -1},
      {kKpDecimal, -1},
      // No code at all.
      {kF1, -1},
      {kShiftL, -1},
      {kCapsLock, -1},
      {kHome, -1},
      {kKpDelete, -1},
      {kNoSymbol, -1},
  };
  for (const cas& c : casos) EXPECT_EQ(codi_de_keysym(c.k), c.codi) << std::hex << c.k;
}

std::vector<std::int32_t> codis(const char* text) {
  std::int32_t c[32];
  const int n = codis_de_text(text, c, 32);
  return {c, c + n};
}

TEST(CodisDeText, EachCharacterFrom32To255But127IsItsCode) {
  struct cas {
    const char* text;
    std::vector<std::int32_t> codis;
  };
  const cas casos[] = {
      {"S", {83}},
      {"s", {115}},
      {" ", {32}},
      {"~", {126}},
      {".,", {46, 44}},
      {"%&'(", {37, 38, 39, 40}},  // the arrows' codes, as the system intends
      {"\xC3\xA9", {233}},         // é
      {"\xC3\xBF", {255}},         // ÿ
      {"\xC2\xA0", {160}},         // no-break space
      {"a\xE2\x82\xAC"
       "b",
       {97, 98}},  // € has no code
      {"\x7F", {}},
      {"\t\r\x1B", {}},
      {"\xF0\x9F\x98\x80", {}},  // beyond 255
      {"", {}},
  };
  for (const cas& c : casos) EXPECT_EQ(codis(c.text), c.codis) << c.text;
}

TEST(CodisDeText, MalformedBytesAreSkippedAndTheRestStillCounts) {
  struct cas {
    const char* text;
    std::vector<std::int32_t> codis;
  };
  const cas casos[] = {
      {"\xC3", {}},  // cut off
      {"\xC3"
       "a",
       {97}},  // lead byte without its continuation
      {"\xA9"
       "b",
       {98}},            // stray continuation
      {"\xC1\x81", {}},  // overlong 'A'
      {"\xE0\x80\xA0"
       "c",
       {99}},  // overlong space
      {"\xFF\xFE"
       "d",
       {100}},  // bytes that start nothing
  };
  for (const cas& c : casos) EXPECT_EQ(codis(c.text), c.codis);
  std::int32_t c[2];
  EXPECT_EQ(codis_de_text("abcdef", c, 2), 2);  // no more than the room given
  EXPECT_EQ(c[1], 98);
}

// One press: its keysym, its text, whether it is the desktop's repeat.
struct premuda {
  std::uint32_t keysym;
  const char* text;
  bool repeticio = false;
};

std::vector<std::int32_t> buidar(cua_tecles& q) {
  std::vector<std::int32_t> r;
  while (cua_mida(q) > 0) r.push_back(cua_treure(q));
  return r;
}

void rebre(cua_tecles& q, const premuda& p) {
  rebre_tecla(q, p.keysym, p.text, p.repeticio);
}

TEST(RebreTecla, EachPressCountsOnceByItsKeysymOrItsText) {
  struct cas {
    const char* nom;
    std::vector<premuda> premudes;
    std::vector<std::int32_t> codis;
  };
  const cas casos[] = {
      {"a", {{'a', "a"}}, {97}},
      {"shift+s", {{kShiftL, ""}, {'S', "S"}}, {83}},
      {"caps lock, s", {{kCapsLock, ""}, {'S', "S"}}, {83}},
      {"left arrow", {{kLeft, ""}}, {37}},
      // Delete's text is DEL; its keysym has the code.
      {"delete, then period", {{kDelete, "\x7f"}, {'.', "."}}, {46, 46}},
      {"return, escape", {{kReturn, "\r"}, {kEscape, "\x1b"}}, {13, 27}},
      {"keypad enter and period", {{kKpEnter, "\r"}, {kKpDecimal, "."}}, {13, 46}},
      {"F1", {{kF1, ""}}, {}},
      {"an input method's text", {{kNoSymbol, "\xC3\xA9"}}, {233}},
      {"a compose sequence's text, two characters", {{kNoSymbol, "o\xC3\xA9"}}, {111, 233}},
  };
  for (const cas& c : casos) {
    cua_tecles q;
    for (const premuda& p : c.premudes) rebre(q, p);
    EXPECT_EQ(buidar(q), c.codis) << c.nom;
  }
}

TEST(RebreTecla, AHeldKeyRepeatsOnlyWhileNoPressWaits) {
  cua_tecles q;
  rebre(q, {'o', "o"});
  // The system is busy: the desktop's repeats pile up nothing behind the first press.
  for (int i = 0; i < 12; ++i) {
    rebre(q, {'o', "o", true});
    rebre(q, {kRight, "", true});
  }
  EXPECT_EQ(buidar(q), std::vector<std::int32_t>{111});
  // Once it has taken the press, the next repeat is welcome.
  rebre(q, {'o', "o", true});
  rebre(q, {'o', "o", true});
  EXPECT_EQ(buidar(q), std::vector<std::int32_t>{111});
  rebre(q, {kRight, "", true});
  EXPECT_EQ(buidar(q), std::vector<std::int32_t>{39});
  // A new press is never dropped for being behind another one.
  rebre(q, {'g', "g"});
  rebre(q, {'e', "e"});
  EXPECT_EQ(buidar(q), (std::vector<std::int32_t>{103, 101}));
}

}  // namespace
