#!/usr/bin/env python3
"""Draws the print-book glyphs and cursors as 16 x 16 XPM pictures (text files Qt reads without plugins)."""

SIZE = 16


def blank():
    return [[' '] * SIZE for _ in range(SIZE)]


def rect(g, x0, y0, x1, y1, c='#'):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            g[y][x] = c


def frame(g, x0, y0, x1, y1, c='#'):
    for x in range(x0, x1 + 1):
        g[y0][x] = g[y1][x] = c
    for y in range(y0, y1 + 1):
        g[y][x0] = g[y][x1] = c


def triangle(g, top, rows, up, c='#'):
    # A triangle of `rows` rows pointing up (or down), its tip at row `top` (or at top + rows - 1).
    for i in range(rows):
        half = i if up else rows - 1 - i
        for x in range(8 - half - 1, 8 + half + 1):
            g[top + i][x] = c


def plus(g):
    rect(g, 3, 7, 12, 8)
    rect(g, 7, 3, 8, 12)


def minus(g):
    rect(g, 3, 7, 12, 8)


def page_up(g):
    rect(g, 2, 2, 13, 3)
    triangle(g, 5, 7, True)


def page_down(g):
    triangle(g, 4, 7, False)
    rect(g, 2, 12, 13, 13)


def home(g):
    triangle(g, 1, 7, True)
    rect(g, 3, 8, 12, 14)
    rect(g, 7, 10, 8, 14, ' ')


def extent(g):
    frame(g, 1, 1, 14, 14)
    frame(g, 4, 4, 11, 11, '.')


def fit_width(g):
    frame(g, 3, 1, 12, 14, '.')
    rect(g, 1, 7, 14, 8)
    g[6][2] = g[9][2] = g[6][13] = g[9][13] = '#'


def zoom_cursor(g):
    frame(g, 2, 2, 9, 9)
    rect(g, 3, 3, 8, 8, '.')
    for i in range(5):
        g[10 + i][10 + i] = '#'
        g[10 + i][11 + i if 11 + i < SIZE else 15] = '#'


def hand_cursor(g):
    rect(g, 6, 1, 7, 8)
    rect(g, 8, 4, 12, 9)
    rect(g, 3, 7, 5, 9)
    rect(g, 4, 10, 12, 13)
    frame(g, 5, 0, 8, 9)


GLYPHS = {
    'PLUSBUT': plus, 'MINUSBUT': minus, 'PLUS': plus, 'MINUS': minus,
    'pageup': page_up, 'pagedown': page_down, 'PAGEUP': page_up, 'PAGEDOWN': page_down,
    'gohome': home, 'EXTENTBUT': extent, 'FITTOWIDTH2': fit_width,
    'c_zoom': zoom_cursor, 'c_hand': hand_cursor,
}


def write(name, draw):
    g = blank()
    draw(g)
    lines = ['/* XPM */', 'static const char *%s[] = {' % name.replace('-', '_'),
             '"%d %d 3 1",' % (SIZE, SIZE), '"  c None",', '"# c #000000",', '". c #FFFFFF",']
    lines += ['"%s",' % ''.join(row) for row in g]
    lines[-1] = lines[-1].rstrip(',')
    lines.append('};')
    with open(name + '.xpm', 'w') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    for n, d in GLYPHS.items():
        write(n, d)
