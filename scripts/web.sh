#!/usr/bin/env bash
# The web build, from a clean clone: cub built with Debian's Emscripten into a page
# (build/web/site), the check that no multiply-add is fused and no fast math is on, the web
# build's number reading and sine and cosine beside the Linux build's, the page in headless
# Chromium (served on 127.0.0.1 by the test, and opened from file://) beside the Linux build's
# recording fake and rasteriser, and the zip of the page.
#   scripts/web.sh           all of it
#   scripts/web.sh package   the zip alone; its path is the last line of the output
set -euo pipefail
cd "$(dirname "$0")/.."
inici=$SECONDS

# Debian's Emscripten runs on Debian's Node.js modules, whichever node comes first on the PATH.
export NODE_PATH=/usr/share/nodejs
# The page's tests need Debian's Python, which has Selenium, whatever python3 comes first.
python=/usr/bin/python3

# The page: the program, its style sheet and script; no multiply-add fused, no fast math in any
# compile command (WebAssembly itself has no fused instruction to fuse into).
construir() {
  cmake --preset web >/dev/null
  cmake --build --preset web
  "$python" scripts/fp_contract.py --build build/web
}

# build/web/cub-VERSION-web.zip: the page's folder as cub-VERSION-web/, with the licence; the
# same bytes for the same page.
empaquetar() {
  local versio
  versio=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/web/CMakeCache.txt)
  "$python" - "$versio" <<'EOF'
import os, sys, zipfile
versio = sys.argv[1]
nom = "cub-%s-web" % versio
sortida = os.path.join("build", "web", nom + ".zip")
fitxers = [(os.path.join("build", "web", "site", f), f)
           for f in sorted(os.listdir(os.path.join("build", "web", "site")))]
fitxers.append(("LICENSE", "LICENSE"))
with zipfile.ZipFile(sortida + ".tmp", "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    for origen, dins in fitxers:
        info = zipfile.ZipInfo(nom + "/" + dins, date_time=(2026, 1, 1, 0, 0, 0))
        info.external_attr = 0o644 << 16
        info.compress_type = zipfile.ZIP_DEFLATED
        with open(origen, "rb") as f:
            z.writestr(info, f.read())
os.replace(sortida + ".tmp", sortida)
print(os.path.realpath(sortida))
EOF
}

case "${1:-}" in
  package)
    scripts/deps.sh build web >&2
    construir >&2
    empaquetar
    exit 0
    ;;
  "") ;;
  *)
    echo "usage: $0 [package]" >&2
    exit 2
    ;;
esac

scripts/deps.sh test web

# The Linux build: its recording fake gives the expected traces, its rasteriser the pictures.
cmake --preset release -DCUB_TESTS=ON >/dev/null
cmake --build --preset release --target cub_sessio_falsa cub_raster_dump cub_numeros

construir
# The reader's conversion and the sine and cosine give the Linux build's bits.
"$python" -B tests/web/test_numeros.py --linux build/release/tests/web/cub_numeros \
  --web-js build/web/numeros/cub_numeros.js
rm -rf build/web/shots
"$python" -B tests/web/test_web.py --site build/web/site \
  --raster-dump build/release/tests/e2e/cub_raster_dump \
  --fake-session build/release/tests/e2e/cub_sessio_falsa --shots build/web/shots
# The comparison the test made, for the log: the page's trace of g and ten o, the Linux one's.
s=build/web/shots
cmp "$s/page_g_ten_o.trace" "$s/linux_g_ten_o.trace"
echo "web: the page's trace of g and ten o is the Linux build's, byte for byte:" \
  "$(stat -c %s "$s/page_g_ten_o.trace") and $(stat -c %s "$s/linux_g_ten_o.trace") bytes"

# The zip, unpacked as a user would, opened from its file: the start picture.
zip=$(empaquetar)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$python" -m zipfile -e "$zip" "$tmp"
versio=$(basename "$zip" .zip)
for f in index.html cub.js cub.css pagina.js LICENSE; do
  if [[ ! -f "$tmp/$versio/$f" ]]; then
    echo "web: $zip holds no $versio/$f" >&2
    exit 1
  fi
done
"$python" -B tests/web/test_web.py --site "$tmp/$versio" \
  --raster-dump build/release/tests/e2e/cub_raster_dump \
  --fake-session build/release/tests/e2e/cub_sessio_falsa -k start_picture
echo "web: the page is $zip ($(stat -c %s "$zip") bytes)"
echo "web: done in $((SECONDS - inici)) s"
