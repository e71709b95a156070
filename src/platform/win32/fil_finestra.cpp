// The Win32 backend's window thread: the window and its message loop on the process's main
// thread. It shares with the system's thread only the picture handed over and the key queue
// (estat.h).

#include "platform/fil_finestra.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/colors.h"
#include "platform/lliurament.h"
#include "platform/platform.h"
#include "platform/win32/consola_propia.h"
#include "platform/win32/mida.h"
#include "platform/win32/tecles.h"

namespace {

constexpr const wchar_t* kClasse = L"cub";
constexpr DWORD kEstil = WS_OVERLAPPEDWINDOW;

// A DIB's rows start on 4-byte boundaries: the picture's 801 pixels a row take 804 bytes.
constexpr int kPasDib = (kAmplePixels + 3) / 4 * 4;
// The rows of the window painted by one GDI call, at most: GDI converts the 8-bit rows it is
// given to the screen's pixels in a buffer of its own, a whole window's worth if sent whole.
constexpr int kFilesFranja = 32;

// Our message to the window: a picture was handed over, or the system's entry has returned.
constexpr UINT kMissatgeDespertar = WM_APP + 1;

// The program's icon in its resources (cub.rc).
constexpr WORD kIcona = 1;

// What Windows 10 1607 and later give for a monitor's own scale, looked up when the window
// opens: older systems have only the one scale of the whole desktop, and cub.exe imports
// nothing they lack.
using ppp_finestra_fn = UINT(WINAPI*)(HWND);
using ajustar_per_ppp_fn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

// The picture as GDI paints it: 8 bits a pixel, rows top first, the 16 colours as its table.
struct bitmap_paleta {
  BITMAPINFOHEADER capcalera;
  RGBQUAD colors[16];
};

// The window thread's own state (but finestra, which the system's thread reads to wake it).
struct fil_win32 {
  std::atomic<HWND> finestra{nullptr};           // set once the window exists
  ppp_finestra_fn ppp_finestra = nullptr;        // GetDpiForWindow, where the system has it
  ajustar_per_ppp_fn ajustar_per_ppp = nullptr;  // AdjustWindowRectExForDpi, the same
  bitmap_paleta bitmap;
  // A band of the picture handed over, one palette index a pixel in the DIB's rows, as GDI
  // takes it: the window paints from the handed-over picture itself, a band at a time, so it
  // keeps no copy of its own, and GDI converts no more than a band for each call.
  std::uint8_t franja[kFilesFranja][kPasDib];
};
fil_win32 g_fil;

// A function of user32 that older systems lack, or null.
template <typename F>
F funcio_user32(const char* nom) {
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr) return nullptr;
  // Through a function type of no arguments, as GetProcAddress's own is, to the real one.
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(user32, nom)));
}

// The dots an inch of the window's monitor (96 at 100 %); the whole desktop's where the system
// has no scale of each monitor.
int ppp_de(HWND h) {
  UINT ppp = g_fil.ppp_finestra != nullptr ? g_fil.ppp_finestra(h) : 0;
  if (ppp == 0) {
    const HDC dc = GetDC(nullptr);
    ppp = static_cast<UINT>(GetDeviceCaps(dc, LOGPIXELSY));
    ReleaseDC(nullptr, dc);
  }
  return ppp > 0 ? static_cast<int>(ppp) : 96;
}

// The outer size of a window whose client area holds the picture at the scale escala, with the
// frame of a monitor of ppp dots an inch.
SIZE mida_exterior(int escala, int ppp) {
  RECT r = {0, 0, kAmplePixels * escala, kAltPixels * escala};
  if (g_fil.ajustar_per_ppp != nullptr) {
    g_fil.ajustar_per_ppp(&r, kEstil, FALSE, 0, static_cast<UINT>(ppp));
  } else {
    AdjustWindowRectEx(&r, kEstil, FALSE, 0);
  }
  return {r.right - r.left, r.bottom - r.top};
}

// The window, before it is shown, sized for the scale of the monitor it opens on, as crisp as
// when maximised, and placed on that monitor's work area.
void ajustar_al_monitor(HWND h) {
  MONITORINFO m = {};
  m.cbSize = sizeof m;
  if (GetMonitorInfoW(MonitorFromWindow(h, MONITOR_DEFAULTTONEAREST), &m) == 0) return;
  const rect_finestra treball{m.rcWork.left, m.rcWork.top, m.rcWork.right - m.rcWork.left,
                              m.rcWork.bottom - m.rcWork.top};
  const int ppp = ppp_de(h);
  const SIZE u = mida_exterior(1, ppp);
  const int escala = escala_inicial(ppp, u.cx - kAmplePixels, u.cy - kAltPixels, treball);
  const SIZE s = mida_exterior(escala, ppp);
  RECT ara;
  if (GetWindowRect(h, &ara) == 0) return;
  const rect_finestra r = dins_treball(rect_finestra{ara.left, ara.top, s.cx, s.cy}, treball);
  SetWindowPos(h, nullptr, r.x, r.y, r.ample, r.alt, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The program's icon at size x size pixels, or null (a program without the resource, such as
// a test's, has the system's).
HICON icona(HINSTANCE instancia, int mida) {
  // The resource's number as the pointer the call takes.
  const auto* nom = MAKEINTRESOURCEW(kIcona);  // NOLINT(performance-no-int-to-ptr)
  return static_cast<HICON>(LoadImageW(instancia, nom, IMAGE_ICON, mida, mida, LR_DEFAULTCOLOR));
}

void preparar_bitmap() {
  BITMAPINFOHEADER& c = g_fil.bitmap.capcalera;
  c.biSize = sizeof c;
  c.biWidth = kAmplePixels;
  c.biHeight = -kAltPixels;  // negative: the first row is the top one
  c.biPlanes = 1;
  c.biBitCount = 8;
  c.biCompression = BI_RGB;
  c.biClrUsed = 16;
  for (int i = 0; i < 16; ++i) {
    g_fil.bitmap.colors[i].rgbRed = static_cast<BYTE>(kPaleta[i] >> 16);
    g_fil.bitmap.colors[i].rgbGreen = static_cast<BYTE>(kPaleta[i] >> 8);
    g_fil.bitmap.colors[i].rgbBlue = static_cast<BYTE>(kPaleta[i]);
  }
}

// The picture's place in the client area: GDI scales as it paints, at no cost in memory, so
// the window alone bounds the scale.
geometria geometria_client(HWND h, int& ample, int& alt) {
  RECT client;
  GetClientRect(h, &client);
  ample = client.right - client.left;
  alt = client.bottom - client.top;
  return calcular_geometria(ample, alt, ample, alt);
}

// What the window must paint again: the picture scaled by the largest whole factor that fits
// the client area and centred, on black, every pixel a square block, never a blur. Only the
// picture's pixels under the part to paint are sent.
void pintar(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  int ample = 0, alt = 0;
  const geometria g = geometria_client(h, ample, alt);
  const int x0 = g.x;
  const int y0 = g.y;

  // Black around the picture, painted apart so the picture itself is painted once.
  const int desa = SaveDC(dc);
  ExcludeClipRect(dc, x0, y0, x0 + kAmplePixels * g.escala, y0 + kAltPixels * g.escala);
  FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  RestoreDC(dc, desa);

  const rectangle r = en_imatge(
      g, rect_finestra{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
                       ps.rcPaint.bottom - ps.rcPaint.top});
  if (!es_buit(r)) {
    SetStretchBltMode(dc, COLORONCOLOR);
    const int columnes = r.x1 - r.x0 + 1;
    // Scaled up, a band of fewer rows makes as many of the window's.
    const int per_franja = std::max(1, kFilesFranja / g.escala);
    bitmap_paleta b = g_fil.bitmap;
    // The whole part is painted from one picture.
    mirar_imatge(finestra_compartida(), [&](const imatge& lliurada) {
      for (int y = r.y0; y <= r.y1; y += per_franja) {
        // Each band is a DIB of its own, sent whole: no source row to count from the top or
        // the bottom.
        const int files = std::min(per_franja, r.y1 - y + 1);
        for (int i = 0; i < files; ++i) {
          std::memcpy(&g_fil.franja[i][r.x0], &lliurada.pixel[y + i][r.x0],
                      static_cast<std::size_t>(columnes));
        }
        b.capcalera.biHeight = -files;
        StretchDIBits(dc, x0 + r.x0 * g.escala, y0 + y * g.escala, columnes * g.escala,
                      files * g.escala, r.x0, 0, columnes, files, g_fil.franja[0],
                      reinterpret_cast<const BITMAPINFO*>(&b), DIB_RGB_COLORS, SRCCOPY);
      }
    });
  }
  EndPaint(h, &ps);
}

// The system's thread has woken the window: that part of the window is painted again from what
// it handed over (the window paints from that picture, so nothing is copied here); at the
// entry's end the last picture is painted at once.
void despertada(HWND h) {
  const bool acabada = entrada_acabada(finestra_compartida());
  const rectangle r = prendre_canvi(finestra_compartida());
  int ample = 0, alt = 0;
  const geometria g = geometria_client(h, ample, alt);
  const rect_finestra d = en_finestra(g, r, ample, alt);
  if (d.ample > 0) {
    const RECT rc = {d.x, d.y, d.x + d.ample, d.y + d.alt};
    InvalidateRect(h, &rc, FALSE);
  }
  if (acabada) {
    UpdateWindow(h);
    PostQuitMessage(0);
  }
}

// Closing the window ends the program at once, the system's thread wherever it is: no
// destructor runs under its feet, and nothing waits on it or on a stream's lock. Its trace is
// out already, in whole lines: the console writes to the descriptor at each wait.
[[noreturn]] void tancar() {
  TerminateProcess(GetCurrentProcess(), 0);
  for (;;) Sleep(INFINITE);  // TerminateProcess on itself does not return
}

LRESULT CALLBACK procediment(HWND h, UINT missatge, WPARAM w, LPARAM l) {
  switch (missatge) {
    case WM_CLOSE:
      tancar();
    case WM_KEYDOWN:
    case WM_CHAR:
      rebre_tecla(finestra_compartida().cua, missatge, w, l);
      return 0;
    case WM_PAINT:
      pintar(h);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT paints every pixel
    case WM_GETMINMAXINFO: {
      // Never smaller than the picture at scale 1. This message's LPARAM is a pointer.
      const SIZE s = mida_exterior(1, ppp_de(h));
      auto* mides = reinterpret_cast<MINMAXINFO*>(l);  // NOLINT(performance-no-int-to-ptr)
      mides->ptMinTrackSize = {s.cx, s.cy};
      return 0;
    }
    case kMissatgeDespertar:
      despertada(h);
      return 0;
    default:
      return DefWindowProcW(h, missatge, w, l);
  }
}

// The system's reason for the failed call, as its message and number.
std::int32_t fallar_obertura(char* motiu, std::size_t n, const char* crida) {
  const DWORD codi = GetLastError();
  char text[200] = {};
  const DWORD mida = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, codi, 0, text, sizeof text, nullptr);
  // The system's text ends its sentence with a line end (and often a stop): not here.
  DWORD fi = mida;
  while (fi > 0 && (text[fi - 1] == '\r' || text[fi - 1] == '\n' || text[fi - 1] == ' ' ||
                    text[fi - 1] == '.')) {
    --fi;
  }
  text[fi] = '\0';
  if (fi > 0) {
    std::snprintf(motiu, n, "%s: %s (error %lu)", crida, text, static_cast<unsigned long>(codi));
  } else {
    std::snprintf(motiu, n, "%s failed (error %lu)", crida, static_cast<unsigned long>(codi));
  }
  return kWindowNotOpen;  // no window to be had: no thread failed
}

// The picture is scaled by whole factors only, so the system must not stretch the window: the
// program's manifest (packaging/windows/) declares it aware of each monitor's scale.
void preparar_win32() {}

// Started by a double-click, the console is the program's own and goes with it: a failure's
// message waits there for Enter.
void acabar_win32(int estat) {
  if (estat != 0) esperar_si_consola_propia();
}

std::int32_t obrir_win32(char* motiu, std::size_t n) {
  preparar_bitmap();
  g_fil.ppp_finestra = funcio_user32<ppp_finestra_fn>("GetDpiForWindow");
  g_fil.ajustar_per_ppp = funcio_user32<ajustar_per_ppp_fn>("AdjustWindowRectExForDpi");
  HINSTANCE instancia = GetModuleHandleW(nullptr);
  WNDCLASSEXW classe = {};
  classe.cbSize = sizeof classe;
  classe.style = CS_HREDRAW | CS_VREDRAW;  // a new size moves the centred picture
  classe.lpfnWndProc = procediment;
  classe.hInstance = instancia;
  classe.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  // The title bar and the task bar show the program's own icon, each at the system's size.
  classe.hIcon = icona(instancia, GetSystemMetrics(SM_CXICON));
  classe.hIconSm = icona(instancia, GetSystemMetrics(SM_CXSMICON));
  classe.lpszClassName = kClasse;
  SetLastError(0);
  if (RegisterClassExW(&classe) == 0) return fallar_obertura(motiu, n, "RegisterClassExW");
  // Made at scale 1 where the system puts a new window, then sized for its monitor.
  const SIZE s = mida_exterior(1, 96);
  SetLastError(0);
  HWND finestra = CreateWindowExW(0, kClasse, L"cub", kEstil, CW_USEDEFAULT, CW_USEDEFAULT, s.cx,
                                  s.cy, nullptr, nullptr, instancia, nullptr);
  if (finestra == nullptr) return fallar_obertura(motiu, n, "CreateWindowExW");
  ajustar_al_monitor(finestra);
  g_fil.finestra = finestra;  // before the answer: whoever sees the window open can wake it
  ShowWindow(finestra, SW_SHOWNORMAL);
  UpdateWindow(finestra);
  return 0;
}

void bucle_win32(estat_finestra& /*e*/) {
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

void despertar_win32() {
  const HWND finestra = g_fil.finestra;
  if (finestra != nullptr) PostMessageW(finestra, kMissatgeDespertar, 0, 0);
}

}  // namespace

const finestra_backend& triar_finestra() {
  static constexpr finestra_backend kFinestra{"win32",     preparar_win32, obrir_win32,
                                              bucle_win32, acabar_win32,   despertar_win32};
  return kFinestra;
}
