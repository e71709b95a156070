#!/usr/bin/env bash
# Lint: the includes between the folders of src/ (only down, along the table below), the
# formatting of every tracked C++ source and header (clang-format 14, the repo's
# .clang-format) and clang-tidy 14 (the repo's .clang-tidy) on the sources under src/, tests/
# and bench/, with the compile commands of configured build directories. Exits non-zero on any
# finding.
#
#   scripts/lint.sh BUILD_DIR [MORE_BUILD_DIR...] [--src-only]
#
# Each source is checked with the compile commands of the first build directory that compiles
# it. Every source under src/ must be in one (each backend's too: configure the Linux build
# and the Windows one). A source under tests/ or bench/ that none compiles (the fuzzers outside the fuzz
# preset, the benchmarks outside the figures preset) is left out with a note.
# --src-only skips tests/ and bench/.
set -euo pipefail

usage() {
  echo "usage: $0 BUILD_DIR [MORE_BUILD_DIR...] [--src-only]" >&2
  exit 2
}

carpetes=(src tests bench)
builds=()
for a in "$@"; do
  if [[ "$a" == --src-only ]]; then
    carpetes=(src)
  elif [[ "$a" == -* ]]; then
    usage
  else
    [[ -f "$a/compile_commands.json" ]] || {
      echo "lint: no compile_commands.json in $a (configure it first)" >&2
      exit 2
    }
    builds+=("$(realpath "$a")")
  fi
done
[[ ${#builds[@]} -ge 1 ]] || usage
cd "$(dirname "$0")/.."

# Another major version formats and warns differently: only 14 is the reference.
eina() {
  local nom=$1 prog
  for prog in "$nom-14" "$nom"; do
    if command -v "$prog" >/dev/null && "$prog" --version | grep -q 'version 14\.'; then
      echo "$prog"
      return
    fi
  done
  echo "lint: $nom version 14 not found (scripts/deps.sh test installs it)" >&2
  exit 2
}
clang_format=$(eina clang-format)
clang_tidy=$(eina clang-tidy)
inici=$SECONDS
fallades=0

# The folders of src/ from the top down, and the folders below each that it may include. Every
# include between two folders must be an arrow of this table, and every arrow points down the
# order. tests/ and bench/ may include anything.
ordre=(viewer transform render clip scene graphics platform base)
declare -A fletxes=(
  [viewer]="transform render scene graphics platform base"
  [transform]="scene base"
  [render]="clip scene platform base"
  [clip]="scene graphics platform base"
  [scene]="base"
  [graphics]="platform base"
  [platform]="base"
  [base]=""
)
declare -A lloc
for i in "${!ordre[@]}"; do lloc[${ordre[$i]}]=$i; done
for de in "${!fletxes[@]}"; do
  for a in ${fletxes[$de]}; do
    if [[ -z "${lloc[$a]:-}" || ${lloc[$a]} -le ${lloc[$de]} ]]; then
      echo "lint: the arrow $de -> $a does not point down the order ${ordre[*]}" >&2
      fallades=1
    fi
  done
done
# Inside src/platform/ the same holds between its folders: a backend's folder includes no other
# backend's, the shared side (the files of src/platform/ itself and posix/) includes no backend,
# and linux/, the Linux program's choice, is the one folder that includes x11/ and wayland/.
# Nothing outside src/platform/ includes a backend's folder either.
backends=(x11 wayland win32 fake web linux)
declare -A tria_pot=([linux]="x11 wayland")
while IFS=: read -r f n linia; do
  de=${f#src/}
  de=${de%%/*}
  inclos=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"$linia")
  [[ "$inclos" == */* ]] || continue # beside the file itself
  a=${inclos%%/*}
  if [[ "$a" == platform && "$inclos" == platform/*/* ]]; then
    cap=${inclos#platform/}
    cap=${cap%%/*}
    sub=""
    [[ "$f" == src/platform/*/* ]] && sub=${f#src/platform/} && sub=${sub%%/*}
    if [[ " ${backends[*]} " == *" $cap "* && "$cap" != "$sub" &&
      " ${tria_pot[${sub:-.}]:-} " != *" $cap "* ]]; then
      echo "lint: $f:$n: ${sub:-the ${de} side} includes $inclos: only ${cap}/ itself" \
        "(and linux/, for x11/ and wayland/) may include the backend ${cap}/" >&2
      fallades=1
    fi
  fi
  [[ "$a" == "$de" ]] && continue
  if [[ -z "${fletxes[$de]+x}" ]]; then
    echo "lint: $f:$n: the folder $de is not in the include order ${ordre[*]}" >&2
    fallades=1
  elif [[ " ${fletxes[$de]} " != *" $a "* ]]; then
    echo "lint: $f:$n: $de includes $inclos, and $de -> $a is no allowed arrow" \
      "(${de} may include: ${fletxes[$de]:-nothing})" >&2
    fallades=1
  fi
done < <(git grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' -- 'src/*.cpp' 'src/*.h' ||
  true)

# Formatting. Files deleted in the work tree but still tracked are skipped.
mapfile -t fonts < <(git ls-files -- '*.cpp' '*.cc' '*.cxx' '*.h' '*.hh' '*.hpp' |
  while read -r f; do [[ -f "$f" ]] && echo "$f"; done)
if ! "$clang_format" --dry-run --Werror "${fonts[@]}"; then
  echo "lint: formatting findings above (fix with: $clang_format -i FILE)" >&2
  fallades=1
fi

# A cross build's compiler (MinGW-w64) has headers that clang-tidy does not find by itself:
# its target and its C++ and C library folders, from the compiler's own search list.
declare -A extra_de
for b in "${builds[@]}"; do
  cxx=$(python3 -c '
import json, shlex, sys
for e in json.load(open(sys.argv[1])):
    if e["file"].endswith(".cpp"):
        print(shlex.split(e["command"])[0])
        break
' "$b/compile_commands.json")
  extra=""
  if [[ $(basename "${cxx:-none}") == *mingw32-* ]]; then
    extra="--extra-arg-before=--target=$(basename "$cxx" | sed 's/-g++.*//')"
    while read -r d; do
      [[ $d == */c++* || $d == */mingw32/include ]] && extra+=" --extra-arg=-isystem$(realpath "$d")"
    done < <("$cxx" -E -x c++ - -v </dev/null 2>&1 | sed -n '/^#include <...>/,/^End/s/^ //p')
  fi
  # Emscripten's compiler (the web build) is a wrapper: its target and its sysroot's folders.
  if [[ $(basename "${cxx:-none}") == em++ ]]; then
    extra="--extra-arg-before=--target=wasm32-unknown-emscripten --extra-arg=-nostdinc++"
    while read -r d; do
      [[ $d == */sysroot/include* ]] && extra+=" --extra-arg=-isystem$(realpath "$d")"
    done < <(NODE_PATH=/usr/share/nodejs "$cxx" -E -x c++ - -v </dev/null 2>&1 |
      sed -n '/^#include <...>/,/^End/s/^ //p')
  fi
  extra_de[$b]=$extra
done

# The build directory each source is checked with: the first that compiles it.
declare -A build_de
for b in "${builds[@]}"; do
  while read -r f; do
    [[ -n "${build_de[$f]:-}" ]] || build_de[$f]=$b
  done < <(python3 -c '
import json, os, sys
for e in json.load(open(sys.argv[1])):
    print(os.path.realpath(os.path.join(e["directory"], e["file"])))
' "$b/compile_commands.json" | sort -u)
done

revisar=()  # triples: build directory, source, the build's extra clang-tidy arguments
for f in $(git ls-files -- "${carpetes[@]/%//*.cpp}"); do
  [[ -f "$f" ]] || continue
  b=${build_de[$(realpath "$f")]:-}
  if [[ -n "$b" ]]; then
    revisar+=("$b" "$f" "${extra_de[$b]:-}")
  elif [[ "$f" == src/* ]]; then
    echo "lint: $f is in no build's compile commands (configure a build with its backend)" >&2
    fallades=1
  else
    echo "lint: note: $f is built in none of ${builds[*]}, left out of clang-tidy" >&2
  fi
done

# One clang-tidy per file, in parallel; a file's findings are printed together, and every
# warning counts as a finding.
if [[ ${#revisar[@]} -gt 0 ]]; then
  if ! printf '%s\0' "${revisar[@]}" |
    xargs -0 -P "$(nproc)" -n 3 sh -c '
      # $3: whole arguments split at spaces (folders with no space in them)
      # shellcheck disable=SC2086
      out=$("$0" -p "$1" $3 --quiet --warnings-as-errors="*" "$2" 2>&1) && exit 0
      printf "%s\n" "$out" | grep -Ev "^[0-9]+ (warning|error)s? (and [0-9]+ errors? )?generated\.$"
      exit 1' "$clang_tidy"; then
    echo "lint: clang-tidy findings above" >&2
    fallades=1
  fi
fi

durada=$((SECONDS - inici))
if [[ $fallades -ne 0 ]]; then
  echo "lint: FAILED after ${durada}s" >&2
  exit 1
fi
echo "lint: clean: ${#fonts[@]} files formatted, $((${#revisar[@]} / 3)) files through clang-tidy," \
  "in ${durada}s"
