// The screen model of the terminal: lines, the three line stores, cursor, margins, tab stops,
// reset, resize and scrolling.
#include "manager/telnet/core/TelnetTerminal.h"

#include "manager/telnet/core/MemAlloc.h"
#include "manager/telnet/core/SessionLog.h"
#include "manager/telnet/core/TermSession.h"
#include "manager/telnet/core/LineStore.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// Milliseconds of the steady clock, cut to unsigned long; the subtractions in Blink and Paint stay
// right across a wrap.
unsigned long SteadyTick()
{
    using namespace std::chrono;
    return static_cast<unsigned long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Frees each line with mem_free, then the store itself; a null store is allowed.
void FreeLines(LineStore* store)
{
    if (!store)
        return;
    while (store->Count() > 0)
        mem_free(store->DeleteAt(0));
    delete store;
}

int LineCols(const unsigned* line) { return static_cast<int>(line[0]); }
unsigned& LineAttr(unsigned* line) { return line[line[0] + 1]; }

} // namespace

// No state exists until Init, and nearly every method dereferences m_st, so Init must come first.
CTelnetTerminal::CTelnetTerminal(TermSession* session) : m_session(session) {}

LineStore* CTelnetTerminal::MakeLineStore() const
{
    return m_makeLineStore ? m_makeLineStore() : new LineRing;
}

CTelnetTerminal::~CTelnetTerminal()
{
    FreeState();
}

// Does nothing without state, so Init can call it first. An open print job is ended before the
// state goes.
void CTelnetTerminal::FreeState()
{
    if (!m_st)
        return;
    FreeLines(m_st->screen);
    FreeLines(m_st->scrollback);
    FreeLines(m_st->alt);
    if (m_st->printJob && m_session)
        m_session->PrintJobEnd(m_st->printJob);
    bytechain_clear(&m_st->printerBuf);
    bytechain_clear(&m_st->inbuf);
    m_st.reset();
}

// Sizing is left to Resize; PowerOn clears the screens only once rows is positive.
void CTelnetTerminal::Init(const SessionConfig& cfg, const TermCodePages& sys)
{
    FreeState();
    m_st.reset(new TermState);
    TermState& st = *m_st;
    st.cfg = cfg;
    st.session = m_session;
    st.sys = &sys;
    st.tick = SteadyTick;
    st.compat = TCOMPAT_ALL;
    build_character_tables(st.cfg, st.ownTables, sys);
    st.tables = &st.ownTables;
    bytechain_init(&st.inbuf);
    bytechain_init(&st.printerBuf);
    st.screen = MakeLineStore();
    st.scrollback = MakeLineStore();
    st.alt = MakeLineStore();
    for (int i = 0; i < 256; ++i)
        st.wordness[i] = cfg.Wordness[i];
    PowerOn(true);
}

// Null returns to the tables built from the configuration.
void CTelnetTerminal::SetCharacterTables(const CharacterTables* tables)
{
    m_st->tables = tables ? tables : &m_st->ownTables;
}

void CTelnetTerminal::SetLineDiscipline(LineDiscipline* ld) { m_st->ldisc = ld; }
void CTelnetTerminal::SetLogContext(LogContext* log) { m_st->log = log; }
void CTelnetTerminal::SetTickSource(unsigned long (*tick)()) { m_st->tick = tick ? tick : SteadyTick; }

void CTelnetTerminal::SetBackendResize(void (*resize)(void*, int, int), void* handle)
{
    m_st->backendResize = resize;
    m_st->backendHandle = handle;
    // An already sized terminal tells the new callback its size at once.
    if (resize && m_st->rows > 0 && m_st->cols > 0)
        resize(handle, m_st->cols, m_st->rows);
}

// Allocated with mem_new for cols+2 words and freed with mem_free: the width, cols cells of fill,
// then attribute 0.
unsigned* CTelnetTerminal::NewLine(int cols, unsigned fill) const
{
    unsigned* line = mem_new<unsigned>(static_cast<size_t>(cols) + 2);
    line[0] = static_cast<unsigned>(cols);
    std::fill_n(line + 1, cols, fill);
    line[cols + 1] = 0;
    return line;
}

unsigned* CTelnetTerminal::ResizeLineAt(LineStore* store, int index, unsigned* line)
{
    const int cols = m_st->cols;
    const int old = LineCols(line);
    if (old == cols)
        return line;
    const unsigned attr = LineAttr(line) & TLATTR_MODE;
    m_st->cacheRow = -1;
    store->DeleteAt(index);
    line = static_cast<unsigned*>(mem_realloc(line, static_cast<size_t>(cols) + 2, sizeof(unsigned)));
    for (int i = old + 1; i <= cols; ++i)
        line[i] = TCELL_BLANK;
    line[0] = static_cast<unsigned>(cols);
    line[cols + 1] = attr;
    store->InsertAt(index, line);
    return line;
}

unsigned* CTelnetTerminal::Line(int y)
{
    TermState& st = *m_st;
    // Only screen rows are cached; scrollback lookups always go to the store.
    if (y >= 0 && y == st.cacheRow)
        return st.cacheLine;
    LineStore* store = st.screen;
    int index = y;
    // Negative rows count back from the newest scrollback line: -1 is the last line pushed.
    if (y < 0) {
        store = st.scrollback;
        index = store->Count() + y;
    }
    if (index < 0 || index >= store->Count())
        return nullptr;
    unsigned* line = store->At(index);
    line = line ? ResizeLineAt(store, index, line) : nullptr;
    if (y >= 0 && line) {
        st.cacheRow = y;
        st.cacheLine = line;
    }
    return line;
}

int CTelnetTerminal::ScrollbackLength() const
{
    return m_st->scrollback->Count();
}

void CTelnetTerminal::SetEraseChar()
{
    TermState& st = *m_st;
    // With bce the erase cell takes the current colours; otherwise it is the plain blank.
    st.eraseChar = st.bce ? (0xD820u | (st.curAttr & TCELL_COLOURS)) : TCELL_BLANK;
}

// Stops from column from onward are reset to every eighth column, and earlier stops are kept. With
// 20 columns from 0, stops fall at 0, 8 and 16.
void CTelnetTerminal::ResetTabs(int from)
{
    TermState& st = *m_st;
    st.tabs.resize(static_cast<size_t>(std::max(st.cols, 0)));
    for (int i = from; i < st.cols; ++i)
        st.tabs[static_cast<size_t>(i)] = (i % 8 == 0) ? 1 : 0;
}

void CTelnetTerminal::InvalidateDisplay()
{
    std::fill(m_st->disptext.begin(), m_st->disptext.end(), TCELL_INVALID);
}

// Resets the modes to the configuration. With clear, the alternate screen is erased first and then
// the main one, each with the cursor homed, so it ends on the main screen.
void CTelnetTerminal::PowerOn(bool clear)
{
    TermState& st = *m_st;
    st.curAttr = st.defAttr = TATTR_DEFAULT;
    st.saved = TermState::Saved();
    st.altSaved = TermState::Saved();
    st.eraseChar = TCELL_BLANK;
    st.cset = 0;
    st.csetAttr[0] = st.csetAttr[1] = 0;
    st.utf8 = false;
    st.utfState = 0;
    st.dbcsLead = 0;
    st.repeatChar = 0;
    st.scoMode = 0;
    st.wrapnext = false;
    st.marginT = 0;
    // Margins span the whole screen, for the hidden screen as well.
    st.marginB = std::max(st.rows - 1, 0);
    st.other = TermScreenModes();
    st.other.marginB = st.marginB;
    ResetTabs(0);
    st.wrap = st.cfg.AutoWrapMode != 0;
    st.origin = st.cfg.DECOriginMode != 0;
    st.lfImpliesCr = st.cfg.LFImpliesCR != 0;
    st.bce = st.cfg.BCE != 0;
    st.blinkText = st.cfg.BlinkText != 0;
    st.other.wrap = st.wrap;
    st.other.origin = st.origin;
    st.appCursor = st.cfg.ApplicationCursorKeys != 0;
    st.appKeypad = st.cfg.ApplicationKeypad != 0;
    st.cursorOn = true;
    st.insert = false;
    st.rvideo = false;
    st.vt52 = false;
    st.newlineMode = false;
    st.bigCursor = false;
    st.echoAsked = st.editAsked = false;
    st.mouseMode = 0;
    st.mouseSgr = false;
    st.state = 0;
    StopPrinting();
    if (st.rows > 0 && clear) {
        SwapScreen(1, false, false);
        EraseLots(false, true, true);
        st.curX = st.curY = 0;
        SwapScreen(0, false, false);
        EraseLots(false, true, true);
        st.curX = st.curY = 0;
    }
}

// Works on the main screen, switching to it first and back to the shown screen at the end.
void CTelnetTerminal::Resize(int rows, int cols, int savelines)
{
    TermState& st = *m_st;
    rows = std::max(rows, 1);
    cols = std::max(cols, 1);
    savelines = std::max(savelines, 0);
    if (rows == st.rows && cols == st.cols && savelines == st.savelines)
        return;
    Deselect();
    const int shown = st.altShown;
    SwapScreen(0, false, false);
    st.cacheRow = -1;
    st.marginT = 0;
    st.cols = cols;
    // Growing pulls back, at the top, lines that this screen pushed into scrollback, and moves the
    // cursor down with them. Only when none are left are blank lines added at the bottom.
    while (st.screen->Count() < rows) {
        if (st.pushed > 0 && st.scrollback->Count() > 0) {
            unsigned* line = st.scrollback->DeleteAt(st.scrollback->Count() - 1);
            st.screen->InsertAt(0, line);
            --st.pushed;
            ++st.curY;
            ++st.saved.y;
        } else {
            st.screen->InsertAt(st.screen->Count(), NewLine(cols, TCELL_BLANK));
        }
    }
    // Shrinking drops top lines into scrollback while the cursor would fall off, then frees bottom
    // lines. From 24 to 20 rows with the cursor on row 22, three lines are pushed (the cursor ends
    // on 19) and one is freed from the bottom.
    while (st.screen->Count() > rows) {
        if (st.curY >= rows) {
            unsigned* line = st.screen->DeleteAt(0);
            st.scrollback->InsertAt(st.scrollback->Count(), line);
            ++st.pushed;
            --st.curY;
            --st.saved.y;
        } else {
            mem_free(st.screen->DeleteAt(st.screen->Count() - 1));
        }
    }
    // The oldest scrollback goes first, and pushed cannot exceed what remains.
    while (st.scrollback->Count() > savelines)
        mem_free(st.scrollback->DeleteAt(0));
    st.pushed = std::min(st.pushed, st.scrollback->Count());
    st.rows = rows;
    st.savelines = savelines;
    st.marginB = rows - 1;
    // The new display copy starts with every cell invalid, and the alternate screen is rebuilt
    // blank.
    st.disptext.assign(static_cast<size_t>(rows) * (static_cast<size_t>(cols) + 1), TCELL_INVALID);
    FreeLines(st.alt);
    st.alt = MakeLineStore();
    for (int i = 0; i < rows; ++i)
        st.alt->InsertAt(i, NewLine(cols, st.eraseChar));
    st.altNonBlank = 0;
    const int oldTabs = static_cast<int>(st.tabs.size());
    st.tabs.resize(static_cast<size_t>(cols));
    ResetTabs(std::min(oldTabs, cols));
    auto clampPos = [&](int& x, int& y) {
        x = std::min(std::max(x, 0), cols - 1);
        y = std::min(std::max(y, 0), rows - 1);
    };
    clampPos(st.saved.x, st.saved.y);
    clampPos(st.altSaved.x, st.altSaved.y);
    clampPos(st.curX, st.curY);
    clampPos(st.other.curX, st.other.curY);
    st.other.marginT = 0;
    st.other.marginB = rows - 1;
    st.wrapnext = false;
    st.dispOffset = std::min(std::max(st.dispOffset, -ScrollbackLength()), 0);
    SwapScreen(shown, false, false);
    st.cacheRow = -1;
    // Input held back is interpreted now that the size is settled, unless this call came from
    // inside Interpret.
    if (bytechain_size(&st.inbuf) > 0 && !st.inInterp)
        Interpret();
    if (st.backendResize)
        st.backendResize(st.backendHandle, cols, rows);
    if (st.session) {
        st.session->SizeChanged(rows, cols);
        st.session->SetScrollBar(ScrollbackLength() + rows, ScrollbackLength() + st.dispOffset, rows);
    }
}

// Exchanges the stores and the per-screen modes kept in st.other. With reset, the entering screen
// keeps the leaving screen's modes; with keepCursor, the cursor stays put. Any selection is
// dropped.
void CTelnetTerminal::SwapScreen(int which, bool reset, bool keepCursor)
{
    TermState& st = *m_st;
    if (which == st.altShown)
        return;
    st.altShown = which;
    st.cacheRow = -1;
    std::swap(st.screen, st.alt);
    // Recorded for the screen now hidden: one past its last non-blank line.
    st.altNonBlank = LastNonBlank(st.alt) + 1;
    TermScreenModes leaving;
    leaving.curX = st.curX;
    leaving.curY = st.curY;
    leaving.marginT = st.marginT;
    leaving.marginB = st.marginB;
    leaving.origin = st.origin;
    leaving.wrap = st.wrap;
    leaving.wrapnext = st.wrapnext;
    leaving.insert = st.insert;
    leaving.scoMode = st.scoMode;
    const TermScreenModes entering = st.other;
    st.other = leaving;
    if (!reset) {
        if (!keepCursor) {
            st.curX = entering.curX;
            st.curY = entering.curY;
        }
        st.marginT = entering.marginT;
        st.marginB = entering.marginB;
        st.origin = entering.origin;
        st.wrap = entering.wrap;
        st.wrapnext = entering.wrapnext;
        st.insert = entering.insert;
        st.scoMode = entering.scoMode;
    }
    Deselect();
}

// A line counts as blank only when each cell equals the erase cell word exactly, attributes
// included.
int CTelnetTerminal::LastNonBlank(LineStore* store) const
{
    for (int i = store->Count() - 1; i >= 0; --i) {
        const unsigned* line = store->At(i);
        for (int x = 1; x <= LineCols(line); ++x)
            if (line[x] != m_st->eraseChar)
                return i;
    }
    return -1;
}

// marginMode 0 clamps to the screen only. Mode 1 clamps to the scroll margins when the cursor is
// inside them now, and mode 2 always clamps to the margins. Any move cancels a pending wrap.
void CTelnetTerminal::MoveCursor(int x, int y, int marginMode)
{
    TermState& st = *m_st;
    x = std::min(std::max(x, 0), st.cols - 1);
    if ((marginMode == 1 && st.curY >= st.marginT && st.curY <= st.marginB) || marginMode == 2)
        y = std::min(std::max(y, st.marginT), st.marginB);
    y = std::min(std::max(y, 0), st.rows - 1);
    st.curX = x;
    st.curY = y;
    st.wrapnext = false;
}

void CTelnetTerminal::SaveCursor(bool save)
{
    TermState& st = *m_st;
    TermState::Saved& s = st.altShown ? st.altSaved : st.saved;
    if (save) {
        s.x = st.curX;
        s.y = st.curY;
        s.attr = st.curAttr;
        s.cset = st.cset;
        s.csetAttr = st.csetAttr[st.cset];
        s.utf8 = st.utf8;
        s.wrapnext = st.wrapnext;
        s.scoMode = st.scoMode;
        return;
    }
    // Restoring clamps to the current size, keeps a pending wrap only with wrap on, and recomputes
    // the erase cell for the restored attribute.
    st.curX = std::min(std::max(s.x, 0), st.cols - 1);
    st.curY = std::min(std::max(s.y, 0), st.rows - 1);
    st.curAttr = s.attr;
    st.cset = s.cset;
    st.csetAttr[st.cset] = s.csetAttr;
    st.utf8 = s.utf8;
    st.wrapnext = s.wrapnext && st.wrap;
    st.scoMode = s.scoMode;
    SetEraseChar();
}

// Moves selection ends inside the region along with the text. An end scrolled off the top lands at
// the start of the top row, and one scrolled off the bottom lands at the start of the row below.
// With region 0..23 and 3 lines, an end on row 1 becomes (0,0).
void CTelnetTerminal::SelectionScrolled(int top, int bottom, int lines)
{
    TermState& st = *m_st;
    if (st.selState == 0)
        return;
    auto move = [&](TermPos& p) {
        if (p.y < top || p.y > bottom)
            return;
        p.y -= lines;
        if (lines > 0 && p.y < top) {
            p.y = top;
            p.x = 0;
        } else if (lines < 0 && p.y > bottom) {
            p.y = bottom + 1;
            p.x = 0;
        }
    };
    move(st.selStart);
    move(st.selEnd);
    move(st.selAnchor);
}

// Positive lines move text up. The count is clipped to the region's height and noted for the
// painter before the stores change.
void CTelnetTerminal::Scroll(int top, int bottom, int lines, bool toScrollback)
{
    TermState& st = *m_st;
    if (top < 0 || bottom >= st.rows || top > bottom || lines == 0)
        return;
    st.cacheRow = -1;
    const int region = bottom - top + 1;
    lines = std::max(std::min(lines, region), -region);
    NoteScroll(top, bottom, lines);
    if (lines < 0) {
        // Downward scrolling: each bottom line is blanked and reinserted at the top.
        for (int i = 0; i < -lines; ++i)
            st.screen->InsertAt(top, BlankLine(st.screen->DeleteAt(bottom)));
        SelectionScrolled(top, bottom, lines);
        return;
    }
    // Lines go to scrollback only from a region starting at row 0 on the main screen, when asked,
    // and when savelines is above zero.
    const bool keep = top == 0 && !st.altShown && toScrollback && st.savelines > 0;
    const bool wholeScreen = top == 0 && bottom == st.rows - 1;
    unsigned* line = nullptr;
    for (int i = 0; i < lines; ++i) {
        if (keep && wholeScreen) {
            // The common case, text running off the bottom: both stores turn by one line.
            line = BlankLine(PushToScrollback(st.screen->At(0)));
            st.screen->Rotate(line);
            continue;
        }
        line = st.screen->DeleteAt(top);
        if (keep)
            line = PushToScrollback(line);
        line = BlankLine(line);
        st.screen->InsertAt(bottom, line);
    }
    // Printing asks for the bottom row next: its line is known.
    st.cacheRow = bottom;
    st.cacheLine = line;
    SelectionScrolled(top, bottom, lines);
}

// Appends a line that left the screen; hands back the oldest line when the scrollback was full
// (to be used again as the new blank line), else null.
unsigned* CTelnetTerminal::PushToScrollback(unsigned* line)
{
    TermState& st = *m_st;
    LineStore& back = *st.scrollback;
    unsigned* reuse = nullptr;
    // pushed counts only lines that grew the scrollback.
    if (back.Count() >= st.savelines) {
        reuse = back.Rotate(line);
    } else {
        ++st.pushed;
        back.InsertAt(back.Count(), line);
    }
    // A view scrolled back stays on the same text by moving one line further back, up to
    // -savelines: at -5 with savelines 100 it becomes -6.
    if (st.dispOffset < 0 && st.dispOffset > -st.savelines)
        --st.dispOffset;
    return reuse;
}

// The line given (or a new one when it is null or of another width) cleared to the erase character.
unsigned* CTelnetTerminal::BlankLine(unsigned* line)
{
    const int cols = m_st->cols;
    const unsigned erase = m_st->eraseChar;
    if (!line || LineCols(line) != cols) {
        mem_free(line);
        return NewLine(cols, erase);
    }
    // A cached row of erase cells is rebuilt when the width or the erase cell changes, then copied
    // in; the line attribute is cleared.
    std::vector<unsigned>& blank = m_st->blankCells;
    if (blank.size() != static_cast<size_t>(cols) || blank[0] != erase)
        blank.assign(static_cast<size_t>(cols), erase);
    std::memcpy(line + 1, blank.data(), blank.size() * sizeof(unsigned));
    LineAttr(line) = 0;
    return line;
}

void CTelnetTerminal::CheckBoundary(int x, int y)
{
    CheckBoundaryIn(Line(y), x);
}

// Reaching the right edge clears TLATTR_WRAPPED2. When x splits a wide character, the cell before
// x and the right half at x both become the 0xD820 code with the left half's attributes.
void CTelnetTerminal::CheckBoundaryIn(unsigned* line, int x)
{
    const int cols = m_st->cols;
    if (!line)
        return;
    if (x == cols)
        LineAttr(line) &= ~TLATTR_WRAPPED2;
    if (x <= 0 || x >= cols)
        return;
    if (term_is_right_half(line[x + 1])) {
        unsigned attr = line[x] & ~TCELL_CHAR;
        line[x] = attr | 0xD820u;
        line[x + 1] = attr | 0xD820u;
    }
}

// Erasing up to the cursor includes the cursor cell, since the end is set one past it. Erasing to
// the end of the line with the cursor at column 5, row 3 gives start (3,5) and end (4,0): row 3
// loses columns 5 onward, and row 4 is untouched.
void CTelnetTerminal::EraseLots(bool lineOnly, bool fromBegin, bool toEnd)
{
    TermState& st = *m_st;
    TermPos start, end;
    start.y = lineOnly ? st.curY : 0;
    start.x = 0;
    end.y = lineOnly ? st.curY + 1 : st.rows;
    end.x = 0;
    if (!fromBegin) {
        start.y = st.curY;
        start.x = st.curX;
    }
    if (!toEnd) {
        end.y = st.curY;
        end.x = st.curX + 1;
        if (end.x >= st.cols) {
            end.x = 0;
            ++end.y;
        }
    }
    if (!(start < end))
        return;
    CheckSelection(start, end);
    const bool wholeScreen = !lineOnly && fromBegin && toEnd;
    // A whole-screen erase invalidates the display copy. With EraseToScrollback on the main
    // screen, it first scrolls every line down to the last non-blank one off the screen, into
    // scrollback when savelines allows.
    if (wholeScreen) {
        InvalidateDisplay();
        if (st.cfg.EraseToScrollback && !st.altShown) {
            int last = LastNonBlank(st.screen);
            if (last >= 0)
                Scroll(0, last, last + 1, true);
        }
    }
    // Wide characters cut by either edge are split into blanks before erasing.
    CheckBoundary(start.x, start.y);
    if (end.x > 0)
        CheckBoundary(end.x, end.y);
    for (int y = start.y; y <= end.y && y < st.rows; ++y) {
        unsigned* line = Line(y);
        if (!line)
            break;
        int x0 = y == start.y ? start.x : 0;
        int x1 = y == end.y ? end.x : st.cols;
        for (int x = x0; x < x1; ++x)
            line[x + 1] = st.eraseChar;
        // When a row is erased to its end, its attribute goes too: all of it for screen erases,
        // only the wrap flags for a line erase.
        if (x1 == st.cols)
            LineAttr(line) = lineOnly ? (LineAttr(line) & ~(TLATTR_WRAPPED | TLATTR_WRAPPED2)) : 0;
    }
}

// Positive n inserts blanks at the cursor and negative n deletes, each clipped to the room up to
// the right edge. With 10 columns, the cursor at 7 and n 5, three cells move.
void CTelnetTerminal::InsertChars(int n)
{
    TermState& st = *m_st;
    unsigned* line = Line(st.curY);
    if (!line || n == 0)
        return;
    const int room = st.cols - st.curX;
    const int m = std::min(n < 0 ? -n : n, room);
    TermPos from, to;
    from.y = to.y = st.curY;
    from.x = st.curX;
    to.x = st.cols;
    CheckSelection(from, to);
    CheckBoundary(st.curX, st.curY);
    if (n < 0)
        CheckBoundary(st.curX + m, st.curY);
    unsigned* cells = line + 1;
    if (n > 0) {
        // A wide character pushed half off the end loses its left half too.
        const int lastKept = st.cols - 1 - m;
        if (lastKept >= st.curX && term_is_right_half(cells[lastKept + 1]))
            cells[lastKept] = (cells[lastKept] & ~TCELL_CHAR) | 0xD820u;
        for (int x = st.cols - 1; x >= st.curX + m; --x)
            cells[x] = cells[x - m];
        for (int x = st.curX; x < st.curX + m; ++x)
            cells[x] = st.eraseChar;
    } else {
        for (int x = st.curX; x + m < st.cols; ++x)
            cells[x] = cells[x + m];
        for (int x = st.cols - m; x < st.cols; ++x)
            cells[x] = st.eraseChar;
    }
}

void CTelnetTerminal::SetLineMode(unsigned mode)
{
    unsigned* line = Line(m_st->curY);
    if (line)
        LineAttr(line) = (LineAttr(line) & ~TLATTR_MODE) | mode;
}

// A mode below zero counts from the bottom, above zero from the oldest scrollback line, and zero
// from the current view. The sum is taken in long and clamped to -sb..0: with 50 scrollback lines,
// mode 1 and 10 lines give -40.
void CTelnetTerminal::ScrollView(int mode, int lines)
{
    TermState& st = *m_st;
    const int sb = ScrollbackLength();
    int base = mode < 0 ? 0 : mode > 0 ? -sb : st.dispOffset;
    long target = static_cast<long>(base) + lines;
    st.dispOffset = static_cast<int>(std::min(std::max(target, static_cast<long>(-sb)), 0L));
    if (st.session)
        st.session->SetScrollBar(sb + st.rows, sb + st.dispOffset, st.rows);
}

void CTelnetTerminal::ClearScrollback()
{
    TermState& st = *m_st;
    // A selection may lie on the lines about to be freed; drop it, as a resize does.
    Deselect();
    st.dispOffset = 0;
    while (st.scrollback->Count() > 0)
        mem_free(st.scrollback->DeleteAt(0));
    // pushed resets, so a later Resize pulls no lines back.
    st.pushed = 0;
    st.altNonBlank = 0;
    if (st.session)
        st.session->SetScrollBar(st.rows, 0, st.rows);
}

// Only options that differ from the current configuration overwrite the live modes, so modes the
// host set survive when an unchanged configuration is applied again. The tables are rebuilt every
// time.
void CTelnetTerminal::Reconfigure(const SessionConfig& cfg)
{
    TermState& st = *m_st;
    const bool wrapChanged = st.cfg.AutoWrapMode != cfg.AutoWrapMode;
    const bool originChanged = st.cfg.DECOriginMode != cfg.DECOriginMode;
    const bool bceChanged = st.cfg.BCE != cfg.BCE;
    const bool blinkChanged = st.cfg.BlinkText != cfg.BlinkText;
    bool wordsChanged = false;
    for (int i = 0; i < 256; ++i)
        wordsChanged = wordsChanged || st.cfg.Wordness[i] != cfg.Wordness[i];
    st.cfg = cfg;
    if (wrapChanged)
        st.wrap = st.other.wrap = cfg.AutoWrapMode != 0;
    if (originChanged)
        st.origin = st.other.origin = cfg.DECOriginMode != 0;
    if (bceChanged) {
        st.bce = cfg.BCE != 0;
        SetEraseChar();
    }
    if (blinkChanged)
        st.blinkText = cfg.BlinkText != 0;
    if (wordsChanged)
        for (int i = 0; i < 256; ++i)
            st.wordness[i] = cfg.Wordness[i];
    if (cfg.NoAltScreen)
        SwapScreen(0, false, false);
    if (cfg.NoMouseReporting) {
        st.mouseMode = 0;
        if (st.session)
            st.session->SetRawMouse(false);
    }
    if (cfg.NoRemoteCharset) {
        st.csetAttr[0] = st.csetAttr[1] = 0;
        st.scoMode = st.other.scoMode = 0;
        st.utf8 = false;
    }
    if (!cfg.Printer[0])
        StopPrinting();
    build_character_tables(st.cfg, st.ownTables, *st.sys);
}

// Returns an empty string when every check passes, else the message of the first failure. Margins
// need top above bottom, except on a single-row screen where both are 0.
std::string CTelnetTerminal::CheckInvariants() const
{
    const TermState& st = *m_st;
    auto lineOk = [&](LineStore* store, const char* name) -> std::string {
        for (int i = 0; i < store->Count(); ++i) {
            const unsigned* line = store->At(i);
            if (!line)
                return std::string(name) + " has a null line";
            if (LineCols(line) <= 0 || LineCols(line) > 100000)
                return std::string(name) + " line width out of range";
        }
        return std::string();
    };
    if (st.rows <= 0 || st.cols <= 0)
        return "not sized";
    if (st.screen->Count() != st.rows)
        return "screen size differs from rows";
    if (st.alt->Count() != st.rows)
        return "alternate size differs from rows";
    if (st.scrollback->Count() > st.savelines)
        return "scrollback longer than savelines";
    if (st.pushed < 0 || st.pushed > st.scrollback->Count())
        return "pushed count out of range";
    if (st.curX < 0 || st.curX >= st.cols || st.curY < 0 || st.curY >= st.rows)
        return "cursor outside the screen";
    if (st.marginT < 0 || st.marginT >= st.marginB || st.marginB >= st.rows)
        if (!(st.rows == 1 && st.marginT == 0 && st.marginB == 0))
            return "margins out of order";
    if (st.dispOffset > 0 || st.dispOffset < -st.scrollback->Count())
        return "display offset out of range";
    if (static_cast<int>(st.tabs.size()) != st.cols)
        return "tab array of the wrong size";
    if (st.disptext.size() != static_cast<size_t>(st.rows) * (static_cast<size_t>(st.cols) + 1))
        return "display copy of the wrong size";
    std::string why = lineOk(st.screen, "screen");
    if (why.empty())
        why = lineOk(st.alt, "alternate");
    if (why.empty())
        why = lineOk(st.scrollback, "scrollback");
    return why;
}
