#!/usr/bin/env bash
# Runs each fuzzer for the given number of seconds, one after the other (so the whole run takes
# twice SECONDS), and exits non-zero if either finds a failure; both run even when the first
# fails. Usage: tests/fuzz/run.sh SECONDS   (CUB_FUZZ_BUILD: the build directory, build/fuzz)
set -euo pipefail
cd "$(dirname "$0")/../.."

segons=${1:?usage: tests/fuzz/run.sh SECONDS}
build=${CUB_FUZZ_BUILD:-build/fuzz}

# fuzz NAME MAX_LEN [SEED_DIR]: the corpus grows from run to run in the build directory, and
# failures are written there too; seeds are read but never written.
fuzz() {
  local nom=$1 max_len=$2 llavors=${3:-}
  local fuzzer="$build/fuzz_$nom"
  [[ -x "$fuzzer" ]] || { echo "no $fuzzer: build it with the fuzz preset first" >&2; return 2; }
  local corpus="$build/corpus_$nom"
  mkdir -p "$corpus"
  echo "== fuzz_$nom for $segons s" >&2
  "$fuzzer" -max_total_time="$segons" -print_final_stats=1 -artifact_prefix="$build/$nom-" \
    -max_len="$max_len" -timeout=10 "$corpus" $llavors
}

estat=0
fuzz clipper 64 || estat=1
# Long enough to pass the reader's limit of 1000 characters on a number.
fuzz lector 2048 tests/fuzz/llavors_lector || estat=1
exit $estat
