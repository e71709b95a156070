#!/usr/bin/env bash
# The two commands on a brand-new Debian 12 root, as a new user meets them: a root with nothing
# but apt, ca-certificates and git (mmdebstrap), a clone of this tree's HEAD in it, and there
# `./run` first, under an X server started here whose socket the root sees (its window must
# show the start picture and S must end it with status 0), then `./test`. Whatever a step
# needs that the scripts do not install fails here, where a machine that has it already
# would hide it. Right after ./run, `./package` runs on a second new root of its own (the same
# script, `package`): there it must build the .deb from nothing, apt must install it, and the
# installed `cub --version` must answer. Everything mounted is unmounted and everything made is
# removed on every way out, a failure or a signal included. On the package's root the installed
# program then opens a native Wayland window under a headless weston installed there: it must
# connect, write the start picture's trace in whole lines and wait for keys, silent on standard
# error.
# Usage (as root): scripts/fresh_root.sh [package]
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$PWD
mode=${1:-all}
if [[ $mode != all && $mode != package ]] || [[ $# -gt 1 ]]; then
  echo "usage: scripts/fresh_root.sh [package]" >&2
  exit 2
fi
name="fresh root"
[[ $mode == package ]] && name="fresh root (package)"

if [[ $(id -u) -ne 0 ]]; then
  echo "fresh_root.sh: needs root (mmdebstrap, mount, chroot)" >&2
  exit 2
fi
# Two stages at once would meet at the host's apt cache, which every root shares: the second
# waits for the first. The package stage this one starts holds it already.
if [[ -z ${CUB_FRESH_ROOT_LOCKED:-} ]]; then
  export CUB_FRESH_ROOT_LOCKED=1
  exec 8>/tmp/cub-fresh-root.lock
  flock 8
fi
scripts/deps.sh ci

base=""      # everything of this run: the root, the X server's display number, the screenshot
root=""      # the Debian root, $base/root
mounts=()    # mount points under the root, in mounting order
xvfb_pid=""
child=""     # the step running now
started=$SECONDS

# The processes whose root directory is ours: whatever the steps started in the root.
inside() {
  local p
  for p in /proc/[0-9]*; do
    [[ $(readlink "$p/root" 2>/dev/null) == "$root" ]] && echo "${p#/proc/}"
  done
  return 0
}

under_root() {  # the mount points at or under the root
  findmnt -rn -o TARGET | awk -v r="$root" '$0 == r || index($0, r "/") == 1'
}

unmount_last() {
  local m=${mounts[-1]}
  if ! umount "$m"; then
    echo "fresh_root.sh: $m is busy; detaching it" >&2
    umount --lazy "$m"
  fi
  unset 'mounts[-1]'
}

cleanup() {
  local status=$? p m signal
  set +e
  trap - INT TERM HUP
  [[ -n $child ]] && kill "$child" 2>/dev/null
  if [[ -n $root ]]; then
    # Whatever still runs in the root holds its mounts: TERM, five seconds, then KILL.
    for signal in TERM KILL; do
      p=$(inside)
      [[ -z $p ]] && break
      # shellcheck disable=SC2086 # one process id a word
      kill -$signal $p 2>/dev/null
      for _ in $(seq 50); do
        [[ -z $(inside) ]] && break
        sleep 0.1
      done
    done
  fi
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  while [[ ${#mounts[@]} -gt 0 ]]; do
    unmount_last
  done
  if [[ -n $root ]]; then
    # What mmdebstrap mounted, if it was stopped halfway; deepest first.
    under_root | sort -r | while read -r m; do
      umount "$m" || umount --lazy "$m"
    done
    if [[ -n $(under_root) ]]; then
      # Removing the root now would reach through a mount into the host.
      echo "fresh_root.sh: still mounted under $root; left in place" >&2
      exit 1
    fi
  fi
  [[ -n $base ]] && rm -rf --one-file-system "$base"
  echo "$name: $( ((status == 0)) && echo passed || echo "FAILED (status $status)") in" \
       "$((SECONDS - started)) s"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Runs a command in the background and waits for it, so that a signal reaches the trap at
# once instead of after the step.
step() {
  "$@" &
  child=$!
  wait "$child"
  child=""
}

mount_in() {  # mount_in TARGET MOUNT-ARGUMENTS...: mounts, keeps it from propagating
  local target=$1
  shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounts+=("$target")
  mount --make-private "$target"
}

# A chroot with a fresh login's environment; CI and CUB_WERROR pass on, as .ci/run sets them.
in_root() {
  local env=(HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
             TERM=dumb LANG=C.UTF-8)
  [[ -n ${CI:-} ]] && env+=("CI=$CI")
  [[ -n ${CUB_WERROR:-} ]] && env+=("CUB_WERROR=$CUB_WERROR")
  chroot "$root" /usr/bin/env -i "${env[@]}" sh -c "cd /src/cub && $1"
}

base=$(mktemp -d /tmp/cub-fresh-root.XXXXXX)
root=$base/root
mkdir "$root"
root=$(realpath "$root")

if [[ -n $(git status --porcelain --untracked-files=no) ]]; then
  echo "$name: the tree has uncommitted changes; the root gets its HEAD without them" >&2
fi

# The root's apt checks the archive as the host's does: where the host's mirror is a frozen
# snapshot whose Release files are past their Valid-Until, so is the root's.
aptopts=()
for opt in Acquire::Check-Valid-Until Acquire::Check-Date; do
  value=$(apt-config dump --no-empty --format '%v' "$opt")
  [[ -n $value ]] && aptopts+=("--aptopt=$opt \"$value\"")
done

# Packages come through the host's own archive cache, so that none is downloaded twice; only
# the files are shared, the root's installed state is brand new.
cache=/var/cache/apt/archives
echo "$name: mmdebstrap bookworm into $root"
step mmdebstrap --mode=root --variant=apt --include=ca-certificates,git "${aptopts[@]}" \
  --skip=essential/unlink \
  --setup-hook="mkdir -p \"\$1$cache\" && mount --bind $cache \"\$1$cache\"" \
  --customize-hook="umount \"\$1$cache\"" \
  bookworm "$root" </dev/null

packages() {  # packages FILE: the root's installed packages, one a line
  # shellcheck disable=SC2016 # dpkg-query's own field syntax
  chroot "$root" dpkg-query -W -f='${db:Status-Status} ${binary:Package}\n' |
    awk '$1 == "installed" { print $2 }' | sort >"$1"
}
packages "$base/packages.base"

step git clone --quiet --no-hardlinks "$tree" "$root/src/cub"
echo "$name: cloned $(git -C "$root/src/cub" log -1 --format='%h %s')"

mount_in "$root/proc" -t proc proc
mount_in "$root/dev" --bind /dev
mount_in "$root/dev/pts" -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5 devpts
mount_in "$root/dev/shm" -t tmpfs -o mode=1777,nosuid,nodev tmpfs
mount_in "$root/tmp" -t tmpfs -o mode=1777,nosuid,nodev tmpfs
mount_in "$root$cache" --bind "$cache"

if [[ $mode == package ]]; then
  # ./package alone on the new root; its one line of standard output is the package's path.
  step in_root "exec ./package >/tmp/package.path"
  deb=$(cat "$root/tmp/package.path")
  [[ $deb == /src/cub/build/package/cub_*_amd64.deb && -f $root$deb ]] ||
    { echo "$name: ./package printed \"$deb\", not a package it made" >&2; exit 1; }
  packages "$base/packages.package"
  echo "$name: ./package made $deb after $((SECONDS - started)) s"
  step in_root "DEBIAN_FRONTEND=noninteractive apt-get -q -y install $deb </dev/null"
  version=$(sed -n 's/^project(cub VERSION \([^ ]*\).*/\1/p' CMakeLists.txt)
  answer=$(in_root "cub --version")
  echo "$name: cub --version: $(head -n1 <<<"$answer")"
  [[ $(head -n1 <<<"$answer") == "cub $version" ]] ||
    { echo "$name: the installed cub --version answered \"$answer\"" >&2; exit 1; }
  packages "$base/packages.installed"
  # A native Wayland window from the installed package alone (its Depends and Recommends), under
  # a compositor installed after it; headless, so no seat: nothing presses a key, the program
  # is ended once its start picture's trace is out.
  step in_root "DEBIAN_FRONTEND=noninteractive apt-get -q -y install --no-install-recommends \
    weston </dev/null >/dev/null"
  step in_root 'set -e
    export XDG_RUNTIME_DIR=/tmp/xdg
    mkdir -m 0700 -p $XDG_RUNTIME_DIR
    weston --backend=headless-backend.so --use-pixman --socket=cub-fresc --idle-time=0 \
      --log=/tmp/weston.log </dev/null >/dev/null 2>&1 &
    weston=$!
    for _ in $(seq 100); do [ -S $XDG_RUNTIME_DIR/cub-fresc ] && break; sleep 0.1; done
    status=0
    env -u DISPLAY CUB_BACKEND=wayland WAYLAND_DISPLAY=cub-fresc \
      timeout 5 cub </dev/null >/tmp/wayland.out 2>/tmp/wayland.err || status=$?
    kill $weston; wait $weston || true
    echo "$(wc -l </tmp/wayland.out) lines of trace, status $status (124: still running at 5 s)"
    cat /tmp/wayland.err >&2
    [ $status -eq 124 ] && [ ! -s /tmp/wayland.err ] && [ -s /tmp/wayland.out ] &&
      [ "$(tail -c1 /tmp/wayland.out | od -An -c | tr -d " ")" = "\n" ]' ||
    { echo "$name: the installed cub opened no Wayland window under weston" >&2; exit 1; }
  echo "$name: the installed cub connected natively to a headless weston and wrote its start trace"
  echo "$name: $(wc -l <"$base/packages.base") packages from mmdebstrap," \
       "$(comm -13 "$base/packages.base" "$base/packages.package" | wc -l) added by ./package," \
       "$(comm -13 "$base/packages.package" "$base/packages.installed" | wc -l) more by the" \
       "package's install:"
  comm -13 "$base/packages.base" "$base/packages.package" | paste -sd' ' | fold -s -w 100
  echo "$name: the package's install added:"
  comm -13 "$base/packages.package" "$base/packages.installed" | paste -sd' ' | fold -s -w 100
  exit 0
fi

# ./run as a user would: an X server outside, its socket seen inside.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$base/display" \
  </dev/null >/dev/null 2>"$base/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ $(wc -l <"$base/display") -ge 1 ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$base/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
display=:$(head -n1 "$base/display")
[[ $display != : ]] || { echo "fresh_root.sh: Xvfb reported no display" >&2; exit 1; }
echo "fresh root: an X server on $display for ./run"
mount_in "$root/tmp/.X11-unix" --bind /tmp/.X11-unix
step python3 -B scripts/fresh_root_run.py view --root "$root" --display "$display" \
  --shot "$base/start.ppm"
packages "$base/packages.run"
# The tests start X servers of their own, whose sockets stay in the root.
unmount_last
kill "$xvfb_pid"
wait "$xvfb_pid" || true
xvfb_pid=""
echo "fresh root: ./run passed after $((SECONDS - started)) s"

# ./package on a root of its own, where ./test's packages cannot hide a missing one.
step bash scripts/fresh_root.sh package

step in_root "exec ./test"
step python3 -B scripts/fresh_root_run.py compare --root "$root" --shot "$base/start.ppm"

packages "$base/packages.test"

added() {  # added BEFORE AFTER: the packages in AFTER only, on lines of 100 characters
  comm -13 "$1" "$2" | paste -sd' ' | fold -s -w 100
}
echo "fresh root: $(wc -l <"$base/packages.base") packages from mmdebstrap," \
     "$(comm -13 "$base/packages.base" "$base/packages.run" | wc -l) added by ./run," \
     "$(comm -13 "$base/packages.run" "$base/packages.test" | wc -l) more by ./test"
echo "fresh root: ./run added:"
added "$base/packages.base" "$base/packages.run"
echo "fresh root: ./test added:"
added "$base/packages.run" "$base/packages.test"
