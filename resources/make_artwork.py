#!/usr/bin/env python3
"""Draws the eleven panel bitmaps of Kravnik II (resources 128 to 138).

Run by hand after changing the artwork; the build only embeds the BMP files
that this script writes. Needs Python 3 with PIL and numpy.

    python3 resources/make_artwork.py [--out DIR] [--font-bold TTF]
                                      [--font-regular TTF] [--preview PNG]

All geometry below is the panel's: control rectangles are (left, top, right,
bottom) with right and bottom exclusive, section j is shifted by 83 * j.
"""

import argparse
import math
import os
import struct

import numpy as np
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"
DEFAULT_REGULAR = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf"

S = 4  # supersampling factor of the vector-drawn art

PANEL_W, PANEL_H = 512, 237

# ---------------------------------------------------------------- colours
MAGENTA = (255, 0, 255)
CASING = (197, 182, 149)
CASING_STRIPE = (184, 168, 134)
CASING_LIGHT = (214, 201, 171)
SECTION = (228, 218, 193)         # section face; also the font's cell colour
SECTION_EDGE = (150, 134, 103)
SECTION_SHADOW = (172, 156, 123)
SECTION_GROOVE = (201, 189, 160)
INK = (58, 40, 27)                # labels, ticks, glyphs
INK_SOFT = (112, 92, 70)
LOGO_DARK = (38, 33, 30)
LOGO_EDGE = (20, 17, 15)
LOGO_TEXT = (236, 226, 200)
LOGO_ACCENT = (231, 122, 44)
WINDOW = (10, 10, 11)
WINDOW_RIM = (120, 108, 86)
KNOB_SKIRT = (46, 44, 42)
KNOB_SKIRT_EDGE = (22, 21, 20)
KNOB_CAP_TOP = (128, 124, 118)
KNOB_CAP_BOTTOM = (70, 67, 63)
HANDLE_LIGHT = (246, 240, 224)
HANDLE_RIM = (128, 123, 114)
HANDLE_HOT = (255, 168, 64)
HANDLE_HOT_RIM = (176, 92, 34)
LED_OFF = (92, 28, 20)
LED_OFF_HI = (138, 60, 46)
LED_ON = (255, 64, 32)
LED_ON_HI = (255, 214, 180)
LED_BEZEL = (70, 58, 44)
KEY_FACE_TOP = (232, 226, 212)
KEY_FACE_BOTTOM = (203, 196, 180)
KEY_EDGE = (126, 119, 104)
KEY_EDGE_DARK = (78, 73, 64)
KEY_LED_OFF = (74, 40, 28)
KEY_LED_ON = (255, 128, 36)

# ---------------------------------------------------------------- layout
BITMAP_SIZES = {
    128: (512, 237), 129: (13, 26), 130: (44, 74), 131: (44, 148),
    132: (44, 148), 133: (44, 132), 134: (7, 14), 135: (5, 10),
    136: (212, 8), 137: (364, 201), 138: (81, 13),
}

LARGE_KNOB = (40, 41)
SMALL_KNOB = (22, 22)
LOGO_PATCH_POS = (17, 8)
ABOUT_CLICK = (0, 0, 190, 50)
STRIP_RECT = (440, 66, 484, 174)
STRIP_ROWS = (0, 25, 50, 75)            # where each button image lands
STRIP_IMAGE_HEIGHTS = (37, 37, 37, 33)
SECTION_NAMES = ("Samplerate", "Cutoff", "Resonance", "Bitdepth", "Drive")


def u(j):
    return 83 * j


def lamp_rect(j):
    return (18 + u(j), 70, 31 + u(j), 83)


def knob_rects(j):
    """(rect, size kind, label) of the five knobs of section j."""
    x = u(j)
    return [
        ((29 + x, 69, 69 + x, 110), "large", SECTION_NAMES[j]),
        ((19 + x, 132, 41 + x, 154), "small", "Rate"),
        ((57 + x, 132, 79 + x, 154), "small", "Depth"),
        ((19 + x, 174, 41 + x, 196), "small", "Shape"),
        ((57 + x, 174, 79 + x, 196), "small", "Offset"),
    ]


def readout_rects(j):
    x = u(j)
    main_right = {0: 67, 1: 67, 2: 58, 3: 65, 4: 58}[j] + x
    depth = (47 + x, 166, 85 + x, 174) if j in (0, 1, 3) else (51 + x, 166, 77 + x, 174)
    return [
        (5 + x, 121, main_right, 129),
        (15 + x, 166, 47 + x, 174),
        depth,
        (21 + x, 207, 38 + x, 215),
        (48 + x, 207, 80 + x, 215),
    ]


DRYWET_KNOB = (452, 179, 474, 201)
DRYWET_READOUT = (452, 212, 476, 220)


def all_knobs():
    knobs = []
    for j in range(5):
        knobs += knob_rects(j)
    knobs.append((DRYWET_KNOB, "small", "Dry/Wet"))
    return knobs


def all_readouts():
    rects = []
    for j in range(5):
        rects += readout_rects(j)
    rects.append(DRYWET_READOUT)
    return rects


def section_rect(j):
    return (4 + u(j), 57, 86 + u(j), 225)


OUTPUT_SECTION = (421, 57, 508, 225)
STRIP_WINDOW = (436, 62, 488, 178)

# Knob travel: 225 degrees at value 0, 270 degrees clockwise to -45 at 1.
KNOB_START = 3.9269907
KNOB_RANGE = -4.712389


def knob_point(size, handle_w, v):
    """Handle centre relative to the knob's corner, as the knob control places it."""
    r = size[0] * 0.5
    inset = int(handle_w * 0.5 + 2.5)
    a = KNOB_START + KNOB_RANGE * v
    return (int(r + math.cos(a) * (r - inset) + 0.5),
            int(r - math.sin(a) * (r - inset) + 0.5))


# ---------------------------------------------------------------- font glyphs
# Character, x offset and width of every cell of the readout font.
GLYPHS = [
    ("0", 0, 5), ("1", 7, 5), ("2", 14, 5), ("3", 20, 5), ("4", 27, 5),
    ("5", 34, 5), ("6", 40, 5), ("7", 47, 5), ("8", 53, 5), ("9", 60, 5),
    ("/", 67, 4), ("m", 73, 11), ("H", 85, 10), (".", 97, 3), ("\xb0", 102, 4),
    ("b", 107, 14), ("B", 107, 10), ("T", 122, 10), ("S", 134, 17),
    ("R", 153, 17), ("Q", 172, 14), ("N", 188, 14), ("%", 203, 9),
]

# Pixel letters, 8 rows each (row 7 is the descender row); '#' is ink.
LETTERS = {
    "0": [".##.", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."],
    "1": ["..#.", ".##.", "..#.", "..#.", "..#.", "..#.", ".###"],
    "2": [".##.", "#..#", "...#", "..#.", ".#..", "#...", "####"],
    "3": [".##.", "#..#", "...#", ".##.", "...#", "#..#", ".##."],
    "4": ["...#", "..##", ".#.#", "#..#", "####", "...#", "...#"],
    "5": ["####", "#...", "###.", "...#", "...#", "#..#", ".##."],
    "6": [".##.", "#...", "#...", "###.", "#..#", "#..#", ".##."],
    "7": ["####", "...#", "...#", "..#.", "..#.", ".#..", ".#.."],
    "8": [".##.", "#..#", "#..#", ".##.", "#..#", "#..#", ".##."],
    "9": [".##.", "#..#", "#..#", ".###", "...#", "...#", ".##."],
    "/": ["..#", "..#", ".#.", ".#.", ".#.", "#..", "#.."],
    ".": ["..", "..", "..", "..", "..", "##", "##"],
    "deg": [".#.", "#.#", ".#."],
    "%": [".#...#", "#.#.#.", ".#.#..", "...#..", "..#.#.", ".#.#.#", "#...#."],
    "H": ["#..#", "#..#", "#..#", "####", "#..#", "#..#", "#..#"],
    "z": ["...", "...", "###", "..#", ".#.", "#..", "###"],
    "m": [".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#"],
    "s": ["...", "...", ".##", "#..", ".#.", "..#", "##."],
    "b": ["#..", "#..", "##.", "#.#", "#.#", "#.#", "##."],
    "i": ["#", ".", "#", "#", "#", "#", "#"],
    "t": [".#.", ".#.", "###", ".#.", ".#.", ".#.", "..#"],
    "r": ["....", "....", "#.##", "##..", "#...", "#...", "#..."],
    "a": ["....", "....", ".##.", "...#", ".###", "#..#", ".###"],
    "w": [".....", ".....", "#...#", "#...#", "#.#.#", "#.#.#", ".#.#."],
    "p": ["....", "....", "###.", "#..#", "#..#", "#..#", "###.", "#..."],
    "q": ["....", "....", ".###", "#..#", "#..#", "#..#", ".###", "...#"],
    "n": ["....", "....", "###.", "#..#", "#..#", "#..#", "#..#"],
    "d": ["...#", "...#", ".###", "#..#", "#..#", "#..#", ".###"],
}


def word(letters, start):
    """Places letters one blank column apart from column start."""
    out, x = [], start
    for name in letters:
        out.append((name, x))
        x += len(LETTERS[name][0]) + 1
    return out


def centred_word(letters, width):
    ink = sum(len(LETTERS[n][0]) for n in letters) + len(letters) - 1
    return word(letters, (width - ink) // 2)


# What each cell shows: letters and their columns inside the cell. Digits,
# slash and signs start at the cell's left edge and keep their spacing on the
# right; the unit words start with a blank column so that they stand apart
# from the number before them; the wave names are centred in their cells.
CELL_ART = {
    "0": [("0", 0)], "1": [("1", 0)], "2": [("2", 0)], "3": [("3", 0)],
    "4": [("4", 0)], "5": [("5", 0)], "6": [("6", 0)], "7": [("7", 0)],
    "8": [("8", 0)], "9": [("9", 0)],
    "/": [("/", 0)],
    "m": word("ms", 1),
    "H": word("Hz", 1),
    ".": [(".", 0)],
    "\xb0": [("deg", 0)],
    "b": word("bits", 1),   # "bit" is the first 10 columns of this cell
    "B": None,
    "T": centred_word("tri", 10),
    "S": centred_word("saw", 17),
    "R": centred_word("rmp", 17),
    "Q": centred_word("sqr", 14),
    "N": centred_word("rnd", 14),
    "%": [("%", 1)],
}


def make_font():
    img = Image.new("RGB", BITMAP_SIZES[136], SECTION)
    px = img.load()
    for char, offset, width in GLYPHS:
        art = CELL_ART[char]
        if art is None:
            continue
        for name, col in art:
            for y, row in enumerate(LETTERS[name]):
                for dx, c in enumerate(row):
                    if c == "#":
                        x = col + dx
                        assert 0 <= x < width, (char, name, x)
                        px[offset + x, y] = INK
    # "bit" must be a whole word within the first 10 columns of "bits".
    b, i, t, s = CELL_ART["b"]
    assert t[1] + len(LETTERS["t"][0]) <= 10 <= s[1]
    return img


# ---------------------------------------------------------------- drawing help
class Canvas:
    """Supersampled drawing surface in panel pixel units."""

    def __init__(self, size, fill, base=None):
        self.size = size
        if base is not None:
            self.img = base.resize((size[0] * S, size[1] * S), Image.NEAREST)
        else:
            self.img = Image.new("RGB", (size[0] * S, size[1] * S), fill)
        self.d = ImageDraw.Draw(self.img)

    def rect(self, r, fill):
        x0, y0, x1, y1 = r
        self.d.rectangle([x0 * S, y0 * S, x1 * S - 1, y1 * S - 1], fill=fill)

    def rrect(self, r, radius, fill, outline=None, width=1):
        x0, y0, x1, y1 = r
        self.d.rounded_rectangle([x0 * S, y0 * S, x1 * S - 1, y1 * S - 1],
                                 radius=radius * S, fill=fill, outline=outline,
                                 width=width * S)

    def disc(self, cx, cy, radius, fill):
        self.d.ellipse([(cx - radius) * S, (cy - radius) * S,
                        (cx + radius) * S - 1, (cy + radius) * S - 1], fill=fill)

    def line(self, p0, p1, fill, width):
        self.d.line([(p0[0] * S, p0[1] * S), (p1[0] * S, p1[1] * S)], fill=fill,
                    width=max(1, int(width * S)))

    def text(self, xy, s, font, fill, anchor="mm"):
        self.d.text((xy[0] * S, xy[1] * S), s, font=font, fill=fill, anchor=anchor)

    def result(self):
        return self.img.resize(self.size, Image.BOX)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def vertical_gradient_disc(c, cx, cy, radius, top, bottom):
    steps = int(radius * 2 * S)
    mask = Image.new("L", c.img.size, 0)
    ImageDraw.Draw(mask).ellipse([(cx - radius) * S, (cy - radius) * S,
                                  (cx + radius) * S - 1, (cy + radius) * S - 1], fill=255)
    grad = Image.new("RGB", c.img.size)
    gd = ImageDraw.Draw(grad)
    y0 = (cy - radius) * S
    for i in range(steps + 1):
        gd.line([(0, y0 + i), (grad.size[0], y0 + i)], fill=mix(top, bottom, i / max(1, steps)))
    c.img.paste(grad, (0, 0), mask)


def draw_led(c, cx, cy, lit):
    c.disc(cx, cy, 5.5, LED_BEZEL)
    c.disc(cx, cy, 4.5, (40, 12, 8))
    if lit:
        c.disc(cx, cy, 4.2, (200, 40, 20))
        c.disc(cx - 0.2, cy - 0.2, 3.4, LED_ON)
        c.disc(cx - 1.3, cy - 1.4, 1.5, LED_ON_HI)
    else:
        c.disc(cx, cy, 4.2, LED_OFF)
        c.disc(cx - 1.3, cy - 1.4, 1.3, LED_OFF_HI)


def draw_knob(c, rect, kind):
    x0, y0, _, _ = rect
    w = LARGE_KNOB[0] if kind == "large" else SMALL_KNOB[0]
    handle_w = 7 if kind == "large" else 5
    cx, cy = x0 + w * 0.5 + 0.5, y0 + w * 0.5 + 0.5   # centre of pixel (r, r)
    travel = w * 0.5 - int(handle_w * 0.5 + 2.5)
    body = travel + handle_w * 0.5 + 1.0
    # Scale: tick marks at both ends of the travel, fine dots between.
    t_in, t_out = body + 1.6, body + (4.6 if kind == "large" else 3.6)
    for i in range(11):
        a = KNOB_START + KNOB_RANGE * i / 10
        dx, dy = math.cos(a), -math.sin(a)
        if i in (0, 10):
            c.line((cx + dx * t_in, cy + dy * t_in), (cx + dx * t_out, cy + dy * t_out), INK, 1.5)
        elif kind == "large":
            rd = (t_in + t_out) * 0.5
            c.disc(cx + dx * rd, cy + dy * rd, 0.55, INK_SOFT)
    # Shadow, skirt, cap.
    c.disc(cx + 0.6, cy + 1.3, body + 0.8, SECTION_SHADOW)
    c.disc(cx, cy, body + 0.5, KNOB_SKIRT_EDGE)
    vertical_gradient_disc(c, cx, cy, body - 0.3, (74, 71, 67), (34, 33, 31))
    c.disc(cx, cy, body - 1.2, KNOB_SKIRT)
    cap = travel - handle_w * 0.5 - 1.0
    if kind == "small":
        c.disc(cx, cy - 0.4, body - 2.2, (58, 56, 53))
        c.disc(cx, cy + 0.2, body - 2.9, KNOB_SKIRT)
    else:
        c.disc(cx, cy + 0.5, cap + 0.8, (24, 23, 22))
        vertical_gradient_disc(c, cx, cy, cap, KNOB_CAP_TOP, KNOB_CAP_BOTTOM)
        c.disc(cx - cap * 0.25, cy - cap * 0.35, cap * 0.45, mix(KNOB_CAP_TOP, (200, 196, 188), 0.35))
        vertical_gradient_disc(c, cx, cy + cap * 0.08, cap * 0.8, mix(KNOB_CAP_TOP, KNOB_CAP_BOTTOM, 0.2),
                               KNOB_CAP_BOTTOM)


# ---------------------------------------------------------------- bitmaps
def make_lamp(section_face):
    """Bitmap 129: off above, lit below, drawn on the panel under lamp 0.

    The two right columns of the lamp rectangle also lie under the main knob,
    which repaints them from the background, so the LED stays clear of them.
    """
    images = []
    for lit in (False, True):
        c = Canvas((13, 13), None, base=section_face)
        draw_led(c, 5.5, 6.5, lit)
        img = c.result()
        assert list(img.crop((11, 0, 13, 13)).getdata()) == list(section_face.crop((11, 0, 13, 13)).getdata())
        images.append(img)
    out = Image.new("RGB", (13, 26))
    out.paste(images[0], (0, 0))
    out.paste(images[1], (0, 13))
    return out


def make_handle(size):
    """Bitmaps 134 (7 x 7 images) and 135 (5 x 5): at rest above, dragged below."""
    if size == 7:
        shape = ["..ooo..", ".oxxxo.", "oxxhxxo", "oxhhhxo", "oxxhxxo", ".oxxxo.", "..ooo.."]
    else:
        shape = [".oxo.", "oxxxo", "xxhxx", "oxxxo", ".oxo."]
    out = Image.new("RGB", (size, size * 2), MAGENTA)
    px = out.load()
    for image, (light, rim, hot) in enumerate([(HANDLE_LIGHT, HANDLE_RIM, (255, 255, 255)),
                                                (HANDLE_HOT, HANDLE_HOT_RIM, (255, 226, 170))]):
        for y, row in enumerate(shape):
            for x, ch in enumerate(row):
                if ch == "o":
                    px[x, y + image * size] = rim
                elif ch == "x":
                    px[x, y + image * size] = light
                elif ch == "h":
                    px[x, y + image * size] = hot
    return out


KEY_LABELS = ("LOW", "BAND", "HIGH", "24 dB")


def render_strip(bits, fonts):
    """The whole filter strip (44 x 108) with the four buttons in the given states.

    Button i owns rows 25 i to 25 i + 24 (the slope button the rest); a raised
    button's front edge reaches one row into the next button's rows, which is
    why each image below the first depends on the button above it.
    """
    w, h = STRIP_RECT[2] - STRIP_RECT[0], STRIP_RECT[3] - STRIP_RECT[1]
    c = Canvas((w, h), WINDOW)
    for i, pressed in enumerate(bits):
        top = STRIP_ROWS[i]
        face_h = 18 if i < 3 else 23
        drop = 2 if pressed else 0
        face = (4, top + 3 + drop, 40, top + 3 + drop + face_h)
        edge_rows = 1 if pressed else 5
        c.rrect((face[0], face[1], face[2], face[3] + edge_rows), 2, KEY_EDGE_DARK)
        c.rrect((face[0], face[1], face[2], face[3] + edge_rows - 1), 2, KEY_EDGE)
        shade = 0.2 if pressed else 0.0
        top_col, bottom_col = mix(KEY_FACE_TOP, (0, 0, 0), shade), mix(KEY_FACE_BOTTOM, (0, 0, 0), shade)
        rows = (face[3] - face[1]) * S
        for k in range(rows):
            col = mix(top_col, bottom_col, k / max(1, rows - 1))
            y = face[1] * S + k
            c.d.line([(face[0] * S + 4, y), (face[2] * S - 5, y)], fill=col)
        c.d.rounded_rectangle([face[0] * S, face[1] * S, face[2] * S - 1, face[3] * S - 1],
                              radius=2 * S, outline=mix(top_col, (0, 0, 0), 0.25), width=S // 2)
        if not pressed:
            c.line((face[0] + 1.5, face[1] + 0.6), (face[2] - 1.5, face[1] + 0.6), (250, 247, 238), 0.5)
        mid = (face[1] + face[3]) * 0.5
        if pressed:
            c.disc(10, mid, 3.2, mix(mix(top_col, bottom_col, 0.5), KEY_LED_ON, 0.35))
        c.rrect((8, mid - 2, 12, mid + 2), 1, KEY_LED_ON if pressed else KEY_LED_OFF)
        if pressed:
            c.disc(9.3, mid - 0.8, 0.7, (255, 220, 170))
        c.text((26.5, mid + 0.3), KEY_LABELS[i], fonts["key"], INK)
    return c.result()


def make_strip_images(fonts):
    """Bitmaps 130 to 133 and the released strip for the background."""
    images = {}
    low = [render_strip((s, 0, 0, 0), fonts).crop((0, 0, 44, 37)) for s in (0, 1)]
    images[130] = stack(low)
    for bid, i in ((131, 1), (132, 2), (133, 3)):
        h = STRIP_IMAGE_HEIGHTS[i]
        frames = []
        for idx in range(4):
            bits = [0, 0, 0, 0]
            bits[i] = idx & 1          # own state
            bits[i - 1] = idx >> 1     # state of the button above
            frames.append(render_strip(tuple(bits), fonts).crop((0, STRIP_ROWS[i], 44, STRIP_ROWS[i] + h)))
        images[bid] = stack(frames)
    # The strip composes its images this way; every state must come out as drawn whole.
    for state in range(16):
        b = [(state >> k) & 1 for k in range(4)]
        composed = Image.new("RGB", (44, 108))
        composed.paste(images[130].crop((0, b[0] * 37, 44, b[0] * 37 + 37)), (0, 0))
        for bid, i in ((131, 1), (132, 2), (133, 3)):
            h = STRIP_IMAGE_HEIGHTS[i]
            src = b[i] * h + b[i - 1] * 2 * h
            composed.paste(images[bid].crop((0, src, 44, src + h)), (0, STRIP_ROWS[i]))
        whole = render_strip(tuple(b), fonts)
        assert composed.tobytes() == whole.tobytes(), "strip state %d" % state
    return images, render_strip((0, 0, 0, 0), fonts)


def stack(frames):
    out = Image.new("RGB", (frames[0].width, sum(f.height for f in frames)))
    y = 0
    for f in frames:
        out.paste(f, (0, y))
        y += f.height
    return out


def make_background(fonts):
    c = Canvas((PANEL_W, PANEL_H), CASING)
    # Casing: a lighter top edge, pinstripes along the top, a darker foot.
    c.rect((0, 0, PANEL_W, 1), CASING_LIGHT)
    for y in range(4, 54, 3):
        c.rect((0, y, PANEL_W, y + 1), CASING_STRIPE)
    c.rect((0, PANEL_H - 1, PANEL_W, PANEL_H), SECTION_SHADOW)
    for x in (6, PANEL_W - 7):
        draw_screw(c, x, PANEL_H - 6)
    c.text((PANEL_W / 2, PANEL_H - 5.5),
           "SAMPLE & HOLD  \u00b7  MULTIMODE FILTER  \u00b7  BIT REDUCTION  \u00b7  DRIVE  \u00b7  FIVE LFOS",
           fonts["tiny"], INK_SOFT)

    # Logo strip, inside the about control's click area.
    lx0, ly0, lx1, ly1 = 8, 25, 186, 50
    assert ABOUT_CLICK[0] <= lx0 and lx1 <= ABOUT_CLICK[2] and ly1 <= ABOUT_CLICK[3]
    c.rrect((lx0, ly0 + 1, lx1, ly1 + 1), 5, SECTION_SHADOW)
    c.rrect((lx0, ly0, lx1, ly1), 5, LOGO_DARK, outline=LOGO_EDGE)
    c.line((lx0 + 5, ly0 + 1.5), (lx1 - 5, ly0 + 1.5), (70, 63, 57), 0.5)
    c.text((lx0 + 9, ly0 + 18.5), "Kravnik", fonts["logo"], LOGO_TEXT, anchor="ls")
    kx = lx0 + 9 + fonts["logo"].getlength("Kravnik ") / S
    c.text((kx, ly0 + 18.5), "II", fonts["logo"], LOGO_ACCENT, anchor="ls")
    c.text((lx1 - 9, ly0 + 11), "Qorv", fonts["vendor"], LOGO_TEXT, anchor="rm")
    c.text((lx1 - 9, ly0 + 19.5), "LO-FI PROCESSOR", fonts["tiny"], (150, 140, 124), anchor="rm")

    # POWER lamp plate at the top right.
    px0, py0, px1, py1 = 421, 25, 508, 50
    c.rrect((px0, py0 + 1, px1, py1 + 1), 5, SECTION_SHADOW)
    c.rrect((px0, py0, px1, py1), 5, LOGO_DARK, outline=LOGO_EDGE)
    c.text((px0 + 10, (py0 + py1) / 2 + 0.5), "POWER", fonts["label"], LOGO_TEXT, anchor="lm")
    draw_led(c, px1 - 15, (py0 + py1) / 2, True)

    # Five sections and the output column.
    for j in range(5):
        draw_section(c, section_rect(j))
    draw_section(c, OUTPUT_SECTION)
    for j in range(5):
        x = u(j)
        c.rect((9 + x, 130, 81 + x, 131), SECTION_GROOVE)
        c.rect((9 + x, 131, 81 + x, 132), (240, 233, 212))

    # Window behind the filter strip.
    wx0, wy0, wx1, wy1 = STRIP_WINDOW
    c.rrect((wx0 - 1, wy0 - 1, wx1 + 1, wy1 + 1), 4, (245, 239, 222))
    c.rrect((wx0 - 1, wy0 - 1, wx1, wy1), 4, WINDOW_RIM)
    c.rrect((wx0, wy0, wx1, wy1), 3, WINDOW)

    for rect, kind, _ in all_knobs():
        draw_knob(c, rect, kind)
    img = c.result()

    # Labels at 1:1 so that hinting keeps them sharp.
    d = ImageDraw.Draw(img)
    for rect, kind, label in all_knobs():
        cx = (rect[0] + rect[2]) / 2
        if kind == "large":
            y = 115
        elif rect == DRYWET_KNOB:
            y = 206
        else:
            y = rect[3] + 6
        d.text((cx, y), label, font=fonts["label1"], fill=INK, anchor="mm")
    return img


def draw_section(c, r):
    x0, y0, x1, y1 = r
    c.rrect((x0, y0 + 1, x1, y1 + 1), 6, SECTION_SHADOW)
    c.rrect((x0, y0, x1, y1), 6, SECTION_EDGE)
    c.rrect((x0 + 1, y0 + 1, x1 - 1, y1 - 1), 5, SECTION)
    c.line((x0 + 5, y0 + 1.5), (x1 - 5, y0 + 1.5), (244, 238, 222), 0.6)


def draw_screw(c, x, y):
    c.disc(x + 0.5, y + 0.8, 2.8, SECTION_SHADOW)
    c.disc(x + 0.5, y + 0.5, 2.6, (150, 140, 118))
    c.disc(x + 0.5, y + 0.5, 2.0, (214, 206, 186))
    c.line((x - 0.8, y + 1.8), (x + 1.8, y - 0.8), (120, 110, 92), 0.5)


def make_about(fonts):
    w, h = BITMAP_SIZES[137]
    c = Canvas((w, h), CASING)
    c.rect((0, 0, w, h), SECTION_EDGE)
    c.rect((1, 1, w - 1, h - 1), CASING)
    for y in range(3, h - 3, 3):
        c.rect((1, y, w - 1, y + 1), CASING_STRIPE)
    c.rrect((5, 5, w - 5, h - 5), 6, LOGO_EDGE)
    c.rrect((6, 6, w - 6, h - 6), 5, LOGO_DARK)
    for y in range(15, 45, 3):
        c.rect((18, y, w - 18, y + 1), (52, 46, 41))
    c.rrect((17, 13, w - 17, 47), 4, None, outline=(62, 55, 49))
    title = fonts["about_title"]
    tw = title.getlength("Kravnik II") / S
    c.text((w / 2 - tw / 2, 30), "Kravnik ", title, LOGO_TEXT, anchor="lm")
    c.text((w / 2 + tw / 2, 30), "II", title, LOGO_ACCENT, anchor="rm")
    c.text((w / 2, 63), "Qorv", fonts["about_vendor"], LOGO_ACCENT)
    c.text((w / 2, 80), "version 1.0", fonts["about_text"], (190, 180, 160))
    c.rect((60, 93, w - 60, 94), (80, 72, 64))
    lines = [
        "Stereo lo-fi effect  \u00b7  VST 2 plug-in",
        "sample-and-hold  \u00b7  resonant multimode filter",
        "bit reduction  \u00b7  sine drive",
        "five oscillators, tempo synced or free",
    ]
    for k, s in enumerate(lines):
        c.text((w / 2, 108 + 14 * k), s, fonts["about_text"], (210, 200, 180))
    c.text((w / 2, 171), "\u00a9 Qorv. All rights reserved.", fonts["about_small"], (150, 140, 124))
    c.text((w / 2, 184), "click to close", fonts["about_small"], (110, 102, 92))
    return c.result()


# ---------------------------------------------------------------- palettes and files
def palette_for(images, keep):
    """One palette for a group of bitmaps: the keep colours exactly, the rest fitted."""
    flat = np.concatenate([np.asarray(im).reshape(-1, 3) for im in images])
    colours = np.unique(flat, axis=0)
    keep = [tuple(k) for k in keep]
    if len(colours) + len(keep) <= 256:
        pal = keep + [tuple(int(v) for v in col) for col in colours if tuple(int(v) for v in col) not in keep]
    else:
        strip = Image.fromarray(flat.reshape(1, -1, 3).astype(np.uint8), "RGB")
        q = strip.quantize(colors=256 - len(keep), method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
        raw = q.getpalette()[: 3 * (256 - len(keep))]
        fitted = [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]
        pal = keep + [f for f in fitted if f not in keep]
    pal = pal[:256]
    while len(pal) < 256:
        pal.append((0, 0, 0))
    return pal


def to_indices(img, pal):
    arr = np.asarray(img).reshape(-1, 3).astype(np.int32)
    colours, inverse = np.unique(arr, axis=0, return_inverse=True)
    p = np.asarray(pal, dtype=np.int32)
    dist = ((colours[:, None, :] - p[None, :, :]) ** 2).sum(axis=2)
    nearest = dist.argmin(axis=1).astype(np.uint8)
    return nearest[inverse.reshape(-1)].reshape(img.height, img.width)


def write_bmp8(path, indices, pal):
    """Writes an uncompressed 8-bit palette BMP: BITMAPINFOHEADER, bottom-up rows."""
    h, w = indices.shape
    stride = (w + 3) & ~3
    offset = 14 + 40 + 256 * 4
    size = offset + stride * h
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", size, 0, 0, offset))
        f.write(struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 0, stride * h, 2835, 2835, 256, 0))
        for r, g, b in pal:
            f.write(struct.pack("<BBBB", b, g, r, 0))
        pad = b"\0" * (stride - w)
        for y in range(h - 1, -1, -1):
            f.write(indices[y].tobytes() + pad)


def load_fonts(bold, regular):
    def f(path, px, scale=S):
        return ImageFont.truetype(path, int(px * scale))
    return {
        "logo": f(bold, 17),
        "vendor": f(bold, 10),
        "tiny": f(regular, 6.5),
        "label": f(bold, 9),
        "label1": ImageFont.truetype(bold, 9),
        "key": f(bold, 7.5),
        "about_title": f(bold, 30),
        "about_vendor": f(bold, 16),
        "about_text": f(regular, 11),
        "about_small": f(regular, 9),
    }


def build(fonts):
    strip_images, strip_released = make_strip_images(fonts)
    bg = make_background(fonts)
    bg.paste(strip_released, STRIP_RECT[:2])

    # The lamps sit on plain section face; it is the same under all five.
    faces = [bg.crop(lamp_rect(j)) for j in range(5)]
    assert all(f.tobytes() == faces[0].tobytes() for f in faces)
    lamp = make_lamp(faces[0])
    for j in range(5):
        bg.paste(lamp.crop((0, 0, 13, 13)), lamp_rect(j)[:2])

    x, y = LOGO_PATCH_POS
    w, h = BITMAP_SIZES[138]
    logo_patch = bg.crop((x, y, x + w, y + h))

    images = {128: bg, 129: lamp, 134: make_handle(7), 135: make_handle(5),
              136: make_font(), 137: make_about(fonts), 138: logo_patch}
    images.update(strip_images)
    return images


def check_panel(indexed, pal):
    """Readout rectangles must be plain section face: the font's cells sit on it."""
    face = pal.index(SECTION)
    bg = indexed[128]
    for l, t, r, b in all_readouts():
        assert (bg[t:b, l:r] == face).all(), ("readout area not plain", (l, t, r, b))
    assert (indexed[136] == face).any()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default=os.path.join(HERE, "bmp"))
    ap.add_argument("--font-bold", default=DEFAULT_BOLD)
    ap.add_argument("--font-regular", default=DEFAULT_REGULAR)
    ap.add_argument("--preview", help="also write a PNG of the assembled panel")
    args = ap.parse_args()

    # Handle centres at value 0, 0.5 and 1 as the knobs place them.
    assert [knob_point(LARGE_KNOB, 7, v) for v in (0, 0.5, 1)] == [(10, 30), (20, 6), (30, 30)]
    assert [knob_point(SMALL_KNOB, 5, v) for v in (0, 0.5, 1)] == [(7, 15), (11, 5), (15, 15)]

    fonts = load_fonts(args.font_bold, args.font_regular)
    images = build(fonts)
    for bid, img in images.items():
        assert img.size == BITMAP_SIZES[bid], (bid, img.size)

    # The panel's bitmaps share one palette so that crops of the background
    # (lamp surround, logo patch) keep exactly the background's colours.
    panel_ids = [128, 129, 130, 131, 132, 133, 134, 135, 136, 138]
    keep = [MAGENTA, SECTION, INK, WINDOW, CASING, CASING_STRIPE, LOGO_DARK]
    pal = palette_for([images[i] for i in panel_ids], keep)
    about_pal = palette_for([images[137]], [LOGO_DARK, LOGO_TEXT])
    indexed = {}
    for bid, img in images.items():
        p = about_pal if bid == 137 else pal
        indexed[bid] = to_indices(img, p)
    check_panel(indexed, pal)
    magenta = pal.index(MAGENTA)
    for bid in images:
        if bid not in (134, 135, 137):
            assert not (indexed[bid] == magenta).any(), bid

    os.makedirs(args.out, exist_ok=True)
    for bid in sorted(indexed):
        write_bmp8(os.path.join(args.out, "%d.bmp" % bid), indexed[bid], about_pal if bid == 137 else pal)

    if args.preview:
        write_preview(args.out, args.preview)


# ---------------------------------------------------------------- preview
def write_preview(bmp_dir, path):
    """Assembles the panel the way the editor draws it, at a few sample values."""
    load = lambda i: Image.open(os.path.join(bmp_dir, "%d.bmp" % i)).convert("RGB")
    panel = load(128)
    font, lamp = load(136), load(129)
    cells = {c: (o, w) for c, o, w in GLYPHS}

    def readout(rect, text, centred):
        l, t, r, b = rect
        buf = panel.crop(rect)
        width = sum(cells[ch][1] for ch in text)
        x = (r - l) // 2 - width // 2 if centred else (r - l) - width
        for ch in text:
            o, w = cells[ch]
            buf.paste(font.crop((o, 0, o + w, 8)), (x, 0))
            x += w
        panel.paste(buf, (l, t))

    def knob(rect, handle_id, v, pressed=False):
        hb = load(handle_id)
        hw, hh = hb.size
        size = (rect[2] - rect[0], rect[3] - rect[1])
        p = knob_point(size, hw, v)
        x = rect[0] + p[0] - hw // 2
        y = rect[1] + p[1] - (hh // 2) // 2
        img = hb.crop((0, hh // 2 if pressed else 0, hw, hh // 2 + (hh // 2 if pressed else 0)))
        mask = Image.fromarray((np.asarray(img) != MAGENTA).any(axis=2).astype(np.uint8) * 255, "L")
        panel.paste(img, (x, y), mask)

    values = [0.0, 0.25, 0.5, 0.75, 1.0]
    texts = [
        ["0H", "12000H", "96000H", "1500H", "0H"],
        ["32/1", "14/1", "1/32", "100.0H", "200.0H"],
        ["12000H", "0H", "0.50", "24.0b", "1.0B"],
        ["T", "S", "R", "Q", "N"],
        ["0\xb0", "90\xb0", "180\xb0", "270\xb0", "360\xb0"],
    ]
    for j in range(5):
        for k, (rect, kind, _) in enumerate(knob_rects(j)):
            knob(rect, 134 if kind == "large" else 135, values[(j + k) % 5], pressed=(j == 2 and k == 0))
        main = {0: "12000H", 1: "96000H", 2: "0.50", 3: "12.0b", 4: "1.00"}[j]
        rects = readout_rects(j)
        readout(rects[0], main, False)
        readout(rects[1], texts[1][j], texts[1][j].find("/") >= 0)
        depth = {0: "1500H", 1: "96000H", 2: "0.25", 3: "24.0b", 4: "1.00"}[j]
        readout(rects[2], depth, False)
        readout(rects[3], texts[3][j], True)
        readout(rects[4], texts[4][j], False)
        panel.paste(lamp.crop((0, 13 if j % 2 else 0, 13, 26 if j % 2 else 13)), lamp_rect(j)[:2])
    knob(DRYWET_KNOB, 135, 1.0)
    readout(DRYWET_READOUT, "100%", True)
    strip = [load(i) for i in (130, 131, 132, 133)]
    b = [1, 0, 1, 0]
    l, t = STRIP_RECT[:2]
    panel.paste(strip[0].crop((0, b[0] * 37, 44, b[0] * 37 + 37)), (l, t))
    for i in (1, 2, 3):
        h = STRIP_IMAGE_HEIGHTS[i]
        src = b[i] * h + b[i - 1] * 2 * h
        panel.paste(strip[i].crop((0, src, 44, src + h)), (l, t + STRIP_ROWS[i]))
    panel.resize((PANEL_W * 2, PANEL_H * 2), Image.NEAREST).save(path)
    about = load(137)
    over = panel.copy()
    over.paste(about, (74, 18))
    root, ext = os.path.splitext(path)
    over.resize((PANEL_W * 2, PANEL_H * 2), Image.NEAREST).save(root + "-about" + ext)
    load(136).resize((212 * 6, 8 * 6), Image.NEAREST).save(root + "-font" + ext)


if __name__ == "__main__":
    main()
