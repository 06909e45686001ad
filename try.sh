#!/usr/bin/env bash
# Runs marrowgate on a fresh copy of the bundled sample host tree, in this
# terminal, then shows what the run wrote.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/tools/need-packages.sh" cmake make g++ pkg-config libgtest-dev libncurses-dev libxxhash-dev libarchive-dev python3
if [ ! -x "$root/build/marrowgate" ]; then
  cmake --preset default >/dev/null
fi
# The program alone: the tests are test.sh's.
cmake --build --preset default --parallel "$(nproc)" --target marrowgate >/dev/null

scratch=$(mktemp -d "${TMPDIR:-/tmp}/marrowgate-sample-XXXXXX")
cp -R "$root/sample/." "$scratch/"
cd "$scratch"
status=0
"$root/build/marrowgate" || status=$?
# A run that wrote nothing (a quit, a terminal too small) has said why last:
# nothing is printed after its message.
[ "$status" -eq 0 ] || exit "$status"
printf '\n\nmarrowgate ended with status %s. The sample host tree is in %s\n' "$status" "$scratch"
cd files
for f in copyem.bat DIR1 DIR2 DIR3 DIR4 Uploads uploads.bac; do
  [ -e "$f" ] || continue
  printf '\n== %s ==\n' "$f"
  tr -d '\r' < "$f"
done
cat <<EOF

What next: on the host, carry out copyem.bat in
  $scratch/files
with the host's command interpreter ("copyem" there, on DOS or Windows).
Its move lines take each distributed file from the upload path to its
DIR's path; its "CD\\" line changes nothing, as the paths have a drive letter.
To take the run back before that:
  $root/build/marrowgate -C $scratch --undo
EOF
