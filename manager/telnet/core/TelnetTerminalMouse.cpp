// The terminal's mouse: selection by character, word and line, or xterm mouse reports to the host
// while it has asked for them.
#include "manager/telnet/core/TelnetTerminal.h"

#include "manager/telnet/core/TermSession.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Steps one cell forward. x runs from 0 to cols inclusive, with cols meaning just past the last
// column. With cols 80, x 79 gives 80, and x 80 gives x 0 on the next row.
TermPos Next(TermPos p, int cols)
{
    if (p.x >= cols) {
        ++p.y;
        p.x = 0;
    } else {
        ++p.x;
    }
    return p;
}

// Inverse of Next: from x 0 it goes to x cols on the row above.
TermPos Previous(TermPos p, int cols)
{
    if (p.x == 0) {
        --p.y;
        p.x = cols;
    } else {
        --p.x;
    }
    return p;
}

} // namespace

// Clamps window cells onto the screen. Without host reporting, a drag beyond the top or bottom
// edge scrolls the view one line per event, so a selection can reach scrollback.
void CTelnetTerminal::Mouse(int raw, int cooked, int action, int x, int y, bool shift, bool control, bool alt)
{
    TermState& st = *m_st;
    if (st.rows <= 0 || st.cols <= 0)
        return;
    // With MouseOverride set, holding shift keeps the mouse local even when the host asked for
    // reports.
    const bool rawMode = st.mouseMode != 0 && !st.cfg.NoMouseReporting && !(st.cfg.MouseOverride && shift);
    if (y < 0) {
        y = 0;
        if (action == TMOUSE_DRAG && !rawMode)
            ScrollView(0, -1);
    }
    if (y >= st.rows) {
        y = st.rows - 1;
        if (action == TMOUSE_DRAG && !rawMode)
            ScrollView(0, 1);
    }
    if (x < 0) {
        if (y > 0) {
            x = st.cols - 1;
            --y;
        } else {
            x = 0;
        }
    }
    x = std::min(x, st.cols - 1);

    if (rawMode) {
        MouseReport(raw, action, x, y, shift, control);
        return;
    }

    TermPos p;
    // dispOffset is zero or negative, so rows that show scrollback get the negative y that Line
    // expects.
    p.y = y + st.dispOffset;
    p.x = x;
    const unsigned* line = Line(p.y);
    if (line && (line[line[0] + 1] & TLATTR_MODE))
        p.x /= 2;

    bool rect = st.cfg.RectSelect != 0;
    if (alt)
        rect = !rect;
    // The shape latches only while no selection is under way.
    if (st.selState == 0)
        st.selRect = rect;

    if (cooked == TMOUSE_SELECT && action == TMOUSE_CLICK) {
        Deselect();
        st.selState = 1;
        st.selRect = rect;
        st.selAnchor = p;
        st.selMode = 0;
    } else if (cooked == TMOUSE_SELECT && (action == TMOUSE_DOUBLE || action == TMOUSE_TRIPLE)) {
        Deselect();
        st.selAnchor = p;
        SelectRange(p, Next(p, st.cols), false, action == TMOUSE_DOUBLE ? 1 : 2);
    } else if ((cooked == TMOUSE_SELECT && action == TMOUSE_DRAG) ||
               (cooked == TMOUSE_EXTEND && action != TMOUSE_RELEASE)) {
        if (st.selState == 1 && p == st.selAnchor)
            return;
        // Re-anchors at the end farther from the pointer, so the nearer end follows it. With cols
        // 80, start (2,10) and end (4,0), t is 152. A pointer at (3,0) gives d 71, which is under
        // half, so the anchor becomes Previous(end).
        if (cooked == TMOUSE_EXTEND && action != TMOUSE_DRAG && st.selState == 3) {
            if (st.selRect) {
                st.selAnchor.x = 2 * p.x >= st.selStart.x + st.selEnd.x ? st.selStart.x : st.selEnd.x - 1;
                st.selAnchor.y = 2 * p.y < st.selStart.y + st.selEnd.y ? st.selEnd.y : st.selStart.y;
            } else {
                const long d = static_cast<long>(p.y - st.selStart.y) * (st.cols + 1) + p.x - st.selStart.x;
                const long t = static_cast<long>(st.selEnd.y - st.selStart.y) * (st.cols + 1) + st.selEnd.x - st.selStart.x;
                st.selAnchor = d >= t / 2 ? st.selStart : Previous(st.selEnd, st.cols);
            }
            st.selState = 2;
        }
        if (st.selState != 1 && st.selState != 2)
            st.selAnchor = p;
        const int mode = st.selMode;
        const bool r = st.selRect;
        TermPos start, end;
        // Rows are inclusive, and the end column is exclusive, matching CellSelected.
        if (r) {
            start.y = std::min(st.selAnchor.y, p.y);
            start.x = std::min(st.selAnchor.x, p.x);
            end.y = std::max(st.selAnchor.y, p.y);
            end.x = std::max(st.selAnchor.x, p.x) + 1;
        } else {
            // Half-open: the end is one cell past the later position.
            start = p < st.selAnchor ? p : st.selAnchor;
            end = Next(p < st.selAnchor ? st.selAnchor : p, st.cols);
        }
        SelectRange(start, end, r, mode);
    } else if ((cooked == TMOUSE_SELECT || cooked == TMOUSE_EXTEND) && action == TMOUSE_RELEASE) {
        // Only a dragged or extended selection is copied and kept as state 3; releasing a bare
        // click clears the state.
        if (st.selState == 2) {
            CopySelection(st.selStart, st.selEnd, st.selRect, false);
            st.selState = 3;
        } else {
            st.selState = 0;
        }
    } else if (cooked == TMOUSE_PASTE && action >= TMOUSE_CLICK && action <= TMOUSE_TRIPLE) {
        if (m_session)
            m_session->RequestPaste();
    }
    Update();
}

void CTelnetTerminal::MouseReport(int raw, int action, int x, int y, bool shift, bool control)
{
    TermState& st = *m_st;
    if (!st.ldisc)
        return;
    int code = 0;
    switch (raw) {
    case TMOUSE_LEFT: code = 32; break;
    case TMOUSE_MIDDLE: code = 33; break;
    case TMOUSE_RIGHT: code = 34; break;
    case TMOUSE_WHEEL_UP: code = 96; break;
    case TMOUSE_WHEEL_DOWN: code = 97; break;
    default: break;
    }
    const int pressed = code;   // the SGR form names the released button too
    if (action == TMOUSE_CLICK) {
        // A press of the button already held is dropped, so repeated presses report once.
        if (st.mouseButtonDown == raw)
            return;
        st.mouseButtonDown = raw;
    } else if (action == TMOUSE_DRAG) {
        // Mode 1 sends no drags; other modes add 32 to mark motion.
        if (st.mouseMode == 1)
            return;
        code += 32;
    } else if (action == TMOUSE_RELEASE) {
        // The legacy form cannot name the released button, so every release is 35.
        code = 35;
        st.mouseButtonDown = 0;
    }
    int modifiers = 0;
    if (shift)
        modifiers += 4;
    if (control)
        modifiers += 16;
    if (st.mouseSgr) {
        SgrMouseReport(action == TMOUSE_RELEASE ? pressed : code, modifiers, action == TMOUSE_RELEASE, x, y);
        return;
    }
    code += modifiers;
    // Coordinates are 1-based plus 32, hence +33: column 0 goes out as byte 33.
    const char report[6] = {'\033', '[', 'M', static_cast<char>(code), static_cast<char>(x + 33),
                             static_cast<char>(y + 33)};
    ldisc_send(*st.ldisc, report, 6, false);
}

// Mode 1006: ESC [ < button ; column ; row, then M for a press or drag and m for a release, in
// decimal from 1, so that no cell is out of reach. A wheel step has no release.
void CTelnetTerminal::SgrMouseReport(int code, int modifiers, bool release, int x, int y)
{
    TermState& st = *m_st;
    // Unknown buttons (code 0) and wheel releases send nothing.
    if (code < 32 || (release && code >= 96))
        return;
    char report[48];
    // Control with a left press at column 4, row 0 gives ESC [ < 16 ; 5 ; 1 M, since 32 - 32 + 16
    // is 16.
    const int n = std::snprintf(report, sizeof report, "\033[<%d;%d;%d%c", code - 32 + modifiers, x + 1, y + 1,
                                release ? 'm' : 'M');
    ldisc_send(*st.ldisc, report, n, false);
}
