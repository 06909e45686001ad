#!/usr/bin/env bash
# The bash completion, called the way bash calls it: the words of the line
# as bash splits them (with "=" a word break, as it is by default, and
# without), and what it offers.
set -euo pipefail
source "$1"
# Outside a completion bash refuses compopt; what it would set is not
# what is checked here.
compopt() { :; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir base bonus
touch MGATE.RUL Mine.rul

failures=0
offers() {  # offers EXPECTED WORD...: completes the last word
  local expected=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _marrowgate 2>/dev/null
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
  if [ "$got" != "$expected" ]; then
    echo "completing '$*': offered '$got', expected '$expected'"
    failures=$((failures + 1))
  fi
}

offers "--rules= " marrowgate --ru
offers "MGATE.RUL Mine.rul " marrowgate --rules = M
offers "MGATE.RUL Mine.rul base bonus " marrowgate --rules =
offers "base bonus " marrowgate --directory = b
offers "base " marrowgate -C ba
offers "MGATE.RUL Mine.rul " marrowgate --rules M
offers "--rules=MGATE.RUL --rules=Mine.rul " marrowgate --rules=M
offers "--directory=base --directory=bonus " marrowgate --directory=b
offers " " marrowgate --drive = C
[ "$failures" -eq 0 ] && echo "completion: all cases passed"
exit "$failures"
