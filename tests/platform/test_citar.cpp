// Names from outside quoted for a one-line message: control bytes shown as \xNN, a name too
// long for its room cut with a mark and the closing quote kept.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/citar.h"

namespace {

struct cas {
  const char* nom;
  const char* text;
  std::size_t room;
  const char* quoted;
};

const cas kCasos[] = {
    {"plain", ":1", 64, "\":1\""},
    {"empty", "", 64, "\"\""},
    {"null", nullptr, 64, "\"\""},
    {"ESC, BEL, a line end", ":1\x1b[2J\a\n", 64, "\":1\\x1B[2J\\x07\\x0A\""},
    {"the quote, the backslash, DEL", "a\"b\\c\x7f", 64, "\"a\\x22b\\x5Cc\\x7F\""},
    {"bytes above 127", "w\xc3\xa9", 64, "\"w\\xC3\\xA9\""},
    {"exactly fits", "abcd", 7, "\"abcd\""},
    {"one too many: cut with the mark", "abcde", 7, "\"a\xE2\x80\xA6\""},
    {"an escape is never split", "a\x1b", 7, "\"a\xE2\x80\xA6\""},
    {"the escape fits whole", "a\x1b", 8, "\"a\\x1B\""},
    {"no room for the mark", "abcde", 5, "\"ab\""},
};

TEST(Citar, ControlBytesAreEscapedAndALongNameIsCutKeepingTheClosingQuote) {
  for (const cas& c : kCasos) {
    SCOPED_TRACE(c.nom);
    char desti[64];
    std::memset(desti, 'Z', sizeof desti);
    EXPECT_EQ(citar(desti, c.room, c.text), desti);
    EXPECT_STREQ(desti, c.quoted);
    EXPECT_LT(std::strlen(desti), c.room);
  }
}

// A server's reason inside a message: the same bytes shown, no quotes, cut at a whole escape.
TEST(Escapar, AReasonIsShownAsCitarShowsItWithoutQuotesOrMark) {
  struct cas_escapar {
    const char* nom;
    const char* text;
    std::size_t llargada, room;
    const char* escapat;
  };
  const cas_escapar casos[] = {
      {"plain", "Invalid key", 11, 64, "Invalid key"},
      {"only the length given", "Invalid key", 7, 64, "Invalid"},
      {"control bytes and a quote", "a\r\n\"b", 5, 64, "a\\x0D\\x0A\\x22b"},
      {"an escape is never split", "ab\x1b", 3, 6, "ab"},
      {"cut at the room", "abcdef", 6, 4, "abc"},
  };
  for (const cas_escapar& c : casos) {
    SCOPED_TRACE(c.nom);
    char desti[64];
    std::memset(desti, 'Z', sizeof desti);
    EXPECT_EQ(escapar(desti, c.room, c.text, c.llargada), desti);
    EXPECT_STREQ(desti, c.escapat);
  }
}

}  // namespace
