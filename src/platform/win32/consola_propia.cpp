// A console of the program's own closes with the program: a failure's message, written just
// before the end, would go with it unread. So the end waits for Enter there, and only there.

#include "platform/win32/consola_propia.h"

#include <windows.h>

void esperar_si_consola_propia() {
  // A shell that started the program shares its console and keeps it open: two or more.
  DWORD processos[2];
  if (GetConsoleProcessList(processos, 2) != 1) return;
  // The console itself, whatever the standard streams were redirected to.
  HANDLE entrada =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (entrada == INVALID_HANDLE_VALUE) return;
  HANDLE sortida =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (sortida != INVALID_HANDLE_VALUE) {
    const wchar_t kAvis[] = L"\r\nPress Enter to close this window.";
    DWORD escrits = 0;
    WriteConsoleW(sortida, kAvis, static_cast<DWORD>(sizeof kAvis / sizeof kAvis[0] - 1), &escrits,
                  nullptr);
  }
  // Only an Enter pressed from now on: what was typed before (the dialogue's answers) is gone.
  FlushConsoleInputBuffer(entrada);
  SetConsoleMode(entrada, ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
  wchar_t linia[64];
  for (;;) {
    DWORD llegits = 0;
    if (ReadConsoleW(entrada, linia, 64, &llegits, nullptr) == 0 || llegits == 0) break;
    bool fi = false;
    for (DWORD i = 0; i < llegits; ++i) fi = fi || linia[i] == L'\n' || linia[i] == L'\r';
    if (fi) break;
  }
  if (sortida != INVALID_HANDLE_VALUE) CloseHandle(sortida);
  CloseHandle(entrada);
}
