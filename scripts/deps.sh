#!/usr/bin/env bash
# Installs the Debian packages that are missing.
# Usage: scripts/deps.sh build|test|package|windows|arm64|figures|ci ...
# build: what ./run needs. test: what ./test needs (build's too). package: what ./package needs
# (build's too). windows, arm64: the cross builds' toolchains and what runs their programs here
# (arm64 adds the architecture to dpkg, for the arm64 libraries beside the host's). figures:
# what bench/figures.sh needs beyond test and windows. ci: what .ci/run needs beyond test, the
# package checks' and the fresh-root stage's own tools on the host.
set -euo pipefail

# One package a line, so that additions merge cleanly.
build=(
  g++
  cmake
  ninja-build
  pkg-config
  libx11-dev        # the X11 backend
  libxrandr-dev     # the screen's size and its changes
  libwayland-dev    # the Wayland backend
  libxkbcommon-dev  # Wayland's keymap, repeat and compose
  libdecor-0-dev    # the Wayland window's decorations
  wayland-protocols # xdg-shell's protocol, made into code at build time
  libwayland-bin    # wayland-scanner, which makes it
)
test=(
  googletest
  libgtest-dev
  libbenchmark-dev
  clang
  libclang-rt-14-dev
  clang-format
  clang-tidy
  valgrind
  xvfb
  xdotool
  libxtst6
  x11-apps
  x11-utils
  x11-xserver-utils
  xauth             # the e2e tests' X server that refuses a client without its cookie
  imagemagick
  python3
  time
  dpkg-dev
  file              # CPack's DEB generator finds the shared libraries with it
  desktop-file-utils
  librsvg2-bin      # rsvg-convert renders the bitmap icons (ImageMagick reads no SVG by itself)
  libmpfr-dev
  weston            # the end-to-end tests under Wayland: a compositor nested in an Xvfb
  xwayland
  libdecor-0-plugin-1-cairo  # the window's title bar and close button where the compositor draws none
  bsdutils          # script(1): the e2e tests' terminal
  util-linux        # unshare(1): the e2e tests' tmpfs of their own
  appstream         # appstreamcli validates the metainfo
  mandoc            # checks the man page
)
package=(
  dpkg-dev          # dpkg-shlibdeps gives the package's Depends, dpkg-buildflags the hardening
  file              # CPack's DEB generator finds the shared libraries with it
  librsvg2-bin      # the bitmap icons
)
windows=(
  g++-mingw-w64-x86-64
  wine64
  googletest        # its sources, built by the cross build
  icoutils          # icotool makes cub.exe's icon; wrestool reads its resources back
)
arm64=(
  g++-aarch64-linux-gnu
  binutils-aarch64-linux-gnu  # its objdump, for the check that nothing is fused
  libx11-dev:arm64
  libxrandr-dev:arm64
  libwayland-dev:arm64
  libxkbcommon-dev:arm64
  libdecor-0-dev:arm64
  libc6:arm64       # the C library qemu-aarch64 runs the programs with (no -L)
  qemu-user
  googletest        # its sources, built by the cross build
  lintian           # the arm64 package's check
)
web=(             # the page's build, tests and zip (scripts/web.sh, ./package web) beyond build
  emscripten
  chromium          # the page's tests and benchmark, headless
  chromium-driver
  python3-selenium
)
figures=(         # bench/figures.sh beyond test and windows
  weston
)
ci=(
  lintian
  appstream
  mmdebstrap
  debian-archive-keyring
  git
  python3
  xvfb
  xdotool
  x11-apps
)

paquets=()
for grup in "${@:-build}"; do
  case "$grup" in
    build) paquets+=("${build[@]}") ;;
    test) paquets+=("${build[@]}" "${test[@]}") ;;
    package) paquets+=("${build[@]}" "${package[@]}") ;;
    windows) paquets+=("${windows[@]}") ;;
    arm64) paquets+=("${arm64[@]}") ;;
    figures) paquets+=("${figures[@]}") ;;
    web) paquets+=("${web[@]}") ;;
    ci) paquets+=("${ci[@]}") ;;
    *) echo "deps.sh: unknown group '$grup' (build, test, package, windows, arm64, figures, ci)" >&2; exit 2 ;;
  esac
done

falten_ara() {
  falten=()
  for p in "${paquets[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || falten+=("$p")
  done
}
falten_ara
[[ ${#falten[@]} -eq 0 ]] && exit 0
# Two scripts installing at once would meet at apt's locks: the second waits for the first, then
# looks again at what is still missing.
exec 9>"${TMPDIR:-/tmp}/cub-deps.lock"
flock 9
falten_ara
[[ ${#falten[@]} -eq 0 ]] && exit 0
mapfile -t falten < <(printf '%s\n' "${falten[@]}" | sort -u)

echo "Installing: ${falten[*]}"
sudo_=()
[[ $(id -u) -ne 0 ]] && sudo_=(sudo)
# Packages of another architecture (name:arch) come through multiarch once dpkg takes it; the
# update below then fetches its lists.
for arq in $(printf '%s\n' "${falten[@]}" | sed -n 's/^[^:]*:\(.*\)$/\1/p' | sort -u); do
  if ! dpkg --print-foreign-architectures | grep -qx "$arq"; then
    echo "Adding the architecture $arq"
    "${sudo_[@]}" dpkg --add-architecture "$arq"
  fi
done
"${sudo_[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -q
"${sudo_[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends \
  "${falten[@]}" </dev/null
