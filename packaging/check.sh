#!/usr/bin/env bash
# Builds the Debian package as Debian builds it (dpkg-buildpackage from
# debian/, once), keeps it in build-deb/, and
# checks it without installing it here: its contents, the program run from
# an unpacked copy, the manual page, and lintian.
set -euo pipefail
cd "$(dirname "$0")/.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

echo "== dpkg-buildpackage"
mkdir "$scratch/source"
tar --exclude='./build*' --exclude=./.git -cf - . | tar -xf - -C "$scratch/source"
# The unit tests ran twice already (the default and the sanitizer builds):
# built a third time they would double the package's build time.
(cd "$scratch/source" && DEB_BUILD_OPTIONS="parallel=$(nproc) nocheck" dpkg-buildpackage -us -uc -b \
   >"$scratch/build.log" 2>&1) || {
  tail -50 "$scratch/build.log"; exit 1; }
deb=$(ls "$scratch"/marrowgate_*.deb)
mkdir -p build-deb
cp "$deb" build-deb/
echo "built $(basename "$deb") (kept in build-deb/)"

echo "== contents"
dpkg-deb -c "$deb" > "$scratch/contents"
for file in ./usr/bin/marrowgate ./usr/share/man/man1/marrowgate.1.gz \
            ./usr/share/doc/marrowgate/README.md.gz ./usr/share/doc/marrowgate/changelog.gz \
            ./usr/share/bash-completion/completions/marrowgate; do
  grep -q " $file\$" "$scratch/contents" || { echo "missing from the package: $file"; exit 1; }
done
dpkg-deb -x "$deb" "$scratch/root"
version=$(sed -n 's/^project(marrowgate VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
ran=$("$scratch/root/usr/bin/marrowgate" --version)
[ "$ran" = "marrowgate $version" ] || { echo "the packaged program says: $ran"; exit 1; }
echo "the unpacked program runs: $ran"
warnings=$(zcat "$scratch/root/usr/share/man/man1/marrowgate.1.gz" |
           groff -ww -man -Tutf8 2>&1 >/dev/null)
if [ -n "$warnings" ]; then echo "the manual page renders with warnings:"; echo "$warnings"; exit 1; fi

echo "== lintian"
# Every error, warning and info tag of the package and of its .changes
# counts, but those of the debug symbols' package Debian adds by itself.
# The one override stands for a tag that depends on how the compiler laid
# out a string (" more" in immediate bytes): a lintian or a compiler that
# does not see it calls the override unused, which is no fault either.
found=$(lintian -I "$deb" "$scratch"/marrowgate_*.changes 2>/dev/null | grep -E '^(E|W|I):' |
        grep -v -- '-dbgsym' | grep -v 'unused-override spelling-error-in-binary mor more' || true)
if [ -n "$found" ]; then echo "lintian:"; echo "$found"; exit 1; fi
echo "packaging: all checks passed"
