// Selection, word classes, copying and paste of the terminal.
#include "manager/telnet/core/TelnetTerminal.h"

#include "manager/telnet/core/TermSession.h"
#include "manager/telnet/core/Tree234.h"

#include <algorithm>

namespace {

struct WordRange {
    unsigned first;
    unsigned last;
    int cls;
};

const WordRange kWordRanges[] = {
    {0x0080, 0x00A0, 0}, {0x00A1, 0x00BF, 1}, {0x00D7, 0x00D7, 1}, {0x00F7, 0x00F7, 1},
    {0x037E, 0x037E, 1}, {0x0387, 0x0387, 1}, {0x055A, 0x055F, 1}, {0x0589, 0x0589, 1},
    {0x0700, 0x070D, 1}, {0x104A, 0x104F, 1}, {0x10FB, 0x10FB, 1}, {0x1361, 0x1368, 1},
    {0x166D, 0x166E, 1}, {0x17D4, 0x17DC, 1}, {0x1800, 0x180A, 1}, {0x2000, 0x200A, 0},
    {0x2070, 0x207F, 2}, {0x2080, 0x208F, 2}, {0x200B, 0x27FF, 1}, {0x3000, 0x3000, 0},
    {0x3001, 0x3020, 1}, {0x303F, 0x309F, 3}, {0x30A0, 0x30FF, 3}, {0x3300, 0x9FFF, 3},
    {0xAC00, 0xD7A3, 3}, {0xF900, 0xFAFF, 3}, {0xFE30, 0xFE6B, 1}, {0xFF00, 0xFF0F, 1},
    {0xFF1A, 0xFF20, 1}, {0xFF3B, 0xFF40, 1}, {0xFF5B, 0xFF64, 1}, {0xFFF0, 0xFFFF, 0},
};

bool IsSpaceCell(unsigned cell)
{
    unsigned c = cell & TCELL_CHAR;
    return c == 0x20 || (c >= 0xD800 && c < 0xDC00 && (c & 0xFF) == 0x20);
}

unsigned LineAttrOf(const unsigned* line) { return line[line[0] + 1]; }

} // namespace

// Clears the selection state and resets both ends to a default TermPos, so later overlap tests in
// CheckSelection return early.
void CTelnetTerminal::Deselect()
{
    TermState& st = *m_st;
    st.selState = 0;
    st.selStart = TermPos();
    st.selEnd = TermPos();
}

// Drops the selection when the half-open range [from, to) overlaps [selStart, selEnd); ranges that
// only touch at an end are kept.
void CTelnetTerminal::CheckSelection(TermPos from, TermPos to)
{
    TermState& st = *m_st;
    if (st.selState == 0)
        return;
    if (from < st.selEnd && st.selStart < to)
        Deselect();
}

// Maps the character field of a cell to Unicode in two steps: the high byte picks a per-session
// 256-entry table, and a result that lands in the OEM or screen-font range is then looked up again
// through oemTable or fontTable.
termwchar CTelnetTerminal::CellToUnicode(unsigned cell, const TermState& st)
{
    const CharacterTables& t = *st.tables;
    unsigned c = cell & TCELL_CHAR;
    switch (c & 0xFF00) {
    case TCHAR_PLAIN:
    case TCHAR_DBCS_TRAIL: c = t.lineTable[c & 0xFF]; break;
    // With RawCNP set, line-drawing cells map through the plain line table instead of the drawing
    // table.
    case TCHAR_LINEDRW: c = (st.cfg.RawCNP ? t.lineTable : t.lineDrawTable)[c & 0xFF]; break;
    case TCHAR_SCOACS: c = t.scoTable[c & 0xFF]; break;
    default: break;
    }
    if ((c & 0xFF00) == TERM_FONT_OEM_BASE)
        c = t.oemTable[c & 0xFF];
    else if ((c & 0xFF00) == TERM_FONT_BASE)
        c = t.fontTable[c & 0xFF];
    return static_cast<termwchar>(c);
}

// Returns the class that decides where a word ends; Spread joins neighbouring cells only while
// this value stays the same.
int CTelnetTerminal::WordClass(unsigned cell)
{
    TermState& st = *m_st;
    const termwchar c = CellToUnicode(cell, st);
    // When the screen font is double-byte and shares the line code page, only a space is told
    // apart from everything else.
    if (st.tables->doubleByteFont && st.tables->fontCodePage == st.tables->lineCodePage)
        return c == ' ' ? 0 : 1;
    // Characters below 128 use the session's adjustable wordness table.
    if (c < 128)
        return st.wordness[c];
    // The table is scanned in order and the first range that holds the character wins, so
    // 0x2070-0x208F gets class 2 even though the later 0x200B-0x27FF range also covers it;
    // anything unlisted is class 2.
    for (const WordRange& r : kWordRanges)
        if (c >= r.first && c <= r.last)
            return r.cls;
    return 2;
}

// Widens a selection end in direction dir (negative goes back) according to selMode: 0 snaps into
// trailing blanks, 2 takes the whole row, and any other mode extends over the run of cells with
// the same word class, following wrapped lines.
TermPos CTelnetTerminal::Spread(TermPos p, int dir)
{
    TermState& st = *m_st;
    unsigned* line = Line(p.y);
    if (!line)
        return p;
    const int cols = st.cols;
    p.x = std::min(std::max(p.x, 0), cols - 1);
    if (st.selMode == 0) {
        // Cells start at line[1], so line[q] is cell q-1; q ends as the index of the first
        // trailing space. Example: 80 columns with the last non-space at cell 9 gives q = 10, and
        // a point at x = 40 becomes 10 going back or 79 going forward.
        if (!(LineAttrOf(line) & TLATTR_WRAPPED)) {
            int q = cols;
            while (q > 0 && IsSpaceCell(line[q]))
                --q;
            // A row with no trailing spaces would leave q at cols, so it is pulled onto the last
            // cell.
            if (q == cols)
                --q;
            if (p.x >= q)
                p.x = dir < 0 ? q : cols - 1;
        }
        return p;
    }
    if (st.selMode == 2) {
        p.x = dir < 0 ? 0 : cols - 1;
        return p;
    }
    // Reads cell x; for the right half of a wide character the left half's cell is used instead,
    // so both halves share one class.
    auto cellAt = [&](unsigned* l, int x) {
        unsigned c = l[x + 1];
        if (term_is_right_half(c) && x > 0)
            c = l[x];
        return c;
    };
    const int cls = WordClass(cellAt(line, p.x));
    for (;;) {
        if (dir < 0) {
            if (p.x > 0) {
                if (WordClass(cellAt(line, p.x - 1)) != cls)
                    break;
                --p.x;
                continue;
            }
            unsigned* prev = Line(p.y - 1);
            if (!prev || !(LineAttrOf(prev) & TLATTR_WRAPPED))
                break;
            // A row marked WRAPPED2 does not use its last column, so the word stops one cell
            // earlier.
            int last = cols - 1 - ((LineAttrOf(prev) & TLATTR_WRAPPED2) ? 1 : 0);
            if (last < 0 || WordClass(cellAt(prev, last)) != cls)
                break;
            line = prev;
            --p.y;
            p.x = last;
        } else {
            int last = cols - 1 - ((LineAttrOf(line) & TLATTR_WRAPPED2) ? 1 : 0);
            if (p.x < last) {
                if (WordClass(cellAt(line, p.x + 1)) != cls)
                    break;
                ++p.x;
                continue;
            }
            unsigned* next = (LineAttrOf(line) & TLATTR_WRAPPED) ? Line(p.y + 1) : nullptr;
            if (!next || WordClass(cellAt(next, 0)) != cls)
                break;
            line = next;
            ++p.y;
            p.x = 0;
        }
    }
    return p;
}

// Stores the selection and, unless it is rectangular, widens both ends with Spread; end is
// exclusive, so it is stepped back to the last included cell, spread forward, then made exclusive
// again.
void CTelnetTerminal::SelectRange(TermPos start, TermPos end, bool rect, int mode)
{
    TermState& st = *m_st;
    st.selMode = mode;
    st.selRect = rect;
    st.selState = 2;
    st.selStart = start;
    st.selEnd = end;
    if (rect)
        return;
    st.selStart = Spread(st.selStart, -1);
    TermPos last = st.selEnd;
    // At column 0 the last included cell is the final column of the row above.
    if (last.x == 0) {
        --last.y;
        last.x = st.cols - 1;
    } else {
        --last.x;
    }
    last = Spread(last, +1);
    // An end that reaches the final column becomes x = cols, which means through the end of that
    // row.
    if (last.x >= st.cols - 1) {
        last.x = st.cols;
    } else {
        ++last.x;
    }
    st.selEnd = last;
}

// Builds the text of [start, end) row by row. Unwrapped rows drop trailing spaces and end with CR
// LF when the selection goes past them. Rectangular selections clip every row to end.x and take
// columns from start.x on each later row.
std::vector<termwchar> CTelnetTerminal::SelectionText(TermPos start, TermPos end, bool rect)
{
    TermState& st = *m_st;
    std::vector<termwchar> out;
    out.reserve(5120);
    TermPos pos = start;
    while (pos < end) {
        unsigned* line = Line(pos.y);
        TermPos limit;
        limit.y = pos.y;
        limit.x = st.cols;
        bool newline = false;
        if (line && !(LineAttrOf(line) & TLATTR_WRAPPED)) {
            // Trimming stops at pos, so spaces the selection starts inside are never removed.
            while (limit.x > 0 && IsSpaceCell(line[limit.x]) && pos < limit)
                --limit.x;
            newline = limit < end;
        } else if (line && (LineAttrOf(line) & TLATTR_WRAPPED2)) {
            // A WRAPPED2 row leaves its last column out.
            --limit.x;
        }
        if (rect) {
            limit.x = std::min(limit.x, end.x);
            // In a rectangle every row but the last ends with a line break.
            newline = pos.y < end.y;
        }
        for (; line && pos < limit && pos < end; ++pos.x) {
            unsigned cell = line[pos.x + 1];
            if (term_is_right_half(cell))
                continue;
            termwchar c = CellToUnicode(cell, st);
            // A printable font-byte character is turned into Unicode through the font code page,
            // or the ANSI page when none is set. A lead byte takes the low byte of the next cell
            // as its second byte and skips that cell.
            if (term_is_font_code(c) && (c & 0xFF) >= 32 && (c & 0xFF) != 127) {
                char bytes[2] = {static_cast<char>(c & 0xFF), 0};
                int n = 1;
                const int fontCp = st.tables->fontCodePage > 0 ? st.tables->fontCodePage : st.sys->AnsiCodePage();
                if (st.sys->IsLeadByte(fontCp, static_cast<unsigned char>(bytes[0])) && pos.x + 1 < st.cols) {
                    bytes[1] = static_cast<char>(line[pos.x + 2] & 0xFF);
                    n = 2;
                    ++pos.x;
                }
                termwchar units[4];
                int got = st.sys->MultiByteToWide(fontCp, false, false, bytes, n, units, 4);
                for (int i = 0; i < got && units[i]; ++i)
                    out.push_back(units[i]);
                continue;
            }
            // Cells that map to zero add nothing.
            if (c)
                out.push_back(c);
        }
        if (newline) {
            out.push_back(13);
            out.push_back(10);
        }
        ++pos.y;
        pos.x = rect ? start.x : 0;
    }
    return out;
}

void CTelnetTerminal::CopySelection(TermPos start, TermPos end, bool rect, bool deselect)
{
    std::vector<termwchar> text = SelectionText(start, end, rect);
    // The count handed to WriteClipboard includes this terminating zero.
    text.push_back(0);
    if (m_session)
        m_session->WriteClipboard(text.data(), static_cast<int>(text.size()), deselect);
}

void CTelnetTerminal::CopyAll()
{
    TermState& st = *m_st;
    TermPos start, end;
    // Copies from the oldest scrollback row up to the row after the last non-blank screen row, and
    // deselects.
    start.y = -ScrollbackLength();
    start.x = 0;
    end.y = LastNonBlank(st.screen) + 1;
    end.x = 0;
    CopySelection(start, end, false, true);
}

// Reads the clipboard and sends it to the line discipline. Each CR LF pair becomes one CR, and a
// lone LF is kept. Fewer than 256 units go out at once. Longer text replaces any pending paste and
// is sent in pieces by PasteStep.
void CTelnetTerminal::Paste()
{
    TermState& st = *m_st;
    if (!m_session)
        return;
    const unsigned short* text = nullptr;
    int count = 0;
    if (!m_session->GetClipboardText(&text, &count) || !text) {
        // The clipboard text is released on failure as well as on success.
        m_session->ReleaseClipboardText();
        return;
    }
    std::vector<termwchar> units;
    units.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        if (text[i] == 13 && i + 1 < count && text[i + 1] == 10) {
            units.push_back(13);
            ++i;
            continue;
        }
        units.push_back(text[i]);
    }
    m_session->ReleaseClipboardText();
    // A new paste always cancels the rest of an earlier one.
    DropPaste();
    if (units.size() < 256) {
        if (st.ldisc)
            ldisc_send_wide(*st.ldisc, units.data(), static_cast<int>(units.size()), false);
        return;
    }
    st.paste.swap(units);
    st.pastePos = 0;
}

// Sends the next piece of a pending paste: everything up to and including the next CR, or the rest
// if there is none. The buffer is dropped once the last piece is gone.
void CTelnetTerminal::PasteStep()
{
    TermState& st = *m_st;
    if (st.paste.empty())
        return;
    size_t end = st.pastePos;
    while (end < st.paste.size() && st.paste[end] != 13)
        ++end;
    if (end < st.paste.size())
        ++end;
    if (st.ldisc)
        ldisc_send_wide(*st.ldisc, st.paste.data() + st.pastePos, static_cast<int>(end - st.pastePos), false);
    st.pastePos = end;
    if (st.pastePos >= st.paste.size())
        DropPaste();
}

// shrink_to_fit also releases the buffer's memory, not just its contents.
void CTelnetTerminal::DropPaste()
{
    m_st->paste.clear();
    m_st->paste.shrink_to_fit();
    m_st->pastePos = 0;
}
