#!/usr/bin/env bash
# Draws the application icons (PNG 32, 128, 128 at double density, icon.ico, icon.icns) into this
# folder. Needs ImageMagick (/usr/bin/convert) and the Noto CJK fonts. The results are committed;
# run this again only to change the icon.
set -euo pipefail
cd "$(dirname "$0")"
convert=/usr/bin/convert
font=$(fc-match -f '%{file}' 'Noto Sans CJK SC:style=Bold')
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The master image: a blue rounded square with the character 审 ("review") in white and a small
# ink stroke below it.
$convert -size 1024x1024 xc:none \
  -fill '#1f4fd1' -draw 'roundrectangle 64,64,959,959,200,200' \
  -fill '#2563eb' -draw 'roundrectangle 64,64,959,900,200,200' \
  -font "$font" -fill white -pointsize 520 -gravity center -annotate +0-60 '审' \
  -fill '#fdd36a' -draw 'roundrectangle 352,812,672,846,17,17' \
  PNG32:"$work/master.png"

size() { $convert "$work/master.png" -filter Lanczos -resize "$1x$1" PNG32:"$2"; }
size 32 32x32.png
size 128 128x128.png
size 256 128x128@2x.png

# Windows icon: six images.
for s in 16 24 32 48 64 256; do size "$s" "$work/ico-$s.png"; done
$convert "$work"/ico-16.png "$work"/ico-24.png "$work"/ico-32.png "$work"/ico-48.png \
  "$work"/ico-64.png "$work"/ico-256.png icon.ico

# Apple icon: 'icns', total length, then chunks of type, length and PNG data (lengths big-endian).
be32() { printf '%08x' "$1" | sed 's/../\\x&/g' | xargs -0 printf; }
chunks=()
for entry in ic11:32 ic12:64 ic07:128 ic13:256 ic08:256 ic09:512; do
  type=${entry%%:*}
  s=${entry##*:}
  size "$s" "$work/$type.png"
  { printf '%s' "$type"; be32 $(( $(stat -c %s "$work/$type.png") + 8 )); cat "$work/$type.png"; } > "$work/$type.chunk"
  chunks+=("$work/$type.chunk")
done
total=8
for c in "${chunks[@]}"; do total=$(( total + $(stat -c %s "$c") )); done
{ printf 'icns'; be32 "$total"; cat "${chunks[@]}"; } > icon.icns
