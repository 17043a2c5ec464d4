#!/usr/bin/env bash
# Checks palgen and paldump against real palette files and pictures: the GIMP
# palettes of Debian's gimp-data, inkscape, krita-data and mypaint-data, and
# the wallpapers, photos and GIFs of desktop-base, gimp-data and inkscape.
# The packages are fetched with `apt-get download` (nothing is installed)
# into a scratch folder that is removed at the end; the tests keep only the
# small files they make themselves.
#
#   bash bench/real_palettes.sh [BIN_DIR]      (BIN_DIR: build/bin by default)
#
# 1. Every GIMP palette: palgen reads it and counts every colour line (the
#    count awk makes of the file); its 16 entries, as paldump prints them, are
#    the file's first 16 colours (then the fill colours); the same colours
#    written as a JASC file, a hex list, a Paint.NET list and the GIMP file
#    itself, each with a UTF-8 byte order mark, give the same palette; and
#    palgen names exactly the entries that repeat a colour (found by awk).
# 2. Every picture: palgen reads it, with its processor time and peak memory;
#    a copy cut inside its header is refused for the format it starts as.
#
# Prints a line per palette or picture that fails and a summary; exits 1 when
# any failed.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$source_dir/build/bin}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
apt-get download gimp-data inkscape krita-data mypaint-data desktop-base >/dev/null 2>&1 ||
  { echo "real_palettes: apt-get download failed (run apt-get update first)" >&2; exit 1; }
for deb in *.deb; do dpkg-deb -x "$deb" root; done
mkdir pal pic
# Named by their place (the packages share some names: Pastels.gpl ...).
while IFS= read -r -d '' path; do
  name=${path#root/usr/share/}
  cp "$path" "pal/${name//\//_}"
done < <(find root -name '*.gpl' -print0)
while read -r path; do
  [ -f "root/$path" ] && cp "root/$path" pic/
done <<'PICTURES'
usr/share/gimp/2.0/images/gimp-splash.png
usr/share/gimp/2.0/scripts/images/beavis.jpg
usr/share/gimp/2.0/scripts/images/texture.jpg
usr/share/inkscape/pixmaps/ticotico.jpg
usr/share/inkscape/screens/start-splash.png
usr/share/inkscape/extensions/docs/tutorial/resources/Smiles_Format.gif
usr/share/desktop-base/emerald-theme/grub/grub-16x9.png
usr/share/plasma/look-and-feel/org.debian.desktop/contents/previews/fullscreenpreview.jpg
usr/share/krita/patterns/13_drawed_swirl.png
PICTURES

failed=0
fail() { echo "FAILED $*"; failed=$((failed + 1)); }
bom=$'\xEF\xBB\xBF'

# The colour lines of a GIMP file as "R G B", in order (header lines before
# the first colour, comments and blank lines left out).
colours() { tr -d '\r' <"$1" | awk 'NR > 1 && $1 ~ /^[0-9]+$/ { print $1, $2, $3 }'; }

palettes=0
repeats=0
for file in pal/*.gpl; do
  palettes=$((palettes + 1))
  name=$(basename "$file")
  colours "$file" >list
  count=$(wc -l <list)
  out=$("$bin/palgen" --verbose out.pal "$file" 2>&1) || { fail "$name: $out"; continue; }
  grep -q "GIMP palette of $count colours" <<<"$out" || fail "$name: not $count colours: $out"
  expected=$(head -16 list | awk '{ printf "#%02x%02x%02x\n", $1, $2, $3 }')
  shown=$("$bin/paldump" out.pal 2>/dev/null | head -"$(head -16 list | wc -l)")
  [ "$shown" = "$expected" ] || fail "$name: paldump does not show the file's first colours"
  # The repeated colours among the first 16, as "first ... last" entry lists.
  want=$(head -16 list | awk '{ key = $1 " " $2 " " $3; at[key] = at[key] " " NR - 1; n[key]++ }
    END { for (k in at) if (n[k] > 1) print substr(at[k], 2) }' | sort)
  said=$({ grep -o 'entries [0-9, and]* are' <<<"$out" || true; } |
    sed 's/entries //; s/ are//; s/,//g; s/ and / /' | sort)
  [ "$want" = "$said" ] || fail "$name: repeated entries [$want] named as [$said]"
  [ -z "$want" ] || repeats=$((repeats + 1))
  cp out.pal gimp.pal
  n=$(head -256 list | wc -l)
  { printf '%sJASC-PAL\r\n0100\r\n%d\r\n' "$bom" "$n"; head -256 list | sed 's/$/\r/'; } >jasc.pal
  { printf '%s; hex list\n' "$bom"; awk '{ printf "#%02x%02x%02x\n", $1, $2, $3 }' list; } >list.hex
  { printf '%s; paint.net Palette File\r\n' "$bom"
    awk '{ printf "FF%02X%02X%02X\r\n", $1, $2, $3 }' list; } >paint.net.txt
  { printf '%s' "$bom"; cat "$file"; } >bom.gpl
  for other in jasc.pal list.hex paint.net.txt bom.gpl; do
    "$bin/palgen" other.pal "$other" >/dev/null 2>&1 || { fail "$name as $other: refused"; continue; }
    cmp -s other.pal gimp.pal || fail "$name as $other: another palette"
  done
done

pictures=0
printf '%-28s %-11s %6s %8s  %s\n' picture size "cpu s" "MiB" account
for file in pic/*; do
  pictures=$((pictures + 1))
  name=$(basename "$file")
  size=$(identify -format '%wx%h\n' "$file" 2>/dev/null | head -1)
  if ! out=$(/usr/bin/time -f '%U %S %M' -o time.txt "$bin/palgen" --verbose out.pal "$file" 2>&1); then
    fail "$name: $out"
    continue
  fi
  read -r user system kib <time.txt
  printf '%-28s %-11s %6.2f %8.1f  %s\n' "$name" "$size" "$(echo "$user + $system" | bc)" \
    "$(echo "scale=1; $kib / 1024" | bc)" "$(sed -n 2p <<<"$out" | sed 's/^palgen: out.pal: //')"
  head -c 120 "$file" >cut
  kind=$(case "$name" in *.jpg) echo JPEG ;; *.png) echo PNG ;; *.gif) echo GIF ;; esac)
  reason=$({ "$bin/palgen" --verbose out.pal cut 2>&1 || true; } | sed -n 2p)
  grep -q ": $kind decoder: " <<<"$reason" || fail "$name cut short: $reason"
done

echo "$palettes GIMP palettes ($repeats repeat a colour in their first 16), $pictures pictures," \
  "$failed failed"
[ "$failed" -eq 0 ]
