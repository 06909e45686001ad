#!/usr/bin/env bash
# Installs the Debian packages named on the command line that are missing:
# as root directly, else through sudo when there is one; otherwise it names
# them with the apt-get command to run, and fails.
set -euo pipefail
if ! command -v dpkg >/dev/null; then
  echo "not a Debian system: make sure these are installed: $*" >&2
  exit 0
fi
missing=()
for package in "$@"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "installing the Debian packages: ${missing[*]}" >&2
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
elif command -v sudo >/dev/null; then
  echo "installing the Debian packages (through sudo): ${missing[*]}" >&2
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "these Debian packages are missing: ${missing[*]}" >&2
  echo "install them as root with: apt-get install ${missing[*]}" >&2
  exit 1
fi
