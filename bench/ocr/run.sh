#!/usr/bin/env bash
# Renders chat screenshots (English and Japanese; a 1000x400 chat region and a 1280x800 screen
# with a dark sidebar and light-on-blue bubbles), then runs ocr_bench on them.
#   bench/ocr/run.sh [BUILD_DIR] [RUNS]   (WEB_NODE_MODULES: where tesseract.js is, default web/node_modules)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
runs=${2:-7}
cmake --build "$build" --target ocr_bench -j3 >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
latin=/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf
cjk=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc

# render NAME WIDTH HEIGHT FONT SIDEBAR(0/1) LINE...: left bubbles grey-on-white, right bubbles
# white on blue, every other line with a small grey timestamp; the text goes to NAME.txt.
render() {
  local name=$1 width=$2 height=$3 font=$4 sidebar=$5
  shift 5
  local draw=() truth="" x0=20 y=40 side=0
  if [ "$sidebar" -eq 1 ]; then
    draw+=(-fill '#1e1f22' -draw "rectangle 0,0 240,$height" -fill '#b5bac1' -pointsize 15)
    local sy=50
    for label in "Inbox" "Archive" "Drafts"; do
      draw+=(-draw "text 24,$sy '$label'")
      truth+="$label "
      sy=$((sy + 36))
    done
    x0=270
  fi
  local i=0
  for line in "$@"; do
    if [ $side -eq 0 ]; then
      draw+=(-fill white -draw "roundrectangle $x0,$((y - 26)) $((x0 + 520)),$((y + 10)) 14,14" -fill '#202124')
      draw+=(-pointsize 17 -draw "text $((x0 + 14)),$y '$line'")
    else
      local bx=$((width - 560))
      draw+=(-fill '#1a73e8' -draw "roundrectangle $bx,$((y - 26)) $((width - 20)),$((y + 10)) 14,14" -fill white)
      draw+=(-pointsize 17 -draw "text $((bx + 14)),$y '$line'")
    fi
    truth+="$line "
    if [ $((i % 2)) -eq 0 ]; then
      draw+=(-fill '#80868b' -pointsize 11 -draw "text $((x0 + 14)),$((y + 26)) '10:4$i'")
      truth+="10:4$i "
    fi
    side=$((1 - side))
    y=$((y + 62))
    i=$((i + 1))
  done
  convert -size "${width}x${height}" xc:'#eef1f5' -font "$font" "${draw[@]}" "$work/$name.png"
  printf '%s\n' "$truth" >"$work/$name.txt"
}

english=("Are we still meeting for lunch tomorrow?" "Yes, see you at the cafe near the station."
  "Could you bring the quarterly report?" "Sure, I will print two copies tonight."
  "Great, thanks a lot for your help!" "No problem, have a good evening.")
japanese=("明日のランチはまだ大丈夫ですか" "はい、駅の近くのカフェで会いましょう" "四半期の報告書を持ってきてもらえますか"
  "もちろん、今夜二部印刷しておきます" "本当にありがとうございます" "どういたしまして、良い夜を")

render chat_en 1000 400 "$latin" 0 "${english[@]}"
render chat_ja 1000 400 "$cjk" 0 "${japanese[@]}"
render screen_en 1280 800 "$latin" 1 "${english[@]}" "${english[@]:0:4}"
render screen_ja 1280 800 "$cjk" 1 "${japanese[@]}" "${japanese[@]:0:4}"

# tesseract.js, the page's fallback, in Chromium: needs the front end's packages (tools/install.sh).
modules=${WEB_NODE_MODULES:-$root/web/node_modules}
if [ -d "$modules/tesseract.js" ] && [ -d "$modules/playwright-core" ]; then
  node "$root/bench/ocr/tesseract_js.mjs" "$modules" "$runs" \
    "$work/chat_en.png" eng "$work/chat_ja.png" jpn "$work/screen_en.png" eng "$work/screen_ja.png" jpn
else
  echo "ocr bench: no tesseract.js in $modules; that column stays empty" >&2
fi

"$build/bench/ocr/ocr_bench" "$runs" \
  "$work/chat_en.png" "$work/chat_en.txt" eng \
  "$work/chat_ja.png" "$work/chat_ja.txt" jpn \
  "$work/screen_en.png" "$work/screen_en.txt" eng \
  "$work/screen_ja.png" "$work/screen_ja.txt" jpn
if [ -n "${KEEP:-}" ]; then cp "$work"/*.png "$work"/*.txt "$KEEP"/; fi
