// The painting side of the terminal: the display copy of what the window shows, compared cell by
// cell, so that each update hands the session only the runs of cells that changed, then the cursor.
#include "manager/telnet/core/TelnetTerminal.h"

#include "manager/telnet/core/TermSession.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Runs longer than this are cut by the break test and drawn in pieces.
const int kRunMax = 1024;
const unsigned long kTextBlinkMs = 450;
const unsigned long kVisualBellMs = 100;

// A line holds its width in line[0], its cells at 1..width, then one line-attribute word.
unsigned LineAttrOf(const unsigned* line) { return line[line[0] + 1]; }

unsigned CellAt(const unsigned* line, int x)
{
    return x < static_cast<int>(line[0]) ? line[x + 1] : TCELL_BLANK;
}

// The character a cell shows: the three byte sets go through the session's tables.
unsigned Translate(unsigned ch, const CharacterTables& tables)
{
    // The high byte picks the character set and the low byte indexes its table; other values pass
    // through unchanged.
    switch (ch & 0xFF00) {
    case TCHAR_PLAIN:
    case TCHAR_DBCS_TRAIL: return tables.lineTable[ch & 0xFF];
    case TCHAR_LINEDRW: return tables.lineDrawTable[ch & 0xFF];
    case TCHAR_SCOACS: return tables.scoTable[ch & 0xFF];
    default: return ch;
    }
}

bool IsScanLine(unsigned attr, unsigned byte)
{
    // A match against the open run's attribute ends that run, so this byte starts a new one.
    return (attr & 0xFF00) == 0x2300 && byte >= 0xBA && byte <= 0xBD;
}

} // namespace

unsigned long CTelnetTerminal::Now() const
{
    // Without a tick source every reading is 0, so elapsed times stay zero and neither the bell
    // nor the blinks expire.
    return m_st->tick ? m_st->tick() : 0;
}

// Rows are moved before Paint, so Paint compares against a display copy that is already shifted.
// With no session or drawing context, the noted scroll waits for the next call.
void CTelnetTerminal::Update()
{
    TermState& st = *m_st;
    if (!m_session)
        return;
    void* dc = m_session->GetDrawingContext();
    if (!dc)
        return;
    if (st.seenOutput) {
        // Without ScrollOnDisp the flag stays set, so the scroll bar is refreshed on each update.
        if (st.cfg.ScrollOnDisp) {
            st.dispOffset = 0;
            st.seenOutput = false;
        }
        const int sb = ScrollbackLength();
        m_session->SetScrollBar(sb + st.rows, sb + st.dispOffset, st.rows);
    }
    MoveDrawnRows(dc);
    Paint(dc);
    m_session->SetCaretCell(st.curX, st.curY - st.dispOffset);
    m_session->ReleaseDrawingContext(dc);
}

// Collects scrolls since the last paint so that one pixel move can replay them. A scroll while the
// view is back, in another region, or in the other direction marks the record mixed, and then
// nothing is moved.
void CTelnetTerminal::NoteScroll(int top, int bottom, int lines)
{
    TermState& st = *m_st;
    if (st.drawnScrollMixed)
        return;
    if (st.dispOffset != 0) {
        st.drawnScrollMixed = true;
        return;
    }
    if (st.drawnScrollLines == 0) {
        st.drawnScrollTop = top;
        st.drawnScrollBottom = bottom;
        st.drawnScrollLines = lines;
        return;
    }
    const bool sameWay = (lines > 0) == (st.drawnScrollLines > 0);
    if (top != st.drawnScrollTop || bottom != st.drawnScrollBottom || !sameWay) {
        st.drawnScrollMixed = true;
        return;
    }
    // Beyond the region's height the count only has to stay beyond it.
    const int region = bottom - top + 1;
    // Example: region 24 with 20 lines noted, then 10 more, gives 24. MoveDrawnRows refuses that,
    // since it needs at most 23, and the region repaints cell by cell.
    st.drawnScrollLines = std::max(std::min(st.drawnScrollLines + lines, region), -region);
}

void CTelnetTerminal::ForgetScroll()
{
    m_st->drawnScrollLines = 0;
    m_st->drawnScrollMixed = false;
}

// Moving the drawn pixels and the display copy by the same rows keeps them in step whatever the
// model did; when the move matches the model, only the rows that came in differ afterwards.
void CTelnetTerminal::MoveDrawnRows(void* dc)
{
    TermState& st = *m_st;
    const int top = st.drawnScrollTop, bottom = st.drawnScrollBottom, lines = st.drawnScrollLines;
    // The note is dropped first, so it is used at most once, even when the session declines the
    // move.
    const bool usable = lines != 0 && !st.drawnScrollMixed && st.dispOffset == 0 && top >= 0 &&
                        bottom < st.rows && top <= bottom && std::abs(lines) <= bottom - top;
    ForgetScroll();
    if (!usable || !m_session->ScrollRows(dc, top, bottom, lines))
        return;
    const size_t stride = static_cast<size_t>(st.cols) + 1;
    unsigned* base = st.disptext.data();
    if (lines > 0) {
        std::copy(base + (top + lines) * stride, base + (bottom + 1) * stride, base + top * stride);
        std::fill(base + (bottom + 1 - lines) * stride, base + (bottom + 1) * stride, TCELL_INVALID);
    } else {
        std::copy_backward(base + top * stride, base + (bottom + 1 + lines) * stride, base + (bottom + 1) * stride);
        std::fill(base + top * stride, base + (top - lines) * stride, TCELL_INVALID);
    }
    if (st.dispCursor < 0)
        return;
    const int row = st.dispCursor / static_cast<int>(stride);
    if (row < top || row > bottom)
        return;
    const int moved = row - lines;
    if (moved < top || moved > bottom) {
        // The drawn cursor left with its row: nothing on the window shows it any more.
        st.dispCursor = -1;
        st.dispCursorKind = 0;
        return;
    }
    st.dispCursor -= lines * static_cast<int>(stride);
}

void CTelnetTerminal::DeselectAndUpdate()
{
    Deselect();
    Update();
}

void CTelnetTerminal::InvalidateAll()
{
    std::fill(m_st->disptext.begin(), m_st->disptext.end(), TCELL_INVALID);
}

// Positions are line coordinates, and only states 2 and 3 show. Rectangles include both end rows
// but not the end column; streams are half-open.
bool CTelnetTerminal::CellSelected(int y, int x) const
{
    const TermState& st = *m_st;
    if (st.selState < 2)
        return false;
    if (st.selRect)
        return st.selStart.y <= y && y <= st.selEnd.y && st.selStart.x <= x && x < st.selEnd.x;
    TermPos p;
    p.y = y;
    p.x = x;
    return !(p < st.selStart) && p < st.selEnd;
}

void CTelnetTerminal::Paint(void* dc)
{
    TermState& st = *m_st;
    if (st.rows <= 0 || st.cols <= 0 || !m_session)
        return;
    if (st.visualBell) {
        // The bell timer starts at the first paint after the bell is raised and ends at the first
        // paint 100 ms later, so the flash ends only when something paints.
        const unsigned long now = Now();
        if (!st.visualBellTimed) {
            st.visualBellTimed = true;
            st.visualBellStart = now;
        } else if (now - st.visualBellStart >= kVisualBellMs) {
            st.visualBell = false;
            st.visualBellTimed = false;
        }
    }
    const bool screenReverse = st.rvideo != st.visualBell;

    // The kind gets no shape when the cursor is hidden, or when it is focused, blinking and in its
    // off phase.
    int kind = 0;
    if (st.cursorOn) {
        if (!st.hasFocus)
            kind = TCURSOR_PASSIVE;
        else if (st.cursorBlinkPhase || !st.cfg.BlinkCur)
            kind = TCURSOR_ACTIVE;
        if (st.wrapnext)
            kind |= TCURSOR_WRAPNEXT;
    }
    const int curRow = st.curY - st.dispOffset;
    int curCol = st.curX;
    if (curCol > 0 && curRow >= 0 && curRow < st.rows) {
        const unsigned* line = Line(st.curY);
        // A cursor on the right half of a wide character is drawn over its left half.
        if (line && term_is_right_half(CellAt(line, curCol)))
            --curCol;
    }

    const int stride = st.cols + 1;
    // When the cursor changed kind or place, its old cell and any wide-character half beside it
    // are marked invalid so they repaint without it. PaintRow sets dispCursor again when it
    // reaches the new cell.
    if (st.dispCursor >= 0 && (st.dispCursorKind != kind || st.dispCursor != curRow * stride + curCol)) {
        const int at = st.dispCursor;
        const int col = at % stride;
        const size_t size = st.disptext.size();
        if (static_cast<size_t>(at) < size) {
            const bool rightHalf = (st.disptext[at] & TCELL_CHAR) == TCHAR_WIDE_RIGHT;
            st.disptext[at] |= TCELL_INVALID;
            if (col > 0 && rightHalf)
                st.disptext[at - 1] |= TCELL_INVALID;
            if (col + 1 < st.cols && (st.disptext[at + 1] & TCELL_CHAR) == TCHAR_WIDE_RIGHT)
                st.disptext[at + 1] |= TCELL_INVALID;
        }
        st.dispCursorKind = 0;
    }
    st.dispCursor = -1;

    for (int i = 0; i < st.rows; ++i)
        PaintRow(dc, i, curCol, curRow, kind, screenReverse);
}

void CTelnetTerminal::PaintRow(void* dc, int i, int curCol, int curRow, int kind, bool screenReverse)
{
    TermState& st = *m_st;
    const unsigned* line = Line(i + st.dispOffset);
    if (!line)
        return;
    const int cols = st.cols;
    unsigned* disp = &st.disptext[static_cast<size_t>(i) * (cols + 1)];
    const bool dbcs = st.tables->doubleByteFont != 0;
    bool rowDirty = disp[cols] != LineAttrOf(line);
    disp[cols] = LineAttrOf(line);
    const unsigned lmode = disp[cols] & TLATTR_MODE;

    char run[kRunMax];
    int runLen = 0, runStart = 0;
    unsigned runAttr = 0;
    bool runDirty = rowDirty, prevDirty = false, drawn = false;
    unsigned cursorWord = TCELL_BLANK;

    for (int j = 0; j < cols; ++j) {
        const unsigned cell = CellAt(line, j);
        unsigned tch = Translate(cell & TCELL_CHAR, *st.tables);
        // The cell's attribute bits plus the translated character's set byte; only the low byte
        // goes into the run.
        unsigned attr = (cell & 0x3FFF0000u) | (tch & 0xFF00);
        unsigned byte = tch & 0xFF;
        if (j < cols - 1 && (CellAt(line, j + 1) & TCELL_CHAR) == TCHAR_WIDE_RIGHT)
            attr |= TDRAW_WIDE;
        if (CellSelected(i + st.dispOffset, j))
            attr ^= TCELL_REVERSE;
        if (screenReverse)
            attr ^= TCELL_REVERSE;
        // The blink bit is dropped before comparing. In the off phase, with focus, the cell shows
        // a space from lineTable.
        if (st.blinkText && (attr & TCELL_BLINK)) {
            attr &= ~TCELL_BLINK;
            if (st.hasFocus && st.textBlinkPhase) {
                tch = st.tables->lineTable[' '];
                attr = (attr & ~0xFF00u) | (tch & 0xFF00);
                byte = tch & 0xFF;
            }
        }
        unsigned word = attr | byte;
        // TDRAW_NARROW is set when the font draws a non-wide character two cells wide. It is kept
        // in the display copy, so CharWidth is asked again only when something else in the cell
        // changed.
        if ((word & ~TDRAW_NARROW) == (disp[j] & ~TDRAW_NARROW))
            word |= disp[j] & TDRAW_NARROW;
        else if (!(word & TDRAW_WIDE) && m_session->CharWidth(dc, tch) == 2)
            word |= TDRAW_NARROW;
        attr = word & ~0xFFu;

        if (i == curRow && j == curCol) {
            cursorWord = word;
            st.dispCursor = i * (cols + 1) + j;
        }
        // A change of width marks the rest of the row dirty.
        if ((word ^ disp[j]) & TDRAW_WIDE)
            rowDirty = true;

        // A run breaks on an attribute change under attrMask, at kRunMax, or at a scan-line byte.
        // With a single-byte font and a clean row, it also breaks at each unchanged cell and after
        // a lone clean cell, so only changed stretches get drawn.
        bool brk = ((runAttr ^ attr) & st.attrMask) != 0 || runLen >= kRunMax || IsScanLine(runAttr, byte);
        if (!dbcs && !rowDirty)
            brk = brk || word == disp[j] || (!runDirty && runLen == 1);
        if (brk) {
            // With a double-byte font, a run that follows a dirty run is drawn as well.
            if ((runDirty || (dbcs && prevDirty)) && runLen > 0) {
                m_session->DrawRun(dc, runStart, i, run, runLen, runAttr, lmode);
                drawn = true;
            }
            if (dbcs)
                prevDirty = runDirty;
            runStart = j;
            runAttr = attr;
            runLen = 0;
            runDirty = rowDirty;
        }
        if (word != disp[j])
            runDirty = true;
        run[runLen++] = static_cast<char>(byte);
        disp[j] = word;
        // The right half of a wide character is stored as the raw cell and skipped, but a change
        // there still dirties the run.
        if ((attr & TDRAW_WIDE) && j + 1 < cols) {
            ++j;
            const unsigned right = CellAt(line, j);
            if (disp[j] != right)
                runDirty = true;
            disp[j] = right;
        }
    }
    if (runDirty && runLen > 0) {
        m_session->DrawRun(dc, runStart, i, run, runLen, runAttr, lmode);
        drawn = true;
    }
    // The cursor is redrawn when its kind changed or the row drew anything.
    if (i == curRow && (kind != st.dispCursorKind || drawn)) {
        // A double-byte character under the cursor is drawn whole, both of its bytes.
        char b[2] = {static_cast<char>(cursorWord & 0xFF), 0};
        int count = 1;
        const unsigned next = CellAt(line, curCol + 1);
        if (curCol + 1 < cols && (next & 0xFF00) == TCHAR_DBCS_TRAIL) {
            b[1] = static_cast<char>(Translate(next & TCELL_CHAR, *st.tables) & 0xFF);
            count = 2;
        }
        m_session->DrawCursor(dc, curCol, i, b, count, (cursorWord & ~0xFFu) | static_cast<unsigned>(kind), lmode);
        st.dispCursorKind = kind;
    }
}

// Clamps the rectangle and invalidates its cells. On a line with a TLATTR_MODE bit the columns
// halve, with one more for rounding: left 5 and right 10 become 2..6.
void CTelnetTerminal::PaintRect(void* dc, int left, int top, int right, int bottom, bool now)
{
    TermState& st = *m_st;
    right = std::min(right, st.cols - 1);
    bottom = std::min(bottom, st.rows - 1);
    top = std::max(top, 0);
    left = std::max(left, 0);
    const int stride = st.cols + 1;
    // Cells outside the rectangle keep their pixels; moving rows now would move only some of them.
    ForgetScroll();
    for (int i = top; i <= bottom; ++i) {
        unsigned* disp = &st.disptext[static_cast<size_t>(i) * stride];
        int from = left, to = right;
        if (disp[st.cols] & TLATTR_MODE) {
            from = left / 2;
            to = std::min(right / 2 + 1, st.cols - 1);
        }
        for (int j = from; j <= to; ++j)
            disp[j] = TCELL_INVALID;
    }
    if (now)
        Paint(dc);
}

// The text phase flips once more than 450 ms have passed since its last flip. With data, output
// restarts the cursor in its visible phase; otherwise the cursor flips after caretBlinkTime.
void CTelnetTerminal::Blink(bool data)
{
    TermState& st = *m_st;
    const unsigned long now = Now();
    // Unsigned arithmetic: a clock that went back shows as a huge difference, which also flips.
    if (now - st.lastTextBlink > kTextBlinkMs) {
        st.textBlinkPhase = !st.textBlinkPhase;
        st.lastTextBlink = now;
    }
    if (data) {
        st.cursorBlinkPhase = true;
        st.lastCursorBlink = now;
        return;
    }
    const unsigned long since = now - st.lastCursorBlink;
    if (since < st.caretBlinkTime)
        return;
    st.cursorBlinkPhase = !st.cursorBlinkPhase;
    st.lastCursorBlink = now;
}
