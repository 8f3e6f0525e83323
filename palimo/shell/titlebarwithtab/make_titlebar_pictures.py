#!/usr/bin/env python3
"""Draws the title bar's own pictures for the light and the dark theme (no third-party art).

Run from this folder: python3 make_titlebar_pictures.py. The drawing primitives are the ones of
palimo/resources/make_pictures.py; the window buttons and the program icon are shared with it
through aliases in titlebar.qrc. The results are committed; rerun after changing a drawing.
"""
import os
import sys

sys.dont_write_bytecode = True

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "resources"))
from make_pictures import disc, rect, render, rgba, ring, seg, union, write_png  # noqa: E402


def icons(theme):
    ink = rgba("#444444") if theme == "light" else rgba("#E1E1E1")
    soft = rgba("#999999") if theme == "light" else rgba("#8A8A8A")
    orange, red, white = rgba("#FD6018"), rgba("#FF5559"), rgba("#FFFFFF")
    cross = union(seg(0.3, 0.3, 0.7, 0.7, 0.09), seg(0.7, 0.3, 0.3, 0.7, 0.09))
    yield "tab_close_small.png", 15, [(soft, cross)]
    yield "tab_close.png", 15, [(ink, cross)]
    yield "tab_close_hover.png", 15, [(red, disc(0.5, 0.5, 0.46)), (white, cross)]
    globe = union(ring(0.5, 0.5, 0.36, 0.07), seg(0.14, 0.5, 0.86, 0.5, 0.06),
                  seg(0.5, 0.14, 0.5, 0.86, 0.06), ring(0.5, 0.5, 0.2, 0.06))
    yield "web.png", 16, [(ink, globe)]
    gear = union(ring(0.5, 0.5, 0.22, 0.1), seg(0.5, 0.12, 0.5, 0.26, 0.12),
                 seg(0.5, 0.74, 0.5, 0.88, 0.12), seg(0.12, 0.5, 0.26, 0.5, 0.12),
                 seg(0.74, 0.5, 0.88, 0.5, 0.12), seg(0.23, 0.23, 0.33, 0.33, 0.12),
                 seg(0.67, 0.67, 0.77, 0.77, 0.12), seg(0.23, 0.77, 0.33, 0.67, 0.12),
                 seg(0.67, 0.33, 0.77, 0.23, 0.12))
    yield "sys_setting.png", 20, [(ink, gear)]
    yield "sys_update.png", 20, [(ink, gear), (red, disc(0.82, 0.18, 0.14))]
    person = union(ring(0.5, 0.36, 0.16, 0.08), ring(0.5, 0.92, 0.34, 0.08))
    clip = rect(0.0, 0.0, 1.0, 0.86)
    yield "user.png", 22, [(ink, lambda x, y: person(x, y) and clip(x, y))]
    yield "user_login.png", 22, [(orange, disc(0.5, 0.36, 0.18)),
                                 (orange, lambda x, y: disc(0.5, 0.95, 0.36)(x, y) and clip(x, y))]


def pill(w, h, colour):
    """The update button's background: a rounded bar, half-discs at both ends."""
    r = h / 2
    pixels = []
    for y in range(h):
        for x in range(w):
            cx = min(max(x + 0.5, r), w - r)
            inside = (x + 0.5 - cx) ** 2 + (y + 0.5 - r) ** 2 <= r * r
            pixels.append(colour if inside else (0, 0, 0, 0))
    return pixels


def main():
    for theme in ("light", "dark"):
        folder = os.path.join(HERE, "theme_" + theme, "image")
        for name, size, layers in icons(theme):
            write_png(os.path.join(folder, name), size, size, render(size, layers))
        tint = rgba("#FFE9E9") if theme == "light" else rgba("#4A2A2B")
        write_png(os.path.join(folder, "sys_update_bk.png"), 42, 22, pill(42, 22, tint))


if __name__ == "__main__":
    main()
