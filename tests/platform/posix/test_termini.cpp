// CUB_DISPLAY_TIMEOUT's values: the console reader's forms of a number from 0 to a day, shown
// as a number; anything else refused.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/posix/termini.h"

namespace {

struct cas {
  const char* text;
  std::int64_t ns;  // -1: refused
  const char* mostrat;
};

const cas kCasos[] = {
    {nullptr, 5'000'000'000, "5"},
    {"", 5'000'000'000, "5"},
    {"5", 5'000'000'000, "5"},
    {"5.", 5'000'000'000, "5"},
    {"00001", 1'000'000'000, "1"},
    {".5", 500'000'000, "0.5"},
    {"+1", 1'000'000'000, "1"},
    {"1e1", 10'000'000'000, "10"},
    {"1.5E-1", 150'000'000, "0.15"},
    {"2.5e+0", 2'500'000'000, "2.5"},
    {"0", 0, "0"},
    {"-0", 0, "0"},
    {"0e999", 0, "0"},
    {"86400", 86'400'000'000'000, "86400"},
    {"8.64e4", 86'400'000'000'000, "86400"},
    {"1e-9", 1, "0.000000001"},
    {"abc", -1, nullptr},
    {"-1", -1, nullptr},
    {"nan", -1, nullptr},
    {"inf", -1, nullptr},
    {"1e309", -1, nullptr},
    {"1e-400", -1, nullptr},  // a limit written, too small to tell from none
    {"86400.001", -1, nullptr},
    {"86401", -1, nullptr},
    {" 1", -1, nullptr},
    {"1 ", -1, nullptr},
    {"1s", -1, nullptr},
    {".", -1, nullptr},
    {"1e", -1, nullptr},
    {"e1", -1, nullptr},
    {"0x10", -1, nullptr},
    {"1,5", -1, nullptr},
    {"++1", -1, nullptr},
};

TEST(Termini, TheReadersFormsFrom0ToADayAreTakenAndShownAsNumbersAnythingElseRefused) {
  for (const cas& c : kCasos) {
    SCOPED_TRACE(c.text != nullptr ? c.text : "(unset)");
    termini_pantalla t;
    const bool llegit = llegir_termini(c.text, t);
    ASSERT_EQ(llegit, c.ns >= 0);
    if (!llegit) continue;
    EXPECT_EQ(t.ns, c.ns);
    EXPECT_STREQ(t.mostrat, c.mostrat);
  }
}

TEST(Termini, AnotherThreadIsSeenRunningButNotAsleep) {
  EXPECT_FALSE(altre_fil_a_punt());  // the caller alone runs
  std::atomic<bool> fi{false};
  std::thread ocupat([&] {
    while (!fi) {
    }
  });
  bool vist = false;
  for (int i = 0; i < 100 && !vist; ++i) vist = altre_fil_a_punt();
  fi = true;
  ocupat.join();
  EXPECT_TRUE(vist);
  std::mutex m;
  std::condition_variable cv;
  bool despert = false;
  std::thread adormit([&] {
    std::unique_lock<std::mutex> l(m);
    cv.wait(l, [&] { return despert; });
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(altre_fil_a_punt());
  {
    std::lock_guard<std::mutex> l(m);
    despert = true;
  }
  cv.notify_all();
  adormit.join();
}

TEST(Termini, TheWindowThreadsOwnTimeGrows) {
  const std::int64_t abans = temps_propi_fil_principal();
  if (abans < 0) GTEST_SKIP() << "no scheduler statistics here";
  volatile std::uint64_t x = 0;
  for (int i = 0; i < 20'000'000; ++i) x = x + static_cast<std::uint64_t>(i);
  EXPECT_GT(temps_propi_fil_principal(), abans);
}

}  // namespace
