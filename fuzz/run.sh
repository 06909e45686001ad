#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for a while (default 20 s) from
# its seeds. A crash stops with the failing input saved in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
for target in line_kind key_decoder fields readers journal; do
  corpus=$(mktemp -d)
  cp fuzz/seeds/$target/* "$corpus/"
  echo "fuzzing $target for $seconds s"
  (cd build-fuzz && ./fuzz_$target -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$PWD/crash-$target-" "$corpus" 2>&1 | grep -E "^(Done|stat::number_of_executed_units|==|SUMMARY)" || true)
  rm -rf "$corpus"
  if ls build-fuzz/crash-$target-* >/dev/null 2>&1; then
    echo "fuzz_$target found a crash:" build-fuzz/crash-$target-*
    exit 1
  fi
done
echo "fuzzers: no crash"
