#!/usr/bin/env bash
# Checks what users get from a build (run as root on Debian 12, after the
# default build; scripts/test.sh calls it at its end):
#   0. every manual page of man/ renders from the source tree (man -l);
#   1. `cmake --install` into a scratch prefix: every tool with its manual
#      page, the vesk page, the host runtime; installed tools run, veskrun
#      finds veskc and host.fs there, and `man -M PREFIX/share/man` renders
#      the pages;
#   2. the Debian package: `cpack -G DEB` builds it with the examples in
#      /usr/share/doc/tarnwick/examples, apt installs it, `man stencilgen2`,
#      veskrun and the example pipeline work from /usr, and it is removed
#      again;
#   3. the example content pipeline as the scratch prefix holds it
#      (share/doc/tarnwick/examples/pipeline), found with find_package(Tarnwick)
#      there: from scratch, then a second build that has nothing to do, then
#      after one source picture changed, only the files made from it; a
#      monster INI that loses or gains a picture remakes the monster, and a
#      picture the INI names remakes it when edited although no list in the
#      build names it; the same pipeline configures from the build tree.
#
#   bash scripts/package-check.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
source_dir=$PWD
build_tree=$(cd "$build" && pwd)
work=$(mktemp -d)
package_installed=0
cleanup() {
  if [ "$package_installed" -eq 1 ]; then
    apt-get remove -y -q tarnwick >/dev/null </dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "package check FAILED: $*" >&2; exit 1; }

# check_man MANPATH-ARGS... PAGE: the page renders and names itself.
check_man() {
  local page=${*: -1} text
  text=$(MANWIDTH=80 man -P cat "$@" 2>&1) || fail "man ${*}: $text"
  grep -q "^NAME" <<<"$text" || fail "man ${*}: no NAME section"
  page=$(basename "$page")
  grep -qi "^ *${page%%.*}" <<<"$text" || fail "man ${*}: does not name $page"
}

# check_tools BIN: the installed tools run (a picture, a listing, a vesk run).
check_tools() {
  local bin=$1 out
  (cd "$work" && "$bin/tilegen" door.pic "$source_dir/examples/door.bmp" \
      "$source_dir/examples/mspaint.pal" </dev/null >/dev/null) || fail "$bin/tilegen"
  out=$("$bin/schemegen" "$work/skin.bin" new 1 2 3 4 5 6 7 8 9 "(" ")" "(" ")" </dev/null) &&
    [ "$out" = OK ] || fail "$bin/schemegen: $out"
  "$bin/schemedump" "$work/skin.bin" | grep -q "^schemegen" || fail "$bin/schemedump"
  out=$("$bin/veskrun" "$source_dir/examples/hello.vesk") || fail "$bin/veskrun"
  [ "$out" = "55 9 5 120 " ] || fail "$bin/veskrun printed '$out'"
}

echo "== manual pages from the source tree"
for page in "$source_dir"/man/*.[17]; do
  check_man -l "$page"
done

echo "== cmake --install into a scratch prefix"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for page in "$source_dir"/man/*.1; do
  tool=$(basename "$page" .1)
  [ -x "$prefix/bin/$tool" ] || fail "$tool is not installed in bin/"
  [ -f "$prefix/share/man/man1/$tool.1" ] || fail "the page of $tool is not installed"
  check_man -M "$prefix/share/man" "$tool"
done
for tool in "$prefix"/bin/*; do
  [ -f "$prefix/share/man/man1/$(basename "$tool").1" ] || fail "$(basename "$tool") has no manual page"
done
check_man -M "$prefix/share/man" 7 vesk
[ -f "$prefix/share/tarnwick/host.fs" ] || fail "host.fs is not installed"
[ -f "$prefix/share/doc/tarnwick/copyright" ] || fail "the licence is not installed"
[ -f "$prefix/share/doc/tarnwick/examples/pipeline/CMakeLists.txt" ] || fail "the examples are not installed"
check_tools "$prefix/bin"
echo "installed: $(ls "$prefix/bin" | tr '\n' ' ')"

echo "== the Debian package"
rm -f "$build"/tarnwick_*.deb
(cd "$build" && cpack -G DEB >/dev/null) || fail "cpack -G DEB"
deb=$(ls "$build"/tarnwick_*.deb)
echo "built $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Depends: $depends"
echo "Recommends: $recommends"
# The tools are static by default; a package of dynamically linked tools must
# name the libraries they link (dpkg-shlibdeps finds them).
dpkg-deb -x "$deb" "$work/deb"
for program in "$work"/deb/usr/bin/*; do
  if file -L "$program" | grep -q "dynamically linked"; then
    grep -q "libc6" <<<"$depends" || fail "$(basename "$program") is linked dynamically but the package does not depend on libc6"
  fi
done
grep -q "gforth" <<<"$recommends" || fail "the package does not recommend gforth"
for example in pipeline/CMakeLists.txt pipeline/content/game.vesk hello.vesk door.bmp mspaint.pal; do
  [ -f "$work/deb/usr/share/doc/tarnwick/examples/$example" ] ||
    fail "the package lacks /usr/share/doc/tarnwick/examples/$example"
done
if [ "$(id -u)" -ne 0 ]; then
  echo "not root: the package is built but not installed"
elif dpkg-query -W -f='${Status}' tarnwick 2>/dev/null | grep -q "install ok installed"; then
  echo "a tarnwick package is already installed: left alone, not installed over"
else
  package_installed=1
  apt-get install -y -q "$(realpath "$deb")" >/dev/null </dev/null || fail "apt-get install $deb"
  check_tools /usr/bin
  if grep -rqs 'path-exclude.*/usr/share/man' /etc/dpkg/dpkg.cfg.d/; then
    echo "dpkg leaves out manual pages on this system: man stencilgen2 not checked"
  else
    check_man stencilgen2
    check_man 7 vesk
  fi
  if [ -f /usr/share/doc/tarnwick/examples/pipeline/CMakeLists.txt ]; then
    cp -r /usr/share/doc/tarnwick/examples/pipeline "$work/deb-pipeline"
    cmake -S "$work/deb-pipeline" -B "$work/deb-pipeline-build" -G Ninja >/dev/null ||
      fail "find_package(Tarnwick) from the package"
    cmake --build "$work/deb-pipeline-build" >/dev/null || fail "the pipeline with the package's tools"
    [ -s "$work/deb-pipeline-build/slime.amg" ] || fail "the package's pipeline made no slime.amg"
    ctest --test-dir "$work/deb-pipeline-build" >/dev/null || fail "the package's pipeline test"
    echo "the package's example pipeline configured, built and tested with find_package(Tarnwick)"
  else
    echo "dpkg leaves out /usr/share/doc on this system: the package's examples not checked installed"
  fi
  apt-get remove -y -q tarnwick >/dev/null </dev/null || fail "apt-get remove tarnwick"
  package_installed=0
  [ ! -e /usr/bin/veskrun ] || fail "veskrun stays after the package was removed"
  echo "installed, used and removed again"
fi

echo "== the example content pipeline"
cp -r "$prefix/share/doc/tarnwick/examples/pipeline" "$work/pipeline"
chmod -R u+w "$work/pipeline"
pipeline=$work/pipeline-build
cmake -S "$work/pipeline" -B "$pipeline" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
grep -q "Tarnwick_DIR:PATH=$prefix/" "$pipeline/CMakeCache.txt" ||
  fail "find_package(Tarnwick) did not find the installed prefix"
built=$(cmake --build "$pipeline")
! grep -q "^OK$" <<<"$built" || fail "the tools' success lines show in the build: $built"
for file in door.pic window.pic torch.pic walls.msk skins.bin slime.amg game.fs; do
  [ -s "$pipeline/$file" ] || fail "the pipeline made no $file"
done
again=$(ninja -C "$pipeline" -n)
grep -q "no work to do" <<<"$again" || fail "a second build has work to do: $again"
# Ninja compares modification times; make sure the change is seen even on a
# file system with coarse times.
sleep 1
touch "$work/pipeline/content/window.bmp"
rebuilt=$(ninja -C "$pipeline" -n | sed -n 's/^\[[0-9]*\/[0-9]*\] Making [a-z ]* \([^ ]*\)$/\1/p' | sort | tr '\n' ' ')
[ "$rebuilt" = "walls-preview walls.msk window.pic " ] || fail "after window.bmp changed, the build would make: $rebuilt"
cmake --build "$pipeline" >/dev/null
grep -q "no work to do" <<<"$(ninja -C "$pipeline" -n)" || fail "the rebuild left work to do"
echo "built from scratch; a second build did nothing; a changed window.bmp remade: $rebuilt"

# The monster follows its INI: the pictures come from beastpack's dependency
# file, not from a list in the build.
monster_remade() {
  local plan
  plan=$(ninja -C "$pipeline" -n)
  grep -q "Making monster graphics slime.amg" <<<"$plan"
}
ini=$work/pipeline/content/beast-amg.ini
cp "$ini" "$work/ini.orig"
sleep 1
grep -v '^attack' "$work/ini.orig" >"$ini"
monster_remade || fail "an INI that lost a picture did not remake the monster"
cmake --build "$pipeline" >/dev/null
sleep 1
touch "$work/pipeline/content/beast-attack.bmp"
! monster_remade || fail "a picture the INI no longer names remade the monster"
cp "$work/ini.orig" "$ini"
monster_remade || fail "an INI that gained a picture did not remake the monster"
cmake --build "$pipeline" >/dev/null
sleep 1
touch "$work/pipeline/content/beast-side.bmp"
monster_remade || fail "an edited picture that only the INI names did not remake the monster"
cmake --build "$pipeline" >/dev/null
echo "the monster followed its INI: a picture lost and gained, an edited picture"
cmake -S "$work/pipeline" -B "$work/pipeline-tree" -G Ninja -DCMAKE_PREFIX_PATH="$build_tree" >/dev/null ||
  fail "find_package(Tarnwick) from the build tree $build"
grep -q "Tarnwick_DIR:PATH=$build_tree/lib/cmake/Tarnwick" "$work/pipeline-tree/CMakeCache.txt" ||
  fail "find_package(Tarnwick) did not find the build tree"
echo "the pipeline configures from the build tree ($build)"
echo "package check passed"
