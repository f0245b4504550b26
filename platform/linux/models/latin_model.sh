#!/usr/bin/env bash
# Builds the recogniser's Tesseract data folder into the build tree: Debian's models, linked, and
# latin_ui, Debian's Latin script model with a word list of its own: the words of Debian's English,
# German, French and Spanish models instead of the script model's word list of every Latin-script
# language. That list is 89 MB; Tesseract reads a model's whole file at each load, several times,
# so the script model took one to two seconds to load and 100 MiB per process, and the smaller
# list reads these languages as well. A user replies in whatever language a message is in: the
# script list's words with ã, õ or ç (Portuguese, Estonian, Catalan, Turkish among them, 57 000 of
# its 8.6 million) join it, or the model reads "informações" as "informacóes".
#   latin_model.sh DEBIAN_TESSDATA OUT_DIR
set -euo pipefail
debian=$1
out=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
for model in "$debian"/*.traineddata; do
  ln -sfn "$model" "$out/$(basename "$model")"
done
combine_tessdata -u "$debian/Latin.traineddata" "$work/latin." >/dev/null 2>&1
for language in eng deu fra spa; do
  combine_tessdata -u "$debian/$language.traineddata" "$work/$language." >/dev/null 2>&1
  dawg2wordlist "$work/$language.lstm-unicharset" "$work/$language.lstm-word-dawg" "$work/$language.words" >/dev/null 2>&1
done
dawg2wordlist "$work/latin.lstm-unicharset" "$work/latin.lstm-word-dawg" "$work/latin.words" >/dev/null 2>&1
# The English list holds a preposition or a verb run together with an article, web text's missing
# spaces ("atthe", "ofthe", "needa"). With them, a narrow space that the model reads as none passes
# for a word of the lists.
grep -vxE '(of|to|in|on|at|and|for|by|as|with|from|that|is|need|have|has)(the|a|an)' "$work/eng.words" \
  >"$work/eng.kept" || true
mv "$work/eng.kept" "$work/eng.words"
{ cat "$work"/{eng,deu,fra,spa}.words; grep '[ãõç]' "$work/latin.words"; } | LC_ALL=C sort -u >"$work/words"
wordlist2dawg "$work/words" "$work/latin.lstm-word-dawg" "$work/latin.lstm-unicharset" >/dev/null 2>&1
mkdir "$work/model"
for component in lstm lstm-number-dawg lstm-punc-dawg lstm-recoder lstm-unicharset lstm-word-dawg version; do
  cp "$work/latin.$component" "$work/model/latin_ui.$component"
done
combine_tessdata "$work/model/latin_ui." >/dev/null 2>&1
rm -f "$out/latin_ui.traineddata"
mv "$work/model/latin_ui.traineddata" "$out/latin_ui.traineddata"
