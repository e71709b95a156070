#!/usr/bin/env bash
# Builds what the figures need into build/figures (a release build with the benchmarks, the
# viewer and its spinning copy cub_gira) and prints every figure with its goal, in one run of
# about 70 s after the build. Nothing here is a test: the figures are printed, never asserted.
# Usage: bench/figures.sh
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p build
registre=build/figures.log
if ! { cmake --preset figures && cmake --build --preset figures; } >"$registre" 2>&1; then
  cat "$registre" >&2
  echo "figures: the build failed (log above, also in $registre)" >&2
  exit 2
fi
exec python3 -B bench/figures.py build/figures
