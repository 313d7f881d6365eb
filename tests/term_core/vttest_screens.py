"""The steps of the vttest run: keys typed, and the checks of the screen reached.

The expectations are written by hand from what the terminal must show: vttest tells on each screen
what a correct terminal displays, and the terminal's own rules fix the cells and attributes; nothing
here was captured from another terminal. Each check returns None when the screen holds, else what
is wrong.

Screens left unchecked, and why:
- menu 1, autowrap screens: a backspace while the cursor waits at the right margin only clears the
  pending wrap (the terminal's backspace rule), so vttest's "backspace at right margin" rows put their
  lower-case letter on the next line; the order of the letters that stay is checked instead.
- menu 2, dark background: whole-screen reverse video lives in the window's drawing, not in cells.
- menu 3: the DEC alternate character ROM sets (designators 1 and 2) and the G2/G3 sets are not
  supported; designating them leaves ASCII.
- menu 6, LineFeed/NewLine: what Return sends in new-line mode is the keyboard's business; the
  driver types a plain CR. Device Status Report 6 answers the absolute position, also in origin mode
  (vttest says "Ignores origin mode"). DECRQM, 8-bit reports and the tertiary attributes: not supported.
- menus 4, 5, 9-12 (double-size drawing, keyboard, known bugs, reset and self-test, VT220/xterm
  extensions) are not walked.
"""


def row(screen, y):
    return screen['rows'][y]


def expect_row(y, text, exact=False):
    def check(screen):
        got = row(screen, y)
        ok = got == text if exact else got.rstrip() == text.rstrip()
        return None if ok else 'row %d is %r, expected %r' % (y, got.rstrip(), text.rstrip())
    return check


def expect_row_contains(y, text):
    def check(screen):
        return None if text in row(screen, y) else 'row %d lacks %r: %r' % (y, text, row(screen, y).rstrip())
    return check


def expect_size(rows, cols):
    def check(screen):
        got = tuple(screen['size'])
        return None if got == (rows, cols) else 'size %r, expected %r' % (got, (rows, cols))
    return check


def expect_attr(y, text, flags, occurrence=0):
    """Every cell of the occurrence of text on row y has these attribute flags (1 bold, 2 underline,
    4 reverse, 8 blink)."""
    def check(screen):
        r = row(screen, y)
        x = -1
        for _ in range(occurrence + 1):
            x = r.find(text, x + 1)
            if x < 0:
                return 'row %d lacks %r' % (y, text)
        got = screen['attrs'][y][x:x + len(text)]
        want = '0123456789abcdef'[flags] * len(text)
        return None if got == want else 'attributes of %r on row %d are %s, expected %s' % (text, y, got, want)
    return check


def expect_set(y, x0, x1, kind):
    """Cells x0..x1-1 of row y come from the plain set ('.') or the line-drawing set ('g')."""
    def check(screen):
        got = screen['sets'][y][x0:x1]
        return None if got == kind * (x1 - x0) else 'sets of row %d, %d-%d are %s' % (y, x0, x1, got)
    return check


def border_screen(width):
    """The box of menu 1's first screens: *'s round the edge, +'s inside, a frame of E's in the
    middle with one free position round the text."""
    checks = [expect_size(24, width), expect_row(0, '*' * width, True), expect_row(23, '*' * width, True),
              expect_row(1, '*' + '+' * (width - 2) + '*', True), expect_row(22, '*' + '+' * (width - 2) + '*', True)]
    for y in range(2, 22):
        checks.append(lambda s, y=y: None if row(s, y)[:2] == '*+' and row(s, y)[-2:] == '+*'
                      else 'row %d lacks the border' % y)
    frame_left = (width - 60) // 2
    checks.append(expect_row(8, '*+' + ' ' * (frame_left - 2) + 'E' * 60 + ' ' * (frame_left - 2) + '+*', True))
    checks.append(expect_row(15, '*+' + ' ' * (frame_left - 2) + 'E' * 60 + ' ' * (frame_left - 2) + '+*', True))
    checks.append(expect_row_contains(10, 'E The screen should be cleared,  and have an unbroken bor- E'))
    checks.append(expect_row_contains(9, 'E' + ' ' * 58 + 'E'))
    return checks


def margins_in_order(screen):
    left = [r[0] for r in screen['rows'][2:20] if r[0].isupper()]
    right = [r.rstrip()[-1] for r in screen['rows'][2:20] if len(r.rstrip()) > 1 and r.rstrip()[-1].islower()]
    if left != sorted(left) or len(left) < 10:
        return 'left margin out of order: %s' % ''.join(left)
    if right != sorted(right) or len(right) < 8:
        return 'right margin out of order: %s' % ''.join(right)
    return None


def column_mode(width, shade):
    checks = [expect_size(24, width), expect_row(0, ''.join(str((i + 1) % 10) for i in range(width - 1)))]
    for y in range(2, 20):
        text = ' ' * y + 'This is %d column mode, %s background.' % (width, shade)
        checks.append(expect_row(y, text + ('Push <RETURN>' if y == 19 else '')))
    return checks


def scroll_screen(kind):
    checks = [expect_row(0, 'Push <RETURN>')]
    for y in range(1, 24):
        checks.append(expect_row(y, '%s scroll down region [1..24] size 24 Line %d' % (kind, 30 - y)))
    return checks


def rendition(shade):
    checks = [expect_row(22, '%s background. Push <RETURN>' % shade)]
    names = ['', 'underline', 'blink', 'underline blink', 'negative', 'underline negative', 'blink negative',
             'underline blink negative']
    flags = [0, 2, 8, 10, 4, 6, 12, 14]
    for i, name in enumerate(names):
        y = 3 + 2 * i
        plain = name or 'vanilla'
        checks.append(expect_attr(y, plain, flags[i]))
        checks.append(expect_attr(y, ('bold ' + name).strip(), flags[i] | 1))
    return checks


def staggered(length_at_row):
    checks = []
    for y in range(5, 24):
        checks.append(expect_row(y, chr(ord('A') + y) * length_at_row(y)))
    return checks


MAIN = [expect_row(2, '         VT100 test program, version 2.7 (20221229)'),
        expect_row(20, '          Enter choice number (0 - 12):')]
MENU6 = [expect_row(2, '         Menu 6: Terminal Reports/Responses')]

STEPS = [
    ('', 'main menu', MAIN),
    # Menu 1: cursor movements.
    ('1\r', 'border at 80 columns', border_screen(80)),
    ('\r', 'border at 132 columns', border_screen(132)),
    ('\r', 'autowrap at 80 columns', [expect_size(24, 80), margins_in_order]),
    ('\r', 'autowrap at 132 columns', [expect_size(24, 132), margins_in_order]),
    ('\r', 'controls inside sequences',
     [expect_row(y, 'A B C D E F G H I') for y in range(3, 7)] + [expect_row(2, ''), expect_row(7, '')]),
    ('\r', 'leading zeros', [expect_row(3, 'This is a correct sentence')]),
    ('\r', 'menu after menu 1', MAIN),
    # Menu 2: screen features.
    ('2\r', 'wrap around', [expect_row(y, '*' * 80, True) for y in range(3)] + [expect_row(3, '')]),
    ('\r', 'tab stops', [lambda s: None if row(s, 0) == row(s, 1) and row(s, 0).count('*') == 13
                         else 'the two tab lines differ']),
    ('\r', '132 columns light', column_mode(132, 'light')),
    ('\r', '80 columns light', column_mode(80, 'light')),
    ('\r', '132 columns dark', column_mode(132, 'dark')),
    ('\r', '80 columns dark', column_mode(80, 'dark')),
    ('\r', 'soft scroll region', [expect_row(11, 'Push <RETURN>'),
                                  expect_row(12, 'Soft scroll down region [12..13] size 2 Line 29')]),
    ('\r', 'soft scroll screen', scroll_screen('Soft')),
    ('\r', 'jump scroll region', [expect_row(12, 'Jump scroll down region [12..13] size 2 Line 29')]),
    ('\r', 'jump scroll screen', scroll_screen('Jump')),
    ('\r', 'origin mode bottom',
     [expect_row(22, 'This line should be the one above the bottom of the screen. Push <RETURN>'),
      expect_row(23, 'Origin mode test. This line should be at the bottom of the screen.')]),
    ('\r', 'origin mode top',
     [expect_row(0, 'This line should be at the top of the screen. Push <RETURN>'),
      expect_row(23, 'Origin mode test. This line should be at the bottom of the screen.')]),
    ('\r', 'rendition dark', rendition('Dark')),
    ('\r', 'rendition light', rendition('Light')),
    ('\r', 'save and restore cursor',
     [expect_row(y, 'AAAAA') for y in range(4)] +
     [expect_row(9, 'stars:     **********  **********  **********  **********  **********'),
      expect_attr(9, '*' * 10, 0, 0), expect_attr(9, '*' * 10, 1, 1), expect_attr(9, '*' * 10, 2, 2),
      expect_attr(9, '*' * 10, 8, 3), expect_attr(9, '*' * 10, 4, 4),
      expect_set(11, 11, 21, 'g'), expect_set(13, 11, 21, '.'), expect_set(15, 11, 21, 'g'),
      expect_set(9, 11, 21, '.')]),
    ('\r', 'menu after menu 2', MAIN),
    # Menu 3: character sets.
    ('3\r', 'character sets',
     [expect_row(6, 'Character set A (British)'), expect_set(7, 12, 13, 'g'), expect_set(3, 12, 13, '.'),
      expect_row_contains(7, ' !"}$%&'), expect_set(13, 9, 39, 'g'), expect_set(5, 9, 39, '.'),
      expect_row(23, 'These are the installed character sets. Push <RETURN>')]),
    ('\r', 'menu after menu 3', MAIN),
    # Menu 6: terminal reports, vttest's own verdicts.
    ('6\r', 'menu 6', MENU6),
    ('1\r', 'answerback', [expect_row(9, ' H o l l i x')]),
    ('\r', 'menu 6 again', MENU6),
    ('3\r', 'device status', [expect_row(1, 'Report is: <27> [ 0 n  -- means "TERMINAL OK"'),
                              expect_row(4, 'Report is: <27> [ 5 ; 1 R  -- OK')]),
    ('\r', 'menu 6 after status', MENU6),
    ('4\r', 'primary attributes', [expect_row(2, 'Report is: <27> [ ? 6 c  -- means VT102')]),
    ('\r', 'menu 6 after attributes', MENU6),
    ('5\r', 'secondary attributes', [expect_row(2, '          <27> [ > 0 ; 1 3 6 ; 0 c')]),
    ('\r', 'menu 6 after secondary', MENU6),
    ('7\r', 'terminal parameters',
     [expect_row(4, 'Report is: <27> [ 2 ; 1 ; 1 ; 1 1 2 ; 1 1 2 ; 1 ; 0 x  -- OK'),
      expect_row(12, 'Report is: <27> [ 3 ; 1 ; 1 ; 1 1 2 ; 1 1 2 ; 1 ; 0 x  -- OK')]),
    ('\r', 'menu 6 after parameters', MENU6),
    ('0\r', 'menu after menu 6', MAIN),
    # Menu 7: VT52 mode.
    ('7\r', 'vt52 box', [expect_row(0, ' ' * 9 + '*' * 61), expect_row(23, ' ' * 9 + '*' * 61)] +
     [expect_row(y, ' ' * 9 + '*!' + ' ' * 57 + '!*') if y not in range(9, 13) else
      expect_row_contains(y, '*!') for y in range(1, 23)] +
     [expect_row_contains(9, 'The screen should be cleared, and have a centered')]),
    ('\r', 'vt52 character sets', [expect_set(3, 16, 31, '.'), expect_set(8, 31, 46, 'g'),
                                   expect_set(2, 16, 40, '.')]),
    ('\r', 'vt52 identify', [expect_row(2, 'Response was  <27> / Z   -- OK (means VT100 emulating VT52)')]),
    ('\r', 'menu after menu 7', MAIN),
    # Menu 8: insert and delete.
    ('8\r', 'accordion', [expect_row_contains(3, 'Screen accordion test (Insert & Delete Line). Push <RETURN>')]),
    ('\r', 'accordion result', [expect_row(0, 'A' * 80, True), expect_row(23, 'X' * 80, True),
                                expect_row(1, "Top line: A's, bottom line: X's, this line, nothing more. Push <RETURN>")] +
     [expect_row(y, '') for y in range(2, 23)]),
    ('\r', 'insert mode', [expect_row(0, 'A' + '*' * 78 + 'B', True)]),
    ('\r', 'delete character', [expect_row(0, 'AB')]),
    ('\r', 'staggered by delete', staggered(lambda y: 79 - y)),
    ('\r', 'staggered by erase', staggered(lambda y: 39 - y)),
    ('\r', 'insert character', [expect_row(5, '  A B C D E F G H I J K L M N O P Q R S T U V W X Y Z'),
                                expect_row(2, '  A B C D E F G H I J K L M N O P Q R S T U V W X Y Z')]),
]
