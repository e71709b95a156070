# The real window library: one SDL2 window on the process's main thread, the system's entry on a
# second thread. Only this library includes SDL and Xlib headers.
find_package(SDL2 CONFIG QUIET)
if(NOT TARGET SDL2::SDL2)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  add_library(SDL2::SDL2 ALIAS PkgConfig::SDL2)
endif()
find_package(X11 REQUIRED)
find_package(Threads REQUIRED)

set(_fonts_sdl sdl_adagraph.cpp sdl_finestra.cpp sdl_tecles.cpp sdl_cua.cpp sdl_x11.cpp
               sdl_ritme.cpp)

add_library(adagraph_sdl STATIC ${_fonts_sdl})
target_link_libraries(adagraph_sdl PUBLIC cub_raster SDL2::SDL2 X11::X11 Threads::Threads)

# For the benchmarks only: the same library with a KeyHit that does not wait, so the idle cost
# of the real one can be measured beside a spinning one.
if(CUB_BENCH)
  add_library(adagraph_sdl_gira STATIC ${_fonts_sdl})
  target_compile_definitions(adagraph_sdl_gira PRIVATE CUB_ESPERA_TECLA_MS=0)
  target_link_libraries(adagraph_sdl_gira PUBLIC cub_raster SDL2::SDL2 X11::X11 Threads::Threads)
endif()
