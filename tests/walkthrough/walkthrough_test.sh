#!/usr/bin/env bash
# The README's walk-through, run: an editor palette (.gpl) and a folder of
# PNG, JPEG and GIF artwork become every engine file, first by hand with the
# tools, then with the CMake pipeline found by find_package(Tarnwick) in a
# scratch install. Exit 77 (skipped) while palgen or palmap is not built, or
# without ImageMagick's convert, which makes the JPEG and GIF artwork, or
# when the tools run under an emulator (TARNWICK_TOOL_EMULATOR set).
#
#   bash tests/walkthrough/walkthrough_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(realpath "$1")
source_dir=$(realpath "$2")
bin=$build/bin
if [ -n "${TARNWICK_TOOL_EMULATOR-}" ]; then
  echo "skipped: the tools run under $TARNWICK_TOOL_EMULATOR, and the CMake pipeline starts"
  echo "the installed ones directly (that needs a binfmt_misc entry for them)"
  exit 77
fi
for tool in palgen palmap; do
  [ -x "$bin/$tool" ] || { echo "skipped: $tool is not built"; exit 77; }
done
convert -version 2>/dev/null | grep -q ImageMagick ||
  { echo "skipped: no ImageMagick convert for the artwork"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "walk-through FAILED: $*" >&2; exit 1; }
cd "$work"

# The artwork, made here: a GIMP palette of the example colours, pictures in
# PNG, JPEG and GIF, the slime's four views as GIF, its INI, a vesk program.
mkdir art
{
  echo "GIMP Palette"
  echo "Name: game"
  echo "#"
  for c in 000000 800000 008000 808000 000080 800080 008080 c0c0c0 \
           808080 ff0000 00ff00 ffff00 0000ff ff00ff 00ffff ffffff; do
    printf '%3d %3d %3d\tc%s\n' $((16#${c:0:2})) $((16#${c:2:2})) $((16#${c:4:2})) "$c"
  done
} >art/game.gpl
"$bin/tilegen" door.pic "$source_dir/examples/door.bmp" "$source_dir/examples/mspaint.pal" >/dev/null
"$bin/tiledump" door.pic "$source_dir/examples/mspaint.pal" art/door.png >/dev/null
convert art/door.png -quality 95 art/torch.jpg
for view in front side back attack; do
  convert "$source_dir/examples/beast-$view.bmp" "art/slime-$view.gif"
done
sed -e 's/beast-\([a-z]*\)\.bmp/slime-\1.bmp/' "$source_dir/examples/beast-amg.ini" >art/slime.ini
cp "$source_dir/examples/pipeline/content/game.vesk" art/game.vesk
cp "$source_dir/examples/pipeline/content/game.expected" art/game.expected
rm door.pic

# By hand, as the README shows it.
mkdir hand && cd hand
run() { "$bin/$1" "${@:2}" >/dev/null || fail "$*"; }
run palgen game.pal ../art/game.gpl
[ "$("$bin/paldump" game.pal | wc -l)" -eq 16 ] || fail "paldump does not list 16 entries"
run tilegen door.pic ../art/door.png game.pal
run tilegen --verbose torch.pic ../art/torch.jpg game.pal
run tiledump door.pic game.pal door-check.png
run stencilgen walls.msk new ../art/door.png game.pal 0  0 0  10 20
for view in front side back attack; do
  run palmap "../art/slime-$view.gif" game.pal "slime-$view.bmp"
done
run palmap --dither ../art/torch.jpg game.pal torch.bmp
cp ../art/slime.ini .
run beastpack slime.amg slime.ini
run schemegen skins.bin new 1 2 3 4 5 6 7 8 9 "(" ")" "(" ")"
"$bin/veskc" ../art/game.vesk >game.fs || fail "veskc"
for file in game.pal door.pic torch.pic torch.bmp walls.msk slime.amg skins.bin game.fs; do
  [ -s "$file" ] || fail "by hand: no $file"
done
cd ..

# With CMake: the project of the README against a scratch install.
cmake --install "$build" --prefix "$work/prefix" >/dev/null
cat >CMakeLists.txt <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(MyGame NONE)
find_package(Tarnwick REQUIRED)
enable_testing()

tarnwick_palette(game.pal SOURCE art/game.gpl)
tarnwick_picture(door.pic IMAGE art/door.png PALETTE game.pal)
tarnwick_picture(torch.pic IMAGE art/torch.jpg PALETTE game.pal)
tarnwick_masks(walls.msk PALETTE game.pal
  STEP stencilgen art/door.png 0  0 0  10 20)
foreach(view front side back attack)
  tarnwick_indexed(slime-${view}.bmp IMAGE art/slime-${view}.gif PALETTE game.pal)
endforeach()
tarnwick_indexed(torch.bmp IMAGE art/torch.jpg PALETTE game.pal MAPPING dither)
configure_file(art/slime.ini slime.ini COPYONLY)
tarnwick_monster(slime.amg INI ${CMAKE_CURRENT_BINARY_DIR}/slime.ini
  PICTURES slime-front.bmp slime-side.bmp slime-back.bmp slime-attack.bmp)
tarnwick_skins(skins.bin SKIN 1 2 3 4 5 6 7 8 9 ( ) ( ))
tarnwick_forth(game.fs SOURCE art/game.vesk)
tarnwick_preview(door-preview.png PICTURE door.pic PALETTE game.pal)
tarnwick_preview(slime-preview MONSTER slime.amg PALETTE game.pal)
tarnwick_vesk_test(game SOURCE art/game.vesk EXPECTED art/game.expected)
CMAKE
generator=Ninja
command -v ninja >/dev/null || generator="Unix Makefiles"
cmake -S . -B build -G "$generator" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build build >/dev/null || fail "the CMake build"
# The Forth text names its source as given, so it is only checked for being there.
for file in game.pal door.pic torch.pic torch.bmp walls.msk slime.amg skins.bin; do
  cmp -s "build/$file" "hand/$file" || fail "build/$file differs from the one made by hand"
done
for file in game.fs door-preview.png slime-preview-front.bmp; do
  [ -s "build/$file" ] || fail "the build made no $file"
done
if command -v gforth >/dev/null; then
  ctest --test-dir build >/dev/null || fail "the vesk test"
fi
echo "walk-through passed: by hand and with CMake, the same files"
