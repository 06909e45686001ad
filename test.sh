#!/usr/bin/env bash
# Checks the format, then builds and runs every test: the unit, whole-run
# and end-to-end tests, the same under AddressSanitizer and
# UndefinedBehaviorSanitizer, the fuzzers, the Debian package, and the
# Windows program under Wine. Installs the Debian packages they need first,
# when missing.
set -euo pipefail
cd "$(dirname "$0")"
tools/need-packages.sh build-essential cmake pkg-config libgtest-dev libncurses-dev libxxhash-dev libarchive-dev \
  python3 tmux strace clang clang-format lintian groff debhelper dpkg-dev g++-mingw-w64-x86-64-posix \
  wine64 unar arj libarchive-tools
# The sanitizers' runtime for the clang that is installed, whichever it is.
clang_major=$(clang -dumpversion | cut -d. -f1)
tools/need-packages.sh "libclang-rt-$clang_major-dev"

# As many compilers as cores; more tests at a time than cores, as most of
# them wait on a terminal. Either can be set from outside.
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-8}"

# Each step's time, so that what the test command's time goes to is seen.
step() {
  local started=$SECONDS
  "$@"
  echo "== $* took $((SECONDS - started)) s"
}

step bash tools/check-format.sh
step cmake --workflow --preset default
step cmake --workflow --preset sanitize
step bash fuzz/run.sh "${FUZZ_SECONDS:-5}"
step bash packaging/check.sh
# The native Windows program, cross-built; its tests run under Wine.
# Wine starts slowly beside many others: at most four tests at a time.
CTEST_PARALLEL_LEVEL=$((CTEST_PARALLEL_LEVEL < 4 ? CTEST_PARALLEL_LEVEL : 4)) \
  step cmake --workflow --preset windows
