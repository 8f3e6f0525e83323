#!/usr/bin/env python3
"""Draws the program's own themed pictures as PNG files (no third-party art).

Run from this folder: python3 make_pictures.py. Each icon is a few geometric primitives,
rasterised with 4x4 supersampling; the same names are written for the light and the dark theme
with the theme's stroke colours. The results are committed; rerun after changing a drawing.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(path, w, h, pixels):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw.extend(pixels[y * w + x])
    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def rgba(hexcolor, alpha=255):
    h = hexcolor.lstrip("#")
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), alpha)


# Primitives work in a 0..1 square; each is (inside-test, colour).
def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, w):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) <= w / 2


def seg(x1, y1, x2, y2, w):
    dx, dy = x2 - x1, y2 - y1
    ll = dx * dx + dy * dy
    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / ll))
        return math.hypot(x - x1 - t * dx, y - y1 - t * dy) <= w / 2
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def frame(x0, y0, x1, y1, w):
    outer, inner = rect(x0 - w / 2, y0 - w / 2, x1 + w / 2, y1 + w / 2), rect(
        x0 + w / 2, y0 + w / 2, x1 - w / 2, y1 - w / 2)
    return lambda x, y: outer(x, y) and not inner(x, y)


def polygon(*points):
    """Even-odd inside test of a closed polygon."""
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            (x1, y1), (x2, y2) = points[i], points[(i + 1) % n]
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                hit = not hit
        return hit
    return inside


def turned(shape, quarter_turns):
    """The shape turned clockwise about the centre by quarter_turns x 90 degrees."""
    def inside(x, y):
        for _ in range(quarter_turns % 4):
            x, y = y, 1 - x
        return shape(x, y)
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def render(size, layers, ss=4):
    pixels = []
    for py in range(size):
        for px in range(size):
            r = g = b = a = 0.0
            for colour, shape in layers:
                hits = 0
                for sy in range(ss):
                    for sx in range(ss):
                        if shape((px + (sx + 0.5) / ss) / size, (py + (sy + 0.5) / ss) / size):
                            hits += 1
                cov = hits / (ss * ss) * colour[3] / 255.0
                if cov == 0:
                    continue
                # "over" compositing, premultiplied
                r = colour[0] * cov + r * (1 - cov)
                g = colour[1] * cov + g * (1 - cov)
                b = colour[2] * cov + b * (1 - cov)
                a = cov + a * (1 - cov)
            if a > 0:
                pixels.append((round(r / a), round(g / a), round(b / a), round(a * 255)))
            else:
                pixels.append((0, 0, 0, 0))
    return pixels


CHECK = union(seg(0.28, 0.52, 0.44, 0.68, 0.1), seg(0.44, 0.68, 0.74, 0.36, 0.1))
CROSS = union(seg(0.33, 0.33, 0.67, 0.67, 0.1), seg(0.67, 0.33, 0.33, 0.67, 0.1))
BANG = union(seg(0.5, 0.26, 0.5, 0.58, 0.11), disc(0.5, 0.74, 0.065))
CLOUD = union(disc(0.34, 0.58, 0.17), disc(0.56, 0.46, 0.23), disc(0.75, 0.62, 0.13),
              rect(0.34, 0.6, 0.75, 0.75))
CLOUD_OUTLINE = minus(CLOUD, union(disc(0.34, 0.58, 0.11), disc(0.56, 0.46, 0.17),
                                   disc(0.75, 0.62, 0.07), rect(0.34, 0.6, 0.75, 0.69)))


def icons(theme):
    ink = rgba("#333333") if theme == "light" else rgba("#DDDDDD")
    grey = rgba("#AAAAAA") if theme == "light" else rgba("#6A6A6A")
    white, orange = rgba("#FFFFFF"), rgba("#FD6018")
    green, red, amber = rgba("#3BB46E"), rgba("#E5484D"), rgba("#F5A623")
    blue = rgba("#3172F5")
    close = union(seg(0.28, 0.28, 0.72, 0.72, 0.07), seg(0.72, 0.28, 0.28, 0.72, 0.07))
    yield "titlebar/window_close.png", 16, [(ink, close)]
    yield "window_close.png", 16, [(ink, close)]
    yield "titlebar/window_minimized.png", 16, [(ink, seg(0.25, 0.55, 0.75, 0.55, 0.07))]
    yield "titlebar/window_maximized.png", 16, [(ink, frame(0.27, 0.27, 0.73, 0.73, 0.07))]
    yield "titlebar/window_normal.png", 16, [
        (ink, frame(0.24, 0.36, 0.64, 0.76, 0.07)),
        (ink, minus(frame(0.36, 0.24, 0.76, 0.64, 0.07), rect(0.2, 0.32, 0.68, 0.8)))]
    yield "msgbox_icon_AutoFixSucceedIcon.png", 40, [(green, disc(0.5, 0.5, 0.46)), (white, CHECK)]
    yield "msgbox_icon_ExclamationPoint.png", 40, [(amber, disc(0.5, 0.5, 0.46)), (white, BANG)]
    yield "msgbox_fail.png", 40, [(red, disc(0.5, 0.5, 0.46)), (white, CROSS)]
    yield "msgbox_icon_AutoFixFailedIcon.png", 40, [(red, ring(0.5, 0.5, 0.4, 0.1)), (red, CROSS)]
    yield "msgbox_succes.png", 18, [(green, disc(0.5, 0.5, 0.46)), (white, CHECK)]
    yield "msgbox_checkbox_checked.png", 16, [(orange, rect(0.06, 0.06, 0.94, 0.94)), (white, CHECK)]
    yield "pgbIcon_true.png", 16, [(green, disc(0.5, 0.5, 0.46)), (white, CHECK)]
    yield "pgbIcon_false.png", 16, [(red, disc(0.5, 0.5, 0.46)), (white, CROSS)]
    up = union(seg(0.55, 0.5, 0.55, 0.74, 0.08), seg(0.55, 0.5, 0.45, 0.6, 0.08),
               seg(0.55, 0.5, 0.65, 0.6, 0.08))
    tick = union(seg(0.42, 0.62, 0.51, 0.7, 0.08), seg(0.51, 0.7, 0.68, 0.52, 0.08))
    dot = disc(0.8, 0.3, 0.12)
    for name, mark, colour in (("localfile", up, ink), ("cloudfile", tick, blue),
                               ("cloudhavenew", up, ink)):
        layers = [(colour, CLOUD_OUTLINE), (colour, mark)]
        grey_layers = [(grey, CLOUD_OUTLINE), (grey, mark)]
        if name == "cloudhavenew":
            layers.append((red, dot))
            grey_layers.append((grey, dot))
        yield name + "_cloud.png", 24, layers
        yield name + "_cloud_grey.png", 24, grey_layers
    # The sticky-note pop-up's close button and the quick annotation bar.
    yield "delete2.png", 16, [(grey, close)]
    # The advertisement text panel's close button, on the panel's blue.
    yield "close_adv.png", 18, [(white, close)]
    for name, colour in (("noteset_fixColor1.png", "#FF0000"), ("noteset_fixColor2.png", "#3AE83A"),
                         ("noteset_fixColor3.png", "#00B0F0"), ("noteset_fixColor4.png", "#FFFF00")):
        yield name, 16, [(rgba(colour), disc(0.5, 0.5, 0.38)), (grey, ring(0.5, 0.5, 0.38, 0.05))]
    yield "noteset_copytext.png", 16, [(ink, frame(0.2, 0.3, 0.62, 0.84, 0.07)),
                                       (ink, minus(frame(0.38, 0.16, 0.8, 0.7, 0.07),
                                                   rect(0.16, 0.26, 0.66, 0.88)))]
    letter_a = union(seg(0.14, 0.84, 0.36, 0.2, 0.09), seg(0.36, 0.2, 0.58, 0.84, 0.09),
                     seg(0.24, 0.6, 0.48, 0.6, 0.08))
    yield "noteset_enlargefont.png", 16, [(ink, letter_a), (ink, seg(0.66, 0.36, 0.94, 0.36, 0.08)),
                                          (ink, seg(0.8, 0.22, 0.8, 0.5, 0.08))]
    yield "noteset_reducefont.png", 16, [(ink, letter_a), (ink, seg(0.66, 0.36, 0.94, 0.36, 0.08))]
    yield "noteset_delete.png", 16, [(ink, union(frame(0.3, 0.32, 0.7, 0.86, 0.07),
                                                 seg(0.2, 0.24, 0.8, 0.24, 0.08),
                                                 seg(0.42, 0.14, 0.58, 0.14, 0.08)))]
    yield "noteset_edit.png", 16, [(ink, union(seg(0.22, 0.78, 0.74, 0.26, 0.14),
                                               seg(0.16, 0.86, 0.26, 0.76, 0.06)))]
    yield "noteset_attr.png", 16, [(ink, union(seg(0.16, 0.3, 0.84, 0.3, 0.07), disc(0.36, 0.3, 0.1),
                                               seg(0.16, 0.7, 0.84, 0.7, 0.07), disc(0.64, 0.7, 0.1)))]
    wheel = [(rgba(c), polygon((0.3, 0.5), (0.3 + 0.26 * math.cos(a), 0.5 + 0.26 * math.sin(a)),
                               (0.3 + 0.26 * math.cos(a + 1.1), 0.5 + 0.26 * math.sin(a + 1.1))))
             for c, a in (("#FF0000", 0.0), ("#FFFF00", 1.05), ("#3AE83A", 2.1), ("#00B0F0", 3.15),
                          ("#3172F5", 4.2), ("#E040E0", 5.25))]
    yield "noteset_selcolor.png", 27, wheel + [(ink, polygon((0.68, 0.42), (0.9, 0.42), (0.79, 0.58)))]
    chevron_up = union(seg(0.25, 0.62, 0.5, 0.37, 0.1), seg(0.5, 0.37, 0.75, 0.62, 0.1))
    chevron_down = union(seg(0.25, 0.38, 0.5, 0.63, 0.1), seg(0.5, 0.63, 0.75, 0.38, 0.1))
    # The find dialog: its close button, the keyword's clear button and "nothing found".
    yield "print_close.png", 16, [(ink, close)]
    # The clear button's disc stands out from the field (4:1 or more) and its cross from the disc.
    clear_disc = rgba("#7A7A7A") if theme == "light" else rgba("#8A8A8A")
    yield "clear_search.png", 16, [(clear_disc, disc(0.5, 0.5, 0.42)), (white, CROSS)]
    lens = union(ring(0.42, 0.42, 0.24, 0.07), seg(0.59, 0.59, 0.8, 0.8, 0.09))
    yield "search_noresult.png", 80, [(grey, lens), (grey, seg(0.32, 0.42, 0.52, 0.42, 0.05))]
    # The word pop-up's pin: an open padlock; closed while the pop-up stays on top.
    lock_body = rect(0.2, 0.48, 0.8, 0.92)
    arch = lambda top: minus(ring(0.5, top, 0.2, 0.1), rect(0.0, top, 1.0, 1.0))
    yield "translate_unlock.png", 14, [(ink, union(lock_body, arch(0.3),
                                                   seg(0.7, 0.3, 0.7, 0.5, 0.1)))]
    yield "translate_lock.png", 14, [(ink, union(lock_body, arch(0.4),
                                                 seg(0.3, 0.4, 0.3, 0.5, 0.1),
                                                 seg(0.7, 0.4, 0.7, 0.5, 0.1)))]
    yield "fullscreen/page_pre.png", 20, [(white, chevron_up)]
    yield "fullscreen/page_next.png", 20, [(white, chevron_down)]
    # The information panel: fold and unfold, and an author row's delete and confirm.
    yield "full_page_pre_grey.png", 16, [(grey, chevron_up)]
    yield "full_page_next_grey.png", 16, [(grey, chevron_down)]
    yield "delete3.png", 20, [(grey, union(rect(0.3, 0.3, 0.7, 0.82), rect(0.22, 0.22, 0.78, 0.28),
                                          rect(0.42, 0.14, 0.58, 0.22)))]
    yield "confirm.png", 20, [(orange, union(seg(0.25, 0.52, 0.43, 0.7, 0.09),
                                              seg(0.43, 0.7, 0.77, 0.32, 0.09)))]
    # Document tools: row moves, the empty list and the outline hint.
    arrow_up = union(seg(0.5, 0.25, 0.5, 0.78, 0.09), chevron_up)
    arrow_down = union(seg(0.5, 0.22, 0.5, 0.75, 0.09), chevron_down)
    yield "doc_movetop_normal.png", 16, [(ink, arrow_up)]
    yield "doc_movetop_dis.png", 16, [(grey, arrow_up)]
    yield "doc_movebottom_nornal.png", 16, [(ink, arrow_down)]
    yield "doc_movebottom_dis.png", 16, [(grey, arrow_down)]
    page = frame(0.22, 0.1, 0.78, 0.9, 0.04)
    yield "doc_selectfile.png", 96, [(grey, page), (grey, seg(0.34, 0.35, 0.66, 0.35, 0.04)),
                                     (grey, seg(0.34, 0.5, 0.66, 0.5, 0.04)),
                                     (orange, disc(0.72, 0.78, 0.14)),
                                     (white, seg(0.72, 0.71, 0.72, 0.85, 0.035)),
                                     (white, seg(0.65, 0.78, 0.79, 0.78, 0.035))]
    yield "doc_draggeFile.png", 96, [(grey, page), (orange, arrow_down)]
    # A hint's information mark beside a field (the split dialog's page-range example).
    yield "info_tip.png", 16, [(blue, disc(0.5, 0.5, 0.46)), (white, seg(0.5, 0.44, 0.5, 0.74, 0.12)),
                               (white, disc(0.5, 0.27, 0.075))]
    yield "about.png", 16, [(grey, ring(0.5, 0.5, 0.4, 0.08)), (grey, seg(0.5, 0.45, 0.5, 0.72, 0.09)),
                            (grey, disc(0.5, 0.3, 0.06))]
    # The paper setup's blank window icon (the print preview's sheet steps are the ribbon's).
    yield "empty.png", 16, []


def strip_icons(theme):
    """The document window's left strip: a normal picture and a "_sel" one for the checked state."""
    ink = rgba("#555555") if theme == "light" else rgba("#C8C8C8")
    orange = rgba("#FD6018")
    w = 0.08
    catalog = union(disc(0.2, 0.28, 0.06), seg(0.34, 0.28, 0.84, 0.28, w),
                    disc(0.2, 0.5, 0.06), seg(0.34, 0.5, 0.84, 0.5, w),
                    disc(0.2, 0.72, 0.06), seg(0.34, 0.72, 0.84, 0.72, w))
    note = union(frame(0.16, 0.16, 0.74, 0.84, w), seg(0.3, 0.36, 0.58, 0.36, w),
                 seg(0.3, 0.52, 0.5, 0.52, w), seg(0.52, 0.8, 0.88, 0.44, 0.1))
    picture = union(frame(0.14, 0.22, 0.86, 0.78, w),
                    polygon((0.22, 0.72), (0.42, 0.46), (0.56, 0.62), (0.66, 0.52), (0.8, 0.72)),
                    disc(0.66, 0.38, 0.07))
    clip = union(minus(ring(0.5, 0.3, 0.16, w), rect(0.3, 0.3, 0.7, 0.6)),
                 seg(0.34, 0.3, 0.34, 0.7, w), seg(0.66, 0.3, 0.66, 0.62, w),
                 minus(ring(0.5, 0.7, 0.16, w), rect(0.3, 0.4, 0.7, 0.7)),
                 seg(0.5, 0.36, 0.5, 0.66, w))
    info = union(ring(0.5, 0.5, 0.36, w), seg(0.5, 0.44, 0.5, 0.7, 0.1), disc(0.5, 0.31, 0.06))
    pin = union(polygon((0.36, 0.14), (0.64, 0.14), (0.6, 0.44), (0.74, 0.58), (0.26, 0.58),
                        (0.4, 0.44)), seg(0.5, 0.58, 0.5, 0.88, w))
    floating = union(frame(0.14, 0.3, 0.62, 0.84, w),
                     minus(frame(0.38, 0.16, 0.86, 0.64, w), rect(0.1, 0.26, 0.66, 0.88)))
    hide = union(seg(0.48, 0.24, 0.24, 0.5, w), seg(0.24, 0.5, 0.48, 0.76, w),
                 seg(0.76, 0.24, 0.52, 0.5, w), seg(0.52, 0.5, 0.76, 0.76, w))
    # The floating button that brings the hidden strip back: the hide picture turned round.
    show = union(seg(0.52, 0.24, 0.76, 0.5, w), seg(0.76, 0.5, 0.52, 0.76, w),
                 seg(0.24, 0.24, 0.48, 0.5, w), seg(0.48, 0.5, 0.24, 0.76, w))
    for name, shape in (("sub_tab_catalog", catalog), ("sub_tab_node", note), ("sub_tab_pic", picture),
                        ("sub_tab_attach", clip), ("sub_tab_info", info), ("fix_mode", pin),
                        ("suspension_mode", floating), ("left_side_hide", hide)):
        yield name + "_normal.png", 20, [(ink, shape)]
        yield name + "_sel.png", 20, [(orange, shape)]
    yield "left_side_show.png", 20, [(ink, show)]


def menu_icons(theme):
    """Pictures of the page view's menus, its cursors, the tab menus and small title bars."""
    ink = rgba("#333333") if theme == "light" else rgba("#DDDDDD")
    grey = rgba("#AAAAAA") if theme == "light" else rgba("#6A6A6A")
    orange, blue = rgba("#FD6018"), rgba("#3172F5")
    w = 0.08
    corners = []
    for cx, cy in ((0.36, 0.36), (0.64, 0.36), (0.36, 0.64), (0.64, 0.64)):
        dx, dy = (0.2 if cx < 0.5 else -0.2), (0.2 if cy < 0.5 else -0.2)
        corners += [seg(cx, cy, cx - dx, cy, w), seg(cx, cy, cx, cy - dy, w)]
    yield "fullscreen_exit.png", 16, [(ink, union(*corners))]
    yield "about_grey.png", 16, [(grey, ring(0.5, 0.5, 0.4, 0.08)), (grey, seg(0.5, 0.45, 0.5, 0.72, 0.09)),
                                 (grey, disc(0.5, 0.3, 0.06))]
    # The hand tool, open and gripping; the cursors take the same pictures.
    white, black = rgba("#FFFFFF"), rgba("#222222")
    fingers = [seg(x, top, x, 0.62, 0.11) for x, top in ((0.34, 0.24), (0.46, 0.16), (0.58, 0.2), (0.7, 0.3))]
    palm = union(rect(0.3, 0.5, 0.74, 0.8), disc(0.52, 0.78, 0.13), seg(0.3, 0.62, 0.18, 0.48, 0.11))
    open_hand = union(palm, *fingers)
    fist = union(rect(0.28, 0.42, 0.74, 0.8), disc(0.52, 0.78, 0.13),
                 *[disc(x, 0.42, 0.07) for x in (0.34, 0.46, 0.58, 0.7)])

    def outlined(shape, grow):
        return lambda x, y: any(shape(x + dx, y + dy) for dx in (-grow, 0, grow) for dy in (-grow, 0, grow))
    yield "hand_inPage.png", 32, [(black, outlined(open_hand, 0.04)), (white, open_hand)]
    yield "hand_inPage_close.png", 32, [(black, outlined(fist, 0.04)), (white, fist)]
    cross = union(seg(0.5, 0.12, 0.5, 0.88, 0.05), seg(0.12, 0.5, 0.88, 0.5, 0.05))
    yield "cursor-Cross.png", 32, [(white, outlined(cross, 0.03)), (black, cross)]
    ibeam = union(seg(0.5, 0.18, 0.5, 0.82, 0.06), seg(0.38, 0.16, 0.62, 0.16, 0.06),
                  seg(0.38, 0.84, 0.62, 0.84, 0.06))
    yield "cursor-ibeam.png", 32, [(white, outlined(ibeam, 0.03)), (black, ibeam)]
    drag = union(seg(0.5, 0.12, 0.5, 0.88, 0.1), seg(0.12, 0.5, 0.88, 0.5, 0.1),
                 polygon((0.5, 0.02), (0.32, 0.22), (0.68, 0.22)), polygon((0.5, 0.98), (0.32, 0.78), (0.68, 0.78)),
                 polygon((0.02, 0.5), (0.22, 0.32), (0.22, 0.68)), polygon((0.98, 0.5), (0.78, 0.32), (0.78, 0.68)))
    yield "cursor_drag.png", 16, [(white, outlined(drag, 0.06)), (black, drag)]
    # The AI sub-menu of a text selection: explain, extend, summarise, translate.
    bubble = union(minus(rect(0.12, 0.16, 0.88, 0.7), rect(0.2, 0.24, 0.8, 0.62)),
                   polygon((0.26, 0.68), (0.42, 0.68), (0.24, 0.88)))
    yield "ChatZek/explain.png", 16, [(ink, bubble), (orange, union(seg(0.5, 0.4, 0.5, 0.54, 0.09),
                                                                    disc(0.5, 0.32, 0.05)))]
    yield "ChatZek/extend.png", 16, [(ink, union(seg(0.16, 0.3, 0.6, 0.3, w), seg(0.16, 0.5, 0.5, 0.5, w),
                                                 seg(0.16, 0.7, 0.44, 0.7, w))),
                                     (orange, union(seg(0.74, 0.5, 0.74, 0.9, 0.09), seg(0.54, 0.7, 0.94, 0.7, 0.09)))]
    yield "ChatZek/summarize.png", 16, [(ink, union(seg(0.14, 0.22, 0.86, 0.22, w), seg(0.14, 0.42, 0.86, 0.42, w),
                                                    seg(0.14, 0.62, 0.86, 0.62, w))),
                                        (orange, seg(0.3, 0.84, 0.7, 0.84, 0.1))]
    yield "ChatZek/translate.png", 16, [(ink, union(seg(0.1, 0.24, 0.5, 0.24, w), seg(0.3, 0.14, 0.3, 0.24, w),
                                                    seg(0.16, 0.48, 0.44, 0.24, w), seg(0.24, 0.3, 0.46, 0.5, w))),
                                        (orange, union(seg(0.5, 0.9, 0.68, 0.46, w), seg(0.68, 0.46, 0.86, 0.9, w),
                                                       seg(0.57, 0.74, 0.79, 0.74, w)))]
    # The account window's title bar.
    yield "loginBack.png", 16, [(ink, union(seg(0.2, 0.5, 0.8, 0.5, w), seg(0.2, 0.5, 0.46, 0.24, w),
                                            seg(0.2, 0.5, 0.46, 0.76, w)))]
    yield "close.png", 16, [(ink, union(seg(0.26, 0.26, 0.74, 0.74, w), seg(0.74, 0.26, 0.26, 0.74, w)))]
    # A folder's tab picture.
    yield "folder.png", 16, [(rgba("#F5A623"), polygon((0.1, 0.22), (0.4, 0.22), (0.48, 0.32), (0.9, 0.32),
                                                       (0.9, 0.82), (0.1, 0.82)))]
    # The dark start's splash: the window's own background while the first paint is made.
    back = rgba("#262626") if theme == "dark" else rgba("#FFFFFF")
    yield "startup.png", 16, [(back, rect(-1, -1, 2, 2))]


def settings_icon():
    ink = rgba("#666666")
    teeth = union(*[seg(0.5 + 0.28 * math.cos(a), 0.5 + 0.28 * math.sin(a),
                        0.5 + 0.42 * math.cos(a), 0.5 + 0.42 * math.sin(a), 0.12)
                    for a in [k * math.pi / 4 for k in range(8)]])
    return [(ink, union(ring(0.5, 0.5, 0.24, 0.12), teeth))]


def note_icons():
    """The sticky-note pictures, one per shape type: a white sign drawn over the note's colour."""
    ink = rgba("#FFFFFF")
    w = 0.11
    arrow = union(seg(0.2, 0.5, 0.78, 0.5, w), seg(0.78, 0.5, 0.56, 0.28, w),
                  seg(0.78, 0.5, 0.56, 0.72, w))
    pointer = polygon((0.3, 0.22), (0.78, 0.5), (0.3, 0.78))
    star = polygon(*[(0.5 + (0.42 if k % 2 == 0 else 0.18) * math.sin(k * math.pi / 5),
                      0.54 - (0.42 if k % 2 == 0 else 0.18) * math.cos(k * math.pi / 5))
                     for k in range(10)])
    question = union(minus(ring(0.5, 0.36, 0.17, w), rect(0.2, 0.4, 0.5, 0.7)),
                     seg(0.6, 0.5, 0.5, 0.58, w), seg(0.5, 0.58, 0.5, 0.64, w),
                     disc(0.5, 0.8, 0.065))
    bubble = union(minus(rect(0.18, 0.22, 0.82, 0.64), rect(0.26, 0.3, 0.74, 0.56)),
                   polygon((0.3, 0.62), (0.46, 0.62), (0.28, 0.82)),
                   seg(0.34, 0.4, 0.66, 0.4, 0.07), seg(0.34, 0.48, 0.58, 0.48, 0.07))
    signs = [
        ("circle", ring(0.5, 0.5, 0.3, w)),
        ("hook", union(seg(0.22, 0.52, 0.42, 0.72, w), seg(0.42, 0.72, 0.8, 0.3, w))),
        ("annotation", bubble),
        ("fork", union(seg(0.26, 0.26, 0.74, 0.74, w), seg(0.74, 0.26, 0.26, 0.74, w))),
        ("question_mark", question),
        ("insert", union(seg(0.22, 0.72, 0.5, 0.28, w), seg(0.5, 0.28, 0.78, 0.72, w))),
        ("key", union(ring(0.32, 0.5, 0.14, 0.09), seg(0.46, 0.5, 0.82, 0.5, w),
                      seg(0.72, 0.5, 0.72, 0.66, w), seg(0.62, 0.5, 0.62, 0.62, w))),
        ("new_section", union(frame(0.26, 0.2, 0.74, 0.8, 0.08), seg(0.5, 0.36, 0.5, 0.64, w),
                              seg(0.36, 0.5, 0.64, 0.5, w))),
        ("remark", union(seg(0.22, 0.3, 0.78, 0.3, w), seg(0.22, 0.5, 0.78, 0.5, w),
                         seg(0.22, 0.7, 0.6, 0.7, w))),
        ("section", union(minus(ring(0.5, 0.36, 0.14, 0.09), rect(0.5, 0.36, 0.7, 0.5)),
                          minus(ring(0.5, 0.64, 0.14, 0.09), rect(0.3, 0.5, 0.5, 0.64)),
                          ring(0.5, 0.5, 0.08, 0.07))),
        ("star", star),
        ("right_arrow", arrow),
        ("right_pointer", pointer),
        ("left_arrow", turned(arrow, 2)),
        ("left_pointer", turned(pointer, 2)),
        ("up_arrow", turned(arrow, 3)),
        ("up_pointer", turned(pointer, 3)),
        ("down_arrow", turned(arrow, 1)),
        ("down_pointer", turned(pointer, 1)),
    ]
    for name, shape in signs:
        yield "note/" + name + ".png", 36, [(ink, shape)]


def write_gif(path, w, h, palette, frames, delay_cs):
    """An endless animated GIF; frames are lists of palette indices (at most 4 colours).

    The LZW stream sends a clear code before every second pixel, so the code width never grows:
    large, but trivially correct for pictures this small.
    """
    os.makedirs(os.path.dirname(path), exist_ok=True)
    palette = (palette + [(0, 0, 0)] * 4)[:4]
    out = bytearray(b"GIF89a" + struct.pack("<HHBBB", w, h, 0xF1, 0, 0))
    for r, g, b in palette:
        out += bytes((r, g, b))
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    for frame in frames:
        out += b"\x21\xF9\x04\x00" + struct.pack("<H", delay_cs) + b"\x00\x00"
        out += b"\x2C" + struct.pack("<HHHHB", 0, 0, w, h, 0) + b"\x02"
        codes = []
        for i, index in enumerate(frame):
            if i % 2 == 0:
                codes.append(4)
            codes.append(index)
        codes.append(5)
        bits, nbits, data = 0, 0, bytearray()
        for code in codes:
            bits |= code << nbits
            nbits += 3
            while nbits >= 8:
                data.append(bits & 0xFF)
                bits >>= 8
                nbits -= 8
        if nbits:
            data.append(bits & 0xFF)
        for i in range(0, len(data), 255):
            block = data[i:i + 255]
            out += bytes((len(block),)) + block
        out += b"\x00"
    out += b"\x3B"
    with open(path, "wb") as f:
        f.write(out)


def progress_flow(theme):
    """A thin track with a blue run sliding along it: the find dialog's "searching" sign."""
    w, h, run, count = 80, 4, 20, 10
    track = (0xDD, 0xDD, 0xDD) if theme == "light" else (0x55, 0x55, 0x55)
    frames = []
    for k in range(count):
        start = k * (w + run) // count - run
        frames.append([1 if start <= x < start + run else 0 for y in range(h) for x in range(w)])
    write_gif(os.path.join(HERE, "theme", theme, "progress_flow.gif"), w, h,
              [track, (0x31, 0x72, 0xF5)], frames, 8)


def dot_ring_frames(size, count, radius, dot_r2, index_of):
    """One frame per lit dot of count dots on a ring; index_of(k, lit) gives dot k's colour."""
    c = size / 2
    centres = [(c + radius * math.cos(2 * math.pi * k / count), c + radius * math.sin(2 * math.pi * k / count))
               for k in range(count)]
    frames = []
    for lit in range(count):
        frame = []
        for y in range(size):
            for x in range(size):
                index = 0
                for k, (cx, cy) in enumerate(centres):
                    if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= dot_r2:
                        index = index_of(k, lit)
                frame.append(index)
        frames.append(frame)
    return frames


def loading_spinner(theme):
    """Eight dots on a ring, one lit at a time: a page that is still loading."""
    size, count = 32, 8
    back = (0xFF, 0xFF, 0xFF) if theme == "light" else (0x2B, 0x2D, 0x31)
    dim = (0xDD, 0xDD, 0xDD) if theme == "light" else (0x55, 0x55, 0x55)
    frames = dot_ring_frames(size, count, 11, 9, lambda k, lit: 2 if k == lit else 1)
    write_gif(os.path.join(HERE, "theme", theme, "autofixLoading.gif"), size, size,
              [back, dim, (0xFD, 0x60, 0x18)], frames, 10)


def picread_icons(theme):
    """The picture list's notice and the picture reader's button bar."""
    ink = rgba("#333333") if theme == "light" else rgba("#DDDDDD")
    grey = rgba("#C8C8C8") if theme == "light" else rgba("#5A5A5A")
    orange = rgba("#FD6018")
    photo = union(frame(0.14, 0.22, 0.86, 0.78, 0.05),
                  polygon((0.2, 0.72), (0.42, 0.45), (0.58, 0.62), (0.68, 0.52), (0.8, 0.72)),
                  disc(0.68, 0.36, 0.06))
    yield "picread/noImages.png", 88, [(grey, photo), (orange, seg(0.2, 0.85, 0.8, 0.15, 0.05))]
    yield "picread/save.png", 24, [(ink, frame(0.2, 0.2, 0.8, 0.8, 0.08)),
                                   (ink, rect(0.35, 0.2, 0.65, 0.42)),
                                   (ink, rect(0.32, 0.58, 0.68, 0.8))]
    yield "picread/copy.png", 24, [(ink, frame(0.18, 0.18, 0.6, 0.6, 0.08)),
                                   (ink, frame(0.4, 0.4, 0.82, 0.82, 0.08))]
    yield "picread/send_to_word.png", 24, [(ink, frame(0.16, 0.14, 0.62, 0.86, 0.08)),
                                           (orange, seg(0.45, 0.5, 0.86, 0.5, 0.09)),
                                           (orange, seg(0.72, 0.36, 0.86, 0.5, 0.09)),
                                           (orange, seg(0.72, 0.64, 0.86, 0.5, 0.09))]
    yield "picread/image_ocr.png", 24, [(ink, seg(0.16, 0.32, 0.16, 0.16, 0.08)),
                                        (ink, seg(0.16, 0.16, 0.32, 0.16, 0.08)),
                                        (ink, seg(0.84, 0.68, 0.84, 0.84, 0.08)),
                                        (ink, seg(0.84, 0.84, 0.68, 0.84, 0.08)),
                                        (ink, seg(0.34, 0.32, 0.66, 0.32, 0.08)),
                                        (ink, seg(0.5, 0.32, 0.5, 0.7, 0.08))]
    yield "picread/print.png", 24, [(ink, frame(0.14, 0.38, 0.86, 0.72, 0.08)),
                                    (ink, frame(0.3, 0.16, 0.7, 0.38, 0.07)),
                                    (ink, rect(0.3, 0.6, 0.7, 0.86))]


def loading_ring(theme):
    """Twelve dots on a ring, fading behind the lit one: a list that is being built."""
    size, count = 44, 12
    back = (0xFF, 0xFF, 0xFF) if theme == "light" else (0x2B, 0x2D, 0x31)
    shades = [(0xFD, 0x60, 0x18), (0xFE, 0xB0, 0x8C)]
    dim = (0xE6, 0xE6, 0xE6) if theme == "light" else (0x4A, 0x4A, 0x4A)

    def index_of(k, lit):
        behind = (lit - k) % count
        return 2 + behind if behind < 2 else 1
    frames = dot_ring_frames(size, count, 16, 10, index_of)
    write_gif(os.path.join(HERE, "theme", theme, "loading.gif"), size, size,
              [back, dim] + shades, frames, 8)


def mediaplayer_icons(theme):
    """The read-aloud bar's buttons (play, pause, close)."""
    ink = rgba("#333333") if theme == "light" else rgba("#DDDDDD")
    orange = rgba("#FD6018")
    yield "mediaplayer/play.png", 20, [(orange, polygon((0.3, 0.18), (0.82, 0.5), (0.3, 0.82)))]
    yield "mediaplayer/pause.png", 20, [(orange, union(rect(0.26, 0.2, 0.42, 0.8), rect(0.58, 0.2, 0.74, 0.8)))]
    yield "mediaplayer/close.png", 20, [(ink, union(seg(0.24, 0.24, 0.76, 0.76, 0.09), seg(0.76, 0.24, 0.24, 0.76, 0.09)))]


def playing_bars(theme):
    """Four bars rising and falling in turn: the read-aloud bar while it speaks."""
    size, count = 30, 8
    back = (0xFF, 0xFF, 0xFF) if theme == "light" else (0x26, 0x26, 0x26)
    frames = []
    for k in range(count):
        heights = [0.25 + 0.65 * abs(math.sin(math.pi * (k / count + i * 0.3))) for i in range(4)]
        frame = []
        for y in range(size):
            for x in range(size):
                bar = (x - 5) // 5
                on = 5 <= x < 25 and (x - 5) % 5 < 3 and size - 4 - y < heights[bar] * (size - 8) and y < size - 4
                frame.append(1 if on else 0)
        frames.append(frame)
    write_gif(os.path.join(HERE, "theme", theme, "mediaplayer", "playing.gif"), size, size,
              [back, (0xFD, 0x60, 0x18)], frames, 12)


def notelist_icons(theme):
    """The note list: its buttons, the empty-state picture and one picture per annotation type."""
    ink = rgba("#333333") if theme == "light" else rgba("#DDDDDD")
    grey = rgba("#AAAAAA") if theme == "light" else rgba("#6A6A6A")
    orange, yellow, red = rgba("#FD6018"), rgba("#F5C518"), rgba("#E5484D")
    blue, green = rgba("#3172F5"), rgba("#3BB46E")
    w = 0.09
    tray = union(seg(0.16, 0.62, 0.16, 0.84, w), seg(0.16, 0.84, 0.84, 0.84, w),
                 seg(0.84, 0.84, 0.84, 0.62, w))
    yield "notelist/notes_import.png", 20, [(ink, union(tray, seg(0.5, 0.14, 0.5, 0.64, w),
                                                        seg(0.5, 0.64, 0.32, 0.46, w),
                                                        seg(0.5, 0.64, 0.68, 0.46, w)))]
    yield "notelist/notes_export.png", 20, [(ink, union(tray, seg(0.5, 0.14, 0.5, 0.64, w),
                                                        seg(0.5, 0.14, 0.32, 0.32, w),
                                                        seg(0.5, 0.14, 0.68, 0.32, w)))]
    yield "notelist/no_notes.png", 80, [
        (grey, frame(0.24, 0.14, 0.76, 0.86, 0.03)),
        (grey, union(seg(0.34, 0.34, 0.66, 0.34, 0.03), seg(0.34, 0.48, 0.66, 0.48, 0.03),
                     seg(0.34, 0.62, 0.54, 0.62, 0.03))),
        (orange, seg(0.58, 0.78, 0.82, 0.54, 0.06))]
    yield "notelist/full_page_pre.png", 16, [(ink, union(seg(0.25, 0.62, 0.5, 0.37, 0.1),
                                                         seg(0.5, 0.37, 0.75, 0.62, 0.1)))]
    yield "notelist/full_page_next.png", 16, [(ink, union(seg(0.25, 0.38, 0.5, 0.63, 0.1),
                                                          seg(0.5, 0.63, 0.75, 0.38, 0.1)))]
    lines = union(seg(0.2, 0.3, 0.8, 0.3, 0.07), seg(0.2, 0.5, 0.8, 0.5, 0.07))
    wave = lambda x, y: abs(y - (0.72 + 0.08 * math.sin(x * 4 * math.pi))) < 0.05 and 0.12 < x < 0.88
    types = [
        ("bookmark", [(orange, polygon((0.28, 0.12), (0.72, 0.12), (0.72, 0.88), (0.5, 0.68),
                                       (0.28, 0.88)))]),
        ("mark_highlight", [(yellow, rect(0.12, 0.42, 0.88, 0.8)), (ink, lines)]),
        ("mark_strike", [(ink, lines), (red, seg(0.12, 0.4, 0.88, 0.4, 0.07))]),
        ("mark_underline", [(ink, lines), (blue, seg(0.12, 0.74, 0.88, 0.74, 0.07))]),
        ("mark_straight", [(ink, seg(0.18, 0.82, 0.82, 0.18, w))]),
        ("mark_circular", [(ink, ring(0.5, 0.5, 0.34, w))]),
        ("mark_curve", [(ink, lambda x, y: abs(y - (0.5 - 0.25 * math.sin((x - 0.15) * 2.6 * math.pi)))
                         < 0.06 and 0.12 < x < 0.88)]),
        ("mark_marker", [(yellow, seg(0.22, 0.78, 0.72, 0.28, 0.22)), (ink, seg(0.7, 0.3, 0.82, 0.18, w))]),
        ("sub_tab_attach_normal", [(ink, union(minus(ring(0.5, 0.34, 0.16, w), rect(0.3, 0.34, 0.7, 0.6)),
                                               seg(0.34, 0.34, 0.34, 0.7, w), seg(0.66, 0.34, 0.66, 0.7, w),
                                               minus(ring(0.5, 0.7, 0.16, w), rect(0.3, 0.4, 0.7, 0.7))))]),
        ("mark_rectangle", [(ink, frame(0.18, 0.24, 0.82, 0.76, w))]),
        ("typewriter", [(ink, union(seg(0.2, 0.22, 0.8, 0.22, 0.1), seg(0.5, 0.22, 0.5, 0.82, 0.1)))]),
        ("text_box", [(ink, frame(0.12, 0.18, 0.88, 0.82, 0.07)),
                      (ink, union(seg(0.32, 0.36, 0.68, 0.36, 0.08), seg(0.5, 0.36, 0.5, 0.68, 0.08)))]),
        ("indication_box", [(ink, frame(0.3, 0.12, 0.9, 0.56, 0.07)),
                            (ink, seg(0.3, 0.5, 0.12, 0.86, 0.07))]),
        ("mark_wavyline", [(ink, lines), (green, wave)]),
    ]
    for name, layers in types:
        yield "notelist/" + name + ".png", 20, layers
    # The pictures of embedded files in the note list's attachment rows.
    for suffix, colour in (("zek", "#FD6018"), ("pdf", "#E5484D"), ("vri", "#7B61FF"),
                           ("zq", "#3BB46E"), ("wem", "#3172F5"), ("epub", "#F5A623"),
                           ("ofd", "#14A3A3")):
        page = minus(polygon((0.2, 0.08), (0.64, 0.08), (0.8, 0.26), (0.8, 0.92), (0.2, 0.92)),
                     polygon((0.64, 0.08), (0.8, 0.26), (0.64, 0.26)))
        yield "filetype/file_type_" + suffix + ".png", 20, [(rgba(colour), page),
                                                            (rgba("#FFFFFF"), rect(0.3, 0.56, 0.7, 0.64))]


def browser_icons(theme):
    """The built-in browser's tool-bar buttons, the download rows' buttons and file pictures."""
    ink = rgba("#333333") if theme == "light" else rgba("#DDDDDD")
    red = rgba("#E5484D")
    w = 0.09
    yield "images/browser/go-previous.png", 32, [(ink, union(
        seg(0.22, 0.5, 0.8, 0.5, w), seg(0.22, 0.5, 0.46, 0.26, w), seg(0.22, 0.5, 0.46, 0.74, w)))]
    yield "images/browser/go-next.png", 32, [(ink, union(
        seg(0.2, 0.5, 0.78, 0.5, w), seg(0.78, 0.5, 0.54, 0.26, w), seg(0.78, 0.5, 0.54, 0.74, w)))]
    yield "images/browser/view-refresh.png", 32, [(ink, minus(ring(0.5, 0.52, 0.28, w),
                                                              rect(0.5, 0.1, 0.9, 0.45))),
                                                  (ink, polygon((0.5, 0.12), (0.7, 0.24), (0.5, 0.36)))]
    cross = union(seg(0.28, 0.28, 0.72, 0.72, w), seg(0.72, 0.28, 0.28, 0.72, w))
    yield "images/browser/process-stop.png", 32, [(red, cross)]
    yield "images/browser/go-bottom.png", 32, [(ink, union(
        seg(0.5, 0.18, 0.5, 0.66, w), seg(0.5, 0.66, 0.3, 0.46, w), seg(0.5, 0.66, 0.7, 0.46, w),
        seg(0.24, 0.82, 0.76, 0.82, w)))]
    yield "images/browser/open.png", 32, [(ink, frame(0.22, 0.14, 0.78, 0.86, 0.07)),
                                          (ink, seg(0.34, 0.5, 0.66, 0.5, 0.07))]
    yield "images/browser/opendir.png", 32, [(ink, union(frame(0.14, 0.3, 0.86, 0.8, 0.07),
                                                         seg(0.14, 0.24, 0.44, 0.24, 0.08)))]
    yield "images/browser/edit-clear.png", 32, [(ink, cross)]
    yield "images/browser/close.png", 32, [(ink, ring(0.5, 0.5, 0.36, 0.07)),
                                           (ink, rect(0.4, 0.4, 0.6, 0.6))]
    page = minus(polygon((0.2, 0.08), (0.64, 0.08), (0.8, 0.26), (0.8, 0.92), (0.2, 0.92)),
                 polygon((0.64, 0.08), (0.8, 0.26), (0.64, 0.26)))
    # The rows' file pictures keep their historical names; the data is PNG.
    for number, colour in ((1, "#3BB46E"), (2, "#E5484D"), (3, "#3172F5"), (4, "#7B61FF"),
                           (5, "#FD6018"), (6, "#F5A623"), (7, "#14A3A3"), (8, "#C0392B")):
        yield "images/ico0000%d.ico" % number, 32, [(rgba(colour), page),
                                                     (rgba("#FFFFFF"), rect(0.3, 0.56, 0.7, 0.64))]


def home_icons(theme):
    """The home tab's pictures: its common folders and the local file browser's buttons."""
    ink = rgba("#333333") if theme == "light" else rgba("#DDDDDD")
    orange = rgba("#FF5F19")
    folder = union(polygon((0.1, 0.22), (0.4, 0.22), (0.48, 0.32), (0.9, 0.32), (0.9, 0.82),
                           (0.1, 0.82)))
    yield "home_open.png", 16, [(rgba("#F5A623"), folder)]
    yield "myFolder/expandArrow.png", 10, [(ink, polygon((0.15, 0.3), (0.85, 0.3), (0.5, 0.75)))]
    yield "myFolder/collapse.png", 10, [(ink, polygon((0.3, 0.15), (0.75, 0.5), (0.3, 0.85)))]
    yield "myFolder/folderMenu.png", 16, [(ink, union(disc(0.2, 0.5, 0.09), disc(0.5, 0.5, 0.09),
                                                      disc(0.8, 0.5, 0.09)))]
    yield "myFolder/addFolder.png", 16, [(ink, minus(folder, rect(0.16, 0.38, 0.84, 0.76))),
                                         (ink, union(seg(0.5, 0.44, 0.5, 0.7, 0.09),
                                                     seg(0.37, 0.57, 0.63, 0.57, 0.09)))]
    yield "myFolder/cancelFolder.png", 16, [(ink, minus(folder, rect(0.16, 0.38, 0.84, 0.76))),
                                            (ink, seg(0.37, 0.57, 0.63, 0.57, 0.09))]
    yield "pc_previous.png", 24, [(ink, union(seg(0.62, 0.25, 0.37, 0.5, 0.08),
                                              seg(0.37, 0.5, 0.62, 0.75, 0.08)))]
    yield "pc_next.png", 24, [(ink, union(seg(0.38, 0.25, 0.63, 0.5, 0.08),
                                          seg(0.63, 0.5, 0.38, 0.75, 0.08)))]
    yield "pc_up.png", 24, [(ink, union(seg(0.25, 0.55, 0.5, 0.3, 0.08),
                                        seg(0.5, 0.3, 0.75, 0.55, 0.08),
                                        seg(0.5, 0.3, 0.5, 0.78, 0.08)))]
    # The download side button.
    arrow = union(seg(0.5, 0.15, 0.5, 0.65, 0.1), seg(0.28, 0.45, 0.5, 0.67, 0.1),
                  seg(0.72, 0.45, 0.5, 0.67, 0.1), seg(0.2, 0.85, 0.8, 0.85, 0.1))
    yield "homepage/zhuye_download.png", 24, [(ink, arrow)]
    yield "homepage/zhuye_download_sel.png", 24, [(orange, arrow)]


def banner(path, w, h):
    """A soft orange-to-cream gradient with two translucent circles."""
    top, bottom = rgba("#FF7A3D"), rgba("#FFE3D2")
    circles = [(w * 0.82, h * 0.3, h * 0.55), (w * 0.12, h * 0.95, h * 0.45)]
    pixels = []
    for y in range(h):
        for x in range(w):
            t = (x / w) * 0.6 + (y / h) * 0.4
            c = [top[i] * (1 - t) + bottom[i] * t for i in range(3)]
            for cx, cy, r in circles:
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    c = [v * 0.85 + 255 * 0.15 for v in c]
            pixels.append((round(c[0]), round(c[1]), round(c[2]), 255))
    write_png(path, w, h, pixels)


def main():
    for theme in ("light", "dark"):
        # The page view loads the sticky-note pictures from the light folder only.
        notes = list(note_icons()) if theme == "light" else []
        pictures = (list(icons(theme)) + list(notelist_icons(theme)) + list(browser_icons(theme)) +
                    list(home_icons(theme)) + list(strip_icons(theme)) + list(menu_icons(theme)))
        for name, size, layers in pictures + notes:
            write_png(os.path.join(HERE, "theme", theme, name), size, size, render(size, layers))
        for name, size, layers in list(picread_icons(theme)) + list(mediaplayer_icons(theme)):
            write_png(os.path.join(HERE, "theme", theme, name), size, size, render(size, layers))
        progress_flow(theme)
        loading_spinner(theme)
        loading_ring(theme)
        playing_bars(theme)
    write_png(os.path.join(HERE, "images", "pic", "sys_setting.png"), 16, 16, render(16, settings_icon()))
    banner(os.path.join(HERE, "images", "res", "about9.png"), 550, 150)
    banner(os.path.join(HERE, "images", "res", "about_mac.png"), 486, 192)


if __name__ == "__main__":
    main()
