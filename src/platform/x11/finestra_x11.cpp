// The X11 backend's window thread, on Xlib. It shares with the system's thread only the picture
// handed over and the key queue (estat.h), and is woken by an eventfd polled beside the X
// connection: waking it, and ending the program, never need the server.

#include "platform/x11/finestra_x11.h"

#include <X11/XKBlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>

#include "platform/colors.h"
#include "platform/lliurament.h"
#include "platform/platform.h"
#include "platform/posix/acabar.h"
#include "platform/posix/presentacio.h"
#include "platform/posix/tecles.h"
#include "platform/x11/x11.h"

namespace {

constexpr std::int32_t kUpdateWindowError = codi_plataforma("UPDATE_WINDOW_ERROR");

struct fil_x11 {
  std::atomic<int> despertador{-1};            // the eventfd; -1 until the window is open
  int ample = kAmplePixels, alt = kAltPixels;  // the window's size
  geometria geo;
  bool mida_demanada = false;  // the minimum size was asked for since the window last had it
  bool visible = false;        // mapped once the first picture is handed over
  bool exposada = false;       // the server has shown it: drawing reaches the screen
  bool lliurament = false;     // the system's thread has handed a picture over
  bool tot = true;             // the whole picture is to be shown again
  bool metode_provat = false;  // the input method was tried
  XIM im = nullptr;
  XIC ic = nullptr;
  bool premudes[256] = {};  // the keys held down, to tell a held key's repeats
};
fil_x11 g_fil;

// The picture on the screen: the window thread's own copy of the last one handed over.
imatge g_mostrada;

// A new window or screen size: the picture's place, and the minimum size asked for once when
// the window is smaller (with no window manager to keep to the size hints).
void canviar_mida(int ample, int alt) {
  g_fil.ample = ample;
  g_fil.alt = alt;
  if (ample < kAmplePixels || alt < kAltPixels) {
    if (!g_fil.mida_demanada) {
      g_fil.mida_demanada = true;
      XResizeWindow(g_x.display, g_x.finestra.load(),
                    static_cast<unsigned>(ample < kAmplePixels ? kAmplePixels : ample),
                    static_cast<unsigned>(alt < kAltPixels ? kAltPixels : alt));
    }
  } else {
    g_fil.mida_demanada = false;
  }
  const geometria g = calcular_geometria(ample, alt, g_x.ample_pantalla, g_x.alt_pantalla);
  if (!(g == g_fil.geo)) {
    XClearWindow(g_x.display, g_x.finestra.load());
    g_fil.tot = true;
  }
  g_fil.geo = g;
}

// The input method, so that dead keys and compose give their character. Opened after the first
// picture, which it would delay, in the user's character locale (Xlib keeps it for the method).
void obrir_metode() {
  g_fil.metode_provat = true;
  char abans[64] = {};
  std::snprintf(abans, sizeof abans, "%s", std::setlocale(LC_CTYPE, nullptr));
  const char* local = std::setlocale(LC_CTYPE, "");
  if (local == nullptr || std::strcmp(local, "C") == 0 || std::strcmp(local, "POSIX") == 0) {
    std::setlocale(LC_CTYPE, "C.UTF-8");  // every character, not ASCII alone
  }
  if (XSupportsLocale()) {
    XSetLocaleModifiers("");
    g_fil.im = XOpenIM(g_x.display, nullptr, nullptr, nullptr);
    if (g_fil.im == nullptr) {
      // XMODIFIERS may name a method whose server is not running: Xlib's own then.
      XSetLocaleModifiers("@im=none");
      g_fil.im = XOpenIM(g_x.display, nullptr, nullptr, nullptr);
    }
  }
  std::setlocale(LC_CTYPE, abans);
  if (g_fil.im == nullptr) return;
  const Window w = g_x.finestra.load();
  g_fil.ic = XCreateIC(g_fil.im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                       w, XNFocusWindow, w, nullptr);
  if (g_fil.ic == nullptr) return;
  long mascara = 0;
  XGetICValues(g_fil.ic, XNFilterEvents, &mascara, nullptr);
  XSelectInput(g_x.display, w,
               KeyPressMask | KeyReleaseMask | ExposureMask | StructureNotifyMask |
                   FocusChangeMask | mascara);
  XSetICFocus(g_fil.ic);
}

// The UTF-8 text of a keysym that stands for a character (Latin-1 or Unicode keysyms).
void text_de_keysym(KeySym k, char* text) {
  unsigned long c = 0;
  if ((k >= 0x20 && k <= 0x7e) || (k >= 0xa0 && k <= 0xff)) c = k;
  if (k >= 0x1000000 && k <= 0x10000ff) c = k - 0x1000000;
  if (c == 0) {
    text[0] = '\0';
  } else if (c < 0x80) {
    text[0] = static_cast<char>(c);
    text[1] = '\0';
  } else {
    text[0] = static_cast<char>(0xC0 | (c >> 6));
    text[1] = static_cast<char>(0x80 | (c & 0x3F));
    text[2] = '\0';
  }
}

void tecla(XKeyEvent& k, bool repeticio) {
  char text[64] = {};
  KeySym keysym = NoSymbol;
  if (g_fil.ic != nullptr) {
    Status st = 0;
    const int n = Xutf8LookupString(g_fil.ic, &k, text, sizeof text - 1, &keysym, &st);
    if (st != XLookupKeySym && st != XLookupBoth) keysym = NoSymbol;
    text[(st == XLookupChars || st == XLookupBoth) && n > 0 ? n : 0] = '\0';
  } else {
    // Before the input method: the keysym Shift and the layout give, as its character.
    XLookupString(&k, nullptr, 0, &keysym, nullptr);
    text_de_keysym(keysym, text);
  }
  rebre_tecla(finestra_compartida().cua, static_cast<std::uint32_t>(keysym), text, repeticio);
}

// Handles one X event.
void tractar(XEvent& ev) {
  const Window w = g_x.finestra.load();
  // A held key's repeats come as presses without a release between (detectable auto-repeat);
  // an input method's own presses carry no key.
  bool repeticio = false;
  if (ev.type == KeyPress && ev.xkey.keycode > 0 && ev.xkey.keycode < 256) {
    repeticio = g_fil.premudes[ev.xkey.keycode];
    g_fil.premudes[ev.xkey.keycode] = true;
  } else if (ev.type == KeyRelease && ev.xkey.keycode < 256) {
    g_fil.premudes[ev.xkey.keycode] = false;
  }
  if (XFilterEvent(&ev, None)) return;
  switch (ev.type) {
    case KeyPress:
      tecla(ev.xkey, repeticio);
      return;
    case FocusOut:
      std::memset(g_fil.premudes, 0, sizeof g_fil.premudes);  // their releases go elsewhere
      return;
    case Expose:
      if (!g_fil.exposada) {
        // The window has no background until it is shown: mapping it paints nothing, so a
        // compositor's first frame of it is its first picture.
        XSetWindowBackground(g_x.display, w, g_x.valors[BLACK]);
        XClearWindow(g_x.display, w);
      }
      g_fil.exposada = true;
      g_fil.tot = true;
      return;
    case ConfigureNotify:
      if (ev.xconfigure.window == g_x.arrel) {
        // The screen's new size (RandR resizes the root window).
        g_x.ample_pantalla = ev.xconfigure.width;
        g_x.alt_pantalla = ev.xconfigure.height;
        canviar_mida(g_fil.ample, g_fil.alt);
      } else if (ev.xconfigure.window == w) {
        canviar_mida(ev.xconfigure.width, ev.xconfigure.height);
      }
      return;
    case MappingNotify:
      XRefreshKeyboardMapping(&ev.xmapping);
      return;
    case ClientMessage:
      // The close button ends the program at once, the system's thread wherever it is: the
      // trace it has written is out already, whole lines only, and nothing waits on it.
      if (ev.xclient.message_type == g_x.protocols && ev.xclient.format == 32 &&
          static_cast<Atom>(ev.xclient.data.l[0]) == g_x.tancar) {
        acabar_ara(0);
      }
      return;
    case DestroyNotify:
      if (ev.xdestroywindow.window == w) {
        acabar_ara(1,
                   "cub: WINDOW_ALREADY_CLOSED: the window was destroyed by another X "
                   "client\n");
      }
      return;
    default:
      return;
  }
}

// Shows what was handed over since the last time, or the whole picture when it must be shown
// again (on a window painted black, where only what is not black needs drawing).
void presentar(estat_finestra& e) {
  rectangle r = prendre_imatge(e, g_mostrada);
  if (g_fil.tot) r = no_negre(g_mostrada);
  g_fil.tot = false;
  const rect_finestra d = en_finestra(g_fil.geo, r, g_fil.ample, g_fil.alt);
  if (d.ample > 0) presentar_x11(g_mostrada, g_fil.geo, d);
}

void preparar() {}

std::int32_t obrir(char* motiu, std::size_t n) {
  const int despertador = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (despertador < 0) {
    std::snprintf(motiu, n, "eventfd: %s", std::strerror(errno));
    return kWindowNotOpen;
  }
  if (!connectar_x11(motiu, n)) {
    close(despertador);
    return kWindowNotOpen;
  }
  Screen* s = DefaultScreenOfDisplay(g_x.display);
  if (!preparar_colors(s, motiu, n) || !preparar_banda(s, motiu, n)) {
    XCloseDisplay(g_x.display);
    g_x.display = nullptr;
    close(despertador);
    return kUpdateWindowError;
  }
  int ample = 0, alt = 0;
  crear_finestra_x11(ample, alt);
  g_x.gc = XCreateGC(g_x.display, g_x.finestra.load(), 0, nullptr);
  // A held key's repeats as presses alone: a release is always the key's own.
  XkbSetDetectableAutoRepeat(g_x.display, True, nullptr);
  XSelectInput(g_x.display, g_x.arrel, StructureNotifyMask);
  canviar_mida(ample, alt);
  g_x.oberta = true;
  g_fil.despertador = despertador;
  return 0;
}

// Sleeps until an X event or the system's thread's wake-up comes; shows at once what there is to
// show; until the entry returns. The window is mapped with the first picture handed over and
// drawn once the server shows it, so no empty frame comes before the picture.
void bucle(estat_finestra& e) {
  Display* d = g_x.display;
  pollfd fds[2] = {{ConnectionNumber(d), POLLIN, 0}, {g_fil.despertador.load(), POLLIN, 0}};
  for (;;) {
    while (XPending(d) > 0) {
      XEvent ev;
      XNextEvent(d, &ev);
      tractar(ev);
    }
    const bool acabada = entrada_acabada(e);
    if (acabada && !g_fil.visible) return;
    if (!g_fil.visible && g_fil.lliurament) {
      XMapWindow(d, g_x.finestra.load());
      g_fil.visible = true;
    }
    if (g_fil.exposada) {
      presentar(e);
      if (!g_fil.metode_provat) {
        XFlush(d);  // the first picture goes before the input method's cost
        obrir_metode();
      }
    }
    XFlush(d);
    // The end leaves the connection to the process's end: closing it waits on the server.
    if (acabada) return;
    if (XEventsQueued(d, QueuedAlready) > 0) continue;
    if (poll(fds, 2, -1) < 0 && errno != EINTR) {
      acabar_ara(1, "cub: WAIT_FAILED_ERROR: poll: ", std::strerror(errno), "\n");
    }
    if ((fds[1].revents & POLLIN) != 0) {
      std::uint64_t n = 0;
      [[maybe_unused]] const ssize_t r = read(fds[1].fd, &n, sizeof n);
      g_fil.lliurament = true;
    }
  }
}

void acabar(int /*estat*/) {}

void despertar() {
  const int fd = g_fil.despertador.load();
  if (fd < 0) return;
  const std::uint64_t u = 1;
  [[maybe_unused]] const ssize_t r = write(fd, &u, sizeof u);
}

}  // namespace

const finestra_backend kFinestraX11{"x11", preparar, obrir, bucle, acabar, despertar};
