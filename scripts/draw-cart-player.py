#!/usr/bin/env python3
"""Draws the cart player window's skin and buttons: app/audio/pictures/<key>.svg and their list,
app/audio/pictures/cartplayer.qrc.

The skin is five pieces of the face, each drawn at its own size in pixels (the window copies them
pixel for pixel): the left part (150 x 50) with the number badge and the start of the bar's track,
the right part (137 x 50) with the end of the track and the button bed, the left and right edges
(5 and 8 x 50) and the tab merge strip (90 x 4). From x = 70 on, the left part is the same in every
column, since the face's middle is tiled from it. The buttons are 33 x 22: play, pause, cue and
eject, each plain, highlighted ("hi"), pressed ("low") and unavailable ("dis").

Usage: scripts/draw-cart-player.py
"""
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDER = os.path.join(ROOT, 'app', 'audio', 'pictures')

TOP = '#dfe6ee'; BOTTOM = '#b9c6d4'; LINE = '#8797aa'; DARKLINE = '#5d6d80'; TRACK = '#39424d'
BADGE = '#f4f7fa'; INK = '#2b3a4a'; BLUE = '#3b7dd8'; GREY = '#a7b1bc'; WHITE = '#ffffff'


def svg(width, height, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}" shape-rendering="crispEdges">\n'
            '<defs><linearGradient id="face" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{TOP}"/><stop offset="1" stop-color="{BOTTOM}"/></linearGradient></defs>\n'
            + body + '\n</svg>\n')


def face(width):
    return (f'<rect x="0" y="0" width="{width}" height="50" fill="url(#face)"/>'
            f'<rect x="0" y="0" width="{width}" height="1" fill="{WHITE}"/>'
            f'<rect x="0" y="49" width="{width}" height="1" fill="{LINE}"/>')


def track(x, width):
    return f'<rect x="{x}" y="33" width="{width}" height="4" fill="{TRACK}"/>'


pictures = {}
pictures['playerleft'] = svg(150, 50, face(150) +
                             '<rect x="15" y="15" width="22" height="22" rx="5" '
                             f'fill="{BADGE}" stroke="{DARKLINE}" stroke-width="1"/>' +
                             f'<rect x="73" y="32" width="3" height="6" fill="{DARKLINE}"/>' + track(76, 74))
pictures['playerright'] = svg(137, 50, face(137) + track(0, 11) +
                              f'<rect x="11" y="32" width="2" height="6" fill="{DARKLINE}"/>'
                              f'<rect x="12" y="10" width="111" height="28" rx="5" fill="{BOTTOM}" '
                              f'stroke="{LINE}" stroke-width="1"/>')
pictures['playerleftedge'] = svg(5, 50, f'<rect x="0" y="0" width="5" height="50" fill="{LINE}"/>'
                                 f'<rect x="1" y="1" width="4" height="48" fill="{TOP}"/>'
                                 f'<rect x="1" y="1" width="1" height="48" fill="{WHITE}"/>')
pictures['playerrightedge'] = svg(8, 50, f'<rect x="0" y="0" width="8" height="50" fill="{BOTTOM}"/>'
                                  f'<rect x="5" y="0" width="3" height="50" fill="{DARKLINE}"/>'
                                  f'<rect x="0" y="0" width="5" height="1" fill="{WHITE}"/>')
pictures['playertabmerge'] = svg(90, 4, f'<rect x="0" y="0" width="90" height="4" fill="{TOP}"/>'
                                 f'<rect x="0" y="0" width="1" height="4" fill="{WHITE}"/>')

SYMBOLS = {
    'play': lambda c: f'<path d="M13 5 L23 11 L13 17 Z" fill="{c}"/>',
    'pause': lambda c: f'<rect x="11" y="5" width="4" height="12" fill="{c}"/><rect x="18" y="5" width="4" height="12" fill="{c}"/>',
    'cue': lambda c: f'<rect x="9" y="5" width="3" height="12" fill="{c}"/><path d="M24 5 L13 11 L24 17 Z" fill="{c}"/>',
    'eject': lambda c: f'<path d="M16.5 4 L24 12 L9 12 Z" fill="{c}"/><rect x="9" y="14" width="15" height="3" fill="{c}"/>',
}
LOOKS = {  # prefix: (face, border, symbol)
    '': ('#eef2f6', LINE, INK),
    'hi': ('#ffffff', BLUE, BLUE),
    'low': ('#c3cfdb', DARKLINE, INK),
    'dis': ('#e4e8ec', '#c2cad3', GREY),
}
for name, symbol in SYMBOLS.items():
    for prefix, (fill, border, ink) in LOOKS.items():
        pictures[prefix + name] = svg(33, 22, f'<rect x="0.5" y="0.5" width="32" height="21" rx="4" fill="{fill}" '
                                              f'stroke="{border}" stroke-width="1"/>' + symbol(ink))


def main():
    os.makedirs(FOLDER, exist_ok=True)
    for name in os.listdir(FOLDER):
        if name.endswith('.svg') and name[:-4] not in pictures:
            os.remove(os.path.join(FOLDER, name))
    for key, text in sorted(pictures.items()):
        with open(os.path.join(FOLDER, key + '.svg'), 'w') as f:
            f.write(text)
    lines = ['<!DOCTYPE RCC>', '<RCC version="1.0">',
             '  <!-- The cart player window\'s skin and buttons, drawn by scripts/draw-cart-player.py. -->',
             '  <qresource prefix="/cartplayer">']
    lines += [f'    <file>{key}.svg</file>' for key in sorted(pictures)]
    lines += ['  </qresource>', '</RCC>']
    with open(os.path.join(FOLDER, 'cartplayer.qrc'), 'w') as f:
        f.write('\n'.join(lines) + '\n')
    print(f'draw-cart-player: {len(pictures)} pictures')


if __name__ == '__main__':
    main()
