"""Renders the recognition benchmark's evaluation set: message screenshots in eight languages and four
layouts (a chat with grey and blue bubbles and the times inside them on a white or tinted
background, an e-mail pane, a forum thread, a full mail screen with a top bar, a dark sidebar, a
message list and a reading pane), in several fonts and sizes, as 8-bit RGB PNG files like the
capture tool's. Beside each image NAME.png goes NAME.txt, its exact text, one screen line per line
in reading order, and the folder gets cases.tsv: name, tesseract language, scoring kind.

Usage: python3 bench/ocr/render.py OUT_DIR [NAME_FILTER]
"""

import os
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(__file__))
from texts import TEXTS  # noqa: E402

NOTO = "/usr/share/fonts/truetype/noto/"
DEJAVU = "/usr/share/fonts/truetype/dejavu/"
CJK_SANS = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
CJK_SANS_BOLD = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
CJK_SERIF = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc"
CJK_INDEX = {"ja": 0, "ko": 1, "zh-Hans": 2, "zh-Hant": 3}
TESSERACT = {"en": "eng", "de": "deu", "fr": "fra", "es": "spa", "ja": "jpn", "zh-Hans": "chi_sim",
             "zh-Hant": "chi_tra", "ko": "kor"}
LANGUAGES = list(TESSERACT)


class Fonts:
    """The faces of one case: Latin cases alternate Noto and DejaVu faces, CJK cases take the Noto CJK
    face of their language."""

    def __init__(self, language, alternate, serif=False):
        self.language = language
        if language in CJK_INDEX:
            index = CJK_INDEX[language]
            regular = CJK_SERIF if serif else CJK_SANS
            self.regular = lambda size: ImageFont.truetype(regular, size, index=index)
            self.bold = lambda size: ImageFont.truetype(CJK_SANS_BOLD, size, index=index)
        elif serif:
            face = NOTO + "NotoSerif-Regular.ttf" if not alternate else DEJAVU + "DejaVuSerif.ttf"
            self.regular = lambda size: ImageFont.truetype(face, size)
            self.bold = lambda size: ImageFont.truetype(NOTO + "NotoSans-Bold.ttf", size)
        else:
            face = NOTO + "NotoSans-Regular.ttf" if not alternate else DEJAVU + "DejaVuSans.ttf"
            bold = NOTO + "NotoSans-Bold.ttf" if not alternate else DEJAVU + "DejaVuSans-Bold.ttf"
            self.regular = lambda size: ImageFont.truetype(face, size)
            self.bold = lambda size: ImageFont.truetype(bold, size)

    def spaced(self):
        return self.language not in ("ja", "zh-Hans", "zh-Hant")


def wrap(text, font, width, spaced):
    """The screen lines of `text` in `font` no wider than `width`: at spaces, or between any two
    characters for scripts written without them."""
    units = text.split(" ") if spaced else list(text)
    joiner = " " if spaced else ""
    lines, line = [], ""
    for unit in units:
        trial = unit if not line else line + joiner + unit
        if line and font.getlength(trial) > width:
            lines.append(line)
            line = unit
        else:
            line = trial
    if line:
        lines.append(line)
    return lines


class Canvas:
    def __init__(self, width, height, background):
        self.image = Image.new("RGB", (width, height), background)
        self.draw = ImageDraw.Draw(self.image)
        self.truth = []  # (top, text): screen lines in reading order

    def text(self, xy, text, font, fill, truth=True):
        self.draw.text(xy, text, font=font, fill=fill)
        if truth:
            self.truth.append(text)

    def save(self, folder, name):
        self.image.save(os.path.join(folder, name + ".png"))
        with open(os.path.join(folder, name + ".txt"), "w") as f:
            f.write("\n".join(self.truth) + "\n")


def chat(language, variant):
    t = TEXTS[language]["chat"]
    fonts = Fonts(language, variant % 2 == 1)
    size = (15, 16, 14, 15)[variant % 4]
    body, small, bold = fonts.regular(size), fonts.regular(11), fonts.bold(16)
    background = ("#ffffff", "#e5ddd5", "#eef1f5", "#fdf3e7")[variant % 4]
    width, line_height = 900, int(size * 1.45)
    # Height first: lay the bubbles out once without drawing.
    bubbles, y = [], 56 + 20
    for side, text, time in t["messages"]:
        lines = wrap(text, body, 480, fonts.spaced())
        height = 10 + len(lines) * line_height + 16 + 8
        bubbles.append((side, lines, time, y, height))
        y += height + 14
    canvas = Canvas(width, y + 10, background)
    canvas.draw.rectangle((0, 0, width, 56), fill="#f7f7f7")
    canvas.draw.line((0, 56, width, 56), fill="#d0d0d0")
    canvas.text((24, 16), t["contact"], bold, "#111111")
    for side, lines, time, top, height in bubbles:
        text_width = max(body.getlength(line) for line in lines)
        bubble_width = int(max(text_width, small.getlength(time)) + 28)
        left = 24 if side == "in" else width - 24 - bubble_width
        fill, ink, faint = ("#e9e9eb", "#111111", "#6b6b6b") if side == "in" else ("#0b84ff", "#ffffff", "#d6e6ff")
        canvas.draw.rounded_rectangle((left, top, left + bubble_width, top + height), radius=14, fill=fill)
        for i, line in enumerate(lines):
            canvas.text((left + 14, top + 8 + i * line_height), line, body, ink)
        canvas.text((left + bubble_width - 14 - small.getlength(time), top + 8 + len(lines) * line_height + 2), time,
                    small, faint)
    return canvas


def mail(language, variant):
    t = TEXTS[language]["mail"]
    fonts = Fonts(language, variant % 2 == 0)
    size = (14, 15)[variant % 2]
    body, small, title, tool = fonts.regular(size), fonts.regular(13), fonts.bold(20), fonts.regular(13)
    width, line_height = 1000, int(size * 1.6)
    paragraphs = [wrap(p, body, 820, fonts.spaced()) for p in t["body"]]
    height = 48 + 30 + 34 + 26 + 24 + sum(len(p) * line_height + 14 for p in paragraphs) + 30
    canvas = Canvas(width, height, "#ffffff")
    canvas.draw.rectangle((0, 0, width, 48), fill="#f3f4f6")
    canvas.draw.line((0, 48, width, 48), fill="#dcdfe3")
    toolbar = {"en": "Reply   Forward   Delete", "de": "Antworten   Weiterleiten   Löschen",
               "fr": "Répondre   Transférer   Supprimer", "es": "Responder   Reenviar   Eliminar",
               "ja": "返信　転送　削除", "zh-Hans": "回复　转发　删除", "zh-Hant": "回覆　轉寄　刪除",
               "ko": "답장   전달   삭제"}[language]
    canvas.text((40, 15), toolbar, tool, "#3c4043")
    y = 48 + 30
    canvas.text((40, y), t["subject"].split("：" if "：" in t["subject"] else ": ", 1)[-1], title, "#202124")
    y += 34
    # The sender and the date share a row: one screen line.
    canvas.draw.text((40, y), t["from"], font=small, fill="#5f6368")
    canvas.draw.text((width - 40 - small.getlength(t["date"]), y), t["date"], font=small, fill="#5f6368")
    canvas.truth.append(t["from"] + " " + t["date"])
    y += 26 + 24
    for lines in paragraphs:
        for line in lines:
            canvas.text((40, y), line, body, "#222222")
            y += line_height
        y += 14
    return canvas


def forum(language, variant):
    t = TEXTS[language]["forum"]
    fonts = Fonts(language, variant % 2 == 1, serif=True)
    size = (16, 15)[variant % 2]
    body, small, title = fonts.regular(size), Fonts(language, False).regular(13), fonts.bold(21)
    width, line_height = 900, int(size * 1.55)
    paragraphs = [wrap(p, body, 780, fonts.spaced()) for p in t["body"]]
    reply = wrap(t["reply"], body, 740, fonts.spaced())
    post_height = 24 + 32 + 26 + sum(len(p) * line_height + 12 for p in paragraphs) + 12
    reply_height = 16 + 24 + len(reply) * line_height + 16
    height = 20 + post_height + 16 + reply_height + 16 + 30 + 20
    canvas = Canvas(width, height, "#eceff1")
    top = 20
    canvas.draw.rectangle((20, top, width - 20, top + post_height), fill="#ffffff", outline="#d5d9dd")
    y = top + 24
    canvas.text((44, y), t["title"], title, "#1c1e21")
    y += 32
    canvas.text((44, y), t["author"], small, "#787c7e")
    y += 26
    for lines in paragraphs:
        for line in lines:
            canvas.text((44, y), line, body, "#1c1e21")
            y += line_height
        y += 12
    top += post_height + 16
    canvas.draw.rectangle((60, top, width - 20, top + reply_height), fill="#e3ecf5")
    y = top + 16
    canvas.text((80, y), t["reply_author"], small, "#5a6b7b")
    y += 24
    for line in reply:
        canvas.text((80, y), line, body, "#1c1e21")
        y += line_height
    top += reply_height + 16
    canvas.text((60, top + 6), t["actions"], small, "#1a73e8")
    return canvas


def screen(language, variant):
    s, m = TEXTS[language]["screen"], TEXTS[language]["mail"]
    fonts = Fonts(language, variant % 2 == 1)
    size = (14, 13)[variant % 2]
    body, small, bold, label = fonts.regular(size), fonts.regular(12), fonts.bold(16), fonts.regular(14)
    width, height = 1280, 800
    canvas = Canvas(width, height, "#ffffff")
    # Top bar across the whole screen.
    canvas.draw.rectangle((0, 0, width, 48), fill="#e8eaed")
    canvas.text((20, 14), s["title"], bold, "#202124")
    search = {"en": "Search mail", "de": "In E-Mails suchen", "fr": "Rechercher dans les messages",
              "es": "Buscar en el correo", "ja": "メールを検索", "zh-Hans": "搜索邮件", "zh-Hant": "搜尋郵件",
              "ko": "메일 검색"}[language]
    canvas.draw.rounded_rectangle((420, 8, 900, 40), radius=16, fill="#ffffff")
    canvas.text((444, 15), search, label, "#80868b")
    # Dark sidebar.
    canvas.draw.rectangle((0, 48, 220, height), fill="#1e1f22")
    for i, item in enumerate(s["sidebar"]):
        canvas.text((28, 76 + i * 40), item, label, "#b5bac1" if i else "#f2f3f5")
    # Message list.
    canvas.draw.line((560, 48, 560, height), fill="#dadce0")
    for i, (sender, subject) in enumerate(s["list"]):
        top = 48 + i * 76
        if i == 1:
            canvas.draw.rectangle((221, top, 559, top + 76), fill="#e8f0fe")
        canvas.text((244, top + 14), sender, bold if i == 1 else fonts.bold(14), "#202124")
        canvas.text((244, top + 42), subject, body, "#5f6368")
        canvas.draw.line((221, top + 76, 559, top + 76), fill="#eeeeee")
    # Reading pane: the selected mail.
    y = 76
    subject = m["subject"].split("：" if "：" in m["subject"] else ": ", 1)[-1]
    canvas.text((592, y), subject, fonts.bold(18), "#202124")
    y += 36
    canvas.text((592, y), m["from"], small, "#5f6368")
    y += 22
    canvas.text((592, y), m["date"], small, "#5f6368")
    y += 36
    line_height = int(size * 1.6)
    for paragraph in m["body"]:
        for line in wrap(paragraph, body, 640, fonts.spaced()):
            canvas.text((592, y), line, body, "#222222")
            y += line_height
        y += 12
    return canvas


LAYOUTS = {"chat": chat, "mail": mail, "forum": forum, "screen": screen}


def main():
    out = sys.argv[1]
    only = sys.argv[2] if len(sys.argv) > 2 else ""
    os.makedirs(out, exist_ok=True)
    rows = []
    for n, language in enumerate(LANGUAGES):
        for layout, draw in LAYOUTS.items():
            name = f"{layout}_{language}"
            if only not in name:
                continue
            draw(language, n).save(out, name)
            rows.append(f"{name}\t{TESSERACT[language]}\t{'characters' if language in CJK_INDEX else 'words'}")
    with open(os.path.join(out, "cases.tsv"), "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
