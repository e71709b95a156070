// The console writer: its formats, the whole lines it hands to the descriptor in blocks, its
// write errors, and writes cut short by signals.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "base/consola.h"
#include "base/consola_acabament.h"
#include "base/fallada.h"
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

TEST(Consola, OnlyAWaitHandsOverTheLineBegunAndNothingIsHeldAcrossIt) {
  consola_capturada con;
  escriure_text("endavant");
  escriure_enter(7);
  escriure_fi_linia();
  escriure_text("CHIVATO");
  EXPECT_EQ(con.al_descriptor(), "");  // whole lines wait for a full block or a wait
  buidar_consola();
  EXPECT_EQ(con.al_descriptor(), "endavant          7\nCHIVATO");
  escriure_linia(" segment");
  escriure_text("pendent");
  buidar_consola();
  EXPECT_EQ(con.al_descriptor(), "endavant          7\nCHIVATO segment\npendent");
}

TEST(Consola, TheBegunLineStaysWithTheDestinationItWasWrittenFor) {
  std::string abans;
  {
    consola_capturada primera;
    escriure_text("pendent");
    {
      consola_capturada segona;
      escriure_text("nou");
      EXPECT_EQ(segona.text(), "nou");
    }
    abans = primera.text();
  }
  EXPECT_EQ(abans, "pendent");
}

#ifndef _WIN32
// The blocks, the write errors and the signals are seen through POSIX descriptors, sockets
// and limits; the Windows build shares the writer's code and checks its formats only.

// The writes the console makes, one record each: a packet socket keeps their boundaries.
std::vector<std::string> escriptures(const std::string& lines_sense_espera) {
  int parell[2];
  EXPECT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, parell), 0);
  consola_descriptor(parell[0]);
  escriure_text(lines_sense_espera.c_str());
  buidar_consola();
  consola_descriptor(-1);
  close(parell[0]);
  std::vector<std::string> r;
  char bloc[2 * kMidaBlocConsola];
  for (ssize_t n; (n = read(parell[1], bloc, sizeof bloc)) > 0;) r.emplace_back(bloc, n);
  close(parell[1]);
  return r;
}

TEST(Consola, WholeLinesGoOutInBlocksOfAtMostOnePipeWrite) {
  // Lines of 1 to 80 characters, about 40 kB with no wait between them, then a begun line.
  std::string text;
  std::size_t linies = 0;
  for (std::size_t i = 0; text.size() < 40000; ++i, ++linies) {
    text += std::string(1 + (i * 37) % 80, static_cast<char>('a' + i % 26)) + "\n";
  }
  text += "mitja";
  const std::vector<std::string> w = escriptures(text);
  ASSERT_GE(w.size(), 2U);
  std::string junt;
  for (std::size_t i = 0; i < w.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_LE(w[i].size(), kMidaBlocConsola);
    if (i + 1 < w.size()) {
      EXPECT_EQ(w[i].back(), '\n');
      // A block goes out only when the next line no longer fits in it.
      EXPECT_GT(w[i].size(), kMidaBlocConsola - 81);
    }
    junt += w[i];
  }
  // The wait hands over the rest, the begun line with it, in one write.
  EXPECT_EQ(w.back().substr(w.back().size() - 6), "\nmitja");
  EXPECT_EQ(junt, text);
  EXPECT_LT(w.size(), linies / 20);  // many lines to a write, not one each
}

TEST(Consola, ALineLongerThanTheBlockGoesOutInFullBlocksAndInOrder) {
  std::string llarga = "x";
  for (std::size_t i = 0; i < 3 * kMidaBlocConsola + 5; ++i) {
    llarga += static_cast<char>('a' + i % 26);
  }
  const std::vector<std::string> w = escriptures("abc\n" + llarga + "\nz");
  std::string junt;
  for (const std::string& s : w) junt += s;
  EXPECT_EQ(junt, "abc\n" + llarga + "\nz");
  ASSERT_GE(w.size(), 4U);
  EXPECT_EQ(w[0], "abc\n");  // the whole line before the long one is not cut with it
  EXPECT_EQ(w[1].size(), kMidaBlocConsola);
}

// Runs f with the signal ignored, then puts back what was there.
template <class F>
void sense_senyal(int senyal, F f) {
  struct sigaction ignora {
  }, antiga{};
  ignora.sa_handler = SIG_IGN;
  sigaction(senyal, &ignora, &antiga);
  f();
  sigaction(senyal, &antiga, nullptr);
}

// The failure that writing a line and a wait to fd gives; "" when there is none.
std::string fallada_en(int fd) {
  consola_descriptor(fd);
  std::string text;
  try {
    escriure_linia("una linia");
    buidar_consola();
  } catch (const fallada& f) {
    text = f.text;
  }
  // Once failed, the console drops everything: the exit path's own flush does not throw.
  escriure_linia("despres");
  EXPECT_NO_THROW(buidar_consola());
  consola_descriptor(-1);
  return text;
}

TEST(Consola, TheFirstFailedWriteIsAFailureNamingTheError) {
  struct cas {
    const char* nom;
    int (*obrir)();
    const char* missatge;
  };
  const cas casos[] = {
      {"a full device", [] { return open("/dev/full", O_WRONLY); },
       "cannot write the console output: No space left on device"},
      {"a descriptor open for reading only", [] { return open("/dev/null", O_RDONLY); },
       "cannot write the console output: Bad file descriptor"},
      {"a closed descriptor", [] { return 1000; },
       "cannot write the console output: Bad file descriptor"},
      {"a pipe with no reader",
       [] {
         int p[2];
         if (pipe(p) != 0) return -1;
         close(p[0]);
         return p[1];
       },
       "cannot write the console output: Broken pipe"},
  };
  sense_senyal(SIGPIPE, [&] {
    for (const cas& c : casos) {
      SCOPED_TRACE(c.nom);
      const int fd = c.obrir();
      ASSERT_GE(fd, 0);
      EXPECT_EQ(fallada_en(fd), c.missatge);
      close(fd);
    }
  });
}

TEST(Consola, AWriteThatFitsOnlyInPartFailsAtTheNextAndTheFileKeepsItsWholeLines) {
  // A file size limit is what a nearly full disk looks like: the write that crosses it is
  // partial, the next one fails; the part of a line that fitted is taken back.
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  struct rlimit antic {};
  getrlimit(RLIMIT_FSIZE, &antic);
  std::string text;
  sense_senyal(SIGXFSZ, [&] {
    struct rlimit limit = antic;
    limit.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    consola_descriptor(fileno(f));
    try {
      for (int i = 0; i < 20; ++i) escriure_linia("0123456789");
      buidar_consola();
    } catch (const fallada& e) {
      text = e.text;
    }
    consola_descriptor(-1);
    setrlimit(RLIMIT_FSIZE, &antic);
  });
  EXPECT_EQ(text, "cannot write the console output: File too large");
  std::fseek(f, 0, SEEK_END);
  EXPECT_EQ(std::ftell(f), 99);  // nine lines of eleven bytes
  std::fclose(f);
}

constexpr int kLinies = 16384;
std::atomic<int> g_senyals{0};

void comptar_senyal(int /*senyal*/) {
  ++g_senyals;
}

// Writes 256 kB of lines (more than a pipe holds) to one end of fds while a reader on the other end
// waits 200 ms before it reads, sending the writer a signal (with no restart) every 5 ms meanwhile:
// the writes blocked on the full buffer are cut short, before their first byte on a pipe, after
// part of it on a small socket. Returns what the reader got.
std::string escrit_sota_senyals(int escriptor, int lector) {
  struct sigaction accio {
  }, antiga{};
  accio.sa_handler = comptar_senyal;  // no SA_RESTART: the write returns early
  sigaction(SIGUSR1, &accio, &antiga);
  g_senyals = 0;
  const pthread_t fil_escriptor = pthread_self();
  std::string llegit;
  std::thread lectora([&] {
    const auto fi = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (std::chrono::steady_clock::now() < fi) {
      pthread_kill(fil_escriptor, SIGUSR1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    char bloc[65536];
    for (ssize_t n; (n = read(lector, bloc, sizeof bloc)) > 0;) llegit.append(bloc, n);
  });
  consola_descriptor(escriptor);
  std::string error;
  try {
    for (int i = 0; i < kLinies; ++i) escriure_linia("una linia de 16");
    buidar_consola();
  } catch (const fallada& f) {
    error = f.text;
  }
  consola_descriptor(-1);
  close(escriptor);
  lectora.join();
  close(lector);
  sigaction(SIGUSR1, &antiga, nullptr);
  EXPECT_EQ(error, "");
  EXPECT_GT(g_senyals.load(), 0);
  return llegit;
}

// A descriptor left non-blocking says EAGAIN where a blocking one would wait: it is waited on
// the same, and no byte is lost or doubled.
TEST(Consola, WritesCutShortBySignalsOrRefusedForNowGoOnWithWhatIsLeft) {
  std::string esperat;
  for (int i = 0; i < kLinies; ++i) esperat += "una linia de 16\n";
  for (const bool no_bloquejant : {false, true}) {
    SCOPED_TRACE(no_bloquejant ? "non-blocking" : "blocking");
    {
      SCOPED_TRACE("a pipe");
      int p[2];
      ASSERT_EQ(pipe(p), 0);
      if (no_bloquejant) fcntl(p[1], F_SETFL, O_NONBLOCK);
      EXPECT_EQ(escrit_sota_senyals(p[1], p[0]), esperat);
    }
    {
      SCOPED_TRACE("a stream socket with a small buffer");
      int s[2];
      ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, s), 0);
      const int mida = 1024;
      setsockopt(s[0], SOL_SOCKET, SO_SNDBUF, &mida, sizeof mida);
      if (no_bloquejant) fcntl(s[0], F_SETFL, O_NONBLOCK);
      EXPECT_EQ(escrit_sota_senyals(s[0], s[1]), esperat);
    }
  }
}

// The end decided on another thread: the writer starts no block once it is coming, and a block
// a socket has taken in part goes on only to its next line end. The writer then stops for good,
// so its thread is left behind.
TEST(Consola, WhenTheEndComesTheTraceStopsAtALineEnd) {
  for (const bool no_bloquejant : {false, true}) {
    SCOPED_TRACE(no_bloquejant ? "non-blocking" : "blocking");
    g_consola_acabament.acabant = false;
    int s[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, s), 0);
    const int mida = 1024;
    setsockopt(s[0], SOL_SOCKET, SO_SNDBUF, &mida, sizeof mida);
    if (no_bloquejant) fcntl(s[0], F_SETFL, O_NONBLOCK);
    std::atomic<bool> tornat{false};
    std::thread escriptor([&] {
      consola_descriptor(s[0]);
      for (int i = 0; i < kLinies; ++i) escriure_linia("una linia de 16");
      buidar_consola();
      tornat = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the writer waits on the socket
    g_consola_acabament.acabant = true;
    std::string llegit;
    char bloc[700];  // less than a block, so the writer goes on from the middle of one
    for (;;) {
      pollfd d{s[1], POLLIN, 0};
      if (poll(&d, 1, 300) != 1) break;  // nothing more comes
      const ssize_t n = read(s[1], bloc, sizeof bloc);
      if (n <= 0) break;
      llegit.append(bloc, static_cast<std::size_t>(n));
    }
    EXPECT_FALSE(tornat.load());
    EXPECT_FALSE(g_consola_acabament.en_curs.load());
    EXPECT_LT(llegit.size(), std::size_t{kLinies} * 16);
    ASSERT_FALSE(llegit.empty());
    EXPECT_EQ(llegit.back(), '\n');
    std::string esperat;
    while (esperat.size() < llegit.size()) esperat += "una linia de 16\n";
    EXPECT_EQ(llegit, esperat);
    escriptor.detach();
    // What the stopped writer left in the block goes to /dev/null in the hand-over.
    g_consola_acabament.acabant = false;
    const int nul = open("/dev/null", O_WRONLY);
    dup2(nul, s[0]);
    close(nul);
    consola_descriptor(-1);
    close(s[0]);
    close(s[1]);
  }
}

#endif

}  // namespace
