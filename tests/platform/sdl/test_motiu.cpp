// A failure's reason never comes out empty: SDL's own when it gives one, else what was tried.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/sdl/motiu.h"

namespace {

TEST(Motiu, SdlsOwnReasonOrWhatWasTried) {
  SDL_SetError("%s", "no such thing");
  EXPECT_STREQ(motiu_sdl("SDL_CreateWindow"), "no such thing");
  SDL_ClearError();
  EXPECT_STREQ(motiu_sdl("SDL_CreateWindow"), "SDL gave no reason (SDL_CreateWindow)");
}

TEST(Motiu, AVideoThatDidNotStartNamesTheDriversAndDisplaysTried) {
  struct cas {
    const char* driver;  // SDL_VIDEODRIVER, or none
    const char* display;
    const char* wayland;
    const char* error;  // SDL's own reason
    std::string esperat;
  };
  const std::string tots = [] {
    std::string t = "the video drivers";
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
      t += std::string(i == 0 ? " " : ", ") + SDL_GetVideoDriver(i);
    }
    return t;
  }();
  const cas casos[] = {
      {"wayland", nullptr, "wayland-9", "wayland not available",
       "SDL_Init: no video driver started (tried the video driver SDL_VIDEODRIVER=wayland, "
       "WAYLAND_DISPLAY=wayland-9): wayland not available"},
      {nullptr, ":7", "w", "",
       "SDL_Init: no video driver started (tried " + tots + ", DISPLAY=:7, WAYLAND_DISPLAY=w)"},
      {"", "", nullptr, "x", "SDL_Init: no video driver started (tried " + tots + "): x"},
  };
  for (const cas& c : casos) {
    SCOPED_TRACE(c.esperat);
    const auto posar = [](const char* nom, const char* valor) {
      if (valor != nullptr) {
        setenv(nom, valor, 1);
      } else {
        unsetenv(nom);
      }
    };
    posar("SDL_VIDEODRIVER", c.driver);
    posar("DISPLAY", c.display);
    posar("WAYLAND_DISPLAY", c.wayland);
    SDL_SetError("%s", c.error);
    char motiu[256];
    motiu_inici(motiu, sizeof motiu);
    EXPECT_EQ(std::string(motiu), c.esperat);
  }
}

}  // namespace
