#!/usr/bin/env bash
# Brings a Debian 12 machine to the state in which Quillory builds, runs and is tested.
# Safe to run again: it installs only what is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

# The recogniser reads with Tesseract's script models (Latin with French and Spanish for the words it
# doubts, and the words of English, German, French and Spanish) and OpenCV's DNN module; the language
# models eng, jpn, kor, chi_sim, chi_tra serve the recognition benchmark's references; python3-onnx rewrites the text detector at build
# time, python3-pil renders the benchmark's screenshots.
apt_packages=(
  build-essential cmake pkg-config git ca-certificates
  clang-14 libclang-rt-14-dev libomp-14-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libx11-dev libxi-dev
  libtesseract-dev libleptonica-dev tesseract-ocr tesseract-ocr-script-latn tesseract-ocr-script-jpan
  tesseract-ocr-script-hang tesseract-ocr-script-hans tesseract-ocr-script-hant tesseract-ocr-deu
  tesseract-ocr-fra tesseract-ocr-spa tesseract-ocr-eng tesseract-ocr-jpn tesseract-ocr-kor
  tesseract-ocr-chi-sim tesseract-ocr-chi-tra
  libopencv-dnn-dev libopencv-imgproc-dev libopencv-core-dev python3-onnx python3-pil
  libbrotli-dev brotli nlohmann-json3-dev libssl-dev libpng-dev libxml2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool xclip trayer imagemagick scrot librsvg2-bin icnsutils
  x11-utils procps dbus-x11 openbox fonts-noto-core fonts-noto-cjk desktop-file-utils xdg-utils
  fonts-liberation fonts-noto-color-emoji
  chromium nodejs python3
)

missing=()
for p in "${apt_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "install: apt packages: ${missing[*]}"
  sudo_cmd=""; [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The stand-in of the system's capture tool, found through the search path like the real one.
capture_tool=/usr/local/bin/screencapture
if [ "$(readlink "$capture_tool" 2>/dev/null)" != "$here/platform/linux/screencapture" ]; then
  echo "install: $capture_tool -> platform/linux/screencapture"
  sudo_cmd=""; [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd ln -sfn "$here/platform/linux/screencapture" "$capture_tool"
fi

# Front-end and service-stand-in packages and the recogniser's text detector, from the committed
# lock files.
for dir in web tools/service tools/models; do
  [ -f "$here/$dir/package-lock.json" ] || continue
  stamp="$here/$dir/node_modules/.install-stamp"
  if [ ! -f "$stamp" ] || [ "$here/$dir/package-lock.json" -nt "$stamp" ]; then
    echo "install: npm ci in $dir"
    (cd "$here/$dir" && npm ci --no-audit --no-fund --loglevel=error)
    touch "$stamp"
  fi
done

# The desktop entry that declares the quillory: URL scheme, pointing at this checkout's build.
apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$apps"
entry="$apps/quillory.desktop"
sed "s|^Exec=quillory |Exec=\"$here/build/src/quillory\" |" "$here/tools/desktop/quillory.desktop" > "$entry.new"
if cmp -s "$entry.new" "$entry"; then rm "$entry.new"; else mv "$entry.new" "$entry"; fi
update-desktop-database "$apps" 2>/dev/null || true
# xdg-mime asks the session bus which desktop this is; where there is no bus, asking would start
# one on the display that outlives this script.
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || [ -S "${XDG_RUNTIME_DIR:-/nonexistent}/bus" ] ||
  export DBUS_SESSION_BUS_ADDRESS=disabled:
if [ "$(xdg-mime query default x-scheme-handler/quillory 2>/dev/null)" != "quillory.desktop" ]; then
  xdg-mime default quillory.desktop x-scheme-handler/quillory
fi
