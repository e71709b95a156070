// The floor of the Windows build: the least plain Win32/GDI program that opens the same window
// the same way as the viewer's Win32 backend (a client area of 801 x 601, an overlapped
// window) and draws a wireframe cube with a GDI pen, again on each arrow key. Between messages
// it blocks in GetMessage. bench/windows_figures.py measures cub.exe beside it under Wine;
// S (shift+s) or closing the window ends it.

#include <windows.h>

#include "terra_cub.h"

namespace {

constexpr const wchar_t* kClasse = L"terra";
constexpr DWORD kEstil = WS_OVERLAPPEDWINDOW;

terra::vista g_vista;

// Black, then the twelve edges in white, while the window's paint is open.
void pintar(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT client;
  GetClientRect(h, &client);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  const HGDIOBJ abans = SelectObject(dc, GetStockObject(WHITE_PEN));
  int x[8] = {};
  int y[8] = {};
  terra::projectar_tots(g_vista, x, y);
  for (const auto& a : terra::kArestes) {
    MoveToEx(dc, x[a[0]], y[a[0]], nullptr);
    LineTo(dc, x[a[1]], y[a[1]]);
    SetPixel(dc, x[a[1]], y[a[1]], RGB(255, 255, 255));  // LineTo leaves the last point out
  }
  SelectObject(dc, abans);
  EndPaint(h, &ps);
}

// True when the key changed the view.
bool girar(WPARAM tecla) {
  switch (tecla) {
    case VK_LEFT:
      terra::girar(g_vista, terra::fletxa::esquerra);
      return true;
    case VK_RIGHT:
      terra::girar(g_vista, terra::fletxa::dreta);
      return true;
    case VK_UP:
      terra::girar(g_vista, terra::fletxa::amunt);
      return true;
    case VK_DOWN:
      terra::girar(g_vista, terra::fletxa::avall);
      return true;
    default:
      return false;
  }
}

LRESULT CALLBACK procediment(HWND h, UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_PAINT:
      pintar(h);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT paints every pixel
    case WM_KEYDOWN:
      if (girar(w)) InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_CHAR:
      if (w == 'S') DestroyWindow(h);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(h, msg, w, l);
  }
}

}  // namespace

// A console program, as cub.exe is, so that the two start the same way.
int main() {
  HINSTANCE inst = GetModuleHandleW(nullptr);
  WNDCLASSEXW classe = {};
  classe.cbSize = sizeof classe;
  classe.lpfnWndProc = procediment;
  classe.hInstance = inst;
  classe.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  classe.lpszClassName = kClasse;
  if (RegisterClassExW(&classe) == 0) return 1;
  RECT r = {0, 0, terra::kAmple, terra::kAlt};
  AdjustWindowRectEx(&r, kEstil, FALSE, 0);
  HWND h = CreateWindowExW(0, kClasse, L"terra", kEstil, CW_USEDEFAULT, CW_USEDEFAULT,
                           r.right - r.left, r.bottom - r.top, nullptr, nullptr, inst, nullptr);
  if (h == nullptr) return 1;
  ShowWindow(h, SW_SHOWNORMAL);
  UpdateWindow(h);
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return static_cast<int>(m.wParam);
}
