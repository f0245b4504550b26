"""Scores ocr_bench's readings against the evaluation set's exact texts and prints one row per case:
the recogniser's text as it reads it ("raw") and as the service receives it, after the page's
normalisation ("sent", bench/ocr/normalize.mjs), then the tesseract tool's and the warm engine's.

Latin-script cases: word accuracy, 1 - WER. CJK cases: character accuracy, 1 - CER with white space
removed; Korean, written with spaces, also gets the word accuracy of the sent text ("words"), which
shows spaces lost or put inside words. Both after Unicode normalisation (NFKC), case folding and
removing punctuation and emoji (a reading may leave an emoji out or keep it; any other sign in its
place counts as wrong).

Usage: python3 bench/ocr/score.py CASES_DIR RESULTS.jsonl [--show]
  --show: the truth and the sent text of every case below its target (0.97 words, 0.95 characters)
"""

import difflib
import json
import os
import statistics
import subprocess
import sys
import unicodedata


def is_emoji(c):
    return c == "\ufe0f" or (unicodedata.category(c) == "So" and (0x2600 <= ord(c) <= 0x27BF or ord(c) >= 0x1F000))


def normalise(text):
    text = unicodedata.normalize("NFKC", text).casefold()
    return "".join(c for c in text if not unicodedata.category(c).startswith("P") and not is_emoji(c))


def as_sent(texts):
    """The texts after the page's own normalisation."""
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "normalize.mjs")
    done = subprocess.run(["node", script], input=json.dumps(texts), capture_output=True, text=True, check=True)
    return json.loads(done.stdout)


def distance(a, b):
    previous = list(range(len(b) + 1))
    for i, x in enumerate(a, 1):
        current = [i]
        for j, y in enumerate(b, 1):
            current.append(min(previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (x != y)))
        previous = current
    return previous[-1]


def accuracy(truth, read, kind):
    if kind == "words":
        expected, got = normalise(truth).split(), normalise(read).split()
    else:
        expected = [c for c in normalise(truth) if not c.isspace()]
        got = [c for c in normalise(read) if not c.isspace()]
    return max(0.0, 1.0 - distance(expected, got) / max(1, len(expected)))


TARGET = {"words": 0.97, "characters": 0.95}


def show(name, truth, read, kind):
    split = (lambda t: normalise(t).split()) if kind == "words" else (lambda t: [c for c in normalise(t) if not c.isspace()])
    a, b = split(truth), split(read)
    print(f"--- {name}")
    for op, i1, i2, j1, j2 in difflib.SequenceMatcher(None, a, b, autojunk=False).get_opcodes():
        if op != "equal":
            print(f"    {op}: {' '.join(a[i1:i2])!r} -> {' '.join(b[j1:j2])!r}")


def main():
    folder, results = sys.argv[1], sys.argv[2]
    shows = []
    kinds, languages = {}, {}
    with open(f"{folder}/cases.tsv") as f:
        for line in f:
            name, language, kind = line.split()
            kinds[name], languages[name] = kind, language
    with open(results) as f:
        readings = [json.loads(line) for line in f]
    for r, sent in zip(readings, as_sent([r["ours"] for r in readings])):
        r["sent"] = sent
    print(f"{'case':<16}{'kind':>6}{'raw':>7}{'sent':>7}{'cli':>7}{'api':>7}{'ms':>8}{'cli ms':>8}{'ratio':>7}"
          f"{'api ms':>8}{'ratio':>7}{'words':>7}")
    ratios, api_ratios, worst, times = [], [], {}, {"ours": [], "cli": [], "api": []}
    for r in readings:
        with open(f"{folder}/{r['name']}.txt") as t:
            truth = t.read()
        kind = kinds[r["name"]]
        acc = [accuracy(truth, r[k], kind) for k in ("ours", "sent", "cli", "api")]
        words = f"{accuracy(truth, r['sent'], 'words'):>7.3f}" if languages[r["name"]] == "kor" else ""
        ratio = r["ours_ms"] / r["cli_ms"]
        api_ratio = r["ours_ms"] / r["api_ms"] if r["api_ms"] else float("nan")
        ratios.append(ratio)
        for k in times:
            times[k].append(r[f"{k}_ms"])
        api_ratios.append(api_ratio)
        for which, value in (("raw", acc[0]), ("sent", acc[1])):
            worst[(kind, which)] = min(worst.get((kind, which), 1.0), value)
        if acc[1] < TARGET[kind]:
            shows.append((r["name"], truth, r["sent"], kind))
        print(f"{r['name']:<16}{kind[:5]:>6}{acc[0]:>7.3f}{acc[1]:>7.3f}{acc[2]:>7.3f}{acc[3]:>7.3f}{r['ours_ms']:>8.0f}"
              f"{r['cli_ms']:>8.0f}{ratio:>7.2f}{r['api_ms']:>8.0f}{api_ratio:>7.2f}{words}")
    print("median ms: ours {:.0f} cli {:.0f} api {:.0f}".format(*(statistics.median(times[k]) for k in times)))
    print(f"median time ratio: cli {statistics.median(ratios):.2f} api {statistics.median(api_ratios):.2f}")
    for (kind, which), value in sorted(worst.items()):
        print(f"lowest accuracy ({kind}, {which}): {value:.3f}")
    print(f"cases below the target when sent: {len(shows)} of {len(readings)}")
    if "--show" in sys.argv:
        for case in shows:
            show(*case)


if __name__ == "__main__":
    main()
