"""Renders the recognition benchmark's evaluation set: message screenshots in eight languages and four
layouts (a chat with grey and blue bubbles and the times inside them on a white or tinted
background, an e-mail pane, a forum thread, a full mail screen with a top bar, a dark sidebar, a
message list and a reading pane), in several fonts and sizes, as 8-bit RGB PNG files like the
capture tool's. Beside each image NAME.png goes NAME.txt, its exact text, one screen line per line
in reading order, and the folder gets cases.tsv: name, tesseract language, scoring kind.

Usage: python3 bench/ocr/render.py OUT_DIR [NAME_FILTER]
"""

import os
import re
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(__file__))
from texts import SCREENS, TEXTS  # noqa: E402

NOTO = "/usr/share/fonts/truetype/noto/"
DEJAVU = "/usr/share/fonts/truetype/dejavu/"
CJK_SANS = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
CJK_SANS_BOLD = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
CJK_SERIF = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc"
# A bitmap font: its one size is 109, each glyph is scaled to the text's size when drawn.
COLOR_EMOJI = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
CJK_INDEX = {"ja": 0, "ko": 1, "zh-Hans": 2, "zh-Hant": 3}
TESSERACT = {"en": "eng", "de": "deu", "fr": "fra", "es": "spa", "ja": "jpn", "zh-Hans": "chi_sim",
             "zh-Hant": "chi_tra", "ko": "kor", "pt": "Latin"}  # no Portuguese model: the script's
LANGUAGES = ["en", "de", "fr", "es", "ja", "zh-Hans", "zh-Hant", "ko"]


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


EMOJI = re.compile("([\U0001F000-\U0010FFFF\u2600-\u27BF])")


def draw_text(image, draw, xy, text, font, fill):
    """`text` as a screen draws it: emoji in colour, each scaled into the advance that `font` gives it,
    so that the layout measured with `font` holds."""
    x, y = xy
    for run in filter(None, EMOJI.split(text)):
        advance = font.getlength(run)
        if EMOJI.fullmatch(run):
            glyph = Image.new("RGBA", (136, 128))
            ImageDraw.Draw(glyph).text((0, 0), run, font=ImageFont.truetype(COLOR_EMOJI, 109), embedded_color=True)
            side = round(advance)
            glyph = glyph.resize((side, round(side * 128 / 136)), Image.LANCZOS)
            ascent = font.getmetrics()[0]
            image.paste(glyph, (round(x), round(y + ascent + 0.15 * glyph.height - glyph.height)), glyph)
        else:
            draw.text((x, y), run, font=font, fill=fill)
        x += advance


class Canvas:
    def __init__(self, width, height, background):
        self.image = Image.new("RGB", (width, height), background)
        self.draw = ImageDraw.Draw(self.image)
        self.truth = []  # (top, text): screen lines in reading order

    def text(self, xy, text, font, fill, truth=True):
        draw_text(self.image, self.draw, xy, text, font, fill)
        if truth:
            self.truth.append(text)

    def save(self, folder, name):
        self.image.save(os.path.join(folder, name + ".png"))
        with open(os.path.join(folder, name + ".txt"), "w") as f:
            f.write("\n".join(self.truth) + "\n")


LIGHT = {"bar": "#f7f7f7", "bar_line": "#d0d0d0", "title": "#111111",
         "in": ("#e9e9eb", "#111111", "#6b6b6b"), "out": ("#0b84ff", "#ffffff", "#d6e6ff"), "code": "#00000018"}
DARK = {"bar": "#1c1c1e", "bar_line": "#38383a", "title": "#f2f2f7",
        "in": ("#2c2c2e", "#f2f2f7", "#8e8e93"), "out": ("#0a84ff", "#ffffff", "#c2dcff"), "code": "#00000030"}
# Bubbles in two colours, dark text in both, on a grey background.
GREEN = {"bar": "#ededed", "bar_line": "#d6d6d6", "title": "#191919",
         "in": ("#ffffff", "#191919", "#8a8a8a"), "out": ("#95ec69", "#191919", "#4f7a39"), "code": "#00000018"}


def draw_chat(t, fonts, size, background, theme=LIGHT, scale=1):
    """A chat: a header with the contact, bubbles left (in) and right (out) with the time inside each,
    code lines of a message in a monospace face on a shaded block below its text. Every length is
    `scale` times the one-to-one screen's, as on a screen of that device scale."""
    s = scale
    body, small, bold = fonts.regular(size * s), fonts.regular(11 * s), fonts.bold(16 * s)
    mono = ImageFont.truetype(DEJAVU + "DejaVuSansMono.ttf", (size - 1) * s)
    width, line_height = 900 * s, int(size * s * 1.45)
    # Height first: lay the bubbles out once without drawing.
    bubbles, y = [], (56 + 20) * s
    for message in t["messages"]:
        side, text, time = message[:3]
        code = message[3] if len(message) > 3 else []
        lines = wrap(text, body, 480 * s, fonts.spaced())
        code_height = len(code) * line_height + 8 * s if code else 0
        height = 10 * s + len(lines) * line_height + code_height + (16 + 8) * s
        bubbles.append((side, lines, code, time, y, height))
        y += height + 14 * s
    canvas = Canvas(width, y + 10 * s, background)
    canvas.draw.rectangle((0, 0, width, 56 * s), fill=theme["bar"])
    canvas.draw.line((0, 56 * s, width, 56 * s), fill=theme["bar_line"], width=s)
    canvas.text((24 * s, 16 * s), t["contact"], bold, theme["title"])
    for side, lines, code, time, top, height in bubbles:
        text_width = max([body.getlength(line) for line in lines] + [mono.getlength(line) + 16 * s for line in code])
        bubble_width = int(max(text_width, small.getlength(time)) + 28 * s)
        left = 24 * s if side == "in" else width - 24 * s - bubble_width
        fill, ink, faint = theme[side]
        canvas.draw.rounded_rectangle((left, top, left + bubble_width, top + height), radius=14 * s, fill=fill)
        for i, line in enumerate(lines):
            canvas.text((left + 14 * s, top + 8 * s + i * line_height), line, body, ink)
        y = top + 8 * s + len(lines) * line_height
        if code:
            shade = Image.new("RGBA", (bubble_width - 20 * s, len(code) * line_height + 4 * s), theme["code"])
            canvas.image.paste(shade, (left + 10 * s, y), shade)
            for i, line in enumerate(code):
                canvas.text((left + 22 * s, y + 2 * s + i * line_height), line, mono, ink)
            y += len(code) * line_height + 8 * s
        canvas.text((left + bubble_width - 14 * s - small.getlength(time), y + 2 * s), time, small, faint)
    return canvas


def chat(language, variant):
    size = (15, 16, 14, 15)[variant % 4]
    background = ("#ffffff", "#e5ddd5", "#eef1f5", "#fdf3e7")[variant % 4]
    return draw_chat(TEXTS[language]["chat"], Fonts(language, variant % 2 == 1), size, background)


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


def row(canvas, parts, truth=True):
    """Texts drawn side by side, (x, y, text, font, fill) each, x negative for a text that ends at -x:
    one screen line, the parts left to right."""
    drawn = []
    for x, y, text, font, fill in parts:
        left = -x - font.getlength(text) if x < 0 else x
        canvas.draw.text((left, y), text, font=font, fill=fill)
        drawn.append((left, text))
    if truth:
        canvas.truth.append(" ".join(text for _, text in sorted(drawn) if text))


def dense_mail(t):
    """An e-mail pane in 12 px text: the reply, its signature, then the quoted message in grey beside
    a bar."""
    fonts = Fonts("en", False)
    body, small, title, grey = fonts.regular(12), fonts.regular(11), fonts.bold(17), "#888888"
    width, line_height = 900, 16
    reply = [wrap(p, body, 800, True) for p in t["body"]]
    quote = [wrap(p, body, 780, True) for p in t["quote"]]
    height = 40 + 28 + 28 + 30 + sum(len(p) * line_height + 10 for p in reply) + 12 + 3 * line_height + 16 \
        + line_height + 8 + sum(len(p) * line_height + 10 for p in quote) + 24
    canvas = Canvas(width, height, "#ffffff")
    canvas.draw.rectangle((0, 0, width, 40), fill="#f3f4f6")
    canvas.text((32, 13), "Reply   Reply all   Forward   Archive", small, "#3c4043")
    y = 40 + 16
    canvas.text((32, y), t["subject"], title, "#202124")
    y += 28
    row(canvas, [(32, y, t["from"], small, "#5f6368"), (-(width - 32), y, t["date"], small, "#5f6368")])
    y += 30
    for lines in reply:
        for line in lines:
            canvas.text((32, y), line, body, "#222222")
            y += line_height
        y += 10
    y += 2
    for line in ["--"] + t["signature"]:
        canvas.text((32, y), line, small if line != "--" else body, "#666666")
        y += line_height
    y += 14
    canvas.text((32, y), t["quote_head"], body, "#666666")
    y += line_height + 8
    top = y
    for lines in quote:
        for line in lines:
            canvas.text((46, y), line, body, grey)
            y += line_height
        y += 10
    canvas.draw.rectangle((32, top - 2, 34, y - 10), fill="#cccccc")
    return canvas


def newsletter(t):
    """A serif newsletter page on a tinted margin: masthead, issue line, headline, body, footer."""
    face = NOTO + "NotoSerif-Regular.ttf"
    body, masthead = ImageFont.truetype(face, 17), ImageFont.truetype(NOTO + "NotoSerif-Bold.ttf", 30)
    headline, small = ImageFont.truetype(NOTO + "NotoSerif-Bold.ttf", 22), ImageFont.truetype(face, 13)
    width, line_height = 860, 28
    paragraphs = [wrap(p, body, 660, True) for p in t["body"]]
    height = 40 + 50 + 30 + 30 + 44 + sum(len(p) * line_height + 16 for p in paragraphs) + 30 + 40 + 40
    canvas = Canvas(width, height, "#efe9dd")
    canvas.draw.rectangle((60, 20, width - 60, height - 20), fill="#fffdf8")
    centre = lambda text, font: (width - font.getlength(text)) / 2
    y = 44
    canvas.text((centre(t["masthead"], masthead), y), t["masthead"], masthead, "#2b2118")
    y += 50
    canvas.text((centre(t["issue"], small), y), t["issue"], small, "#7a6a58")
    y += 30
    canvas.draw.line((100, y, width - 100, y), fill="#cbbfae")
    y += 30
    canvas.text((100, y), t["headline"], headline, "#2b2118")
    y += 44
    for lines in paragraphs:
        for line in lines:
            canvas.text((100, y), line, body, "#33291f")
            y += line_height
        y += 16
    y += 20
    canvas.text((centre(t["footer"], small), y), t["footer"], small, "#8c5a2b")
    return canvas


def faint_notes(t):
    """A notes page in pale grey text on white."""
    fonts = Fonts("es", False)
    body, title = fonts.regular(15), fonts.bold(19)
    width, line_height = 820, 34
    canvas = Canvas(width, 40 + 50 + len(t["lines"]) * line_height + 30, "#ffffff")
    canvas.text((40, 36), t["title"], title, "#9a9a9a")
    for i, line in enumerate(t["lines"]):
        canvas.text((40, 96 + i * line_height), line, body, "#a4a4a4")
    return canvas


def webmail(t):
    """A full 1920x1080 webmail screen in Simplified Chinese: a top bar, a folder sidebar, a message list
    with the time right-aligned on each sender's row, and the open message."""
    fonts = Fonts("zh-Hans", False)
    r, b = fonts.regular, fonts.bold
    width, height = 1920, 1080
    canvas = Canvas(width, height, "#ffffff")
    canvas.draw.rectangle((0, 0, width, 64), fill="#ffffff")
    canvas.draw.line((0, 64, width, 64), fill="#e3e5e8")
    canvas.draw.rounded_rectangle((360, 14, 900, 50), radius=18, fill="#f1f3f4")
    row(canvas, [(24, 18, t["brand"], b(20), "#1a56db"), (388, 23, t["search"], r(14), "#80868b"),
                 (-(width - 32), 22, t["user"], r(14), "#3c4043")])
    canvas.draw.rectangle((0, 65, 220, height), fill="#f5f6f8")
    canvas.draw.rounded_rectangle((24, 84, 196, 122), radius=8, fill="#1a73e8")
    canvas.text((88, 93), t["folders"][0], r(15), "#ffffff")
    for i, folder in enumerate(t["folders"][1:]):
        canvas.text((36, 146 + i * 44), folder, r(15), "#303133" if i else "#1a56db")
    canvas.draw.line((760, 65, 760, height), fill="#e3e5e8")
    canvas.text((244, 82), "收件箱（共128封，未读12封）", b(16), "#202124")
    for i, (sender, time, subject, preview) in enumerate(t["list"]):
        top = 120 + i * 96
        if i == 0:
            canvas.draw.rectangle((221, top, 759, top + 96), fill="#e8f0fe")
        row(canvas, [(244, top + 12, sender, b(15), "#202124"), (-736, top + 15, time, r(12), "#80868b")])
        canvas.text((244, top + 40), subject, r(14), "#202124")
        canvas.text((244, top + 66), preview, r(13), "#80868b")
        canvas.draw.line((221, top + 96, 759, top + 96), fill="#eeeeee")
    y = 90
    canvas.text((800, y), t["subject"], b(22), "#202124")
    y += 50
    for line in (t["from"], t["to"], t["date"]):
        canvas.text((800, y), line, r(13), "#5f6368")
        y += 24
    y += 16
    canvas.draw.line((800, y, 1880, y), fill="#eeeeee")
    y += 28
    for paragraph in t["body"]:
        for line in wrap(paragraph, r(15), 900, False):
            canvas.text((800, y), line, r(15), "#222222")
            y += 28
        y += 8
    return canvas


def messenger(t):
    """A full 1920x1080 messenger screen in Korean: a top bar, the conversation list (names, times
    right-aligned, previews with unread badges) and the open conversation on a tinted background."""
    fonts = Fonts("ko", False)
    r, b = fonts.regular, fonts.bold
    width, height, list_right = 1920, 1080, 480
    canvas = Canvas(width, height, "#ffffff")
    canvas.draw.rectangle((0, 0, width, 60), fill="#f7f7f7")
    canvas.draw.line((0, 60, width, 60), fill="#e0e0e0")
    canvas.draw.rounded_rectangle((300, 12, 800, 48), radius=18, fill="#ffffff", outline="#dddddd")
    row(canvas, [(24, 17, t["brand"], b(20), "#191919"), (324, 21, t["search"], r(14), "#999999")])
    avatars = ("#f4a261", "#2a9d8f", "#e76f51", "#8ab17d", "#6d597a", "#e9c46a", "#457b9d")
    for i, (name, time, preview, unread) in enumerate(t["list"]):
        top = 61 + i * 84
        if i == 0:
            canvas.draw.rectangle((0, top, list_right, top + 84), fill="#ececec")
        canvas.draw.ellipse((20, top + 16, 68, top + 64), fill=avatars[i % len(avatars)])
        row(canvas, [(88, top + 16, name, b(15), "#191919"), (-(list_right - 20), top + 19, time, r(12), "#999999")])
        parts = [(88, top + 46, preview, r(14), "#777777")]
        if unread:
            badge = b(12)
            w = max(22, badge.getlength(unread) + 12)
            canvas.draw.rounded_rectangle((list_right - 20 - w, top + 44, list_right - 20, top + 66), radius=11,
                                          fill="#fa5a3c")
            parts.append((list_right - 20 - w + (w - badge.getlength(unread)) / 2, top + 47, unread, badge, "#ffffff"))
        row(canvas, parts)
    canvas.draw.rectangle((list_right + 1, 61, width, height), fill="#b2c7d9")
    canvas.draw.line((list_right, 61, list_right, height), fill="#d0d0d0")
    canvas.draw.rectangle((list_right + 1, 61, width, 120), fill="#a9bfd1")
    canvas.text((list_right + 32, 78), t["contact"], b(18), "#191919")
    day = r(12)
    x = list_right + (width - list_right - day.getlength(t["day"])) / 2
    canvas.draw.rounded_rectangle((x - 14, 140, x + day.getlength(t["day"]) + 14, 166), radius=13, fill="#9fb4c6")
    canvas.text((x, 145), t["day"], day, "#ffffff")
    body, small, y = r(15), r(11), 190
    for side, text, time in t["messages"]:
        lines = wrap(text, body, 520, True)
        w = max(body.getlength(line) for line in lines) + 28
        h = 16 + len(lines) * 22
        left = list_right + 32 if side == "in" else width - 40 - w
        canvas.draw.rounded_rectangle((left, y, left + w, y + h), radius=12,
                                      fill="#ffffff" if side == "in" else "#fee500")
        for i, line in enumerate(lines):
            canvas.text((left + 14, y + 8 + i * 22), line, body, "#191919")
        y += h + 6
        tx = left if side == "in" else left + w - small.getlength(time)
        canvas.text((tx, y), time, small, "#4e5d6c")
        y += 30
    canvas.draw.rectangle((list_right + 1, height - 90, width, height), fill="#ffffff")
    canvas.text((list_right + 32, height - 58), t["input"], r(15), "#aaaaaa")
    return canvas


LAYOUTS = {"chat": chat, "mail": mail, "forum": forum, "screen": screen}
# The harder screens, each in one language: name, language, how it is drawn.
HARDER = [
    ("dark_de", "de", lambda t: draw_chat(t, Fonts("de", False), 15, "#000000", DARK)),
    ("mail12_en", "en", dense_mail),
    ("scale2_en", "en", lambda t: draw_chat(t, Fonts("en", True), 15, "#ffffff", scale=2)),
    ("letter_fr", "fr", newsletter),
    ("emoji_en", "en", lambda t: draw_chat(t, Fonts("en", True), 15, "#ffffff")),
    ("chat_pt", "pt", lambda t: draw_chat(t, Fonts("pt", False), 15, "#eef1f5")),
    ("code_en", "en", lambda t: draw_chat(t, Fonts("en", False), 15, "#ffffff")),
    ("mixed_ja", "ja", lambda t: draw_chat(t, Fonts("ja", False), 15, "#ffffff")),
    ("bubbles_zh-Hant", "zh-Hant", lambda t: draw_chat(t, Fonts("zh-Hant", False), 15, "#ededed", GREEN)),
    ("webmail_zh-Hans", "zh-Hans", webmail),
    ("messenger_ko", "ko", messenger),
    ("faint_es", "es", faint_notes),
]


def case_row(name, language):
    return f"{name}\t{TESSERACT[language]}\t{'characters' if language in CJK_INDEX else 'words'}"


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
            rows.append(case_row(name, language))
    for name, language, draw in HARDER:
        if only in name:
            draw(SCREENS[name]).save(out, name)
            rows.append(case_row(name, language))
    with open(os.path.join(out, "cases.tsv"), "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
