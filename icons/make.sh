#!/usr/bin/env bash
# Renders the application icons from icon.svg: the PNG sizes the packaging list names, the macOS
# .icns and the Windows .ico. The outputs are committed; run this again after editing icon.svg.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src="$here/icon.svg"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

render() { rsvg-convert --width "$1" --height "$1" --format png "$src" --output "$2"; }

render 32 "$here/32x32.png"
render 128 "$here/128x128.png"
render 256 "$here/128x128@2x.png"

for size in 16 24 32 48 64 128 256 512; do
  render "$size" "$work/$size.png"
done

# png2icns picks each image's slot from its size; 24 and 64 have none.
png2icns "$here/icon.icns" "$work"/{16,32,48,128,256,512}.png >/dev/null

# No date chunks, so that rendering again changes nothing unless the drawing changed.
convert "$work"/{16,24,32,48,64,256}.png -define png:exclude-chunks=date,time "$here/icon.ico"
