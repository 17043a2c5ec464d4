#!/usr/bin/env bash
# Makes the release artefacts in dist/ (run as root on Debian 12, from a git
# checkout; installs what it needs: scripts/install-deps.sh release):
#
#   tarnwick-VERSION-linux-x86_64.tar.gz    the tools, veskrun, host.fs, the
#   tarnwick-VERSION-linux-aarch64.tar.gz   manual pages, README, LICENSE, examples
#   tarnwick-VERSION-windows-x86_64.zip     the same for Windows (the tools as .exe),
#                                           the manual pages as HTML in doc/, a
#                                           README.txt of its own for Windows
#                                           (packaging/windows/README.txt)
#   tarnwick_VERSION_amd64.deb              the Debian package (cpack), with the
#                                           examples in /usr/share/doc/tarnwick
#   SHA256SUMS
#
# Every file is built from the committed sources alone, so that two runs from
# the same commit give the same bytes: times are the commit's time
# (SOURCE_DATE_EPOCH), archive members are sorted with fixed owners and
# modes, gzip and zip store no times of their own, the compiler sees the
# sources under "." (-ffile-prefix-map), and the programs carry no build id,
# PE time stamp or symbols. Each artefact is then unpacked and its tools run
# on the examples, the compiler's golden cases and the BMP pictures
# (scripts/cross-check.sh): natively, under qemu-aarch64-static and under
# wine, compared byte for byte; and the example content pipeline
# (examples/pipeline) is configured and built from each of them with
# find_package(Tarnwick), its files compared with those of the x86-64
# archive (the arm64 tools run under qemu-aarch64-static, the Windows tools
# under wine, through CMAKE_CROSSCOMPILING_EMULATOR; the Windows archive is
# configured by this system's CMake, as no CMake for Windows is at hand).
# Only then does the command report success.
#
#   bash scripts/release.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
bash scripts/install-deps.sh release

export LC_ALL=C TZ=UTC
umask 022
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
version=$(sed -n 's/^project(Tarnwick VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release: no version in CMakeLists.txt" >&2; exit 1; }
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "release: note: the checkout has uncommitted changes; the artefacts are built from them" >&2
fi

builds=$source_dir/build-release
dist=$source_dir/dist
rm -rf "$builds" "$dist"
mkdir -p "$builds/stage" "$dist"
# The sources and the build folders appear as "." in anything the compiler
# writes (file names of assertions, debug information before stripping).
prefix_map="-ffile-prefix-map=$source_dir=."

# build NAME PRESET LINK_FLAGS: the tools of configure preset PRESET, for
# release, in build-release/NAME.
build() {
  local name=$1 preset=$2 link=$3
  echo "== building the tools: $name"
  # Given as CXXFLAGS and LDFLAGS, the flags come on top of those a
  # toolchain file sets (the Windows one links statically that way).
  CXXFLAGS="$prefix_map" LDFLAGS="-s $link" cmake --preset "$preset" -B "$builds/$name" \
    -DCMAKE_BUILD_TYPE=Release -DTARNWICK_TESTS=OFF -DTARNWICK_BENCH=OFF >/dev/null
  cmake --build "$builds/$name" -j "$(nproc)" >/dev/null
}

# archive_tree DIR: fixed times and modes for everything under DIR.
archive_tree() {
  chmod -R u+rwX,go+rX,go-w "$1"
  find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

# unix_release NAME: dist/tarnwick-VERSION-NAME.tar.gz from build-release/NAME.
unix_release() {
  local name=$1 top=tarnwick-$version-$1
  local stage=$builds/stage/$top
  cmake --install "$builds/$name" --prefix "$stage" >/dev/null
  cp README.md LICENSE "$stage/"
  mv "$stage/share/doc/tarnwick/examples" "$stage/examples"
  archive_tree "$stage"
  tar --sort=name --format=gnu --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
    -C "$builds/stage" -cf - "$top" | gzip -9n >"$dist/$top.tar.gz"
}

# html_manual DIR: every manual page as a stand-alone HTML page (mandoc
# embeds its style sheet and writes no date of its own), and DIR/index.html
# naming each page by its NAME line. Windows has no man(1); a browser reads
# these. Each page leads back to the index, and the pages that the SEE ALSO
# lists and the text name ("stencilgen(1)") are links.
html_manual() {
  local dir=$1 page name title links=()
  mkdir -p "$dir"
  for page in man/*.[17]; do
    name=$(basename "$page")
    links+=(-e "s|<b>${name%.*}</b>(${name##*.})|<a href=\"$name.html\"><b>${name%.*}</b></a>(${name##*.})|g")
  done
  {
    printf '<!DOCTYPE html>\n<html>\n<head>\n<meta charset="utf-8"/>\n'
    printf '<title>Tarnwick %s manual</title>\n</head>\n<body>\n' "$version"
    printf '<h1>Tarnwick %s manual</h1>\n<ul>\n' "$version"
    for page in man/*.[17]; do
      name=$(basename "$page")
      mandoc -T lint -W warning "$page" >&2 || { echo "release: $page: mandoc warns" >&2; exit 1; }
      mandoc -T html "$page" | sed "${links[@]}" \
        -e "s|^<body>\$|<body>\\n<p><a href=\"index.html\">Tarnwick $version manual: all pages</a></p>|" \
        >"$dir/$name.html"
      # The NAME line: "tilegen \- convert an image into ..." (escapes and
      # markup of the line dropped, & < > written as entities).
      title=$(sed -n '/^\.SH NAME/{n;p;q}' "$page" | sed 's/\\-/-/g; s/\\f[BIRP]//g; s/\\//g' |
              sed 's/&/\&amp;/g; s/</\&lt;/g; s/>/\&gt;/g')
      printf '<li><a href="%s.html">%s(%s)</a>: %s</li>\n' "$name" "${name%.*}" "${name##*.}" \
        "${title#* - }"
    done
    printf '</ul>\n</body>\n</html>\n'
  } >"$dir/index.html"
}

# windows_release: dist/tarnwick-VERSION-windows-x86_64.zip from
# build-release/windows-x86_64, laid out as the Linux archives are (bin/,
# lib/cmake/Tarnwick for find_package, share/tarnwick/host.fs), with the
# manual pages as HTML in doc/ instead of man(1) pages and a guide for
# Windows, README.txt, at the top (LICENSE.txt, so that it opens with a
# double click).
windows_release() {
  local top=tarnwick-$version-windows-x86_64
  local stage=$builds/stage/$top
  cmake --install "$builds/windows-x86_64" --prefix "$stage" >/dev/null
  mv "$stage/share/doc/tarnwick/examples" "$stage/examples"
  rm -rf "$stage/share/man" "$stage/share/doc"
  html_manual "$stage/doc"
  sed "s/@VERSION@/$version/g" packaging/windows/README.txt >"$stage/README.txt"
  cp LICENSE "$stage/LICENSE.txt"
  archive_tree "$stage"
  rm -f "$dist/$top.zip"
  (cd "$builds/stage" && find "$top" -type f | sort | zip -X -D -9 -q "$dist/$top.zip" -@)
}

[ -f cmake/toolchains/windows-x86_64.cmake ] ||
  { echo "release: the Windows toolchain (cmake/toolchains/windows-x86_64.cmake) is missing" >&2; exit 1; }
build linux-x86_64 tools "-Wl,--build-id=none"
build linux-aarch64 arm64-tools "-Wl,--build-id=none"
build windows-x86_64 windows-tools "-Wl,--no-insert-timestamp"

echo "== packing"
unix_release linux-x86_64
unix_release linux-aarch64
windows_release
(cd "$builds/linux-x86_64" && cpack -G DEB >/dev/null)
cp "$builds/linux-x86_64"/tarnwick_*.deb "$dist/"
(cd "$dist" && sha256sum -- * >SHA256SUMS)

echo "== checking the artefacts"
check=$builds/check
mkdir -p "$check/linux-x86_64" "$check/linux-aarch64" "$check/windows-x86_64" "$check/deb"
tar -xzf "$dist/tarnwick-$version-linux-x86_64.tar.gz" -C "$check/linux-x86_64"
tar -xzf "$dist/tarnwick-$version-linux-aarch64.tar.gz" -C "$check/linux-aarch64"
unzip -q "$dist/tarnwick-$version-windows-x86_64.zip" -d "$check/windows-x86_64"
dpkg-deb -x "$dist"/tarnwick_*.deb "$check/deb"
native=$check/linux-x86_64/tarnwick-$version-linux-x86_64/bin
# wine keeps its settings in the build folder, not in the home folder, and
# its server is started before the first run (a cold one stalls it).
export WINEPREFIX=$builds/wine WINEDEBUG=-all
mkdir -p "$WINEPREFIX"
wine=$(command -v wine)
wineserver=$(command -v wineserver)
"$wineserver" -p
trap '"$wineserver" -k 2>/dev/null || true' EXIT
# The first start makes the prefix (some seconds) and says so on standard
# error, which must not land in the tools' printed lines.
"$wine" wineboot -i >/dev/null 2>&1 || true
echo "-- linux-x86_64"
bash scripts/cross-check.sh "$native"
echo "-- the Debian package"
bash scripts/cross-check.sh --reference "$native" "$check/deb/usr/bin"
echo "-- linux-aarch64, under qemu-aarch64-static"
bash scripts/cross-check.sh --reference "$native" \
  "$check/linux-aarch64/tarnwick-$version-linux-aarch64/bin" qemu-aarch64-static
echo "-- windows-x86_64, under wine"
windows=$check/windows-x86_64/tarnwick-$version-windows-x86_64
# find_package(Tarnwick) finds every tool as NAME.exe in the unpacked archive.
mkdir -p "$check/find-windows"
cat >"$check/find-windows/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(find_windows NONE)
find_package(Tarnwick REQUIRED)
foreach(tool IN LISTS Tarnwick_TOOLS)
  if(NOT tool STREQUAL "veskrun")
    get_target_property(location Tarnwick::${tool} IMPORTED_LOCATION)
    if(NOT location MATCHES "/bin/${tool}[.]exe$" OR NOT EXISTS "${location}")
      message(FATAL_ERROR "Tarnwick::${tool} is not bin/${tool}.exe: ${location}")
    endif()
  endif()
endforeach()
CMAKE
cmake -S "$check/find-windows" -B "$check/find-windows/build" -DCMAKE_PREFIX_PATH="$windows" \
  >/dev/null
# Every manual page is there as HTML, named by the index, leads back to it,
# and links the pages of the suite that its SEE ALSO names.
windoc=$windows/doc
for page in man/*.[17]; do
  name=$(basename "$page")
  grep -q "href=\"$name.html\"" "$windoc/index.html" && [ -s "$windoc/$name.html" ] ||
    { echo "release: the Windows archive lacks doc/$name.html" >&2; exit 1; }
  grep -q 'href="index.html"' "$windoc/$name.html" ||
    { echo "release: doc/$name.html does not lead back to the index" >&2; exit 1; }
  for seen in $(sed -n '/^\.SH SEE ALSO/,$p' "$page" | sed -n 's/^\.BR \([a-z0-9]*\) (\([17]\)).*/\1.\2/p'); do
    [ ! -f "man/$seen" ] || grep -q "href=\"$seen.html\"" "$windoc/$name.html" ||
      { echo "release: doc/$name.html does not link $seen" >&2; exit 1; }
  done
done
bash scripts/cross-check.sh --reference "$native" "$windows/bin" "$wine"
# The Windows guide leads a newcomer without a Linux step.
if grep -n -E '(^|[^a-z])(apt|bash|sudo|gforth package|/usr/|\./[a-z])' "$windows/README.txt"; then
  echo "release: README.txt of the Windows archive holds a Linux step (above)" >&2
  exit 1
fi

echo "== the example content pipeline from each archive"
# pipeline NAME PREFIX [EMULATOR]: configures examples/pipeline of the
# archive with find_package(Tarnwick) from PREFIX, builds it and, for the
# tools of this machine, runs its test (veskrun). Under an emulator the test
# is left out: veskrun starts veskc, and an emulated program cannot start
# another one of its machine where no binfmt_misc entry is registered.
pipeline() {
  local name=$1 prefix=$2 emulator=${3-} build=$check/pipeline-$1 options=()
  [ -z "$emulator" ] || options=(-DCMAKE_CROSSCOMPILING_EMULATOR="$emulator")
  cmake -S "$prefix/${examples_in[$name]}/pipeline" -B "$build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
    "${options[@]}" >"$check/pipeline-$name.log" ||
    { cat "$check/pipeline-$name.log"; echo "release: the pipeline does not configure from $name" >&2; exit 1; }
  cmake --build "$build" >>"$check/pipeline-$name.log" ||
    { cat "$check/pipeline-$name.log"; echo "release: the pipeline does not build from $name" >&2; exit 1; }
  if grep -q "no veskrun" "$check/pipeline-$name.log"; then
    echo "-- $name: configured and built (no veskrun: its test left out)"
  elif [ -n "$emulator" ]; then
    echo "-- $name: configured and built with the tools under $(basename "$emulator")"
  else
    ctest --test-dir "$build" >>"$check/pipeline-$name.log" ||
      { cat "$check/pipeline-$name.log"; echo "release: the pipeline's test fails from $name" >&2; exit 1; }
    echo "-- $name: configured, built and tested"
  fi
}
declare -A examples_in=([linux-x86_64]=examples [linux-aarch64]=examples [windows-x86_64]=examples
                        [deb]=share/doc/tarnwick/examples)
pipeline linux-x86_64 "$check/linux-x86_64/tarnwick-$version-linux-x86_64"
pipeline linux-aarch64 "$check/linux-aarch64/tarnwick-$version-linux-aarch64" qemu-aarch64-static
pipeline deb "$check/deb/usr"
pipeline windows-x86_64 "$windows" "$wine"
# The same files from every archive (game.fs names its source, which lies in
# each archive's own examples, in its header comment).
for name in linux-aarch64 deb windows-x86_64; do
  for file in door.pic window.pic torch.pic walls.msk skins.bin slime.amg door-preview.png; do
    cmp "$check/pipeline-linux-x86_64/$file" "$check/pipeline-$name/$file" ||
      { echo "release: the pipeline's $file from $name differs" >&2; exit 1; }
  done
  cmp <(grep -v '^//' "$check/pipeline-linux-x86_64/game.fs") <(grep -v '^//' "$check/pipeline-$name/game.fs") ||
    { echo "release: the pipeline's game.fs from $name differs" >&2; exit 1; }
done

echo "== release $version made in dist/ (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"
cat "$dist/SHA256SUMS"
