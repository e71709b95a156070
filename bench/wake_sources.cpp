// What wakes each thread of a program, counted from inside it without changing it: preloaded
// (LD_PRELOAD) into the viewer or the floor by bench/wake_sources.py, this wraps the calls a
// thread can sleep in (poll, select, the mutexes, the condition variables, the semaphores, the
// sleeps). A wrapped call that made its thread give up the processor (the thread's voluntary
// context switches, from getrusage, went up) is counted under the call and the library that
// made it. SIGUSR1 sets every count to zero, SIGUSR2 appends them to the file
// named by CUB_WAKE_SOURCES; the two signals are taken by a thread of this library's own, and
// blocked in every other, so no sleep of the program's is cut short by them.

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

enum crida : int { kPoll, kPpoll, kSelect, kMutex, kCond, kCondTemps, kSem, kSleep, kCrides };
constexpr const char* kNomsCrides[] = {"poll",      "ppoll",          "select",   "mutex_lock",
                                       "cond_wait", "cond_timedwait", "sem_wait", "sleep"};

enum biblioteca : int {
  kWayland,
  kDecor,
  kXcb,
  kX11,
  kStdcxx,
  kLibc,
  kPrograma,
  kAltra,
  kBiblioteques
};
constexpr const char* kNomsBiblioteques[] = {"libwayland", "libdecor", "xcb",     "Xlib",
                                             "libstdc++",  "libc",     "program", "other"};

// [0] the program's main thread, [1] every other.
std::atomic<long> g_dormides[2][kCrides][kBiblioteques];  // calls that slept
std::atomic<long> g_canvis[2][kCrides][kBiblioteques];    // the switches in them

thread_local bool t_propi = false;  // this library's signal thread

int g_fitxer = -1;

long canvis_fil() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return u.ru_nvcsw;
}

int fil() {
  return gettid() == getpid() ? 0 : 1;
}

biblioteca de_qui(const void* adreca) {
  Dl_info info{};
  if (dladdr(adreca, &info) == 0 || info.dli_fname == nullptr) return kAltra;
  const char* nom = std::strrchr(info.dli_fname, '/');
  nom = nom != nullptr ? nom + 1 : info.dli_fname;
  if (std::strncmp(nom, "libwayland", 10) == 0) return kWayland;
  if (std::strncmp(nom, "libdecor", 8) == 0) return kDecor;
  if (std::strncmp(nom, "libxcb", 6) == 0) return kXcb;
  if (std::strncmp(nom, "libX11", 6) == 0) return kX11;
  if (std::strncmp(nom, "libstdc++", 9) == 0) return kStdcxx;
  if (std::strncmp(nom, "libc.", 5) == 0) return kLibc;
  if (std::strstr(nom, ".so") == nullptr) return kPrograma;
  return kAltra;
}

// Counts a call that started with c0 switches, when it slept.
void comptar(crida c, long c0, const void* qui) {
  if (t_propi) return;
  const long d = canvis_fil() - c0;
  if (d <= 0) return;
  const int f = fil();
  const biblioteca b = de_qui(qui);
  g_dormides[f][c][b].fetch_add(1, std::memory_order_relaxed);
  g_canvis[f][c][b].fetch_add(d, std::memory_order_relaxed);
}

template <typename F>
F seguent(const char* nom) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, nom));
}

// The counts as text, with no allocation: "thread what count".
struct sortida {
  char text[16384];
  std::size_t n = 0;
  void posar(const char* s) {
    while (*s != '\0' && n + 1 < sizeof text) text[n++] = *s++;
  }
  void nombre(long v) {
    char d[24];
    int i = 0;
    if (v == 0) d[i++] = '0';
    while (v > 0) {
      d[i++] = static_cast<char>('0' + v % 10);
      v /= 10;
    }
    while (i > 0 && n + 1 < sizeof text) text[n++] = d[--i];
  }
  void linia(int f, const char* a, const char* b, const char* c, long v) {
    posar(f == 0 ? "main" : "other");
    posar("\t");
    posar(a);
    posar("\t");
    posar(b);
    posar("\t");
    posar(c);
    posar("\t");
    nombre(v);
    posar("\n");
  }
};

void bolcar() {
  static sortida s;
  s.n = 0;
  for (int f = 0; f < 2; ++f) {
    for (int c = 0; c < kCrides; ++c) {
      for (int b = 0; b < kBiblioteques; ++b) {
        const long n = g_dormides[f][c][b].load();
        if (n == 0) continue;
        s.linia(f, kNomsCrides[c], kNomsBiblioteques[b], "slept", n);
        s.linia(f, kNomsCrides[c], kNomsBiblioteques[b], "switches", g_canvis[f][c][b].load());
      }
    }
  }
  s.posar("end\n");
  if (g_fitxer >= 0 && write(g_fitxer, s.text, s.n) < 0) g_fitxer = -1;
}

void zero() {
  for (auto& f : g_dormides) {
    for (auto& c : f) {
      for (auto& v : c) v.store(0);
    }
  }
  for (auto& f : g_canvis) {
    for (auto& c : f) {
      for (auto& v : c) v.store(0);
    }
  }
}

void* senyals(void* conjunt) {
  t_propi = true;
  for (;;) {
    int s = 0;
    if (sigwait(static_cast<sigset_t*>(conjunt), &s) != 0) continue;
    if (s == SIGUSR1) zero();
    if (s == SIGUSR2) bolcar();
  }
}

__attribute__((constructor)) void obrir() {
  const char* cami = std::getenv("CUB_WAKE_SOURCES");
  if (cami == nullptr) return;
  g_fitxer = open(cami, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  static sigset_t conjunt;
  sigemptyset(&conjunt);
  sigaddset(&conjunt, SIGUSR1);
  sigaddset(&conjunt, SIGUSR2);
  // Blocked here, before any other thread: every thread the program makes inherits it.
  pthread_sigmask(SIG_BLOCK, &conjunt, nullptr);
  pthread_t t{};
  pthread_create(&t, nullptr, senyals, &conjunt);
  pthread_detach(t);
}

}  // namespace

extern "C" {

int poll(pollfd* fds, nfds_t n, int temps) {
  static auto* const original = seguent<int (*)(pollfd*, nfds_t, int)>("poll");
  const long c0 = canvis_fil();
  const int r = original(fds, n, temps);
  comptar(kPoll, c0, __builtin_return_address(0));
  return r;
}

int ppoll(pollfd* fds, nfds_t n, const timespec* temps, const sigset_t* mascara) {
  static auto* const original =
      seguent<int (*)(pollfd*, nfds_t, const timespec*, const sigset_t*)>("ppoll");
  const long c0 = canvis_fil();
  const int r = original(fds, n, temps, mascara);
  comptar(kPpoll, c0, __builtin_return_address(0));
  return r;
}

int select(int n, fd_set* l, fd_set* e, fd_set* x, timeval* temps) {
  static auto* const original =
      seguent<int (*)(int, fd_set*, fd_set*, fd_set*, timeval*)>("select");
  const long c0 = canvis_fil();
  const int r = original(n, l, e, x, temps);
  comptar(kSelect, c0, __builtin_return_address(0));
  return r;
}

int pthread_mutex_lock(pthread_mutex_t* m) {
  static auto* const original = seguent<int (*)(pthread_mutex_t*)>("pthread_mutex_lock");
  // Only a lock another thread holds can make this one sleep.
  if (pthread_mutex_trylock(m) == 0) return 0;
  const long c0 = canvis_fil();
  const int r = original(m);
  comptar(kMutex, c0, __builtin_return_address(0));
  return r;
}

int pthread_cond_wait(pthread_cond_t* c, pthread_mutex_t* m) {
  static auto* const original =
      seguent<int (*)(pthread_cond_t*, pthread_mutex_t*)>("pthread_cond_wait");
  const long c0 = canvis_fil();
  const int r = original(c, m);
  comptar(kCond, c0, __builtin_return_address(0));
  return r;
}

int pthread_cond_timedwait(pthread_cond_t* c, pthread_mutex_t* m, const timespec* t) {
  static auto* const original =
      seguent<int (*)(pthread_cond_t*, pthread_mutex_t*, const timespec*)>(
          "pthread_cond_timedwait");
  const long c0 = canvis_fil();
  const int r = original(c, m, t);
  comptar(kCondTemps, c0, __builtin_return_address(0));
  return r;
}

int pthread_cond_clockwait(pthread_cond_t* c, pthread_mutex_t* m, clockid_t rellotge,
                           const timespec* t) {
  static auto* const original =
      seguent<int (*)(pthread_cond_t*, pthread_mutex_t*, clockid_t, const timespec*)>(
          "pthread_cond_clockwait");
  const long c0 = canvis_fil();
  const int r = original(c, m, rellotge, t);
  comptar(kCondTemps, c0, __builtin_return_address(0));
  return r;
}

int sem_wait(sem_t* s) {
  static auto* const original = seguent<int (*)(sem_t*)>("sem_wait");
  const long c0 = canvis_fil();
  const int r = original(s);
  comptar(kSem, c0, __builtin_return_address(0));
  return r;
}

int sem_timedwait(sem_t* s, const timespec* t) {
  static auto* const original = seguent<int (*)(sem_t*, const timespec*)>("sem_timedwait");
  const long c0 = canvis_fil();
  const int r = original(s, t);
  comptar(kSem, c0, __builtin_return_address(0));
  return r;
}

int nanosleep(const timespec* t, timespec* resta) {
  static auto* const original = seguent<int (*)(const timespec*, timespec*)>("nanosleep");
  const long c0 = canvis_fil();
  const int r = original(t, resta);
  comptar(kSleep, c0, __builtin_return_address(0));
  return r;
}

int clock_nanosleep(clockid_t rellotge, int banderes, const timespec* t, timespec* resta) {
  static auto* const original =
      seguent<int (*)(clockid_t, int, const timespec*, timespec*)>("clock_nanosleep");
  const long c0 = canvis_fil();
  const int r = original(rellotge, banderes, t, resta);
  comptar(kSleep, c0, __builtin_return_address(0));
  return r;
}

}  // extern "C"
