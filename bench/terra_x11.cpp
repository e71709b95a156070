// The floor of the viewer's stack on X11: the least plain Xlib program that opens the same
// window (801 x 601, its close protocol) and draws a wireframe cube in it, again on each arrow
// key, the server drawing the lines. Between events it blocks in XNextEvent.
// bench/figures.py measures the viewer beside it; S (shift+s) or closing the window ends it.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdio>

#include "terra_cub.h"

namespace {

void dibuixar(Display* d, Window w, GC gc, const terra::vista& v) {
  int x[8] = {};
  int y[8] = {};
  terra::projectar_tots(v, x, y);
  XSegment s[12];
  for (int i = 0; i < 12; ++i) {
    const auto& a = terra::kArestes[i];
    s[i] = {static_cast<short>(x[a[0]]), static_cast<short>(y[a[0]]), static_cast<short>(x[a[1]]),
            static_cast<short>(y[a[1]])};
  }
  XClearWindow(d, w);
  XDrawSegments(d, w, gc, s, 12);
  XFlush(d);
}

// True when the key changed the view.
bool girar(terra::vista& v, KeySym k) {
  switch (k) {
    case XK_Left:
      terra::girar(v, terra::fletxa::esquerra);
      return true;
    case XK_Right:
      terra::girar(v, terra::fletxa::dreta);
      return true;
    case XK_Up:
      terra::girar(v, terra::fletxa::amunt);
      return true;
    case XK_Down:
      terra::girar(v, terra::fletxa::avall);
      return true;
    default:
      return false;
  }
}

}  // namespace

int main() {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    std::fprintf(stderr, "terra: cannot open the display\n");
    return 1;
  }
  const int s = DefaultScreen(d);
  const Window w = XCreateSimpleWindow(d, RootWindow(d, s), 0, 0, terra::kAmple, terra::kAlt, 0,
                                       BlackPixel(d, s), BlackPixel(d, s));
  XStoreName(d, w, "terra");
  Atom tancar = XInternAtom(d, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(d, w, &tancar, 1);
  XSelectInput(d, w, KeyPressMask | ExposureMask);
  GC gc = XCreateGC(d, w, 0, nullptr);
  XSetForeground(d, gc, WhitePixel(d, s));
  XMapWindow(d, w);
  terra::vista v;
  for (;;) {
    XEvent ev;
    XNextEvent(d, &ev);
    if (ev.type == ClientMessage && static_cast<Atom>(ev.xclient.data.l[0]) == tancar) break;
    if (ev.type == Expose && ev.xexpose.count == 0) dibuixar(d, w, gc, v);
    if (ev.type == KeyPress) {
      const KeySym k = XLookupKeysym(&ev.xkey, (ev.xkey.state & ShiftMask) != 0 ? 1 : 0);
      if (k == XK_S) break;
      if (girar(v, k)) dibuixar(d, w, gc, v);
    }
  }
  // No teardown, as the viewer: the exit closes the connection.
  return 0;
}
