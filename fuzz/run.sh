#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for a while (default 20 s) from
# its seeds. A crash stops with the failing input saved under
# build-fuzz/crashes/RUN/, RUN being this run's own folder: only what this
# run found fails it. Crashes of earlier runs stay in their folders, named
# here, for whoever looks into them.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
mkdir -p build-fuzz/crashes
earlier=$(find build-fuzz/crashes -type f -name 'crash-*' | sort)
if [ -n "$earlier" ]; then
  echo "inputs that crashed earlier runs (not counted here):"
  printf '  %s\n' $earlier
fi
artifacts=$(mktemp -d "$PWD/build-fuzz/crashes/run-$(date +%Y%m%d-%H%M%S)-XXXX")
# Each target's working corpus lives in build-fuzz/corpus, made afresh here:
# what a killed run left there goes with the next run, not into /tmp.
corpus=build-fuzz/corpus
rm -rf "$corpus"
cleanup() { rm -rf "$corpus"; rmdir "$artifacts" 2>/dev/null || true; }
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
# One target a core at a time: libFuzzer runs on one.
at_once=$(nproc)
fuzz_one() {
  local target=$1
  mkdir -p "$corpus/$target"
  cp fuzz/seeds/$target/* "$corpus/$target/"
  (cd build-fuzz && ./fuzz_$target -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$artifacts/crash-$target-" "corpus/$target" 2>&1 |
      grep -E "^(Done|stat::number_of_executed_units|==|SUMMARY)" | sed "s/^/$target: /" || true)
}
mkdir "$corpus"
targets="line_kind key_decoder fields readers journal journal_framed archive json"
echo "fuzzing each of $targets for $seconds s, $at_once at a time"
for target in $targets; do
  fuzz_one "$target" &
  while [ "$(jobs -rp | wc -l)" -ge "$at_once" ]; do wait -n || true; done
done
wait
for target in $targets; do
  if ls "$artifacts"/crash-$target-* >/dev/null 2>&1; then
    echo "fuzz_$target found a crash:" "$artifacts"/crash-$target-*
    exit 1
  fi
done
echo "fuzzers: no crash"
