#!/usr/bin/env bash
# Builds what the figures need and prints every figure with its goal, one table a platform,
# each beside the least program of that platform in the same run:
#   X11      build/figures (a release build with the benchmarks, the viewer, its spinning copy
#            cub_gira and the plain Xlib floor terra), under Xvfb;
#   Wayland  the same build's viewer beside the plain wl_shm floor terra_wayland, under weston
#            nested in Xvfb;
#   Windows  build/windows-figures (cub.exe and the Win32 floor terra.exe), under Wine and Xvfb.
# Then the X11 start-up's timeline beside the floor's (bench/startup.py). About ten minutes
# after the build. Nothing here is a test: the figures are printed, never
# asserted. The packages: scripts/deps.sh test windows figures.
# Usage: bench/figures.sh
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p build
registre=build/figures.log
if ! { cmake --preset figures && cmake --build --preset figures && cmake --preset windows-figures &&
  cmake --build --preset windows-figures; } >"$registre" 2>&1; then
  cat "$registre" >&2
  echo "figures: the build failed (log above, also in $registre)" >&2
  exit 2
fi
python3 -B bench/figures.py build/figures
python3 -B bench/startup.py build/figures
python3 -B bench/wayland_figures.py build/figures
python3 -B bench/windows_figures.py build/windows-figures
# The Wine server of the figures' prefix would linger a minute.
WINEPREFIX="$PWD/build/windows-figures/wine" /usr/lib/wine/wineserver -k 2>/dev/null || true
exec python3 -B bench/figures.py --tables
