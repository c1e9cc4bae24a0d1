#!/usr/bin/env python3
"""Draws Kestrix's head images (32x32) and level images (64x12) as SVG files.

The 24 heads share one bust-in-a-circle layout and one palette, so they are built from a
table of parts here instead of being drawn one by one. Usage: draw_sets.py OUTPUT_DIR
"""

import os
import sys

OUTLINE = "#3a2f2a"

SKINS = {
    "light": "#fbdcc4",
    "fair": "#f3c4a0",
    "tan": "#dca47c",
    "brown": "#b97b55",
    "deep": "#8a5638",
}

HAIRS = {
    "black": "#2b2320",
    "brown": "#5c3b22",
    "chestnut": "#8f5a2c",
    "blonde": "#e2b04a",
    "red": "#c2502c",
    "grey": "#a2a7ad",
    "blue": "#4a63c8",
    "pink": "#e4709f",
}


def darker(colour, factor=0.78):
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02x%02x%02x" % (int(r * factor), int(g * factor), int(b * factor))


def svg(width, height, body):
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}">\n{body}</svg>\n'
    )


# --- heads ----------------------------------------------------------------------------

def backdrop(bg):
    return f'<circle cx="16" cy="16" r="15.5" fill="{bg}"/>\n'


def shoulders(shirt, collar=None):
    # The shirt fills the circle below the shoulder line, closed along the circle itself.
    out = (
        f'<path d="M4.8 26.2 C6.2 23 9.6 21.6 13 21.2 L19 21.2 C22.4 21.6 25.8 23 27.2 26.2 '
        f'A15.5 15.5 0 0 1 4.8 26.2 Z" fill="{shirt}"/>\n'
    )
    if collar:
        out += f'<path d="M13 21.2 L16 25 L19 21.2 Z" fill="{collar}"/>\n'
    return out


def neck(skin):
    return f'<path d="M13.4 17 L18.6 17 L18.6 21.6 C17 23 15 23 13.4 21.6 Z" fill="{darker(skin, 0.88)}"/>\n'


def head_shape(skin):
    return (
        f'<circle cx="8.9" cy="14.6" r="1.7" fill="{darker(skin, 0.92)}"/>\n'
        f'<circle cx="23.1" cy="14.6" r="1.7" fill="{darker(skin, 0.92)}"/>\n'
        f'<ellipse cx="16" cy="13.8" rx="7" ry="7.4" fill="{skin}"/>\n'
    )


def face(mood="smile", eyes="dots"):
    out = ""
    if eyes == "dots":
        out += f'<circle cx="13.2" cy="14" r="1.05" fill="{OUTLINE}"/>\n'
        out += f'<circle cx="18.8" cy="14" r="1.05" fill="{OUTLINE}"/>\n'
    elif eyes == "happy":
        out += (f'<path d="M12 14.4 Q13.2 13 14.4 14.4 M17.6 14.4 Q18.8 13 20 14.4" fill="none" '
                f'stroke="{OUTLINE}" stroke-width="1" stroke-linecap="round"/>\n')
    elif eyes == "wink":
        out += f'<circle cx="13.2" cy="14" r="1.05" fill="{OUTLINE}"/>\n'
        out += (f'<path d="M17.6 14.2 Q18.8 13.2 20 14.2" fill="none" stroke="{OUTLINE}" '
                f'stroke-width="1" stroke-linecap="round"/>\n')
    out += '<circle cx="11.6" cy="16.9" r="1.3" fill="#f08a8a" opacity="0.35"/>\n'
    out += '<circle cx="20.4" cy="16.9" r="1.3" fill="#f08a8a" opacity="0.35"/>\n'
    if mood == "smile":
        out += (f'<path d="M13.6 17.6 Q16 19.9 18.4 17.6" fill="none" stroke="{OUTLINE}" '
                f'stroke-width="1" stroke-linecap="round"/>\n')
    elif mood == "grin":
        out += (f'<path d="M13.3 17.3 Q16 17.9 18.7 17.3 Q18.3 20.3 16 20.3 Q13.7 20.3 13.3 17.3 Z" '
                f'fill="#8c2f2f"/>\n'
                f'<path d="M13.9 17.5 Q16 18 18.1 17.5 L18 18.2 Q16 18.6 14 18.2 Z" fill="#ffffff"/>\n')
    elif mood == "calm":
        out += (f'<path d="M14.4 18.2 Q16 19 17.6 18.2" fill="none" stroke="{OUTLINE}" '
                f'stroke-width="1" stroke-linecap="round"/>\n')
    return out


# Hair: (behind the head, over the head).
def hair(style, colour):
    dark = darker(colour, 0.8)
    if style == "short":
        return "", (f'<path d="M8.9 14 C8.2 7.6 11.6 5.6 16 5.6 C20.4 5.6 23.8 7.6 23.1 14 '
                    f'C22.4 10.8 20.4 9.4 16 9.6 C11.6 9.4 9.6 10.8 8.9 14 Z" fill="{colour}"/>\n')
    if style == "side":
        return "", (f'<path d="M8.9 14.4 C7.9 7.4 12 5.2 16.6 5.4 C21.2 5.6 24.2 8.2 23.1 14.4 '
                    f'C22.6 11.2 21.4 9.6 19.6 9 C16.8 10.8 12.4 11 8.9 14.4 Z" fill="{colour}"/>\n'
                    f'<path d="M19.6 9 C18 9.6 16.4 10 14.6 10.2" fill="none" stroke="{dark}" '
                    f'stroke-width="0.7" stroke-linecap="round"/>\n')
    if style == "spiky":
        return "", (f'<path d="M8.9 14 L8.4 9.4 L10.2 9.8 L10 6.4 L12.6 7.6 L13.4 4.2 L15.6 6.6 '
                    f'L17.4 3.8 L18.6 6.8 L21 5 L21.2 8 L23.6 8.2 L23.1 14 C22.2 10.8 19.8 9.8 16 9.8 '
                    f'C12.2 9.8 9.8 10.8 8.9 14 Z" fill="{colour}"/>\n')
    if style == "long":
        return (f'<path d="M7.6 13 C7.6 6.6 11.4 5 16 5 C20.6 5 24.4 6.6 24.4 13 L24.8 23.4 '
                f'C22.6 24.6 20.4 24.2 19.4 22.8 L12.6 22.8 C11.6 24.2 9.4 24.6 7.2 23.4 Z" '
                f'fill="{colour}"/>\n'), \
               (f'<path d="M8.9 14.6 C8.4 8 12 5.8 16 5.8 C20 5.8 23.6 8 23.1 14.6 '
                f'C22 11.4 18.6 10.6 16 9.4 C13.4 10.6 10 11.4 8.9 14.6 Z" fill="{colour}"/>\n'
                f'<path d="M16 6.2 L16 9.6" stroke="{dark}" stroke-width="0.7" stroke-linecap="round"/>\n')
    if style == "bob":
        return (f'<path d="M7.8 13.4 C7.6 7 11.4 5.2 16 5.2 C20.6 5.2 24.4 7 24.2 13.4 L24.2 19.4 '
                f'C22.8 20.4 21.4 20.2 20.6 19.4 L11.4 19.4 C10.6 20.2 9.2 20.4 7.8 19.4 Z" '
                f'fill="{colour}"/>\n'), \
               (f'<path d="M8.9 13.4 C8.6 8 12 6 16 6 C20 6 23.4 8 23.1 13.4 '
                f'C21.8 11.4 20 10.6 19 10.4 L18.4 11.6 L17.4 10.4 C14.4 10.4 11 11 8.9 13.4 Z" '
                f'fill="{colour}"/>\n')
    if style == "bun":
        return (f'<circle cx="16" cy="4.6" r="3.1" fill="{colour}"/>\n'
                f'<path d="M13.6 6.6 Q16 5.6 18.4 6.6" fill="none" stroke="{dark}" stroke-width="0.8"/>\n'), \
               (f'<path d="M8.9 14 C8.4 8 12 6.2 16 6.2 C20 6.2 23.6 8 23.1 14 '
                f'C22.4 11 20 9.8 16 9.8 C12 9.8 9.6 11 8.9 14 Z" fill="{colour}"/>\n')
    if style == "curly":
        blobs = [(9.4, 11.4, 2.3), (10.4, 8.2, 2.5), (13, 6.2, 2.6), (16, 5.4, 2.7),
                 (19, 6.2, 2.6), (21.6, 8.2, 2.5), (22.6, 11.4, 2.3)]
        over = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{colour}"/>\n' for x, y, r in blobs)
        over += (f'<path d="M11 8.6 Q12.4 7.4 13.6 8.4 M15.2 7 Q16.6 6 17.8 7 M18.8 8.6 Q20.2 7.8 21 9" '
                 f'fill="none" stroke="{dark}" stroke-width="0.6" stroke-linecap="round"/>\n')
        return "", over
    if style == "ponytail":
        return (f'<path d="M21.6 8.4 C26.6 8.6 27.4 14 25.6 19.6 C25 16.2 23.8 14 21.6 12.6 Z" '
                f'fill="{colour}"/>\n'), \
               (f'<path d="M8.9 14 C8.2 7.6 11.6 5.6 16 5.6 C20.4 5.6 23.8 7.6 23.1 14 '
                f'C22 10.6 19 9.4 16.6 9.4 C13 9.4 10.2 10.8 8.9 14 Z" fill="{colour}"/>\n'
                f'<rect x="21.4" y="8.6" width="2.2" height="2" rx="0.8" fill="#e94f6a" '
                f'transform="rotate(20 22.5 9.6)"/>\n')
    if style == "mohawk":
        return "", (f'<path d="M13.6 9.6 C13.4 6.4 14 4 16 2.8 C18 4 18.6 6.4 18.4 9.6 Z" '
                    f'fill="{colour}"/>\n'
                    f'<path d="M9 12.6 C9.6 10.6 10.8 9.8 12 9.6 M23 12.6 C22.4 10.6 21.2 9.8 20 9.6" '
                    f'fill="none" stroke="{dark}" stroke-width="0.8" stroke-linecap="round" opacity="0.5"/>\n')
    if style == "bald":
        return "", (f'<path d="M8.8 14.6 C8.7 12.4 9.4 11.2 10.4 10.6 L10.2 13.4 Z '
                    f'M23.2 14.6 C23.3 12.4 22.6 11.2 21.6 10.6 L21.8 13.4 Z" fill="{colour}"/>\n'
                    f'<ellipse cx="13.4" cy="8.4" rx="2" ry="0.9" fill="#ffffff" opacity="0.35"/>\n')
    raise ValueError(style)


def accessory(kind):
    if kind == "glasses":
        return (f'<circle cx="13" cy="14" r="2.4" fill="#ffffff" fill-opacity="0.25" stroke="#2d3a4a" '
                f'stroke-width="0.9"/>\n'
                f'<circle cx="19" cy="14" r="2.4" fill="#ffffff" fill-opacity="0.25" stroke="#2d3a4a" '
                f'stroke-width="0.9"/>\n'
                f'<path d="M15.4 13.8 L16.6 13.8 M10.6 13.6 L9.2 13 M21.4 13.6 L22.8 13" '
                f'stroke="#2d3a4a" stroke-width="0.9" stroke-linecap="round"/>\n')
    if kind == "shades":
        return ('<path d="M10.2 12.6 L15.2 12.6 L14.8 15.4 Q12.6 16.4 10.8 15.2 Z '
                'M16.8 12.6 L21.8 12.6 L21.2 15.2 Q19.4 16.4 17.2 15.4 Z" fill="#1f2a36"/>\n'
                '<path d="M9.2 12.6 L22.8 12.6" stroke="#1f2a36" stroke-width="0.9"/>\n'
                '<path d="M11.4 13.4 L12.6 13.4 M18 13.4 L19.2 13.4" stroke="#ffffff" '
                'stroke-width="0.6" stroke-linecap="round" opacity="0.7"/>\n')
    if kind == "headphones":
        return ('<path d="M8.2 14.6 C7.6 6.4 11.4 4.2 16 4.2 C20.6 4.2 24.4 6.4 23.8 14.6" fill="none" '
                'stroke="#374151" stroke-width="1.5"/>\n'
                '<rect x="6.6" y="12.4" width="3.4" height="5.4" rx="1.5" fill="#e4573d"/>\n'
                '<rect x="22" y="12.4" width="3.4" height="5.4" rx="1.5" fill="#e4573d"/>\n')
    if kind == "cap":
        return ('<path d="M8.6 12.2 C8.4 6.8 11.8 4.8 16 4.8 C20.2 4.8 23.6 6.8 23.4 12.2 Z" fill="#2f7fd1"/>\n'
                '<path d="M8.4 12.2 L25.6 12.2 C25.6 13.4 24.6 13.8 23.6 13.8 L8.4 13.6 Z" fill="#1f5fa8"/>\n'
                '<circle cx="16" cy="5.2" r="0.9" fill="#1f5fa8"/>\n')
    if kind == "beanie":
        return ('<path d="M8.6 12 C8.4 6.4 11.8 4.4 16 4.4 C20.2 4.4 23.6 6.4 23.4 12 Z" fill="#e4573d"/>\n'
                '<rect x="8.2" y="10.4" width="15.6" height="2.8" rx="1.2" fill="#c23f2b"/>\n'
                '<circle cx="16" cy="3.6" r="1.8" fill="#ffffff"/>\n')
    if kind == "beard":
        return (f'<path d="M9.2 15.4 C9.6 19.6 12.4 21.8 16 21.8 C19.6 21.8 22.4 19.6 22.8 15.4 '
                f'C21.6 17.6 20 18.2 18.6 17.4 Q16 16.6 13.4 17.4 C12 18.2 10.4 17.6 9.2 15.4 Z" '
                f'fill="#5c3b22"/>\n'
                f'<path d="M14.2 19 Q16 19.8 17.8 19" fill="none" stroke="#f3c4a0" stroke-width="0.8" '
                f'stroke-linecap="round"/>\n')
    if kind == "bow":
        return ('<path d="M19.4 6.8 L22.2 5.2 L22.4 8.8 Z M19.4 6.8 L17 4.6 L16.4 8 Z" fill="#e94f6a"/>\n'
                '<circle cx="19.4" cy="6.8" r="1" fill="#c23357"/>\n')
    if kind == "flower":
        petals = "".join(
            f'<circle cx="{x}" cy="{y}" r="1.1" fill="#ffffff"/>\n'
            for x, y in ((10.2, 7.2), (12, 7.4), (11.6, 9.2), (9.8, 9), (11, 6.2)))
        return petals + '<circle cx="10.9" cy="8.1" r="0.9" fill="#f5b82e"/>\n'
    if kind == "earrings":
        return ('<circle cx="8.9" cy="17.4" r="0.9" fill="#f5b82e"/>\n'
                '<circle cx="23.1" cy="17.4" r="0.9" fill="#f5b82e"/>\n')
    if kind == "headband":
        return '<path d="M8.9 11.4 C11 8.8 21 8.8 23.1 11.4" fill="none" stroke="#2fa36b" stroke-width="1.6"/>\n'
    if kind == "bowtie":
        return ('<path d="M16 23.4 L12.8 21.8 L12.8 25 Z M16 23.4 L19.2 21.8 L19.2 25 Z" fill="#e94f6a"/>\n'
                '<circle cx="16" cy="23.4" r="0.9" fill="#c23357"/>\n')
    raise ValueError(kind)


def person(bg, skin, hair_style, hair_colour, shirt, mood="smile", eyes="dots", extras=(),
           collar=None):
    skin_colour = SKINS[skin]
    behind, over = hair(hair_style, HAIRS[hair_colour])
    body = backdrop(bg) + behind + shoulders(shirt, collar) + neck(skin_colour)
    body += head_shape(skin_colour) + over + face(mood, eyes)
    for extra in extras:
        body += accessory(extra)
    return svg(32, 32, body)


def robot(bg):
    body = backdrop(bg) + shoulders("#6b7a8c")
    body += ('<path d="M16 5.2 L16 2.8" stroke="#5b6675" stroke-width="1.2"/>\n'
             '<circle cx="16" cy="2.6" r="1.4" fill="#e4573d"/>\n'
             '<rect x="14" y="18" width="4" height="4" fill="#8b97a6"/>\n'
             '<rect x="7.6" y="12" width="2" height="5" rx="0.8" fill="#5b6675"/>\n'
             '<rect x="22.4" y="12" width="2" height="5" rx="0.8" fill="#5b6675"/>\n'
             '<rect x="9" y="5.2" width="14" height="14" rx="3.2" fill="#c9d2dc"/>\n'
             '<rect x="10.8" y="8.4" width="10.4" height="6.4" rx="1.8" fill="#24313f"/>\n'
             '<circle cx="13.6" cy="11.6" r="1.4" fill="#58d6f0"/>\n'
             '<circle cx="18.4" cy="11.6" r="1.4" fill="#58d6f0"/>\n'
             '<path d="M12.8 16.8 L19.2 16.8" stroke="#7a8695" stroke-width="1" stroke-linecap="round" '
             'stroke-dasharray="1.2 0.8"/>\n')
    return svg(32, 32, body)


def animal(bg, fur, inner, ears, muzzle=None, mask=None, shirt="#2f7fd1"):
    body = backdrop(bg) + shoulders(shirt) + neck(fur)
    if ears == "cat":
        body += (f'<path d="M8.6 12 L9.2 4 L14 8 Z M23.4 12 L22.8 4 L18 8 Z" fill="{fur}"/>\n'
                 f'<path d="M9.8 9.4 L10.2 5.8 L12.6 7.8 Z M22.2 9.4 L21.8 5.8 L19.4 7.8 Z" fill="{inner}"/>\n')
    elif ears == "round":
        body += (f'<circle cx="9.8" cy="7.4" r="3" fill="{mask or fur}"/>\n'
                 f'<circle cx="22.2" cy="7.4" r="3" fill="{mask or fur}"/>\n'
                 f'<circle cx="9.8" cy="7.4" r="1.5" fill="{inner}"/>\n'
                 f'<circle cx="22.2" cy="7.4" r="1.5" fill="{inner}"/>\n')
    body += f'<ellipse cx="16" cy="13.8" rx="7.4" ry="7.2" fill="{fur}"/>\n'
    if mask:
        body += (f'<ellipse cx="12.8" cy="13.8" rx="2.2" ry="2.6" fill="{mask}" transform="rotate(25 12.8 13.8)"/>\n'
                 f'<ellipse cx="19.2" cy="13.8" rx="2.2" ry="2.6" fill="{mask}" transform="rotate(-25 19.2 13.8)"/>\n')
    if muzzle:
        body += f'<ellipse cx="16" cy="17.4" rx="3.6" ry="2.6" fill="{muzzle}"/>\n'
    eye = "#ffffff" if mask else OUTLINE
    body += (f'<circle cx="13" cy="13.6" r="1.05" fill="{eye}"/>\n'
             f'<circle cx="19" cy="13.6" r="1.05" fill="{eye}"/>\n'
             f'<path d="M15 16.2 L17 16.2 L16 17.3 Z" fill="{OUTLINE}"/>\n'
             f'<path d="M14.4 18.2 Q15.2 19 16 18.2 Q16.8 19 17.6 18.2" fill="none" stroke="{OUTLINE}" '
             f'stroke-width="0.8" stroke-linecap="round"/>\n')
    if ears == "cat":
        body += (f'<path d="M7.6 16 L12 16.8 M7.8 18.4 L12 17.6 M24.4 16 L20 16.8 M24.2 18.4 L20 17.6" '
                 f'stroke="{OUTLINE}" stroke-width="0.5" stroke-linecap="round" opacity="0.6"/>\n')
    return svg(32, 32, body)


def bird(bg):
    # A small kestrel: rufous crown, grey-blue cap and the dark "moustache" stripe.
    body = backdrop(bg) + shoulders("#c96f3b")
    body += ('<path d="M6.6 24 C7 13 10 6 16 6 C22 6 25 13 25.4 24 C22 21.6 10 21.6 6.6 24 Z" fill="#d9874c"/>\n'
             '<path d="M9.4 11 C10.6 7.4 13 6 16 6 C19 6 21.4 7.4 22.6 11 C20 9.8 12 9.8 9.4 11 Z" fill="#7d8fa6"/>\n'
             '<ellipse cx="16" cy="17.6" rx="5.6" ry="5" fill="#f6e2c4"/>\n'
             '<path d="M11 13 C11.2 15.6 11 17.4 10 19.2" fill="none" stroke="#3a2f2a" stroke-width="1.1" '
             'stroke-linecap="round"/>\n'
             '<path d="M21 13 C20.8 15.6 21 17.4 22 19.2" fill="none" stroke="#3a2f2a" stroke-width="1.1" '
             'stroke-linecap="round"/>\n'
             '<circle cx="13" cy="13" r="1.9" fill="#ffffff"/>\n'
             '<circle cx="19" cy="13" r="1.9" fill="#ffffff"/>\n'
             '<circle cx="13.2" cy="13.1" r="1.1" fill="#2b2320"/>\n'
             '<circle cx="18.8" cy="13.1" r="1.1" fill="#2b2320"/>\n'
             '<path d="M14.6 15 L17.4 15 L16 18.2 Z" fill="#f0b429"/>\n'
             '<path d="M13.4 19.6 L14.2 20.6 M16 20 L16 21.2 M18.6 19.6 L17.8 20.6" stroke="#c98a5a" '
             'stroke-width="0.7" stroke-linecap="round"/>\n')
    return svg(32, 32, body)


def alien(bg):
    body = backdrop(bg) + shoulders("#8a5cc9")
    body += ('<path d="M12.4 7 L10.4 2.8 M19.6 7 L21.6 2.8" stroke="#5fb85a" stroke-width="1.1" '
             'stroke-linecap="round"/>\n'
             '<circle cx="10.4" cy="2.8" r="1.3" fill="#f5b82e"/>\n'
             '<circle cx="21.6" cy="2.8" r="1.3" fill="#f5b82e"/>\n'
             '<path d="M13.6 17 L18.4 17 L18.4 22 L13.6 22 Z" fill="#5fb85a"/>\n'
             '<path d="M16 5.4 C21.4 5.4 24 8.8 23.4 13.6 C22.8 18.4 19.4 21 16 21 C12.6 21 9.2 18.4 8.6 13.6 '
             'C8 8.8 10.6 5.4 16 5.4 Z" fill="#7fd37a"/>\n'
             '<ellipse cx="12.8" cy="12.8" rx="2.2" ry="3" fill="#1f2a36" transform="rotate(-20 12.8 12.8)"/>\n'
             '<ellipse cx="19.2" cy="12.8" rx="2.2" ry="3" fill="#1f2a36" transform="rotate(20 19.2 12.8)"/>\n'
             '<circle cx="12.2" cy="11.8" r="0.7" fill="#ffffff"/>\n'
             '<circle cx="18.6" cy="11.8" r="0.7" fill="#ffffff"/>\n'
             '<path d="M14.2 17.4 Q16 18.8 17.8 17.4" fill="none" stroke="#2f6b2c" stroke-width="0.9" '
             'stroke-linecap="round"/>\n')
    return svg(32, 32, body)


BACKGROUNDS = ["#cfe6f7", "#d7f0e0", "#fde2c8", "#e5dcf7", "#fbe0ea", "#fff0bd", "#d3edf0", "#e8ecef"]


def heads():
    bg = BACKGROUNDS
    return [
        person(bg[0], "fair", "short", "brown", "#2f7fd1", collar="#ffffff"),
        person(bg[4], "light", "long", "blonde", "#d84a7a", "grin"),
        person(bg[1], "brown", "curly", "black", "#2fa36b", "smile", "happy"),
        person(bg[5], "tan", "bob", "black", "#e8a92e", "smile", extras=("glasses",)),
        animal(bg[2], "#f0a45a", "#f7c9a8", "cat", muzzle="#fbe6d2", shirt="#2a9da5"),
        person(bg[3], "fair", "side", "chestnut", "#5a6b7d", "calm", extras=("glasses",), collar="#ffffff"),
        person(bg[6], "deep", "bun", "black", "#e0603a", "grin", extras=("earrings",)),
        person(bg[0], "light", "spiky", "red", "#8a5cc9", "grin", "wink"),
        person(bg[2], "tan", "ponytail", "brown", "#2a9da5", "smile"),
        robot(bg[7]),
        person(bg[1], "fair", "bald", "brown", "#3b5998", "smile", extras=("beard", "glasses")),
        person(bg[4], "brown", "long", "black", "#e8a92e", "smile", "happy", extras=("flower",)),
        person(bg[5], "light", "short", "blonde", "#2fa36b", "grin", extras=("headphones",)),
        person(bg[3], "deep", "curly", "brown", "#d84a7a", "grin", extras=("headband",)),
        animal(bg[1], "#ffffff", "#f2a6b4", "round", mask="#2b2320", shirt="#2fa36b"),
        person(bg[6], "fair", "mohawk", "blue", "#374151", "grin"),
        person(bg[2], "light", "bob", "pink", "#8a5cc9", "smile", "wink", extras=("bow",)),
        person(bg[0], "tan", "short", "black", "#e0603a", "smile", extras=("cap",)),
        person(bg[5], "brown", "side", "black", "#2a9da5", "calm", extras=("shades",)),
        bird(bg[6]),
        person(bg[4], "fair", "bun", "grey", "#8a5cc9", "smile", "happy", extras=("glasses", "earrings")),
        animal(bg[5], "#a0714f", "#e6b896", "round", muzzle="#e6c6a6", shirt="#e0603a"),
        person(bg[3], "tan", "short", "chestnut", "#2f7fd1", "grin", extras=("beanie",)),
        alien(bg[7]),
    ]


# --- levels ---------------------------------------------------------------------------

# Digits drawn as strokes in a 4 by 7 box, so the number needs no font.
DIGITS = {
    "0": "M2 0 C0.4 0 0 1.7 0 3.5 C0 5.3 0.4 7 2 7 C3.6 7 4 5.3 4 3.5 C4 1.7 3.6 0 2 0 Z",
    "1": "M0.6 1.5 L2.4 0 L2.4 7",
    "2": "M0.2 1.5 C0.5 0.4 1.2 0 2.1 0 C3.2 0 4 0.7 4 1.8 C4 3.6 0.2 4.8 0.2 7 L4.1 7",
    "3": "M0.3 0.6 C1.4 -0.3 3.9 -0.2 3.9 1.7 C3.9 3 2.8 3.4 1.6 3.4 C3 3.4 4.1 4 4.1 5.2 "
         "C4.1 7.4 1.2 7.4 0.1 6.4",
    "4": "M3 7 L3 0 L0 4.8 L4.2 4.8",
    "5": "M3.8 0 L0.8 0 L0.5 3.2 C1 2.8 1.6 2.7 2.2 2.7 C3.3 2.7 4.1 3.6 4.1 4.8 C4.1 6.2 3.2 7 2 7 "
         "C1.2 7 0.6 6.7 0.1 6.2",
    "6": "M3.6 0.4 C3.2 0.1 2.7 0 2.2 0 C0.8 0 0.1 1.6 0.1 3.8 C0.1 6 0.8 7 2.1 7 C3.3 7 4.1 6.1 "
         "4.1 4.9 C4.1 3.7 3.3 2.9 2.1 2.9 C1.2 2.9 0.5 3.4 0.1 4.2",
    "7": "M0 0 L4 0 L1.6 7",
    "8": "M2 3.3 C0.9 3.3 0.3 2.6 0.3 1.7 C0.3 0.7 1 0 2 0 C3 0 3.7 0.7 3.7 1.7 C3.7 2.6 3.1 3.3 2 3.3 "
         "C0.8 3.3 0 4 0 5.1 C0 6.3 0.9 7 2 7 C3.1 7 4 6.3 4 5.1 C4 4 3.2 3.3 2 3.3 Z",
    "9": "M0.5 6.6 C0.9 6.9 1.4 7 1.9 7 C3.3 7 4 5.4 4 3.2 C4 1 3.3 0 2 0 C0.8 0 0 0.9 0 2.1 "
         "C0 3.3 0.8 4.1 2 4.1 C2.9 4.1 3.6 3.6 4 2.8",
}

# The bar colours run from green through blue and purple to gold, so a higher level shows
# more of the ramp and its badge takes the colour of its highest bar.
RAMP = ["#3daa5c", "#35a487", "#2f98b0", "#2f7fd1", "#4a67d6", "#6b55d3",
        "#8a4fd0", "#b24bb8", "#de6a3a", "#e9a21a"]


def level(n):
    colour = RAMP[n - 1]
    body = f'<rect width="19" height="12" rx="3" fill="{colour}"/>\n'
    text = str(n)
    advance = 5.4
    start = 9.5 - (advance * len(text) - 1.4) / 2
    for i, ch in enumerate(text):
        x = start + i * advance
        body += (f'<path transform="translate({x:.2f} 2.5)" d="{DIGITS[ch]}" fill="none" '
                 f'stroke="#ffffff" stroke-width="1.5" stroke-linecap="round" '
                 f'stroke-linejoin="round"/>\n')
    # Whole-pixel bars from 3 to 11 pixels high, so they stay sharp at 64 by 12.
    for i in range(10):
        height = 3 + round(i * 8 / 9)
        fill = RAMP[i] if i < n else "#d6dbe1"
        body += (f'<rect x="{22 + 4 * i}" y="{12 - height}" width="3" height="{height}" '
                 f'rx="0.8" fill="{fill}"/>\n')
    return svg(64, 12, body)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: draw_sets.py OUTPUT_DIR")
    out = sys.argv[1]
    os.makedirs(os.path.join(out, "heads"), exist_ok=True)
    os.makedirs(os.path.join(out, "levels"), exist_ok=True)
    for i, drawing in enumerate(heads(), start=1):
        with open(os.path.join(out, "heads", f"head{i:02d}.svg"), "w", encoding="utf-8") as f:
            f.write(drawing)
    for n in range(1, 11):
        with open(os.path.join(out, "levels", f"level{n:02d}.svg"), "w", encoding="utf-8") as f:
            f.write(level(n))


if __name__ == "__main__":
    main()
