#!/usr/bin/env bash
# The page's figures beside the desktop build's (bench/web_figures.py): builds the page
# (the web preset) and the desktop program (the release build), then prints the medians. A
# benchmark, not a test: nothing is asserted. The packages: scripts/deps.sh test web.
# Usage: bench/web_figures.sh [ROUNDS [PRESSES]]
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH=/usr/share/nodejs  # Debian's Emscripten, whichever node comes first
cmake --preset web >/dev/null && cmake --build --preset web >/dev/null
cmake --preset release >/dev/null && cmake --build --preset release --target cub >/dev/null
exec /usr/bin/python3 -B bench/web_figures.py --rounds "${1:-7}" --presses "${2:-100}"
