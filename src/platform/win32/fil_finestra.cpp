// The window thread: the window and its message loop on the process's main thread, the
// system's entry on a second thread. The two share only the picture handed over whole and the
// key queue (estat.h).

#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/colors.h"
#include "platform/geometria.h"
#include "platform/platform.h"
#include "platform/win32/consola_propia.h"
#include "platform/win32/estat.h"
#include "platform/win32/tecles.h"

namespace {

constexpr const wchar_t* kClasse = L"cub";
constexpr DWORD kEstil = WS_OVERLAPPEDWINDOW;

// The picture as GDI paints it: 8 bits a pixel, rows top first, the 16 colours as its table.
struct bitmap_paleta {
  BITMAPINFOHEADER capcalera;
  RGBQUAD colors[16];
};
bitmap_paleta g_bitmap;

// The outer size of a window whose client area holds the picture at scale 1.
SIZE mida_exterior() {
  RECT r = {0, 0, kAmplePixels, kAltPixels};
  AdjustWindowRectEx(&r, kEstil, FALSE, 0);
  return {r.right - r.left, r.bottom - r.top};
}

void preparar_bitmap() {
  BITMAPINFOHEADER& c = g_bitmap.capcalera;
  c.biSize = sizeof c;
  c.biWidth = kAmplePixels;
  c.biHeight = -kAltPixels;  // negative: the first row is the top one
  c.biPlanes = 1;
  c.biBitCount = 8;
  c.biCompression = BI_RGB;
  c.biClrUsed = 16;
  for (int i = 0; i < 16; ++i) {
    g_bitmap.colors[i].rgbRed = static_cast<BYTE>(kPaleta[i] >> 16);
    g_bitmap.colors[i].rgbGreen = static_cast<BYTE>(kPaleta[i] >> 8);
    g_bitmap.colors[i].rgbBlue = static_cast<BYTE>(kPaleta[i]);
  }
}

// The picture scaled by the largest whole factor that fits the client area and centred, on
// black: every pixel a square block, never a blur.
void pintar(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT client;
  GetClientRect(h, &client);
  const int ample = client.right - client.left;
  const int alt = client.bottom - client.top;
  // GDI scales as it paints, at no cost in memory: the window alone bounds the scale.
  const geometria g = calcular_geometria(ample, alt, ample, alt);
  const int dw = kAmplePixels * g.escala;
  const int dh = kAltPixels * g.escala;
  const int x0 = g.x;
  const int y0 = g.y;

  // Black around the picture, painted apart so the picture itself is painted once.
  const int desa = SaveDC(dc);
  ExcludeClipRect(dc, x0, y0, x0 + dw, y0 + dh);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  RestoreDC(dc, desa);

  estat_finestra& e = finestra_win32();
  SetStretchBltMode(dc, COLORONCOLOR);
  {
    std::lock_guard<std::mutex> l(e.m_imatge);
    StretchDIBits(dc, x0, y0, dw, dh, 0, 0, kAmplePixels, kAltPixels, e.dib,
                  reinterpret_cast<const BITMAPINFO*>(&g_bitmap), DIB_RGB_COLORS, SRCCOPY);
  }
  EndPaint(h, &ps);
}

// Closing the window ends the program at once, the system's thread wherever it is: no
// destructor runs under its feet, and nothing waits on it or on a stream's lock. Its trace is
// out already, in whole lines: the console writes to the descriptor at each wait.
[[noreturn]] void tancar() {
  TerminateProcess(GetCurrentProcess(), 0);
  for (;;) Sleep(INFINITE);  // TerminateProcess on itself does not return
}

LRESULT CALLBACK procediment(HWND h, UINT missatge, WPARAM w, LPARAM l) {
  estat_finestra& e = finestra_win32();
  switch (missatge) {
    case WM_CLOSE:
      tancar();
    case WM_KEYDOWN:
    case WM_CHAR:
      rebre_tecla(e.cua, missatge, w, l);
      return 0;
    case WM_PAINT:
      pintar(h);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT paints every pixel
    case WM_GETMINMAXINFO: {
      // Never smaller than the picture at scale 1. This message's LPARAM is a pointer.
      const SIZE s = mida_exterior();
      auto* mides = reinterpret_cast<MINMAXINFO*>(l);  // NOLINT(performance-no-int-to-ptr)
      mides->ptMinTrackSize = {s.cx, s.cy};
      return 0;
    }
    case kMissatgeImatge: {
      std::lock_guard<std::mutex> lock(e.m_imatge);
      e.avisada = false;
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    }
    case kMissatgeFi:
      PostQuitMessage(0);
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
  return kCreateThreadFailed;
}

std::int32_t obrir(char* motiu, std::size_t n, HWND& finestra) {
  preparar_bitmap();
  HINSTANCE instancia = GetModuleHandleW(nullptr);
  WNDCLASSEXW classe = {};
  classe.cbSize = sizeof classe;
  classe.style = CS_HREDRAW | CS_VREDRAW;  // a new size moves the centred picture
  classe.lpfnWndProc = procediment;
  classe.hInstance = instancia;
  classe.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  classe.lpszClassName = kClasse;
  SetLastError(0);
  if (RegisterClassExW(&classe) == 0) return fallar_obertura(motiu, n, "RegisterClassExW");
  const SIZE s = mida_exterior();
  SetLastError(0);
  finestra = CreateWindowExW(0, kClasse, L"cub", kEstil, CW_USEDEFAULT, CW_USEDEFAULT, s.cx, s.cy,
                             nullptr, nullptr, instancia, nullptr);
  if (finestra == nullptr) return fallar_obertura(motiu, n, "CreateWindowExW");
  ShowWindow(finestra, SW_SHOWNORMAL);
  UpdateWindow(finestra);
  return 0;
}

// The main thread's work: open the window when the entry asks for it, then run its message
// loop until the entry returns.
void servir(estat_finestra& e) {
  if (!esperar_demanda(e)) return;
  char motiu[kMidaMotiu] = {};
  HWND finestra = nullptr;
  const std::int32_t resultat = obrir(motiu, sizeof motiu, finestra);
  e.finestra = finestra;  // before the answer: whoever sees the window open sees it
  contestar(e, resultat, motiu);
  if (resultat >= 0) {
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    return;
  }
  esperar_fi(e);
}

void executar_entrada(int (*entrada)()) {
  const int estat = entrada();
  estat_finestra& e = finestra_win32();
  acabar_entrada(e, estat);
  HWND finestra = e.oberta ? e.finestra.load() : nullptr;
  if (finestra != nullptr) PostMessageW(finestra, kMissatgeFi, 0, 0);
}

}  // namespace

int plat_executar(int (*entrada)()) {
  estat_finestra& e = finestra_win32();
  // A local thread: when the window is closed the program ends with it still joinable, and no
  // destructor of static storage ever sees it.
  std::thread fil;
  try {
    fil = std::thread(executar_entrada, entrada);
  } catch (const std::system_error& err) {
    std::fprintf(stderr, "cub: CREATE_THREAD_FAILED: %s\n", err.what());
    return 1;
  }
  servir(e);
  fil.join();
  if (e.estat_sortida != 0) esperar_si_consola_propia();
  return e.estat_sortida;
}
