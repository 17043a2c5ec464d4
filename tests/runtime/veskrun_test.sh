#!/usr/bin/env bash
# End-to-end tests of veskrun, run by CTest in three groups:
#   veskrun_test.sh BIN_DIR SOURCE_DIR programs|manual|failures
# Every program of programs/ runs with /Od, with /O1 and with /Xic and must
# print what its "// expect:" line says (its "// forth:" line names the
# Forth file with its extern words); every whole program of the vesk(7)
# manual page runs too. Then the failures: a compile error, a Forth error,
# a host word that leaves the stack unbalanced, missing or refused
# arguments; and names that a shell would take apart. Exits 77 (skipped)
# without gforth.
set -u
bin=$1
src=$2
group=$3
veskrun=$bin/veskrun
command -v gforth >/dev/null 2>&1 || { echo "gforth is not installed: skipped"; exit 77; }

failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# veskrun's scratch folders go to a folder of this run's own, so the check
# that none stays behind does not see those of a test running beside it.
export TMPDIR="$work/tmp"
mkdir "$TMPDIR"

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect_run NAME EXPECTED-OUTPUT veskrun-arguments...
expect_run() {
  local name=$1 expected=$2
  shift 2
  local out status=0
  out=$("$veskrun" "$@" 2>"$work/err") || status=$?
  if [ "$status" -ne 0 ] || [ "$out" != "$expected " ]; then
    fail "$name: veskrun $* gave exit $status, output '$out', expected '$expected '"
    sed 's/^/    /' "$work/err"
  fi
}

# expect_failure NAME STDERR-PATTERN veskrun-arguments...
expect_failure() {
  local name=$1 pattern=$2
  shift 2
  local status=0
  "$veskrun" "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
  if [ "$status" -ne 1 ]; then
    fail "$name: exit $status, expected 1"
  elif ! grep -q -e "$pattern" "$work/err"; then
    fail "$name: standard error lacks '$pattern':"
    sed 's/^/    /' "$work/err"
  fi
}

programs() {
for program in "$src"/tests/runtime/programs/*.vesk; do
  expected=$(sed -n 's|^// expect: ||p' "$program")
  forth=$(sed -n 's|^// forth: ||p' "$program")
  files=()
  [ -n "$forth" ] && files=("$src/tests/runtime/programs/$forth")
  for options in /Od /O1 "/Od /Xic"; do
    # shellcheck disable=SC2086  # the options are words of their own
    expect_run "$(basename "$program") $options" "$expected" \
      $options /DANSWER=42 "$program" ${files[@]+"${files[@]}"}
  done
done

}

# The whole programs of the manual page: a line '.\" program: OUTPUT' stands
# before each, which is the text up to the next .fi, with roff's escapes.
manual() {
local count=0
awk -v dir="$work" '
  /^\.\\" program: / { expected = substr($0, 14); want = 1; next }
  want && /^\.nf$/ { n++; file = dir "/manual" n ".vesk"; print expected > (file ".expected"); inside = 1; want = 0; next }
  inside && /^\.fi$/ { inside = 0; close(file); next }
  inside { line = $0; gsub(/\\-/, "-", line); gsub(/\\f[BIP]/, "", line); gsub(/\\e/, "\\", line); print line > file }
' "$src/man/vesk.7"
for program in "$work"/manual*.vesk; do
  [ -f "$program" ] || continue
  count=$((count + 1))
  expect_run "vesk(7) example $count" "$(cat "$program.expected")" "$program"
done
[ "$count" -ge 5 ] || fail "only $count whole programs found in vesk(7)"
}

failures() {

# A compile error: veskc's diagnostic, nothing run.
printf 'extern void show(I x);\nvoid main() {\n  if (1) show(1);\n}\n' >"$work/braces.vesk"
expect_failure "compile error" "braces.vesk(3) : error C009: expect '{'" "$work/braces.vesk"
[ ! -s "$work/out" ] || fail "compile error: something ran"

# A Forth error at run time: gforth's message, then veskrun's line.
printf 'extern void show(I x);\nvoid main() { int z; show(1); show(7 / z); }\n' >"$work/divide.vesk"
expect_failure "Forth error" "Division by zero" "$work/divide.vesk"
grep -q "veskrun: the Forth run of .*divide.vesk failed" "$work/err" || fail "Forth error: no veskrun line"
[ "$(cat "$work/out")" = "1 " ] || fail "Forth error: output before the error lost"

# An extern word that no Forth file defines.
printf 'extern void beep();\nvoid main() { beep(); }\n' >"$work/beep.vesk"
expect_failure "undefined host word" "Undefined word" "$work/beep.vesk"

# A host word whose stack effect does not match its declaration.
printf 'extern void show(I x);\nextern void leak(I x);\nvoid main() { leak(1); }\n' >"$work/leak.vesk"
printf ': leak ( x -- ) DUP ;\n' >"$work/leak.fs"
expect_failure "unbalanced stack" "main left values on the stack" "$work/leak.vesk" "$work/leak.fs"

# A program without main.
printf 'void other() { }\n' >"$work/nomain.vesk"
expect_failure "no main" "Undefined word" "$work/nomain.vesk"

# Arguments: none, no program, missing files, /E and /XML.
expect_failure "no arguments" "Usage: veskrun"
expect_failure "only options" "no vesk program named" /Od
expect_failure "missing program" "Require a input.vesk exists." "$work/absent.vesk"
expect_failure "missing Forth file" "cannot read the Forth file" "$work/leak.vesk" "$work/absent.fs"
expect_failure "/E refused" "/E writes no Forth to run" /E "$work/leak.vesk"
expect_failure "/XML refused" "/XML writes no Forth to run" /XML "$work/leak.vesk"
out=$("$veskrun" --version) && [ "${out#veskrun (Tarnwick) }" != "$out" ] || fail "--version: '$out'"
"$veskrun" --help | grep -q "^Usage: veskrun" || fail "--help"

# Names with blanks, quotes, a leading dash and shell syntax stay names,
# also relative to the current directory.
odd="$work/-a \$(touch pwned) 'q\""
mkdir -p "$odd"
printf 'extern void show(I x);\nextern int six(R r);\nvoid main() { show(six()); }\n' >"$odd/p \$x;.vesk"
printf ': six ( -- r ) 6 ;\n' >"$odd/-w \`id\`.fs"
expect_run "odd names" 6 "$odd/p \$x;.vesk" "$odd/-w \`id\`.fs"
out=$(cd "$odd" && "$veskrun" "p \$x;.vesk" "-w \`id\`.fs" 2>&1) || true
[ "$out" = "6 " ] || fail "odd relative names: '$out'"
[ ! -e pwned ] && [ ! -e "$odd/pwned" ] || fail "a name was run by the shell"

# Nothing of veskrun's scratch files stays behind.
leftover=$(find "$TMPDIR" -maxdepth 1 -name 'veskrun.*' 2>/dev/null | head -1)
[ -z "$leftover" ] || fail "scratch directory left behind: $leftover"
}

case $group in
  programs | manual | failures) "$group" ;;
  *) echo "unknown group $group"; exit 2 ;;
esac

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "veskrun: all cases passed"
