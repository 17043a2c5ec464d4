#!/usr/bin/env bash
# Rewrites the expected result of the compiler's golden cases (cases/, see
# cases_test.cpp) from what veskc gives now: every case, or the ones named.
# Run it only after a deliberate change of the output, and read `git diff`
# before committing. A new case starts as NAME.vesk beside an empty
# NAME.pp, NAME.xml, NAME.fth, NAME.err or NAME.generr, which picks its kind.
#
#   tests/veskc/regenerate_cases.sh [NAME...]
#   VESKC=path/to/veskc tests/veskc/regenerate_cases.sh    # another build
#
# A case whose run no longer fits its kind (a compile error for a .fth case,
# a success for a .err case) is left alone and reported; the script then
# exits 1.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
veskc=${VESKC:-$here/../../build/bin/veskc}
veskc=$(realpath "$veskc")
cd "$here/cases"

if [ $# -eq 0 ]; then
  set -- $(ls *.vesk | sed 's/\.vesk$//')
fi

out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
failed=0
for name in "$@"; do
  kinds=()
  for ext in pp xml fth err generr; do
    [ -e "$name.$ext" ] && kinds+=("$ext")
  done
  if [ ${#kinds[@]} -ne 1 ]; then
    echo "$name: needs exactly one of $name.pp, .xml, .fth, .err, .generr" >&2
    failed=1
    continue
  fi
  kind=${kinds[0]}
  options=()
  [ -e "$name.opts" ] && read -ra options < "$name.opts" || true
  case $kind in
    pp) options+=(/E) ;;
    xml) options+=(/XML) ;;
  esac
  status=0
  "$veskc" "${options[@]}" "$name.vesk" > "$out" 2> "$err" || status=$?
  if [ "$kind" = err ]; then
    if [ $status -ne 1 ] || [ -s "$out" ]; then
      echo "$name: expected a compile error, got exit $status" >&2
      failed=1
      continue
    fi
    cp "$err" "$name.err"
  elif [ "$kind" = generr ]; then
    # The Forth text written before the generator's error stays on standard
    # output and is not kept.
    if [ $status -ne 1 ]; then
      echo "$name: expected an error of the Forth generator, got exit $status" >&2
      failed=1
      continue
    fi
    cp "$err" "$name.generr"
  else
    if [ $status -ne 0 ] || [ -s "$err" ]; then
      echo "$name: expected a clean run, got exit $status:" >&2
      cat "$err" >&2
      failed=1
      continue
    fi
    cp "$out" "$name.$kind"
  fi
done
exit $failed
