#!/usr/bin/env python3
"""Draws the ribbon's action icons for the light and the dark theme (no third-party art).

Run from this folder: python3 make_ribbon_icons.py. Uses the primitives of the program's
picture script; every icon gets a "_grey" twin (or "_dis" for the page-edit ones) drawn in the
theme's disabled grey, and ribbon.qrc lists them all. The results are committed.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "resources"))
from make_pictures import disc, ring, seg, rect, frame, union, minus, polygon, render, write_png, rgba  # noqa: E402

W = 0.07  # stroke width


def page(x0=0.24, y0=0.14, x1=0.76, y1=0.86):
    return frame(x0, y0, x1, y1, W)


def lines(x0, x1, ys, w=W * 0.8):
    return union(*[seg(x0, y, x1, y, w) for y in ys])


def arrow(x1, y1, x2, y2, head=0.14):
    ang = math.atan2(y2 - y1, x2 - x1)
    a1, a2 = ang + math.pi * 0.8, ang - math.pi * 0.8
    return union(seg(x1, y1, x2, y2, W), seg(x2, y2, x2 + head * math.cos(a1), y2 + head * math.sin(a1), W),
                 seg(x2, y2, x2 + head * math.cos(a2), y2 + head * math.sin(a2), W))


def chevron(cx, cy, left, s=0.16):
    d = -s if left else s
    return union(seg(cx - d / 2, cy - s, cx + d / 2, cy, W * 1.2), seg(cx + d / 2, cy, cx - d / 2, cy + s, W * 1.2))


def bar_v(x):
    return seg(x, 0.28, x, 0.72, W * 1.2)


def wave(x0, x1, y, amp=0.04, w=W * 0.8):
    pts = [(x0 + (x1 - x0) * i / 12, y + amp * math.sin(i * math.pi / 2)) for i in range(13)]
    return union(*[seg(*pts[i], *pts[i + 1], w) for i in range(12)])


def ellipse_ring(cx, cy, rx, ry, w):
    return lambda x, y: abs(math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * min(rx, ry) <= w / 2


def magnifier(plus=None):
    shape = union(ring(0.42, 0.42, 0.22, W), seg(0.58, 0.58, 0.82, 0.82, W * 1.4))
    if plus is not None:
        shape = union(shape, seg(0.32, 0.42, 0.52, 0.42, W))
        if plus:
            shape = union(shape, seg(0.42, 0.32, 0.42, 0.52, W))
    return shape


def letter_t(x, y, s):
    return union(seg(x - s, y - s, x + s, y - s, W), seg(x, y - s, x, y + s, W))


def cloud_box():
    return union(ring(0.5, 0.5, 0.3, W))


def drawings(ink, accent, red, green, blue, yellow):
    """(name, layers) for every icon; accent colours stay as drawn in the Normal file."""
    pg = page()
    text = lines(0.34, 0.66, (0.36, 0.5, 0.64))
    yield "open", [(ink, union(frame(0.14, 0.3, 0.86, 0.8, W), seg(0.14, 0.3, 0.4, 0.3, W))), (yellow, rect(0.2, 0.42, 0.8, 0.74))]
    yield "print", [(ink, union(frame(0.14, 0.4, 0.86, 0.72, W), frame(0.3, 0.16, 0.7, 0.4, W), frame(0.3, 0.62, 0.7, 0.86, W)))]
    yield "save", [(ink, union(frame(0.16, 0.16, 0.84, 0.84, W), frame(0.32, 0.16, 0.68, 0.4, W))), (blue, rect(0.3, 0.56, 0.7, 0.8))]
    yield "saveAs", [(ink, union(frame(0.12, 0.2, 0.72, 0.84, W), frame(0.26, 0.2, 0.58, 0.42, W))), (blue, seg(0.5, 0.7, 0.88, 0.32, W * 1.3))]
    yield "undo", [(ink, union(arrow(0.7, 0.4, 0.24, 0.4), seg(0.7, 0.4, 0.7, 0.72, W), seg(0.7, 0.72, 0.4, 0.72, W)))]
    yield "redo", [(ink, union(arrow(0.3, 0.4, 0.76, 0.4), seg(0.3, 0.4, 0.3, 0.72, W), seg(0.3, 0.72, 0.6, 0.72, W)))]
    yield "exit", [(ink, union(frame(0.16, 0.16, 0.56, 0.84, W))), (red, arrow(0.44, 0.5, 0.86, 0.5))]
    yield "copy", [(ink, union(frame(0.16, 0.14, 0.6, 0.66, W), frame(0.38, 0.34, 0.84, 0.86, W)))]
    yield "copy_plus", [(ink, union(frame(0.16, 0.14, 0.6, 0.66, W), frame(0.38, 0.34, 0.84, 0.86, W))), (accent, union(seg(0.5, 0.6, 0.72, 0.6, W), seg(0.61, 0.49, 0.61, 0.71, W)))]
    yield "select_all", [(ink, frame(0.16, 0.16, 0.84, 0.84, W * 0.6)), (blue, rect(0.26, 0.26, 0.74, 0.74))]
    yield "search", [(ink, magnifier())]
    yield "previous", [(ink, chevron(0.5, 0.5, True))]
    yield "next", [(ink, chevron(0.5, 0.5, False))]
    yield "first", [(ink, union(chevron(0.56, 0.5, True), bar_v(0.32)))]
    yield "last", [(ink, union(chevron(0.44, 0.5, False), bar_v(0.68)))]
    yield "view_pre", [(ink, arrow(0.78, 0.5, 0.22, 0.5))]
    yield "view_next", [(ink, arrow(0.22, 0.5, 0.78, 0.5))]
    yield "note_hide", [(ink, ellipse_ring(0.5, 0.5, 0.34, 0.2, W)), (ink, disc(0.5, 0.5, 0.08)), (red, seg(0.2, 0.8, 0.8, 0.2, W))]
    yield "note_show", [(ink, ellipse_ring(0.5, 0.5, 0.34, 0.2, W)), (ink, disc(0.5, 0.5, 0.08))]
    yield "hand", [(ink, union(frame(0.3, 0.46, 0.72, 0.84, W), *[seg(x, 0.2 + abs(x - 0.5) * 0.4, x, 0.46, W) for x in (0.36, 0.47, 0.58, 0.69)], seg(0.3, 0.6, 0.18, 0.46, W)))]
    yield "select", [(ink, union(seg(0.3, 0.16, 0.3, 0.78, W), seg(0.3, 0.16, 0.7, 0.56, W), seg(0.3, 0.78, 0.46, 0.62, W), seg(0.46, 0.62, 0.7, 0.56, W), seg(0.48, 0.62, 0.6, 0.84, W)))]
    yield "bookmark", [(red, minus(rect(0.3, 0.14, 0.7, 0.86), lambda x, y: y > 0.66 and abs(x - 0.5) < (y - 0.66) * 1.0))]
    yield "typewriter", [(ink, union(letter_t(0.5, 0.5, 0.26), seg(0.36, 0.76, 0.64, 0.76, W)))]
    yield "text_box", [(ink, frame(0.14, 0.2, 0.86, 0.8, W)), (ink, letter_t(0.5, 0.5, 0.16))]
    yield "indication_box", [(ink, union(frame(0.3, 0.14, 0.86, 0.6, W), seg(0.4, 0.6, 0.16, 0.86, W))), (ink, letter_t(0.58, 0.37, 0.1))]
    yield "mark_highlight", [(yellow, rect(0.14, 0.3, 0.86, 0.7)), (ink, lines(0.22, 0.78, (0.5,)))]
    yield "mark_underline", [(ink, lines(0.2, 0.8, (0.4,))), (accent, seg(0.14, 0.7, 0.86, 0.7, W))]
    yield "mark_wavyline", [(ink, lines(0.2, 0.8, (0.4,))), (accent, wave(0.14, 0.86, 0.7))]
    yield "mark_strike", [(ink, lines(0.2, 0.8, (0.32, 0.68))), (red, seg(0.14, 0.5, 0.86, 0.5, W))]
    yield "mark_straight", [(accent, seg(0.18, 0.82, 0.82, 0.18, W))]
    yield "mark_rectangle", [(accent, frame(0.18, 0.26, 0.82, 0.74, W))]
    yield "mark_circular", [(accent, ellipse_ring(0.5, 0.5, 0.34, 0.26, W))]
    yield "mark_curve", [(accent, union(wave(0.14, 0.86, 0.5, 0.16)))]
    yield "mark_marker", [(ink, union(seg(0.3, 0.7, 0.7, 0.3, W * 3), seg(0.22, 0.84, 0.32, 0.72, W))), (yellow, seg(0.14, 0.86, 0.5, 0.86, W * 1.4))]
    yield "mark_annotation", [(yellow, rect(0.18, 0.18, 0.82, 0.7)), (ink, union(frame(0.18, 0.18, 0.82, 0.7, W * 0.6), seg(0.3, 0.7, 0.3, 0.86, W), seg(0.3, 0.86, 0.46, 0.7, W)))]
    yield "mark_eraser", [(ink, union(seg(0.22, 0.62, 0.52, 0.32, W), seg(0.52, 0.32, 0.78, 0.58, W), seg(0.78, 0.58, 0.48, 0.88, W), seg(0.48, 0.88, 0.22, 0.62, W))), (accent, seg(0.36, 0.74, 0.62, 0.46, W * 2.2))]
    yield "single_page", [(ink, page(0.3, 0.14, 0.7, 0.86))]
    yield "continue_page", [(ink, union(frame(0.3, 0.08, 0.7, 0.46, W), frame(0.3, 0.54, 0.7, 0.92, W)))]
    yield "double_page", [(ink, union(frame(0.12, 0.2, 0.46, 0.8, W), frame(0.54, 0.2, 0.88, 0.8, W)))]
    yield "double_continue_page", [(ink, union(frame(0.12, 0.08, 0.46, 0.46, W), frame(0.54, 0.08, 0.88, 0.46, W), frame(0.12, 0.54, 0.46, 0.92, W), frame(0.54, 0.54, 0.88, 0.92, W)))]
    yield "zoomin", [(ink, magnifier(True))]
    yield "zoomout", [(ink, magnifier(False))]
    yield "realsize", [(ink, union(frame(0.16, 0.16, 0.84, 0.84, W), seg(0.38, 0.34, 0.38, 0.66, W), seg(0.62, 0.34, 0.62, 0.66, W), disc(0.5, 0.42, 0.035), disc(0.5, 0.58, 0.035)))]
    yield "fitwidth", [(ink, frame(0.24, 0.16, 0.76, 0.84, W)), (accent, union(arrow(0.5, 0.5, 0.12, 0.5, 0.1), arrow(0.5, 0.5, 0.88, 0.5, 0.1)))]
    yield "fitheight", [(ink, frame(0.16, 0.24, 0.84, 0.76, W)), (accent, union(arrow(0.5, 0.5, 0.5, 0.12, 0.1), arrow(0.5, 0.5, 0.5, 0.88, 0.1)))]
    yield "fullscreen", [(ink, union(*[seg(x, y, x + dx, y, W) for x, y, dx in ((0.16, 0.16, 0.2), (0.64, 0.16, 0.2), (0.16, 0.84, 0.2), (0.64, 0.84, 0.2))], *[seg(x, y, x, y + dy, W) for x, y, dy in ((0.16, 0.16, 0.2), (0.84, 0.16, 0.2), (0.16, 0.64, 0.2), (0.84, 0.64, 0.2))]))]
    yield "split_horizon", [(ink, union(frame(0.14, 0.2, 0.86, 0.8, W), seg(0.5, 0.2, 0.5, 0.8, W)))]
    yield "split_vertical", [(ink, union(frame(0.14, 0.2, 0.86, 0.8, W), seg(0.14, 0.5, 0.86, 0.5, W)))]
    yield "auto_scorll", [(ink, union(frame(0.3, 0.14, 0.7, 0.86, W))), (accent, union(arrow(0.5, 0.3, 0.5, 0.72, 0.12)))]
    yield "word_count", [(ink, union(pg, text)), (accent, disc(0.74, 0.76, 0.12))]
    yield "read_bkmode", [(ink, pg), (green, rect(0.3, 0.2, 0.7, 0.8))]
    yield "extract", [(ink, pg), (accent, arrow(0.5, 0.62, 0.9, 0.62))]
    yield "combin", [(ink, union(frame(0.12, 0.22, 0.44, 0.78, W), frame(0.56, 0.22, 0.88, 0.78, W))), (accent, union(seg(0.4, 0.5, 0.6, 0.5, W)))]
    yield "splite", [(ink, union(frame(0.12, 0.22, 0.44, 0.78, W), frame(0.56, 0.22, 0.88, 0.78, W))), (red, seg(0.5, 0.1, 0.5, 0.9, W * 0.6))]
    yield "image_ocr", [(ink, union(*[seg(x, y, x + dx, y, W) for x, y, dx in ((0.12, 0.12, 0.18), (0.7, 0.12, 0.18), (0.12, 0.88, 0.18), (0.7, 0.88, 0.18))], *[seg(x, y, x, y + dy, W) for x, y, dy in ((0.12, 0.12, 0.18), (0.88, 0.12, 0.18), (0.12, 0.7, 0.18), (0.88, 0.7, 0.18))])), (accent, letter_t(0.5, 0.5, 0.18))]
    yield "ocr_full_file", [(ink, pg), (accent, letter_t(0.5, 0.5, 0.14))]
    yield "image", [(ink, frame(0.14, 0.2, 0.86, 0.8, W)), (green, lambda x, y: y < 0.74 and y > 0.74 - (0.3 - abs(x - 0.4)) and x > 0.2 and x < 0.8), (yellow, disc(0.68, 0.36, 0.07))]
    yield "all_translate", [(ink, pg), (blue, union(seg(0.36, 0.4, 0.64, 0.4, W), seg(0.5, 0.3, 0.5, 0.4, W), seg(0.38, 0.66, 0.5, 0.4, W), seg(0.62, 0.66, 0.5, 0.4, W)))]
    yield "sel_translate", [(yellow, rect(0.14, 0.34, 0.66, 0.54)), (ink, lines(0.2, 0.6, (0.44,))), (blue, union(seg(0.56, 0.62, 0.86, 0.62, W), seg(0.71, 0.62, 0.71, 0.86, W)))]
    # A speaker with two sound waves.
    speaker = union(rect(0.16, 0.38, 0.32, 0.62), polygon((0.3, 0.4), (0.52, 0.2), (0.52, 0.8), (0.3, 0.6)))
    waves = union(*[lambda x, y, r=r: abs(math.hypot(x - 0.5, y - 0.5) - r) <= W / 2 and x > 0.5 + r * 0.45
                    for r in (0.16, 0.3)])
    yield "read_aloud", [(ink, speaker), (accent, waves)]
    yield "garbledcode_repair", [(ink, pg), (accent, union(seg(0.36, 0.56, 0.46, 0.66, W), seg(0.46, 0.66, 0.66, 0.42, W)))]
    yield "garbledcode_enhanceRepair", [(ink, pg), (accent, union(seg(0.36, 0.46, 0.46, 0.56, W), seg(0.46, 0.56, 0.66, 0.32, W))), (red, union(seg(0.4, 0.72, 0.6, 0.72, W), seg(0.5, 0.62, 0.5, 0.82, W)))]
    yield "garbledcode_dataRecovery", [(ink, pg), (accent, union(arrow(0.64, 0.6, 0.36, 0.6, 0.1), seg(0.64, 0.6, 0.64, 0.4, W)))]
    yield "ChatZek/ChatZek", [(accent, disc(0.5, 0.46, 0.34)), (rgba("#FFFFFF"), union(disc(0.36, 0.46, 0.05), disc(0.5, 0.46, 0.05), disc(0.64, 0.46, 0.05))), (accent, seg(0.3, 0.72, 0.2, 0.88, W * 1.6))]
    for name, colour in (("zek2pdf", red), ("zek2pic", green), ("zek2txt", blue), ("pdf2word", blue),
                         ("pdf2pic", green), ("pdf2txt", ink), ("vavurod2pdf", red)):
        yield "convert_" + name, [(ink, frame(0.12, 0.14, 0.5, 0.66, W)), (colour, frame(0.5, 0.38, 0.88, 0.9, W)), (accent, arrow(0.3, 0.78, 0.44, 0.78, 0.08))]
    yield "preference", [(ink, union(ring(0.5, 0.5, 0.2, W), *[seg(0.5 + 0.22 * math.cos(a), 0.5 + 0.22 * math.sin(a), 0.5 + 0.34 * math.cos(a), 0.5 + 0.34 * math.sin(a), W * 1.5) for a in [i * math.pi / 4 for i in range(8)]]))]
    yield "helpManual", [(ink, ring(0.5, 0.5, 0.36, W)), (ink, union(seg(0.42, 0.38, 0.5, 0.3, W), seg(0.5, 0.3, 0.6, 0.38, W), seg(0.6, 0.38, 0.5, 0.52, W), seg(0.5, 0.52, 0.5, 0.6, W), disc(0.5, 0.72, 0.04)))]
    yield "feedback", [(ink, union(frame(0.14, 0.2, 0.86, 0.66, W), seg(0.3, 0.66, 0.3, 0.84, W), seg(0.3, 0.84, 0.48, 0.66, W))), (accent, lines(0.28, 0.72, (0.36, 0.5)))]
    yield "clear_webcache", [(ink, union(frame(0.26, 0.34, 0.74, 0.86, W), seg(0.18, 0.34, 0.82, 0.34, W), seg(0.42, 0.2, 0.58, 0.2, W))), (red, lines(0.42, 0.58, (0.5, 0.7)))]
    yield "check_update", [(ink, ring(0.5, 0.5, 0.32, W)), (accent, arrow(0.5, 0.72, 0.5, 0.3, 0.12))]
    yield "about", [(ink, ring(0.5, 0.5, 0.36, W)), (ink, union(disc(0.5, 0.32, 0.05), seg(0.5, 0.44, 0.5, 0.72, W * 1.2)))]
    yield "check_status", [(accent, union(seg(0.22, 0.52, 0.42, 0.72, W * 1.4), seg(0.42, 0.72, 0.8, 0.3, W * 1.4)))]


DIS_SUFFIX = {"extract", "combin", "splite"}
NO_TWIN = {"check_status", "ChatZek/ChatZek", "open", "select_all", "search",
           "preference", "helpManual", "feedback", "clear_webcache", "check_update", "about"}


def main():
    names = []
    for theme in ("light", "dark"):
        ink = rgba("#333333") if theme == "light" else rgba("#DDDDDD")
        grey = rgba("#B4B4B4") if theme == "light" else rgba("#5E5E5E")
        accent = rgba("#FD6018")
        palette = (ink, accent, rgba("#E5484D"), rgba("#3BB46E"), rgba("#3172F5"), rgba("#F5C623"))
        for name, layers in drawings(*palette):
            out = os.path.join(HERE, "theme", theme, name)
            write_png(out + ".png", 32, 32, render(32, layers, ss=3))
            if theme == "light":
                names.append(name + ".png")
            if name in NO_TWIN:
                continue
            twin = name + ("_dis" if name in DIS_SUFFIX else "_grey")
            write_png(os.path.join(HERE, "theme", theme, twin) + ".png", 32, 32,
                      render(32, [(grey, shape) for _, shape in layers], ss=3))
            if theme == "light":
                names.append(twin + ".png")
    with open(os.path.join(HERE, "ribbon.qrc"), "w") as f:
        f.write("<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n")
        for theme in ("light", "dark"):
            for name in names:
                f.write("    <file>theme/%s/%s</file>\n" % (theme, name))
        f.write("</qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()
