// A real backend's calls before its window is open: each refuses with the library's code, and
// none touches the window system. Built against the backend this build has.
//
// On Linux the display servers are stand-ins of the test's own: DISPLAY names an X display
// whose socket the test listens on, and WAYLAND_DISPLAY a Wayland socket in a runtime folder
// of its own; any connection to either is counted. On Windows the window system keeps what a
// caller gives it: a window class, a window, a message in the thread's queue, a thread.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "platform/platform.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>
#else
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#endif

namespace {

#ifdef _WIN32

int fils_del_proces() {
  HANDLE h = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (h == INVALID_HANDLE_VALUE) return -1;
  THREADENTRY32 t{};
  t.dwSize = sizeof t;
  int n = 0;
  for (BOOL hi_ha = Thread32First(h, &t); hi_ha != FALSE; hi_ha = Thread32Next(h, &t)) {
    if (t.th32OwnerProcessID == GetCurrentProcessId()) ++n;
  }
  CloseHandle(h);
  return n;
}

BOOL CALLBACK comptar_finestra(HWND w, LPARAM n) {
  DWORD proces = 0;
  GetWindowThreadProcessId(w, &proces);
  if (proces == GetCurrentProcessId()) ++*reinterpret_cast<int*>(n);
  return TRUE;
}

// What the window system holds for this process once the calls are made.
class SistemaDeFinestres {
 public:
  SistemaDeFinestres() : fils_(fils_del_proces()) {}

  void comprovar() const {
    WNDCLASSEXW classe{};
    classe.cbSize = sizeof classe;
    EXPECT_EQ(GetClassInfoExW(GetModuleHandleW(nullptr), L"cub", &classe), FALSE)
        << "the window class is registered";
    int finestres = 0;
    EnumWindows(comptar_finestra, reinterpret_cast<LPARAM>(&finestres));
    EXPECT_EQ(finestres, 0) << "windows of this process";
    MSG m{};
    EXPECT_EQ(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE), FALSE)
        << "a message was posted to this thread: " << m.message;
    EXPECT_EQ(fils_del_proces(), fils_) << "threads of this process";
  }

 private:
  int fils_;
};

#else

// A listening Unix socket; abstract when the path starts with '@'.
int escoltar(const char* cami) {
  const std::size_t llargada = std::strlen(cami);
  sockaddr_un adreca{};
  if (llargada == 0 || llargada >= sizeof adreca.sun_path) return -1;
  const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return -1;
  adreca.sun_family = AF_UNIX;
  std::memcpy(adreca.sun_path, cami, llargada);
  if (cami[0] == '@') adreca.sun_path[0] = '\0';
  const auto mida = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + llargada);
  if (bind(s, reinterpret_cast<const sockaddr*>(&adreca), mida) != 0 || listen(s, 8) != 0) {
    close(s);
    return -1;
  }
  return s;
}

// Stand-ins for the X and Wayland servers, which count the connections made to them and close
// each at once, so that a client gives up instead of waiting for an answer.
class SistemaDeFinestres {
 public:
  SistemaDeFinestres() {
    char carpeta[] = "/tmp/cub-abans-obrir-XXXXXX";
    if (mkdtemp(carpeta) == nullptr) {
      ADD_FAILURE() << "no runtime folder";
      return;
    }
    carpeta_ = carpeta;
    // A display number no server takes: the process id keeps parallel runs apart.
    const int pantalla = 5000 + static_cast<int>(getpid() % 20000);
    char x[64];
    std::snprintf(x, sizeof x, "@/tmp/.X11-unix/X%d", pantalla);
    char nom_pantalla[16];
    std::snprintf(nom_pantalla, sizeof nom_pantalla, ":%d", pantalla);
    x_ = escoltar(x);
    wayland_ = escoltar((carpeta_ + "/wayland-0").c_str());
    if (x_ < 0 || wayland_ < 0) {
      ADD_FAILURE() << "cannot listen as X display :" << pantalla << " and as a Wayland display";
      return;
    }
    setenv("DISPLAY", nom_pantalla, 1);
    setenv("XDG_RUNTIME_DIR", carpeta_.c_str(), 1);
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("CUB_BACKEND");
    fil_ = std::thread([this] { servir(); });
  }

  ~SistemaDeFinestres() {
    acabar_ = true;
    if (fil_.joinable()) fil_.join();
    if (x_ >= 0) close(x_);
    if (wayland_ >= 0) close(wayland_);
    if (!carpeta_.empty()) {
      unlink((carpeta_ + "/wayland-0").c_str());
      rmdir(carpeta_.c_str());
    }
  }
  SistemaDeFinestres(const SistemaDeFinestres&) = delete;
  SistemaDeFinestres& operator=(const SistemaDeFinestres&) = delete;

  void comprovar() const {
    // A connection made by a thread of the backend's own may come a moment after the call.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(connexions_.load(), 0) << "connections to the display servers";
  }

 private:
  void servir() {
    while (!acabar_) {
      pollfd fds[2] = {{x_, POLLIN, 0}, {wayland_, POLLIN, 0}};
      if (poll(fds, 2, 20) <= 0) continue;
      for (const pollfd& f : fds) {
        if ((f.revents & POLLIN) == 0) continue;
        const int c = accept4(f.fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0) {
          ++connexions_;
          close(c);
        }
      }
    }
  }

  std::string carpeta_;
  int x_ = -1;
  int wayland_ = -1;
  std::atomic<int> connexions_{0};
  std::atomic<bool> acabar_{false};
  std::thread fil_;
};

#endif

// Every call the library has, made before the window is open: each must refuse with
// WINDOW_NOT_OPEN and give no platform reason. What differs from that, or "" when nothing.
std::string cridar_abans_obrir() {
  struct crida {
    const char* nom;
    std::int32_t (*fer)();
  };
  const crida crides[] = {
      {"KeyHit", [] { return KeyHit(); }},
      {"GetKey", [] { return GetKey(); }},
      {"DrawLine", [] { return DrawLine(0, 0, 800, 600, 15); }},
      {"GetWindowWidth", [] { return GetWindowWidth(); }},
      {"GetWindowHeight", [] { return GetWindowHeight(); }},
      {"GetFontWidth", [] { return GetFontWidth(); }},
      {"GetFontHeight", [] { return GetFontHeight(); }},
  };
  std::string r;
  for (const crida& c : crides) {
    const std::int32_t v = c.fer();
    if (v != -5) r += std::string(c.nom) + " gave " + std::to_string(v) + ", not -5; ";
    if (plat_motiu()[0] != '\0') r += std::string(c.nom) + " gave a platform reason; ";
  }
  plat_mostrar();  // nothing to show: no window
  plat_pausa(1);
  return r;
}

TEST(Plataforma, TheVersionIsAboveFour) {
  EXPECT_GT(GetDLLVersion(), 4);
}

TEST(Plataforma, EveryCallBeforeTheWindowIsOpenIsWindowNotOpenAndTouchesNoWindowSystem) {
  const SistemaDeFinestres sistema;
#ifdef _WIN32
  EXPECT_EQ(cridar_abans_obrir(), "");
#else
  // The calls run in a child process: a client library that a call starts may well crash when
  // its server goes away, and the count of connections must still be told.
  const pid_t fill = fork();
  ASSERT_GE(fill, 0);
  if (fill == 0) {
    const std::string r = cridar_abans_obrir();
    if (!r.empty()) std::fprintf(stderr, "%s\n", r.c_str());
    _exit(r.empty() ? 0 : 1);
  }
  int estat = 0;
  const auto fi = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (waitpid(fill, &estat, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > fi) {
      kill(fill, SIGKILL);
      waitpid(fill, &estat, 0);
      ADD_FAILURE() << "the calls did not return within 20 s";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(WIFEXITED(estat) && WEXITSTATUS(estat) == 0)
      << "the calls " << (WIFSIGNALED(estat) ? "died of signal " : "ended with status ")
      << (WIFSIGNALED(estat) ? WTERMSIG(estat) : WEXITSTATUS(estat));
#endif
  sistema.comprovar();
}

}  // namespace
