#!/usr/bin/env bash
# Builds the program as packagers do (Release, g++ and clang++, and without
# the tests), checks the install tree and the manual page, then makes the
# Debian package, checks it with lintian, installs it, runs it and removes it.
set -euo pipefail
cd "$(dirname "$0")/.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for compiler in g++ clang++; do
  echo "== Release build with $compiler"
  CXX=$compiler cmake -S . -B "$scratch/$compiler" -DCMAKE_BUILD_TYPE=Release \
    -DMARROWGATE_WERROR=ON >/dev/null
  cmake --build "$scratch/$compiler" -j "$(nproc)" >/dev/null
done

echo "== build without the tests"
cmake -S . -B "$scratch/plain" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$scratch/plain" -j "$(nproc)" >/dev/null
if [ -e "$scratch/plain/tests" ]; then echo "BUILD_TESTING=OFF still built the tests"; exit 1; fi

echo "== install tree"
cmake --install "$scratch/plain" --prefix "$scratch/prefix" >/dev/null
for file in bin/marrowgate share/man/man1/marrowgate.1 share/doc/marrowgate/README.md \
            share/doc/marrowgate/changelog.Debian.gz; do
  [ -f "$scratch/prefix/$file" ] || { echo "missing from the install tree: $file"; exit 1; }
done
warnings=$(groff -ww -man -Tutf8 "$scratch/prefix/share/man/man1/marrowgate.1" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then echo "the manual page renders with warnings:"; echo "$warnings"; exit 1; fi

echo "== Debian package"
(cd "$scratch/plain" && cpack -G DEB >/dev/null)
deb=$(ls "$scratch"/plain/marrowgate_*.deb)
# No licence is chosen yet, so the package has no copyright file; every
# other error counts.
errors=$(lintian --suppress-tags no-copyright-file "$deb" 2>/dev/null | grep '^E:' || true)
if [ -n "$errors" ]; then echo "lintian:"; echo "$errors"; exit 1; fi
dpkg -i "$deb" >/dev/null
installed=$(/usr/bin/marrowgate --version)
dpkg -r marrowgate >/dev/null
echo "installed and removed: $installed"
[ "$installed" = "marrowgate $(sed -n 's/^project(marrowgate VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" ]
echo "packaging: all checks passed"
