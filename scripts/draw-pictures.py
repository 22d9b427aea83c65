#!/usr/bin/env python3
"""Draws the program's pictures: platform/ui/pictures/<key>.svg and their list, platform/ui/pictures.qrc.

One set in one style: a 48 x 48 grid, outlines and lines 3 wide with round ends, the small palette
below. A picture is a main drawing (a note for songs, a chain for links, a clock, a calendar for
schedules and clock grids, a microphone for show rules, a radio for station rules, a mast for the
playout systems) with, where the key says what is done with it, a badge at the bottom right (new,
search, history, list, send, remove, update). The splash window's steps are tiles, grey while a
step waits and coloured once it is lit; the Schedule window's lit tabs stand on a lit backdrop.

A window that needs a picture adds its key here, runs this script and commits what it wrote; the
pictures' test lists the keys each window uses.

Usage: scripts/draw-pictures.py
"""
import math, os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDER = os.path.join(ROOT, 'platform', 'ui', 'pictures')
LIST = os.path.join(ROOT, 'platform', 'ui', 'pictures.qrc')

INK = '#2b3a4a'; WHITE = '#ffffff'; BLUE = '#3b7dd8'; ORANGE = '#f0932b'; TEAL = '#1fa39a'
PURPLE = '#8e5bd0'; GREEN = '#34a853'; RED = '#e0483e'; YELLOW = '#f6c343'; GREY = '#a7b1bc'
PALE = '#e9edf1'; LIT = '#fff1c2'; DARK = '#3a434d'; DIM = '#8d99a6'
S = f'stroke="{INK}" stroke-width="3" stroke-linejoin="round" stroke-linecap="round"'


def line_stroke(colour, width=3):
    return f'fill="none" stroke="{colour}" stroke-width="{width}" stroke-linejoin="round" stroke-linecap="round"'


def shape(colour):
    return f'fill="{colour}" {S}'


def g(body, dx=0, dy=0):
    return f'<g transform="translate({dx} {dy})">{body}</g>' if dx or dy else body


# ---- main drawings ----------------------------------------------------------------------------

def note(colour=BLUE):
    return (f'<path d="M16.5 33 V10 L34.5 5.5 V29" {line_stroke(INK)}/>'
            f'<path d="M16.5 10 L34.5 5.5 V11.5 L16.5 16 Z" {shape(colour)}/>'
            f'<ellipse cx="11.5" cy="33.5" rx="6" ry="4.5" transform="rotate(-20 11.5 33.5)" {shape(colour)}/>'
            f'<ellipse cx="29.5" cy="29.5" rx="6" ry="4.5" transform="rotate(-20 29.5 29.5)" {shape(colour)}/>')


def chain_link(cx, cy, colour):
    r = f'<rect x="{cx - 12}" y="{cy - 6}" width="24" height="12" rx="6" transform="rotate(-45 {cx} {cy})"'
    return r + f' fill="none" stroke="{INK}" stroke-width="9"/>' + r + f' fill="none" stroke="{colour}" stroke-width="3"/>'


def chain(colour=ORANGE):
    # Two links; a piece of the lower one's far end is drawn again over the upper one, so that
    # they interlock.
    over = 'M15.5 22.02 A6 6 0 0 1 23.98 22.02'
    return (chain_link(15.5, 30.5, colour) + chain_link(30.5, 15.5, colour) +
            f'<path d="{over}" fill="none" stroke="{INK}" stroke-width="9"/>'
            f'<path d="{over}" fill="none" stroke="{colour}" stroke-width="3"/>')


def clock(cx=22, cy=22, r=17, colour=TEAL):
    inner = r - 5
    return (f'<circle cx="{cx}" cy="{cy}" r="{r}" {shape(colour)}/>'
            f'<circle cx="{cx}" cy="{cy}" r="{inner}" fill="{WHITE}"/>'
            f'<path d="M{cx} {cy - inner + 4} V{cy} L{cx + inner * 0.5} {cy + inner * 0.3}" {line_stroke(INK)}/>')


def calendar(colour, x=5, y=8, w=34, h=32):
    cells = ''
    for row in range(2):
        for col in range(3):
            cx = x + 7 + col * (w - 14) / 2
            cy = y + 18 + row * 7
            cells += f'<rect x="{cx - 2.5}" y="{cy - 2.5}" width="5" height="5" rx="1" fill="{GREY}"/>'
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="4" {shape(WHITE)}/>'
            f'<path d="M{x} {y + 11} V{y + 4} A4 4 0 0 1 {x + 4} {y} H{x + w - 4} A4 4 0 0 1 {x + w} {y + 4} V{y + 11} Z" {shape(colour)}/>'
            + cells +
            f'<path d="M{x + 8} {y - 4} V{y + 4} M{x + w - 8} {y - 4} V{y + 4}" {line_stroke(INK)}/>')


def person(colour=BLUE):
    return (f'<path d="M5 41 C5 31 12 26 20 26 C28 26 35 31 35 41 Z" {shape(colour)}/>'
            f'<circle cx="20" cy="14" r="8" {shape(colour)}/>')


def microphone(colour=PURPLE):
    return (f'<path d="M9 21 A11 11 0 0 0 31 21" {line_stroke(INK)}/>'
            f'<path d="M20 32 V40 M13 41 H27" {line_stroke(INK)}/>'
            f'<rect x="13" y="4" width="14" height="24" rx="7" {shape(colour)}/>'
            f'<path d="M17 12 H23 M17 17 H23" {line_stroke(WHITE)}/>')


def radio(colour=PURPLE):
    return (f'<path d="M11 15 L29 5" {line_stroke(INK)}/>'
            f'<rect x="3" y="15" width="38" height="24" rx="4" {shape(colour)}/>'
            f'<circle cx="14" cy="27" r="6.5" {shape(WHITE)}/>'
            f'<rect x="25" y="21" width="11" height="6" rx="2" {shape(WHITE)}/>'
            f'<circle cx="27.5" cy="33" r="1.8" fill="{INK}"/><circle cx="33.5" cy="33" r="1.8" fill="{INK}"/>')


def tower(cx=20, waves=BLUE, mast=INK):
    return (f'<path d="M{cx} 15 L{cx - 9} 42 M{cx} 15 L{cx + 9} 42 M{cx - 5} 29 H{cx + 5} M{cx - 7.3} 36 H{cx + 7.3}'
            f' M{cx - 5} 29 L{cx + 7.3} 36 M{cx + 5} 29 L{cx - 7.3} 36" {line_stroke(mast)}/>'
            f'<circle cx="{cx}" cy="11" r="3.5" fill="{RED}" stroke="{mast}" stroke-width="3"/>'
            f'<path d="M{cx - 8} 4 A10 10 0 0 0 {cx - 8} 18 M{cx + 8} 4 A10 10 0 0 1 {cx + 8} 18" {line_stroke(waves)}/>')


def page(lines, x=8, y=4, w=30, h=40):
    body = f'<path d="M{x} {y + 3} A3 3 0 0 1 {x + 3} {y} H{x + w - 8} L{x + w} {y + 8} V{y + h - 3} A3 3 0 0 1 {x + w - 3} {y + h} H{x + 3} A3 3 0 0 1 {x} {y + h - 3} Z" {shape(WHITE)}/>'
    body += f'<path d="M{x + w - 8} {y} V{y + 8} H{x + w}" {line_stroke(INK)}/>'
    for i, (colour, length) in enumerate(lines):
        ly = y + 15 + i * 7
        body += f'<path d="M{x + 6} {ly} H{x + 6 + length}" {line_stroke(colour)}/>'
    return body


def deck(front):
    return (f'<rect x="15" y="3" width="26" height="34" rx="3" transform="rotate(12 28 20)" {shape(PALE)}/>'
            f'<rect x="6" y="8" width="26" height="34" rx="3" {shape(WHITE)}/>' + front)


def small_note(colour, x, y):
    return (f'<path d="M{x + 4.5} {y} V{y - 15} C{x + 8} {y - 13} {x + 12} {y - 11} {x + 11} {y - 6}" {line_stroke(INK)}/>'
            f'<ellipse cx="{x}" cy="{y}" rx="5" ry="3.8" transform="rotate(-20 {x} {y})" {shape(colour)}/>')


def small_link(colour, cx, cy):
    r = f'<rect x="{cx - 8}" y="{cy - 4.5}" width="16" height="9" rx="4.5" transform="rotate(-45 {cx} {cy})"'
    return (r + f' fill="none" stroke="{INK}" stroke-width="8"/>' + r + f' fill="none" stroke="{colour}" stroke-width="2"/>')


# ---- badges (bottom right) --------------------------------------------------------------------

BX = BY = 37
HALO = f'<circle cx="{BX}" cy="{BY}" r="10.5" fill="{WHITE}"/>'


def badge(colour, mark):
    return HALO + f'<circle cx="{BX}" cy="{BY}" r="8.5" {shape(colour)}/>' + mark


def badge_new():
    return badge(GREEN, f'<path d="M{BX} {BY - 4.5} V{BY + 4.5} M{BX - 4.5} {BY} H{BX + 4.5}" {line_stroke(WHITE)}/>')


def badge_remove():
    return badge(RED, f'<path d="M{BX - 3.5} {BY - 3.5} L{BX + 3.5} {BY + 3.5} M{BX + 3.5} {BY - 3.5} L{BX - 3.5} {BY + 3.5}" {line_stroke(WHITE)}/>')


def badge_tick():
    return badge(GREEN, f'<path d="M{BX - 4.5} {BY} L{BX - 1.5} {BY + 3.5} L{BX + 4.5} {BY - 3.5}" {line_stroke(WHITE)}/>')


def badge_send():
    return badge(GREEN, f'<path d="M{BX - 4.5} {BY} H{BX + 4} M{BX + 0.5} {BY - 4} L{BX + 4.5} {BY} L{BX + 0.5} {BY + 4}" {line_stroke(WHITE)}/>')


def badge_history():
    return badge(YELLOW, f'<path d="M{BX} {BY - 4.5} V{BY} L{BX + 3.5} {BY + 2}" {line_stroke(INK)}/>')


def badge_clock():
    return badge(TEAL, f'<circle cx="{BX}" cy="{BY}" r="4.5" fill="{WHITE}"/><path d="M{BX} {BY - 3} V{BY} H{BX + 2.5}" {line_stroke(INK, 2)}/>')


def badge_update():
    return badge(BLUE, f'<path d="M{BX + 4} {BY - 1} A4.5 4.5 0 1 0 {BX + 2.5} {BY + 3.5}" {line_stroke(WHITE)}/>'
                 f'<path d="M{BX + 1.5} {BY - 2} L{BX + 4.5} {BY - 1} L{BX + 5} {BY - 4.5}" {line_stroke(WHITE)}/>')


def badge_search():
    return (f'<circle cx="35" cy="35" r="10" fill="{WHITE}"/>'
            f'<path d="M39.5 39.5 L45 45" {line_stroke(INK, 5)}/>'
            f'<circle cx="35" cy="35" r="6.5" {shape(WHITE)}/>')


def badge_list():
    return (f'<rect x="25.5" y="25.5" width="21" height="21" rx="4" fill="{WHITE}"/>'
            f'<rect x="28" y="28" width="16" height="16" rx="3" {shape(WHITE)}/>'
            f'<path d="M32 33 H40 M32 39 H40" {line_stroke(INK)}/>')


# ---- splash step tiles ------------------------------------------------------------------------

def tile(colour, glyph):
    return f'<rect x="2" y="2" width="44" height="44" rx="9" fill="{colour}"/>' + glyph


def gear(colour):
    pts = []
    teeth = 8
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4) - math.pi / 2
        r = 15 if (i % 4) in (0, 1) else 11
        pts.append(f'{24 + r * math.cos(a):.2f},{24 + r * math.sin(a):.2f}')
    return (f'<polygon points="{" ".join(pts)}" {line_stroke(colour)}/>'
            f'<circle cx="24" cy="24" r="4.5" {line_stroke(colour)}/>')


def step_playout(colour):
    return tower(24, colour, colour).replace(f'fill="{RED}"', f'fill="{colour}"')


def padlock(colour, hole):
    return (f'<path d="M16.5 22 V17 A7.5 7.5 0 0 1 31.5 17 V22" {line_stroke(colour)}/>'
            f'<rect x="12" y="22" width="24" height="17" rx="3" fill="{colour}"/>'
            f'<path d="M24 28.5 V32.5" {line_stroke(hole)}/>')


def shield(colour):
    return (f'<path d="M24 7 L37 12 V23 C37 31.5 31.5 37.5 24 41 C16.5 37.5 11 31.5 11 23 V12 Z" {line_stroke(colour)}/>'
            f'<path d="M18 24 L22.5 28.5 L30.5 19.5" {line_stroke(colour)}/>')


def cylinder(colour):
    return (f'<ellipse cx="24" cy="13" rx="12" ry="4.5" {line_stroke(colour)}/>'
            f'<path d="M12 13 V35 A12 4.5 0 0 0 36 35 V13 M12 24 A12 4.5 0 0 0 36 24" {line_stroke(colour)}/>')


# ---- small pictures (toolbars, tiles: 16 pixels) ----------------------------------------------

def printer():
    return (f'<rect x="13" y="5" width="22" height="13" {shape(WHITE)}/>'
            f'<rect x="5" y="16" width="38" height="19" rx="4" {shape(GREY)}/>'
            f'<rect x="13" y="28" width="22" height="15" {shape(WHITE)}/>'
            f'<circle cx="36" cy="22.5" r="2.5" fill="{GREEN}"/>')


def tick():
    return f'<path d="M5 26 L12 19 L19 26 L36 9 L43 16 L19 40 Z" {shape(GREEN)}/>'


def disk():
    return (f'<path d="M6 9 A3 3 0 0 1 9 6 H35 L42 13 V39 A3 3 0 0 1 39 42 H9 A3 3 0 0 1 6 39 Z" {shape(BLUE)}/>'
            f'<rect x="14" y="6" width="17" height="11" {shape(WHITE)}/>'
            f'<rect x="12" y="25" width="24" height="17" {shape(WHITE)}/>')


def refresh():
    arc = 'M37.5 15 A16 16 0 1 0 40 28'
    return (f'<path d="{arc}" fill="none" stroke="{INK}" stroke-width="10" stroke-linecap="butt"/>'
            f'<path d="{arc}" fill="none" stroke="{GREEN}" stroke-width="4" stroke-linecap="butt"/>'
            f'<path d="M30 15.5 L43 4 L43 19 Z" {shape(GREEN)}/>')


def left_arrow():
    return f'<path d="M5 24 L22 7 V17 H43 V31 H22 V41 Z" {shape(BLUE)}/>'


def database(colour):
    return (f'<path d="M8 12 V36 A16 6 0 0 0 40 36 V12" {shape(colour)}/>'
            f'<ellipse cx="24" cy="12" rx="16" ry="6" {shape(PALE)}/>'
            f'<path d="M8 24 A16 6 0 0 0 40 24" {line_stroke(INK)}/>')


def round_mark(colour, mark):
    return f'<circle cx="24" cy="24" r="19" {shape(colour)}/>' + mark


PLUS = f'<path d="M20 11 H28 V20 H37 V28 H28 V37 H20 V28 H11 V20 H20 Z" fill="{WHITE}"/>'
CROSS = f'<g transform="rotate(45 24 24)">{PLUS}</g>'


def pencil():
    return (f'<g transform="rotate(45 24 24)">'
            f'<rect x="17" y="2" width="14" height="30" rx="2" {shape(YELLOW)}/>'
            f'<path d="M17 32 L24 45 L31 32 Z" {shape(WHITE)}/>'
            f'<path d="M17 9 H31" {line_stroke(INK)}/></g>')


def close_mark():
    return f'<g transform="rotate(45 24 24)"><path d="M20 6 H28 V20 H42 V28 H28 V42 H20 V28 H6 V20 H20 Z" {shape(RED)}/></g>'


def logo():
    return (f'<circle cx="24" cy="24" r="21" {shape(BLUE)}/>'
            f'<path d="M22.5 33 V11 C26 13 30 15 29 20" {line_stroke(WHITE)}/>'
            f'<ellipse cx="17.5" cy="33" rx="5.5" ry="4.2" transform="rotate(-20 17.5 33)" fill="{WHITE}"/>'
            f'<path d="M32 25 A5 5 0 0 1 32 33 M36 21 A10 10 0 0 1 36 37" {line_stroke(WHITE)}/>')


def lit(body):
    return f'<rect x="1.5" y="1.5" width="45" height="45" rx="9" fill="{LIT}" stroke="{YELLOW}" stroke-width="3"/>' + body


# ---- the set ----------------------------------------------------------------------------------

pictures = {}
# The side menu.
pictures['songnew'] = g(note(), -2, -1) + badge_new()
pictures['songsearch'] = g(note(), -2, -1) + badge_search()
pictures['songdeck'] = deck(small_note(BLUE, 15, 33) + f'<path d="M12 15 H26" {line_stroke(BLUE)}/>')
pictures['songhistory'] = g(note(), -2, -1) + badge_history()
pictures['artisthistory'] = person() + badge_history()
pictures['linknew'] = g(chain(), -1, -1) + badge_new()
pictures['linksearch'] = g(chain(), -1, -1) + badge_search()
pictures['linkdeck'] = deck(small_link(ORANGE, 19, 28) + f'<path d="M12 15 H26" {line_stroke(ORANGE)}/>')
pictures['linkhistory'] = g(chain(), -1, -1) + badge_history()
pictures['clocknew'] = clock() + badge_new()
pictures['clocklist'] = clock() + badge_list()
pictures['clockassignmentsnew'] = calendar(TEAL) + badge_new()
pictures['clockassignments'] = calendar(TEAL) + badge_clock()
pictures['showrulesnew'] = microphone() + badge_new()
pictures['showruleslist'] = microphone() + badge_list()
pictures['stationrulesnew'] = radio() + badge_new()
pictures['stationruleslist'] = radio() + badge_list()
pictures['schedule'] = calendar(BLUE) + badge_tick()
pictures['unschedule'] = calendar(BLUE) + badge_remove()
pictures['scheduleviewlog'] = page([(BLUE, 18), (ORANGE, 14), (BLUE, 18), (BLUE, 12)])
pictures['schedulehistory'] = calendar(BLUE) + badge_history()
pictures['playoutsend'] = tower() + badge_send()
pictures['playoutremove'] = tower() + badge_remove()
pictures['playoutupdate'] = tower() + badge_update()
# The Schedule window: its tabs' pictures, plain and lit.
# Keys that show the drawing of another key (the list gives them that file under their own name).
aliases = {'send': 'playoutsend', 'remove': 'playoutremove', 'printer': 'print',
           # The cart details window's play buttons.
           'enplay': 'auditionitem', 'enstop': 'auditionstop'}
for key in ('schedule', 'unschedule', 'send', 'remove'):
    pictures[key + 'on'] = lit(pictures[aliases.get(key, key)])
pictures['clock'] = clock(24, 24, 19)
# The Scheduling History window's play-log buttons: a play log (green lines) retrieved, forgotten,
# reconciled, and its scheduled timing restored.
play_log = page([(GREEN, 18), (GREEN, 14), (GREEN, 18), (GREEN, 12)])
pictures['playlogs'] = play_log + badge_update()
pictures['unplaylogs'] = play_log + badge_remove()
pictures['reconcile'] = play_log + badge_tick()
pictures['unreconcile'] = play_log + badge_clock()
# The splash window's steps, waiting and lit.
steps = {'local': (GREEN, lambda c, h: gear(c)), 'playout': (ORANGE, lambda c, h: step_playout(c)),
         'security': (RED, padlock), 'validate': (PURPLE, lambda c, h: shield(c)),
         'opendatabase': (BLUE, lambda c, h: cylinder(c))}
for key, (colour, glyph) in steps.items():
    pictures[key] = tile(DARK, glyph(DIM, DARK))
    pictures[key + 'on'] = tile(colour, glyph(WHITE, colour))
pictures['logo'] = logo()
# Toolbars and small buttons.
pictures['print'] = printer()
pictures['tick'] = tick()
pictures['disk'] = disk()
pictures['refresh'] = refresh()
pictures['lt'] = left_arrow()
pictures['add'] = round_mark(GREEN, PLUS)
pictures['delete'] = round_mark(RED, CROSS)
pictures['rename'] = pencil()
pictures['close'] = close_mark()
# The clock editor's item tree: songs, links and the other entry kinds.
pictures['song'] = note()
pictures['link'] = chain()
pictures['other'] = (f'<rect x="6" y="6" width="36" height="36" rx="8" {shape(GREY)}/>' +
                     ''.join(f'<circle cx="{x}" cy="24" r="3.5" fill="{WHITE}"/>' for x in (15, 24, 33)))
# The list windows' toolbars: a copy (two pages, the front one new) and the assignment summary.
pictures['copyitem'] = (g(page([(GREY, 12), (GREY, 8)], 4, 2, 24, 32)) + page([(BLUE, 14), (BLUE, 10)], 18, 12, 24, 32))
pictures['assignmentsummary'] = page([(TEAL, 18), (TEAL, 12), (TEAL, 16), (TEAL, 10)]) + badge_clock()
# The clock assignments window: the detailed day view and the copy of a week to another.
pictures['dayview'] = calendar(TEAL) + badge_search()
pictures['copyweek'] = calendar(GREY, 3, 6, 30, 26) + calendar(TEAL, 15, 18, 30, 26)
# The database chooser's kinds.
for key, colour in {'sonavel2': TEAL, 'sonavel3': BLUE, 'mazzle2': GREEN, 'belvora3': ORANGE, 'tarvik3': PURPLE,
                    'kind2': GREY, 'kind12': YELLOW}.items():
    pictures[key] = database(colour)


# The clock editor: its frame pieces (drawn square, shown stretched to each piece's size) and the
# buttons that add the entries of no picture of their own and switch to the tree.
FRAME = '#c0c0ff'; FRAME_EDGE = '#8080c8'; FRAME_LIGHT = '#e4e4ff'
pictures['clockframetop'] = (f'<rect x="0" y="0" width="48" height="48" fill="{FRAME}"/>'
                             f'<rect x="0" y="0" width="48" height="3" fill="{FRAME_LIGHT}"/>'
                             f'<rect x="0" y="44" width="48" height="4" fill="{FRAME_EDGE}"/>')
pictures['clockframetopleft'] = pictures['clockframetop'] + f'<rect x="0" y="0" width="12" height="48" fill="{FRAME_LIGHT}"/>'
pictures['clockframetopright'] = pictures['clockframetop'] + f'<rect x="32" y="0" width="16" height="48" fill="{FRAME_EDGE}"/>'
pictures['clockframecorner'] = (f'<rect x="0" y="0" width="48" height="48" fill="{FRAME}"/>'
                                f'<path d="M48 48 V24 A24 24 0 0 1 24 48 Z" fill="{FRAME_EDGE}"/>')
for key, edge in (('clockframenarrow', 44), ('clockframewide', 46)):
    pictures[key] = (f'<rect x="0" y="0" width="48" height="48" fill="{FRAME}"/>'
                     f'<rect x="0" y="0" width="3" height="48" fill="{FRAME_LIGHT}"/>'
                     f'<rect x="{edge}" y="0" width="{48 - edge}" height="48" fill="{FRAME_EDGE}"/>')
    pictures[key + 'bottom'] = pictures[key] + f'<rect x="0" y="40" width="48" height="8" fill="{FRAME_EDGE}"/>'
pictures['clockaddcart'] = disk() + badge_new()
pictures['clockaddadvert'] = (f'<path d="M6 10 H38 A4 4 0 0 1 42 14 V30 A4 4 0 0 1 38 34 H18 L10 42 V34 H6 '
                              f'A4 4 0 0 1 2 30 V14 A4 4 0 0 1 6 10 Z" {shape(ORANGE)}/>'
                              f'<path d="M10 20 H32 M10 26 H24" {line_stroke(WHITE)}/>') + badge_new()
pictures['clockaddhardware'] = f'<path d="M26 4 L10 26 H22 L18 44 L36 18 H24 Z" {shape(YELLOW)}/>' + badge_new()
# The re-organiser's audition buttons: play the selected item, start walking the list, skip to the
# next item, stop.
PLAY = f'<path d="M19 14 L33 24 L19 34 Z" fill="{WHITE}"/>'
pictures['auditionitem'] = round_mark(GREEN, PLAY)
pictures['auditionstart'] = round_mark(BLUE, PLAY)
pictures['auditionskip'] = round_mark(BLUE, f'<path d="M15 14 L27 24 L15 34 Z M29 14 H34 V34 H29 Z" fill="{WHITE}"/>')
pictures['auditionstop'] = round_mark(RED, f'<rect x="16" y="16" width="16" height="16" fill="{WHITE}"/>')
pictures['clockshowtree'] = g(f'<path d="M43 24 L26 7 V17 H5 V31 H26 V41 Z" {shape(BLUE)}/>')
# The search results window's toolbar: play, the filter tree, the export to a pad and to a CSV file.
pictures['play'] = round_mark(GREEN, f'<path d="M19 14 L34 24 L19 34 Z" fill="{WHITE}"/>')
pictures['tree'] = (f'<path d="M12 14 V36 H26 M12 25 H26" {line_stroke(INK)}/>'
                    f'<rect x="5" y="5" width="14" height="11" rx="2" {shape(YELLOW)}/>'
                    f'<rect x="25" y="19" width="16" height="11" rx="2" {shape(BLUE)}/>'
                    f'<rect x="25" y="31" width="16" height="11" rx="2" {shape(BLUE)}/>')
pictures['pad'] = page([(BLUE, 18), (BLUE, 12), (BLUE, 16), (BLUE, 10)]) + badge_new()
pictures['csv'] = (page([]) + f'<path d="M12 18 H34 M12 26 H34 M12 34 H34 M19.5 14 V38 M27 14 V38" '
                   f'{line_stroke(GREEN, 2)}/>')

# The audio browser's toolbars: the display modes, the search and its options, paging, and the
# picture its drags carry.
pictures['config'] = (gear(INK).replace('fill="none"', f'fill="{BLUE}"').replace('stroke-width="3"', 'stroke-width="2"', 1) +
                      f'<circle cx="24" cy="24" r="5" {shape(WHITE)}/>')
pictures['grid'] = ''.join(f'<rect x="{x}" y="{y}" width="16" height="16" rx="2" {shape(BLUE)}/>'
                           for x in (6, 26) for y in (6, 26))
pictures['singlerow'] = ''.join(f'<rect x="5" y="{y}" width="38" height="9" rx="2" {shape(BLUE)}/>' for y in (6, 19.5, 33))
pictures['list'] = ''.join(f'<rect x="4" y="{y - 5}" width="40" height="10" rx="2" {shape(WHITE)}/>'
                           f'<circle cx="10" cy="{y}" r="2.5" fill="{BLUE}"/>' for y in (10, 24, 38))
pictures['new'] = page([(BLUE, 18), (BLUE, 12)]) + badge_new()
pictures['relink'] = g(chain(), -1, -1) + badge_update()
pictures['rerun'] = (f'<circle cx="20" cy="20" r="13" {shape(WHITE)}/>'
                     f'<path d="M30 30 L42 42" {line_stroke(INK, 7)}/>')
pictures['emptyhditem'] = disk().replace(f'fill="{BLUE}"', f'fill="{GREY}"')
pictures['notes'] = (f'<path d="M8 6 H40 V32 L30 42 H8 Z" {shape(YELLOW)}/>'
                     f'<path d="M30 42 V32 H40" {line_stroke(INK)}/>'
                     f'<path d="M14 15 H34 M14 23 H30" {line_stroke(INK)}/>')
pictures['copyright'] = (f'<circle cx="24" cy="24" r="19" {shape(WHITE)}/>'
                         f'<path d="M31 17.5 A9.5 9.5 0 1 0 31 30.5" {line_stroke(INK, 4)}/>')
pictures['jump'] = (f'<path d="M40 7 V41" {line_stroke(INK, 4)}/>'
                    f'<path d="M33 24 L18 11 V19 H5 V29 H18 V37 Z" {shape(GREEN)}/>')
pictures['backward'] = round_mark(BLUE, f'<path d="M29 13 L18 24 L29 35" {line_stroke(WHITE, 5)}/>')
pictures['forward'] = round_mark(BLUE, f'<path d="M19 13 L30 24 L19 35" {line_stroke(WHITE, 5)}/>')
pictures['audio'] = (g(note(), -4, 2) + f'<path d="M36 12 A10 10 0 0 1 36 28 M41 7 A16 16 0 0 1 41 33" '
                     f'{line_stroke(BLUE)}/>')
pictures['edit'] = page([(GREY, 14), (GREY, 10)], 4, 4, 28, 38) + g(pencil(), 8, 4)
pictures['stop'] = f'<path d="M16 5 H32 L43 16 V32 L32 43 H16 L5 32 V16 Z" {shape(RED)}/>' + \
    f'<rect x="15" y="21" width="18" height="6" fill="{WHITE}"/>'


def main():
    os.makedirs(FOLDER, exist_ok=True)
    for name in os.listdir(FOLDER):
        if name.endswith('.svg') and name[:-4] not in pictures:
            os.remove(os.path.join(FOLDER, name))
    for key, body in sorted(pictures.items()):
        with open(os.path.join(FOLDER, key + '.svg'), 'w') as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">\n')
            f.write(body.replace('/><', '/>\n<').replace('><g', '>\n<g') + '\n</svg>\n')
    entries = sorted([(key, key) for key in pictures] + list(aliases.items()))
    lines = ['<!DOCTYPE RCC>', '<RCC version="1.0">',
             '  <!-- The program\'s pictures, ":/pictures/<key>.svg", drawn by scripts/draw-pictures.py. A key',
             '       that shows the drawing of another key takes that file under its own name. -->',
             '  <qresource prefix="/">']
    for name, target in entries:
        if name == target:
            lines.append(f'    <file>pictures/{name}.svg</file>')
        else:
            lines.append(f'    <file alias="pictures/{name}.svg">pictures/{target}.svg</file>')
    lines += ['  </qresource>', '</RCC>']
    with open(LIST, 'w') as f:
        f.write('\n'.join(lines) + '\n')
    print(f'draw-pictures: {len(pictures)} drawings, {len(entries)} keys')


if __name__ == '__main__':
    main()
