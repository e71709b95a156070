#pragma once
// The window library's contract: the plain functions every backend implements (linux/ choosing
// at start between x11/ on Xlib and wayland/ on libwayland, win32/ on plain Win32, fake/ the
// recording fake for tests), the failure codes they return and their names. CMake links exactly
// one of linux/, win32/ and fake/ into a program. No backend's own header shows through here.

#include <cstdint>
#include <string_view>

// Every failure code a call can return, with the name the system reports it by. Codes below
// the table's last are unknown.
struct fallada_plataforma {
  std::int32_t codi;
  const char* nom;
};

inline constexpr fallada_plataforma kFalladesPlataforma[] = {
    {-1, "WINDOW_ALREADY_OPEN"},    {-2, "WINDOW_ALREADY_CLOSED"}, {-3, "CREATE_EVENT_FAILED"},
    {-4, "CREATE_THREAD_FAILED"},   {-5, "WINDOW_NOT_OPEN"},       {-6, "INVALID_COLOR_VALUE"},
    {-7, "INVALID_COORDINATE"},     {-8, "ERROR_COPYING_TITLE"},   {-9, "ERROR_COPYING_CMDLINE"},
    {-10, "WAIT_FAILED_ERROR"},     {-11, "SET_TITLE_ERROR"},      {-12, "FILL_RECT_ERROR"},
    {-13, "INVALIDATE_RECT_ERROR"}, {-14, "UPDATE_WINDOW_ERROR"},  {-15, "SET_PIXEL_ERROR"},
    {-16, "SELECT_PEN_ERROR"},      {-17, "MOVE_TO_ERROR"},        {-18, "LINE_TO_ERROR"},
    {-19, "SELECT_BRUSH_ERROR"},    {-20, "RECTANGLE_ERROR"},      {-21, "ELLIPSE_ERROR"},
    {-22, "GET_PIXEL_ERROR"},       {-23, "FLOOD_FILL_ERROR"},     {-24, "SET_TEXTCOLOR_ERROR"},
    {-25, "TEXT_OUT_ERROR"},        {-26, "INVALID_WINDOW_SIZE"},  {-27, "GET_POSITION_ERROR"},
    {-28, "CLOSE_HANDLE_FAILED"},   {-29, "THREAD_STATUS_ERROR"},
};

// The name of a code outside the table.
inline constexpr const char* kFalladaDesconeguda = "UNKNOWN_GRAPHICS_ERROR";

// The code of a name in the table; a name not in it does not compile.
consteval std::int32_t codi_plataforma(std::string_view nom) {
  for (const fallada_plataforma& f : kFalladesPlataforma) {
    if (nom == f.nom) return f.codi;
  }
  throw "not a failure of the window library";
}

// The name of a code: the table's, or kFalladaDesconeguda.
constexpr const char* nom_fallada(std::int32_t codi) {
  for (const fallada_plataforma& f : kFalladesPlataforma) {
    if (f.codi == codi) return f.nom;
  }
  return kFalladaDesconeguda;
}

// The codes the backends return by name.
inline constexpr std::int32_t kWindowAlreadyOpen = codi_plataforma("WINDOW_ALREADY_OPEN");
inline constexpr std::int32_t kWindowAlreadyClosed = codi_plataforma("WINDOW_ALREADY_CLOSED");
inline constexpr std::int32_t kCreateThreadFailed = codi_plataforma("CREATE_THREAD_FAILED");
inline constexpr std::int32_t kWindowNotOpen = codi_plataforma("WINDOW_NOT_OPEN");
inline constexpr std::int32_t kInvalidColorValue = codi_plataforma("INVALID_COLOR_VALUE");
inline constexpr std::int32_t kWaitFailedError = codi_plataforma("WAIT_FAILED_ERROR");

// Runs the system's entry and returns the status it returns. The real backend keeps the
// process's main thread for the window and runs the entry on a second thread; the fake calls it
// directly. Called once, from main().
int plat_executar(int (*entrada)());

// Opens the one window; mode is 1. Called once, before drawing.
std::int32_t CreateGraphWindow(std::int32_t mode);

// The library's version; the system needs one above 4.
std::int32_t GetDLLVersion();

// Non-zero when a key press is waiting; consumes nothing. Hands the picture drawn so far to the
// window first, as plat_mostrar does. The first two polls after other calls (a press taken, a
// segment drawn, a pause) only look; a further empty poll in a row waits until a press comes,
// so a loop polling it sleeps. Closing the window or losing it ends the program meanwhile.
std::int32_t KeyHit();

// The oldest waiting key press, consumed.
std::int32_t GetKey();

// Draws the segment (x1, y1)-(x2, y2) in the colour with that position in the palette, into
// the picture the window is handed next. Any 32-bit coordinates are accepted; pixels outside
// the picture are skipped.
std::int32_t DrawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                      std::int32_t color);

std::int32_t GetWindowWidth();
std::int32_t GetWindowHeight();
std::int32_t GetFontWidth();
std::int32_t GetFontHeight();

// Waits ms milliseconds (the fake moves its clock on instead), after handing the picture drawn
// so far to the window as plat_mostrar does. The caller flushes the console.
void plat_pausa(std::int32_t ms);

// Hands the picture drawn so far to the window, whole. The window shows a picture only once it
// is handed over, and then at once, so it never shows one half drawn: the system calls this
// where it stops drawing to wait (KeyHit and plat_pausa do it themselves).
void plat_mostrar();

// The platform's reason for the last failure (a static text, empty when there is none).
const char* plat_motiu();
