#!/usr/bin/env bash
# End-to-end tests of veskrun, run by CTest in groups:
#   veskrun_test.sh BIN_DIR SOURCE_DIR programs|manual|failures|stops|depth|names
# Every program of programs/ runs with /Od, with /O1 and with /Xic and must
# print what its "// expect:" line says (its "// forth:" line names the
# Forth file with its extern words); every whole program of the vesk(7)
# manual page runs too. Then the failures: a compile error, a Forth error,
# a host word that leaves the stack unbalanced, missing or refused
# arguments; names that a shell would take apart; long paths; a closed
# standard output; a veskc that cannot be started. stops: closed pipes,
# signals (every one that ends veskrun, SIGKILL included) and time limits,
# a gforth stopped by the terminal; depth: the recursion limit; names:
# refused names, however a host file defines them, and host files in
# standard Forth. Exits 77 (skipped) without gforth.
set -u
bin=$1
src=$2
group=$3
veskrun=$bin/veskrun
command -v gforth >/dev/null 2>&1 || { echo "gforth is not installed: skipped"; exit 77; }

failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Anything veskrun might leave in TMPDIR would land in a folder of this
# run's own, so the check that nothing stays behind does not see the files
# of a test running beside it.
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

# expect_failure NAME STDERR-PATTERN veskrun-arguments...: exit status 1
# expect_status STATUS NAME STDERR-PATTERN veskrun-arguments...
expect_failure() { expect_status 1 "$@"; }
expect_status() {
  local expected=$1 name=$2 pattern=$3
  shift 3
  local status=0
  "$veskrun" "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
  if [ "$status" -ne "$expected" ]; then
    fail "$name: exit $status, expected $expected"
    sed 's/^/    /' "$work/err"
  elif ! grep -q -F -e "$pattern" "$work/err"; then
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

# Every row of the page's table of diagnostics has a golden case of veskc
# that prints that code.
rows=0
for code in $(sed -n '/^\.SH DIAGNOSTICS/,/^\.SH /p' "$src/man/vesk.7" | grep -o '^\.B C[0-9][0-9][0-9]$' | cut -c5-); do
  rows=$((rows + 1))
  grep -q -s "error C$code: " "$src"/tests/veskc/cases/err_"$code"_*.err "$src"/tests/veskc/cases/err_"$code"_*.generr \
    || fail "vesk(7) row C$code: no golden case prints it"
done
[ "$rows" -ge 50 ] || fail "only $rows rows found in the diagnostics of vesk(7)"
}

failures() {

# A compile error: veskc's diagnostic, nothing run.
printf 'extern void show(I x);\nvoid main() {\n  if (1) show(1);\n}\n' >"$work/braces.vesk"
expect_failure "compile error" "braces.vesk(3) : error C009: expect '{'" "$work/braces.vesk"
[ ! -s "$work/out" ] || fail "compile error: something ran"

# A Forth error at run time: one line naming the vesk word and its line,
# status 2, the output before the error kept; the backtrace only on request.
printf 'extern void show(I x);\nint quot(I a, I b, R r) {\n  r = a / b;\n}\nvoid main() { int z; show(1); show(quot(7, z)); }\n' >"$work/divide.vesk"
expect_status 2 "Forth error" "divide.vesk:2: in word 'quot': division by zero" "$work/divide.vesk"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "Forth error: more than one line on standard error"
[ "$(cat "$work/out")" = "1 " ] || fail "Forth error: output before the error lost"
expect_status 2 "Forth error with --trace" "Backtrace" --trace "$work/divide.vesk"
grep -q -F "divide.vesk:2: in word 'quot': division by zero" "$work/err" || fail "--trace: no vesk line"

# An extern word that no Forth file defines: the word that calls it, and its line.
printf 'extern void show(I x);\nextern void beep();\n\nvoid main() {\n  beep();\n}\n' >"$work/beep.vesk"
expect_status 2 "undefined host word" "beep.vesk:4: in word 'main': undefined word 'beep'" "$work/beep.vesk"

# A host word that gives up with ABORT": its own message, at the vesk line.
printf ': check ( x -- ) 0= abort" the table is empty" ;\n' >"$work/check.fs"
printf 'extern void check(I x);\nvoid main() {\n  check(0);\n}\n' >"$work/check.vesk"
expect_status 2 "ABORT\" in a host word" "check.vesk:2: in word 'main': the table is empty" \
  "$work/check.vesk" "$work/check.fs"

# A host file with an error of its own: its file and line.
printf ': fine 1 ;\n: broken nosuchword ;\n' >"$work/broken.fs"
expect_status 2 "error in a host file" "broken.fs:2: undefined word 'nosuchword'" "$work/beep.vesk" "$work/broken.fs"

# A host word whose stack effect does not match its declaration.
printf 'extern void show(I x);\nextern void leak(I x);\nvoid main() { leak(1); }\n' >"$work/leak.vesk"
printf ': leak ( x -- ) DUP ;\n' >"$work/leak.fs"
expect_status 2 "unbalanced stack" "leak.vesk:3: in word 'main': main left 2 values on the stack" "$work/leak.vesk" "$work/leak.fs"

# Output that cannot be written (a full disk) is a failure with the reason.
printf 'extern void show(I x);\nvoid main() { show(5); }\n' >"$work/five.vesk"
status=0
"$veskrun" "$work/five.vesk" >/dev/full 2>"$work/err" || status=$?
[ "$status" -eq 2 ] || fail "/dev/full: status $status"
grep -q -F "write error on standard output: no space left on device" "$work/err" ||
  fail "/dev/full: $(cat "$work/err")"

# A program without main.
printf 'void other() { }\n' >"$work/nomain.vesk"
expect_status 2 "no main" "nomain.vesk: the program has no word main" "$work/nomain.vesk"

# Options of veskrun's own.
expect_failure "unknown option" "unknown option --fast" --fast "$work/leak.vesk"
expect_failure "bad --timeout" "--timeout needs a number" --timeout 0 "$work/leak.vesk"
expect_failure "bad --max-depth" "--max-depth needs a whole number" --max-depth 1.5 "$work/leak.vesk"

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

# A closed standard output is a write error, as for every tool: nothing
# runs, exit 1.
status=0
"$veskrun" "$work/five.vesk" >&- 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail ">&-: status $status"
[ "$(cat "$work/err")" = "veskrun: write error on standard output: Bad file descriptor" ] ||
  fail ">&-: $(cat "$work/err")"
status=0
"$veskrun" --version >&- 2>"$work/err" || status=$?
[ "$status" -eq 1 ] && grep -q "write error on standard output" "$work/err" || fail "--version >&-: status $status"

# Long paths: a host file at a path over 255 bytes (which gforth cannot
# open by name), including files beside it and above it; a host file whose
# own name is 250 bytes; a TMPDIR of 238 characters.
deep=$work
while [ ${#deep} -lt 300 ]; do deep=$deep/folder-with-a-long-name-$((${#deep} % 7)); done
mkdir -p "$deep/words"
printf 'include ./beside.fs\ninclude ../above.fs\n: six ( -- r ) beside above + ;\n' >"$deep/words/host.fs"
printf ': beside ( -- x ) 2 ;\n' >"$deep/words/beside.fs"
printf ': above ( -- x ) 4 ;\n' >"$deep/above.fs"
printf 'extern void show(I x);\nextern int six(R r);\nvoid main() { show(six()); }\n' >"$work/six.vesk"
expect_run "host file at a path of ${#deep} bytes" 6 "$work/six.vesk" "$deep/words/host.fs"
out=$(cd "$deep" && "$veskrun" "$work/six.vesk" words/host.fs 2>&1) || true
[ "$out" = "6 " ] || fail "long path, relative name: '$out'"
printf ': six ( -- r ) nosuchword ;\n' >"$deep/words/broken.fs"
expect_status 2 "error in a host file at a long path" "$deep/words/broken.fs:1: undefined word 'nosuchword'" \
  "$work/six.vesk" "$deep/words/broken.fs"
printf ': six ( -- r ) 6 ;\n' >"$work/$(printf 'n%.0s' $(seq 247)).fs"
expect_run "host file of a 250-byte name" 6 "$work/six.vesk" "$work/$(printf 'n%.0s' $(seq 247)).fs"
long_tmp=$work/tmp/$(printf 't%.0s' $(seq $((237 - ${#work} - 4))))
mkdir -p "$long_tmp"
out=$(TMPDIR=$long_tmp "$veskrun" "$work/six.vesk" "$deep/words/host.fs" 2>&1) || true
[ ${#long_tmp} -eq 238 ] && [ "$out" = "6 " ] || fail "TMPDIR of ${#long_tmp} characters: '$out'"
rmdir "$long_tmp"

# A veskc that cannot be started (an executable of another machine, as
# an arm64 veskc under qemu where no binfmt entry runs it): one line naming
# it and the reason, exit 1. veskrun runs from a copy of its installed
# layout (under an emulator, the copy runs through the emulator too).
real=$veskrun emulator=()
if [ -f "$bin/../libexec/veskrun" ]; then
  real=$bin/../libexec/veskrun
  emulator=("$(sed -n "s/^exec '\([^']*\)'.*/\1/p" "$veskrun")")
fi
mkdir -p "$work/layout/bin" "$work/layout/share/tarnwick"
cp "$real" "$work/layout/bin/veskrun"
cp "$(dirname "$real")/../share/tarnwick/"*.fs "$work/layout/share/tarnwick/"
printf '\177ELF but not a program\n' >"$work/layout/bin/veskc"
chmod +x "$work/layout/bin/veskc"
status=0
${emulator[@]+"${emulator[@]}"} "$work/layout/bin/veskrun" "$work/five.vesk" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "veskc that cannot start: status $status"
[ "$(cat "$work/err")" = "veskrun: cannot start veskc ($work/layout/bin/veskc): Exec format error" ] ||
  fail "veskc that cannot start: '$(cat "$work/err")'"

# Nothing of a run stays behind in TMPDIR.
leftover=$(ls -A "$TMPDIR")
[ -z "$leftover" ] || fail "files left behind in TMPDIR: $leftover"
}

# Pipes, signals and time limits, with real processes: each case must end
# within its bound and leave no gforth of its own (gforth is told by the
# host file's name, which only this run's gforth holds) and nothing in
# TMPDIR. A host word that prints forever stands for a program that never
# ends.
millis() { date +%s%3N; }
leftovers() {
  local name=$1
  sleep 0.2
  if pgrep -f "$work/forever.fs" >/dev/null; then
    fail "$name: a gforth of the run is still running"
    for pid in $(pgrep -f "$work/forever.fs"); do kill -KILL "$pid"; done
  fi
  [ -z "$(ls -A "$TMPDIR")" ] || fail "$name: left behind in TMPDIR: $(ls "$TMPDIR")"
}
stops() {
printf 'extern void forever();\nvoid main() { forever(); }\n' >"$work/forever.vesk"
printf ': forever ( -- ) begin 1 . again ;\n' >"$work/forever.fs"
run=("$work/forever.vesk" "$work/forever.fs")

# A closed pipe ends the run at once, as it ends any program: by SIGPIPE.
start=$(millis)
out=$(timeout 10 "$veskrun" "${run[@]}" 2>"$work/err" | head -c 8; echo " ${PIPESTATUS[0]}")
elapsed=$(($(millis) - start))
[ "$out" = "1 1 1 1  141" ] || fail "closed pipe: '$out' (expected status 141)"
[ "$elapsed" -lt 3000 ] || fail "closed pipe: took $elapsed ms"
[ ! -s "$work/err" ] || fail "closed pipe: said something: $(cat "$work/err")"
leftovers "closed pipe"

# timeout(1) sends SIGTERM: veskrun ends gforth and itself within the bound.
start=$(millis)
status=0
timeout 2 "$veskrun" "${run[@]}" >/dev/null 2>"$work/err" || status=$?
elapsed=$(($(millis) - start))
[ "$status" -eq 124 ] || fail "timeout 2: status $status"
[ "$elapsed" -lt 3000 ] || fail "timeout 2: took $elapsed ms"
leftovers "timeout 2"

# SIGINT, SIGTERM and SIGHUP to veskrun alone: it ends by the same signal.
for signal in INT TERM HUP; do
  env --default-signal="$signal" "$veskrun" "${run[@]}" >"$work/out" 2>"$work/err" &
  pid=$!
  for _ in $(seq 50); do [ -s "$work/out" ] && break; sleep 0.1; done
  kill -s "$signal" "$pid"
  start=$(millis)
  status=0
  wait "$pid" || status=$?
  elapsed=$(($(millis) - start))
  expected=$((128 + $(kill -l "$signal")))
  [ "$status" -eq "$expected" ] || fail "SIG$signal: status $status, expected $expected"
  [ "$elapsed" -lt 3000 ] || fail "SIG$signal: took $elapsed ms to end"
  leftovers "SIG$signal"
done

# Every other signal that ends veskrun ends gforth too, SIGKILL included
# (which no handler sees): the command substitution returns at once, and
# what the program printed before stays (but after SIGKILL, which gives
# gforth no time to write it out). The program prints "1 2 ", which gforth
# holds in its buffer, and spins; its host word says when it spins. (bash
# starts a command in the background with SIGQUIT ignored, which veskrun
# would keep ignoring, as under nohup: env gives it back its default.)
printf 'extern void show(I x);\nextern void spin();\nvoid main() { show(1); show(2); spin(); }\n' >"$work/spin.vesk"
printf ': spin ( -- ) s" : >%s/spinning" system  begin again ;\n' "$work" >"$work/spin-told.fs"
for signal in KILL QUIT USR1 USR2 ALRM RTMIN; do
  rm -f "$work/spinning"
  start=$(millis)
  out=$(
    env --default-signal=QUIT "$veskrun" "$work/spin.vesk" "$work/spin-told.fs" 2>"$work/err" &
    pid=$!
    for _ in $(seq 600); do [ -e "$work/spinning" ] && break; sleep 0.05; done
    kill -s "$signal" "$pid"
    status=0
    wait "$pid" || status=$?
    echo "$status" >"$work/status"
  )
  elapsed=$(($(millis) - start))
  status=$(cat "$work/status")
  expected=$((128 + $(kill -l "$signal")))
  [ "$status" -eq "$expected" ] || fail "SIG$signal: status $status, expected $expected"
  [ "$elapsed" -lt 30000 ] || fail "SIG$signal: took $elapsed ms to end"
  [ "$signal" = KILL ] || [ "$out" = "1 2 " ] || fail "SIG$signal: printed '$out' before the signal, expected '1 2 '"
  if pgrep -f "veskrun-start.*$work/spin-told.fs" >/dev/null; then
    fail "SIG$signal: a gforth of the run is still running"
    for pid in $(pgrep -f "veskrun-start.*$work/spin-told.fs"); do kill -KILL "$pid"; done
  fi
done

# --timeout: a run-time failure with its reason; the output printed before
# the limit is kept, also in a file.
start=$(millis)
expect_status 2 "--timeout" "forever.vesk: stopped after the time limit of 0.5 s" \
  --timeout 0.5 "${run[@]}"
elapsed=$(($(millis) - start))
[ "$elapsed" -lt 3000 ] || fail "--timeout 0.5: took $elapsed ms"
[ "$(head -c 4 "$work/out")" = "1 1 " ] || fail "--timeout: the output before the limit was lost"
leftovers "--timeout"
printf ': spin ( -- ) begin again ;\n' >"$work/spin.fs"
"$veskrun" --timeout 0.5 "$work/spin.vesk" "$work/spin.fs" >"$work/out" 2>/dev/null
[ "$(cat "$work/out")" = "1 2 " ] || fail "--timeout: printed '$(cat "$work/out")' before the limit, expected '1 2 '"

# At a terminal (script(1) makes one): veskrun hands the terminal's
# foreground to its child while it runs, so with `stty tostop` veskc's
# diagnostics and the program's output reach the terminal (they stopped
# the child, in a background group of its own, and veskrun waited for
# ever), and Ctrl+C (which the terminal sends to the child) ends veskrun as
# SIGINT does.
# at_terminal FILE INPUT COMMAND: the terminal's text, line feeds only, with
# "status=N" for the command's exit status; INPUT is typed once FILE exists
# (at once for an empty name).
at_terminal() {
  (for _ in $(seq 600); do [ -z "$1" ] || [ -e "$1" ] && break; sleep 0.05; done; printf "$2") |
    timeout 60 script -qec "stty tostop; $3; echo status=\$?" /dev/null 2>&1 | tr -d '\r'
}
if command -v script >/dev/null 2>&1; then
  printf 'extern void show(I x);\nvoid main() { show(5); }\n' >"$work/five.vesk"
  start=$(millis)
  out=$(at_terminal "" "" "'$veskrun' '$work/five.vesk'")
  [ "$out" = "$(printf '5 \nstatus=0')" ] || fail "tostop terminal: '$out'"
  out=$(at_terminal "" "" "'$veskrun' '$work/absent.vesk'")
  [ "$out" = "$(printf 'Require a input.vesk exists.\nstatus=1')" ] || fail "tostop terminal, veskc's message: '$out'"
  rm -f "$work/spinning"
  out=$(at_terminal "$work/spinning" '\003' "'$veskrun' '$work/spin.vesk' '$work/spin-told.fs'")
  grep -q "status=130$" <<<"$out" || fail "Ctrl+C at the terminal: '$out'"
  grep -q "^1 2 " <<<"$out" || fail "Ctrl+C at the terminal: the output was lost: '$out'"
  elapsed=$(($(millis) - start))
  [ "$elapsed" -lt 60000 ] || fail "the terminal cases took $elapsed ms"
  pgrep -f "veskrun-start.*$work/spin-told.fs" >/dev/null && fail "Ctrl+C at the terminal: gforth still runs"
else
  echo "script(1) is missing: the terminal cases are not run"
fi

# A gforth stopped by a signal of no job control (SIGSTOP, here sent by the
# program itself) is noticed and ended with a message, not waited for.
printf ': halt ( -- ) s" kill -STOP $PPID" system ;\n' >"$work/halt.fs"
printf 'extern void show(I x);\nextern void halt();\nvoid main() { show(1); halt(); show(2); }\n' >"$work/halt.vesk"
start=$(millis)
expect_status 2 "gforth stopped" "veskrun: gforth stopped on signal $(kill -l STOP) " \
  "$work/halt.vesk" "$work/halt.fs"
elapsed=$(($(millis) - start))
[ "$elapsed" -lt 5000 ] || fail "gforth stopped: took $elapsed ms"
}

# Recursion: 1000000 nested calls (main included) run; one more is refused
# in one line; --max-depth moves the limit.
depth() {
printf 'extern void show(I x);\nint nest(I n, R r) {\n  if (n > 1) { r = 1 + nest(n - 1); } else { r = 1; }\n}\nvoid main() { show(nest(DEPTH)); }\n' >"$work/nest.vesk"
expect_run "999999 nested calls below main" 999999 /DDEPTH=999999 "$work/nest.vesk"
expect_status 2 "one call too deep" "nest.vesk:2: recursion deeper than 1000000 calls in word 'nest'" \
  /DDEPTH=1000000 "$work/nest.vesk"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "one call too deep: more than one line on standard error"
expect_run "--max-depth 2000000" 1999999 --max-depth 2000000 /DDEPTH=1999999 "$work/nest.vesk"
expect_status 2 "--max-depth 10" "recursion deeper than 10 calls in word 'nest'" \
  --max-depth 10 /DDEPTH=10 "$work/nest.vesk"
expect_run "--max-depth 10, 9 below main" 9 --max-depth 10 /DDEPTH=9 "$work/nest.vesk"
}

# Names: a vesk word or a host word that would replace a word the compiled
# text uses is refused before anything runs, in any letter case; veskrun's
# own words cannot be replaced; host files see standard Forth.
names() {
printf 'extern void show(I x);\nint dbl(I x, R r) { r = x + x; }\nvoid main() { show(dbl(4)); }\n' >"$work/plain.vesk"
while IFS='|' read -r name declaration pattern; do
  printf 'extern void show(I x);\n%s\nvoid main() { show(1); }\n' "$declaration" >"$work/clash.vesk"
  expect_failure "vesk word $name" "$pattern" "$work/clash.vesk"
  [ ! -s "$work/out" ] || fail "vesk word $name: something ran"
done <<'CASES'
over|int over(I a, R r) { r = a; }|clash.vesk:2: the word 'over' would replace the Forth word OVER
ROLL|void ROLL() { }|clash.vesk:2: the word 'ROLL' would replace the Forth word ROLL
Then|extern void Then(I x);|clash.vesk:2: the word 'Then' would replace the Forth word THEN
case pair|void foo() { } void Foo() { }|clash.vesk:2: the word 'Foo' is the word 'foo' of line 2
CASES
while IFS='|' read -r name definition pattern; do
  printf '\\ host words\n%s\n' "$definition" >"$work/clash.fs"
  expect_failure "host word $name" "$pattern" "$work/plain.vesk" "$work/clash.fs"
done <<'CASES'
roll|: roll ( n -- ) drop ;|clash.fs:2: the host word 'roll' would replace the Forth word ROLL
PICK|: PICK ( n -- ) drop ;|clash.fs:2: the host word 'PICK' would replace the Forth word PICK
+|: + ( a b -- c ) - ;|clash.fs:2: the host word '+' would replace the Forth word +
r>|variable r>|clash.fs:2: the host word 'r>' would replace the Forth word R>
show|: show ( x -- ) drop ;|clash.fs:2: the host word 'show' would never be called
number|: 1 ( -- x ) 2 ;|clash.fs:2: the host word '1' would replace the number 1
CASES
# Whatever way a host file defines a name, gforth reports it: every
# defining word, NEXTNAME, EVALUATE, a file it includes; a word a MARKER
# took back again is not defined. The program would print 0 rather than 3
# with SWAP replaced.
printf 'extern void show(I x);\nint sub(I a, I b, R r) { r = a - b; }\nvoid main() { show(sub(5, 2)); }\n' >"$work/sub.vesk"
printf ': swap ( a b -- b a ) 2drop 0 0 ;\n' >"$work/inner.fs"
while IFS='|' read -r name definition pattern; do
  printf '\\ host words\n%s\n' "$definition" >"$work/clash.fs"
  expect_failure "host word by $name" "$pattern" "$work/sub.vesk" "$work/clash.fs"
  [ ! -s "$work/out" ] || fail "host word by $name: the program ran: $(cat "$work/out")"
done <<CASES
MARKER|marker swap|clash.fs:2: the host word 'swap' would replace the Forth word SWAP
SFFIELD:|0 sffield: swap drop|clash.fs:2: the host word 'swap' would replace the Forth word SWAP
BEGIN-STRUCTURE|begin-structure swap end-structure|clash.fs:2: the host word 'swap'
+FIELD|begin-structure pair cell +field swap end-structure|clash.fs:2: the host word 'swap'
CODE|code swap next end-code|clash.fs:2: the host word 'swap'
USER|user swap|clash.fs:2: the host word 'swap'
INCLUDED|s" $work/inner.fs" included|$work/inner.fs:1: the host word 'swap'
REQUIRE|require $work/inner.fs|$work/inner.fs:1: the host word 'swap'
EVALUATE|s" : swap 2drop 0 0 ;" evaluate|clash.fs: the host word 'swap'
NEXTNAME|s" swap" nextname : 99 ;|clash.fs:2: the host word 'swap'
the FORTH word list|forth-wordlist set-current : Swap ;|clash.fs:2: the host word 'Swap'
CASES
printf 'marker gone\n: swap ( a b -- b a ) 2drop 0 0 ;\ngone\n: 99x 1 ;\n' >"$work/taken.fs"
expect_run "a word a marker took back" 3 "$work/sub.vesk" "$work/taken.fs"
printf 's" swap" nextname : 99 ;\n' >"$work/nextname.fs"
expect_failure "nextname: not 99" "the host word 'swap'" "$work/sub.vesk" "$work/nextname.fs"
! grep -q "'99'" "$work/err" || fail "nextname: a word 99 was refused: $(cat "$work/err")"

# Words named in comments and strings are not definitions.
printf '\\ : over\n( : dup ) : fine ." : swap" ;\n' >"$work/quiet.fs"
expect_run "names in comments" 8 "$work/plain.vesk" "$work/quiet.fs"

# depth and bye as vesk names: the program runs, and the stack check and the
# exit are still veskrun's.
printf 'extern void show(I x);\nint depth(I x, R r) { r = x * 2; }\nvoid bye() { show(7); }\nvoid main() { show(depth(21)); bye(); }\n' >"$work/own.vesk"
expect_run "depth and bye as vesk words" "42 7" "$work/own.vesk"
printf 'extern void leak(I x);\nint depth(R r) { r = 0; }\nvoid bye() { }\nvoid main() { leak(1); bye(); }\n' >"$work/ownleak.vesk"
printf ': leak ( x -- ) DUP ;\n' >"$work/leak.fs"
expect_status 2 "stack check with depth and bye defined" "main left 2 values on the stack" \
  "$work/ownleak.vesk" "$work/leak.fs"

# A host file in ordinary Forth: a table in memory (CELLS + @ on full-width
# addresses) and the standard <, while the program keeps the dialect.
cat >"$work/table.fs" <<'FORTH'
create table 10 , 20 , 3000000000 ,
: get ( i -- x ) CELLS table + @ ;
: bigger ( a b -- m ) 2DUP < IF SWAP THEN DROP ;
: below ( a b -- f ) < 1 AND ;
FORTH
cat >"$work/table.vesk" <<'VESK'
extern void show(I x);
extern int get(I i, R r);
extern int bigger(I a, I b, R r);
extern int below(I a, I b, R r);
void main() {
  show(get(1)); show(bigger(3, 9)); show(bigger(9, 3)); show(below(1, 2));
  show(1 < 2); show(2147483647 + 1);
}
VESK
expect_run "host file in standard Forth" "20 9 9 1 1 -2147483648" "$work/table.vesk" "$work/table.fs"
}

case $group in
  programs | manual | failures | stops | depth | names) "$group" ;;
  *) echo "unknown group $group"; exit 2 ;;
esac

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "veskrun: all cases passed"
