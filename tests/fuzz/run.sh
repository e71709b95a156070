#!/usr/bin/env bash
# Runs the clipper's fuzzer for the given number of seconds and exits non-zero if it finds a
# failure. Usage: tests/fuzz/run.sh SECONDS   (CUB_FUZZ_BUILD: the build directory, build/fuzz)
set -euo pipefail
cd "$(dirname "$0")/../.."

segons=${1:?usage: tests/fuzz/run.sh SECONDS}
build=${CUB_FUZZ_BUILD:-build/fuzz}
fuzzer="$build/fuzz_clipper"
[[ -x "$fuzzer" ]] || { echo "no $fuzzer: build it with the fuzz preset first" >&2; exit 2; }

# The corpus grows from run to run in the build directory; failures are written there too.
corpus="$build/corpus_clipper"
mkdir -p "$corpus"

"$fuzzer" -max_total_time="$segons" -print_final_stats=1 -artifact_prefix="$build/" \
  -max_len=64 -timeout=10 "$corpus"
