// Fonts, colours and the drawing of text runs and the cursor in the session window.
#include "manager/telnet/session/CTelnetWrap.h"

#include <algorithm>
#include <vector>

namespace {

enum {
    FONT_BOLD = 1,
    FONT_UNDERLINE = 2,
    FONT_WIDE = 4,
    FONT_HIGH = 8,
    FONT_NARROW = 16,
    FONT_OEM = 32,
};

// Settings colour of each drawing colour.
const int kColourMap[24] = {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 0, 1, 2, 3, 4, 4, 5, 5};
// First drawing colour of each remote palette index.
const int kRemoteFirst[21] = {0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15, 16, 17, 18, 20, 22};

int DrawingIndex(unsigned field)
{
    return static_cast<int>((field & 15) * 2 + ((field & 16) ? 1 : 0));
}

// The drawing context and the old objects it held, restored on scope exit.
class SelectedFont {
public:
    SelectedFont(HDC dc, HFONT font) : m_dc(dc), m_old(SelectObject(dc, font)) {}
    ~SelectedFont() { SelectObject(m_dc, m_old); }
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// Selecting a font costs more than drawing a short run on some window systems (each selection looks
// the display's defaults up again), and colourful output draws a run a character: the font is
// selected only when it changes, and stays in the window's own DC between runs.
void KeepFont(HDC dc, HFONT font)
{
    if (GetCurrentObject(dc, OBJ_FONT) != font)
        SelectObject(dc, font);
}

void Line(HDC dc, COLORREF colour, int x1, int y1, int x2, int y2)
{
    HPEN pen = CreatePen(PS_SOLID, 0, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Draws a blank in the font, white on black, into a one-cell bitmap and looks down its middle
// column: some fonts draw no underline under a blank.
bool UnderlineShows(HFONT font, int width, int height)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    bool lit = false;
    {
        SelectedFont use(dc, font);
        SetTextColor(dc, RGB(255, 255, 255));
        SetBkColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, OPAQUE);
        RECT cell = {0, 0, width, height};
        ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &cell, " ", 1, nullptr);
        for (int y = 0; y < height && !lit; ++y)
            lit = GetPixel(dc, width / 2, y) != RGB(0, 0, 0);
    }
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return lit;
}

// Low bytes of U+2500-U+257F, the box-drawing characters.
bool IsBoxDrawingRun(const char* bytes, int count)
{
    for (int i = 0; i < count; ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return false;
    return true;
}

// The arms of each box-drawing character U+2500-U+257F, as four digits up, down, left, right:
// 0 none, 1 light, 2 heavy, 3 double; 9 marks the diagonals. Dashed lines are drawn whole.
const char kBoxArms[128][5] = {
    "0011", "0022", "1100", "2200", "0011", "0022", "1100", "2200",   // 2500
    "0011", "0022", "1100", "2200", "0101", "0102", "0201", "0202",   // 2508
    "0110", "0120", "0210", "0220", "1001", "1002", "2001", "2002",   // 2510
    "1010", "1020", "2010", "2020", "1101", "1102", "2101", "1201",   // 2518
    "2201", "2102", "1202", "2202", "1110", "1120", "2110", "1210",   // 2520
    "2210", "2120", "1220", "2220", "0111", "0121", "0112", "0122",   // 2528
    "0211", "0221", "0212", "0222", "1011", "1021", "1012", "1022",   // 2530
    "2011", "2021", "2012", "2022", "1111", "1121", "1112", "1122",   // 2538
    "2111", "1211", "2211", "2121", "2112", "1221", "1212", "2122",   // 2540
    "1222", "2221", "2212", "2222", "0011", "0022", "1100", "2200",   // 2548
    "0033", "3300", "0103", "0301", "0303", "0130", "0310", "0330",   // 2550
    "1003", "3001", "3003", "1030", "3010", "3030", "1103", "3301",   // 2558
    "3303", "1130", "3310", "3330", "0133", "0311", "0333", "1033",   // 2560
    "3011", "3033", "1133", "3311", "3333", "0101", "0110", "1010",   // 2568
    "1001", "9999", "9999", "9999", "0010", "1000", "0001", "0100",   // 2570
    "0020", "2000", "0002", "0200", "0012", "1200", "0021", "2100",   // 2578
};

// Draws a box-drawing character in the cell from rectangles of the foreground colour, so that its
// strokes are whole pixels that meet those of the neighbouring cells, whatever the font makes of them.
void DrawBoxCell(HDC dc, const RECT& cell, unsigned low, COLORREF colour)
{
    const int width = cell.right - cell.left;
    const int height = cell.bottom - cell.top;
    const int light = std::max(1, std::min(width, height) / 8);
    const int heavy = light * 2 + 1;
    const int cx = cell.left + (width - light) / 2;     // where a light vertical stroke starts
    const int cy = cell.top + (height - light) / 2;     // where a light horizontal stroke starts
    HBRUSH brush = CreateSolidBrush(colour);
    auto fill = [&](int l, int t, int r, int b) {
        RECT part = {std::max(l, static_cast<int>(cell.left)), std::max(t, static_cast<int>(cell.top)),
                     std::min(r, static_cast<int>(cell.right)), std::min(b, static_cast<int>(cell.bottom))};
        if (part.left < part.right && part.top < part.bottom)
            FillRect(dc, &part, brush);
    };
    const char* arms = kBoxArms[low & 0x7F];
    if (arms[0] == '9') {
        HPEN pen = CreatePen(PS_SOLID, light, colour);
        HGDIOBJ old = SelectObject(dc, pen);
        if (low != 0x72) {
            MoveToEx(dc, cell.left, cell.bottom - 1, nullptr);
            LineTo(dc, cell.right, cell.top - 1);
        }
        if (low != 0x71) {
            MoveToEx(dc, cell.left, cell.top, nullptr);
            LineTo(dc, cell.right, cell.bottom);
        }
        SelectObject(dc, old);
        DeleteObject(pen);
        DeleteObject(brush);
        return;
    }
    // Each arm runs from the cell's edge across the middle stroke: one stroke of its weight, or two
    // light ones for a double arm, which reach across the other arms' pair.
    const int gap = light + 1;
    for (int arm = 0; arm < 4; ++arm) {
        const int weight = arms[arm] - '0';
        if (weight == 0)
            continue;
        const bool vertical = arm < 2;
        const int middle = vertical ? cx : cy;
        const int across = vertical ? cy : cx;
        const int reach = weight == 3 ? gap : 0;
        const int from = arm == 0 ? cell.top : arm == 2 ? cell.left : across - reach;
        const int to = arm == 0 || arm == 2 ? across + light + reach : vertical ? cell.bottom : cell.right;
        auto stroke = [&](int at, int thickness) {
            if (vertical)
                fill(at, from, at + thickness, to);
            else
                fill(from, at, to, at + thickness);
        };
        if (weight == 3) {
            stroke(middle - gap, light);
            stroke(middle + gap, light);
        } else {
            const int thickness = weight == 2 ? heavy : light;
            stroke(middle - (thickness - light) / 2, thickness);
        }
    }
    DeleteObject(brush);
}

} // namespace

void CTelnetWrap::FreeFonts()
{
    // The window's DC may still hold one of them: a font selected there is not freed.
    if (HDC dc = m_hWnd ? GetDC(m_hWnd) : nullptr) {
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        ReleaseDC(m_hWnd, dc);
    }
    for (int i = 0; i < FONT_VARIANTS; ++i) {
        if (m_fonts[i])
            DeleteObject(m_fonts[i]);
        m_fonts[i] = nullptr;
        m_fontMade[i] = false;
    }
}

void CTelnetWrap::MakeFont(int variant)
{
    if (variant < 0 || variant >= FONT_VARIANTS || m_fontMade[variant])
        return;
    const int basic = variant & ~(FONT_BOLD | FONT_UNDERLINE);
    if (basic != variant && !m_fontMade[basic])
        MakeFont(basic);
    const int normalWeight = m_cfg.Font.isBold ? FW_BOLD : FW_DONTCARE;
    const int boldWeight = m_cfg.Font.isBold ? FW_HEAVY : FW_BOLD;
    int width = m_fontWidth;
    if (variant & FONT_WIDE)
        width *= 2;
    if (variant & FONT_NARROW)
        width = (width + 1) / 2;
    int height = m_fontHeight;
    if (variant & FONT_HIGH)
        height *= 2;
    m_fonts[variant] = CreateFontA(height, width, 0, 0, (variant & FONT_BOLD) ? boldWeight : normalWeight, FALSE,
                                   (variant & FONT_UNDERLINE) ? TRUE : FALSE, FALSE,
                                   (variant & FONT_OEM) ? OEM_CHARSET : static_cast<BYTE>(m_cfg.Font.charSet),
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH,
                                   m_cfg.Font.name);
    m_fontMade[variant] = true;
}

void CTelnetWrap::MakeFonts(int cellWidth, int cellHeight)
{
    FreeFonts();
    m_boldMode = m_cfg.BoldAsColour ? 0 : 2;
    m_underlineMode = 1;
    HDC screen = GetDC(m_hWnd);
    const bool sized = cellWidth > 0 && cellHeight > 0;
    int height = sized ? cellHeight : m_cfg.Font.height;
    if (!sized && height > 0)
        height = -MulDiv(height, GetDeviceCaps(screen, LOGPIXELSY), 72);
    const int normalWeight = m_cfg.Font.isBold ? FW_BOLD : FW_DONTCARE;
    HFONT normal = CreateFontA(height, sized ? cellWidth : 0, 0, 0, normalWeight, FALSE, FALSE, FALSE,
                               static_cast<BYTE>(m_cfg.Font.charSet), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                               DEFAULT_QUALITY, FIXED_PITCH, m_cfg.Font.name);
    TEXTMETRICA tm = {};
    {
        SelectedFont use(screen, normal);
        GetTextMetricsA(screen, &tm);
    }
    // A font made for a cell size keeps that cell, whatever the face rounds its glyphs to.
    m_fontHeight = sized ? cellHeight : std::max(static_cast<int>(tm.tmHeight), 1);
    m_fontWidth = sized ? cellWidth : std::max(static_cast<int>(tm.tmAveCharWidth), 1);
    m_varyingWidth = tm.tmAveCharWidth != tm.tmMaxCharWidth;
    m_descent = std::min(static_cast<int>(tm.tmAscent) + 1, m_fontHeight - 1);
    ReleaseDC(m_hWnd, screen);
    m_fonts[0] = normal;
    m_fontMade[0] = true;

    CHARSETINFO info = {};
    int codePage = -1;
    if (m_cfg.Font.charSet == OEM_CHARSET)
        codePage = static_cast<int>(GetOEMCP());
    else if (TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<DWORD_PTR>(m_cfg.Font.charSet)), &info,
                                  TCI_SRCCHARSET))
        codePage = static_cast<int>(info.ciACP);
    CPINFO cp = {};
    m_fontCodePage = codePage;
    m_doubleByteFont = codePage > 0 && GetCPInfo(static_cast<UINT>(codePage), &cp) && cp.MaxCharSize > 1;

    // An underline font of another cell size would break the grid: the underline is then a line.
    MakeFont(FONT_UNDERLINE);
    TEXTMETRICA utm = {};
    if (m_fonts[FONT_UNDERLINE]) {
        HDC dc = GetDC(m_hWnd);
        {
            SelectedFont use(dc, m_fonts[FONT_UNDERLINE]);
            GetTextMetricsA(dc, &utm);
        }
        ReleaseDC(m_hWnd, dc);
    }
    if (m_fonts[FONT_UNDERLINE] && !UnderlineShows(m_fonts[FONT_UNDERLINE], m_fontWidth, m_fontHeight))
        utm.tmHeight = -1;   // a font that draws no underline under a blank: the underline becomes a line
    if (!m_fonts[FONT_UNDERLINE] || utm.tmHeight != tm.tmHeight || utm.tmAveCharWidth != tm.tmAveCharWidth) {
        if (m_fonts[FONT_UNDERLINE])
            DeleteObject(m_fonts[FONT_UNDERLINE]);
        m_fonts[FONT_UNDERLINE] = nullptr;
        m_underlineMode = 0;
    }
    if (m_boldMode == 2) {
        MakeFont(FONT_BOLD);
        TEXTMETRICA btm = {};
        if (m_fonts[FONT_BOLD]) {
            HDC dc = GetDC(m_hWnd);
            {
                SelectedFont use(dc, m_fonts[FONT_BOLD]);
                GetTextMetricsA(dc, &btm);
            }
            ReleaseDC(m_hWnd, dc);
        }
        if (!m_fonts[FONT_BOLD] || btm.tmHeight != tm.tmHeight || btm.tmAveCharWidth != tm.tmAveCharWidth) {
            if (m_fonts[FONT_BOLD])
                DeleteObject(m_fonts[FONT_BOLD]);
            m_fonts[FONT_BOLD] = nullptr;
            m_boldMode = 1;
        }
    }

    m_tables.fontCodePage = m_fontCodePage > 0 ? m_fontCodePage : 0;
    m_tables.doubleByteFont = m_doubleByteFont ? 1 : 0;
    build_character_tables(m_cfg, m_tables);
    m_term->SetCharacterTables(&m_tables);
    m_term->InvalidateAll();
}

void CTelnetWrap::BuildColours()
{
    for (int i = 0; i < 24; ++i)
        for (int c = 0; c < 3; ++c)
            m_configured[i][c] = m_cfg.Colours[kColourMap[i]][c];
    if (m_cfg.UseSystemColours) {
        const int system[4] = {COLOR_WINDOWTEXT, COLOR_WINDOW, COLOR_HIGHLIGHTTEXT, COLOR_HIGHLIGHT};
        for (int k = 0; k < 4; ++k) {
            COLORREF c = GetSysColor(system[k]);
            for (int j = 16 + 2 * k; j < 18 + 2 * k; ++j) {
                m_configured[j][0] = GetRValue(c);
                m_configured[j][1] = GetGValue(c);
                m_configured[j][2] = GetBValue(c);
            }
        }
    }
}

void CTelnetWrap::FreePalette()
{
    if (m_palette)
        DeleteObject(m_palette);
    m_palette = nullptr;
}

void CTelnetWrap::InitPalette()
{
    FreePalette();
    for (int i = 0; i < 24; ++i)
        m_paletteEntries[i] = {m_configured[i][0], m_configured[i][1], m_configured[i][2], PC_NOCOLLAPSE};
    HDC dc = m_hWnd ? GetDC(m_hWnd) : nullptr;
    if (dc && m_cfg.TryPalette && (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE)) {
        std::vector<char> block(sizeof(LOGPALETTE) + 24 * sizeof(PALETTEENTRY));
        LOGPALETTE* lp = reinterpret_cast<LOGPALETTE*>(block.data());
        lp->palVersion = 0x300;
        lp->palNumEntries = 24;
        for (int i = 0; i < 24; ++i)
            lp->palPalEntry[i] = m_paletteEntries[i];
        m_palette = CreatePalette(lp);
    }
    if (dc)
        ReleaseDC(m_hWnd, dc);
    RealisePalette();
    for (int i = 0; i < 24; ++i) {
        COLORREF c = RGB(m_configured[i][0], m_configured[i][1], m_configured[i][2]);
        m_colours[i] = m_palette ? PALETTERGB(m_configured[i][0], m_configured[i][1], m_configured[i][2]) : c;
    }
}

void CTelnetWrap::RealisePalette()
{
    if (!m_palette || !m_hWnd)
        return;
    HDC dc = GetDC(m_hWnd);
    if (!dc)
        return;
    HPALETTE old = SelectPalette(dc, m_palette, FALSE);
    RealizePalette(dc);
    SelectPalette(dc, old, FALSE);
    ReleaseDC(m_hWnd, dc);
}

void CTelnetWrap::SetDrawingColour(int index, int red, int green, int blue)
{
    const BYTE r = static_cast<BYTE>(red), g = static_cast<BYTE>(green), b = static_cast<BYTE>(blue);
    if (!m_palette) {
        m_colours[index] = RGB(r, g, b);
        return;
    }
    m_paletteEntries[index] = {r, g, b, PC_NOCOLLAPSE};
    m_colours[index] = PALETTERGB(r, g, b);
    SetPaletteEntries(m_palette, 0, 24, m_paletteEntries);
}

void CTelnetWrap::SetPaletteEntry(int index, int red, int green, int blue)
{
    if (index < 0 || index > 20)
        return;
    const int first = kRemoteFirst[index];
    SetDrawingColour(first, red, green, blue);
    // The default background and the selection colours come in pairs.
    if (first >= 18)
        SetDrawingColour(first + 1, red, green, blue);
    RealisePalette();
    m_term->InvalidateAll();
}

void CTelnetWrap::ResetPalette()
{
    for (int i = 0; i < 24; ++i) {
        const BYTE* c = m_configured[i];
        m_paletteEntries[i] = {c[0], c[1], c[2], 0};
        m_colours[i] = m_palette ? PALETTERGB(c[0], c[1], c[2]) : RGB(c[0], c[1], c[2]);
    }
    if (m_palette) {
        SetPaletteEntries(m_palette, 0, 24, m_paletteEntries);
        RealisePalette();
    }
    m_term->InvalidateAll();
}

// The window's class gives it a DC of its own: asking for it again makes nothing new, and brings
// its clipping up to date with what the window shows now.
void* CTelnetWrap::GetDrawingContext()
{
    if (!m_hWnd)
        return nullptr;
    HDC dc = GetDC(m_hWnd);
    if (dc && m_palette)
        SelectPalette(dc, m_palette, FALSE);
    return dc;
}

void CTelnetWrap::ReleaseDrawingContext(void* context)
{
    HDC dc = static_cast<HDC>(context);
    NeutralColours(dc);
    if (m_palette)
        SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    ReleaseDC(m_hWnd, dc);
    // The system draws the caret at both places as it moves, through the window's own DC: only
    // once the drawing's colours are put back. While output flows it waits: it only places what
    // an input method shows, and moving it is two trips to the window server and two drawings.
    if (m_caretMoved && (!m_countedFlowing || EchoAwaited(GetTickCount())))
        PlaceCaret();
}

void CTelnetWrap::PlaceCaret()
{
    m_caretMoved = false;
    UpdateCaret();
}

// The window's DC keeps what was set in it. The system draws the caret through it, its blank bitmap
// taking the text colour: left black, the caret changes no pixel, shown or hidden, drawn over or not.
void CTelnetWrap::NeutralColours(HDC dc)
{
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
}

bool CTelnetWrap::ScrollRows(void* context, int top, int bottom, int lines)
{
    HDC dc = static_cast<HDC>(context);
    if (!dc || !m_hWnd || lines == 0)
        return false;
    const int left = m_offsetWidth;
    const int right = m_offsetWidth + m_cols * m_fontWidth;
    const RECT area = {left, m_offsetHeight + top * m_fontHeight, right, m_offsetHeight + (bottom + 1) * m_fontHeight};
    HRGN exposed = CreateRectRgn(0, 0, 0, 0);
    if (!exposed)
        return false;
    if (!ScrollDC(dc, 0, -lines * m_fontHeight, &area, &area, exposed, nullptr)) {
        DeleteObject(exposed);
        return false;
    }
    // The rows that came in are drawn by the update; what the move could not bring along (parts
    // that were covered) is painted when the window asks for it.
    const RECT incoming = lines > 0 ? RECT{left, area.bottom - lines * m_fontHeight, right, area.bottom}
                                    : RECT{left, area.top, right, area.top - lines * m_fontHeight};
    HRGN rows = CreateRectRgnIndirect(&incoming);
    if (rows && CombineRgn(exposed, exposed, rows, RGN_DIFF) != NULLREGION)
        InvalidateRgn(m_hWnd, exposed, FALSE);
    if (rows)
        DeleteObject(rows);
    DeleteObject(exposed);
    return true;
}

void CTelnetWrap::DrawRun(void* context, int x, int y, const char* bytes, int count, unsigned attr, unsigned lattr)
{
    HDC dc = static_cast<HDC>(context);
    if (count <= 0)
        return;
    int cellWidth = m_fontWidth * (lattr != 0 ? 2 : 1);
    int charWidth = cellWidth * ((attr & TDRAW_WIDE) ? 2 : 1);
    if (lattr != 0 && x * 2 >= m_cols)
        return;
    // Poor man's line drawing has no tall fonts: both halves of a double-height line are drawn as
    // a double-width line, each in its own row.
    const bool poorLines = m_cfg.FontVTMode == 3;
    if (poorLines && lattr != 0)
        lattr = TLATTR_WIDE;
    int left = x * cellWidth + m_offsetWidth;
    int top = y * m_fontHeight + m_offsetHeight;

    if ((attr & TCURSOR_ACTIVE) && (m_cfg.CurType == 0 || m_term->State()->bigCursor)) {
        unsigned keep = attr & (TCELL_UNDER | TDRAW_WIDE | TDRAW_NARROW | 0xFFFFu);
        if (m_boldMode != 0)
            keep |= attr & TCELL_BOLD;
        attr = keep | (10u << TCELL_FG_SHIFT) | (11u << TCELL_BG_SHIFT);
    }

    int variant = 0;
    if (!poorLines) {
        if (lattr == TLATTR_WIDE)
            variant |= FONT_WIDE;
        else if (lattr == TLATTR_TOP || lattr == TLATTR_BOT)
            variant |= FONT_WIDE | FONT_HIGH;
    }
    unsigned set = (attr >> 8) & 0xFF;
    // Box drawing is drawn here, not by the font: fonts (a double-width one squeezed into a cell all
    // the more) leave vertical strokes faint and gaps between the rows.
    const bool boxLines = set == 0x25 && (lattr == 0 || lattr == TLATTR_WIDE) && IsBoxDrawingRun(bytes, count);
    if (attr & TDRAW_NARROW)
        variant |= FONT_NARROW;

    std::string run(bytes, static_cast<size_t>(count));
    int scanMove = 0;
    bool forceLine = false;
    if (set == 0x23 && static_cast<unsigned char>(run[0]) >= 0xBA && static_cast<unsigned char>(run[0]) <= 0xBD) {
        const int which = static_cast<unsigned char>(run[0]) - 0xBA;
        const int moves[4] = {-2 * m_fontHeight / 5, -m_fontHeight / 5, m_fontHeight / 5, 2 * m_fontHeight / 5};
        scanMove = moves[which] * (lattr == TLATTR_TOP || lattr == TLATTR_BOT ? 2 : 1);
        const termwchar h = m_tables.lineDrawTable[0x71];
        run.assign(static_cast<size_t>(count), static_cast<char>(h & 0xFF));
        set = (h >> 8) & 0xFF;
        forceLine = (attr & TCELL_UNDER) != 0;
    }
    if (set >= 0xD8 && set <= 0xDB)
        set = 0xFF;
    if (set == 0xF0)
        variant |= FONT_OEM;
    if (m_boldMode == 2 && (attr & TCELL_BOLD))
        variant |= FONT_BOLD;
    if (m_underlineMode == 1 && (attr & TCELL_UNDER))
        variant |= FONT_UNDERLINE;
    MakeFont(variant);
    if (variant >= FONT_VARIANTS || !m_fonts[variant]) {
        if (variant & FONT_UNDERLINE)
            forceLine = true;
        variant &= ~(FONT_BOLD | FONT_UNDERLINE);
        MakeFont(variant);
        if (variant >= FONT_VARIANTS || !m_fonts[variant])
            variant = 0;
    }

    int fg = DrawingIndex((attr & TCELL_FG) >> TCELL_FG_SHIFT);
    int bg = DrawingIndex((attr & TCELL_BG) >> TCELL_BG_SHIFT);
    // Reverse first: bold brightens the colour the text is drawn in, whichever that is then.
    if (attr & TCELL_REVERSE)
        std::swap(fg, bg);
    if (m_boldMode == 0 && (attr & TCELL_BOLD))
        fg |= 1;
    if (m_boldMode == 0 && (attr & TCELL_BLINK))
        bg |= 1;
    fg = std::min(fg, 23);
    bg = std::min(bg, 23);

    KeepFont(dc, m_fonts[variant]);
    SetTextColor(dc, m_colours[fg]);
    SetBkColor(dc, m_colours[bg]);
    SetBkMode(dc, OPAQUE);
    const int clipRight = std::min(left + charWidth * count, m_cols * m_fontWidth + m_offsetWidth);
    RECT clip = {left, top, clipRight, top + m_fontHeight};
    int textTop = top + scanMove - (lattr == TLATTR_BOT ? m_fontHeight : 0);

    m_advances.assign(static_cast<size_t>(count) + 16, charWidth);
    if (m_doubleByteFont && set == 0xF1) {
        // Lead and trail bytes pair only within the run: a lead byte at its end is drawn alone.
        m_wideRun.clear();
        std::basic_string<int> advances;
        for (int i = 0; i < count;) {
            const bool pair = IsDBCSLeadByteEx(static_cast<UINT>(m_fontCodePage), static_cast<BYTE>(run[i])) &&
                              i + 1 < count;
            const int n = pair ? 2 : 1;
            wchar_t unit[2] = {};
            int got = MultiByteToWideChar(static_cast<UINT>(m_fontCodePage), MB_USEGLYPHCHARS, &run[i], n, unit, 2);
            for (int k = 0; k < got; ++k) {
                m_wideRun.push_back(unit[k]);
                advances.push_back(k + 1 == got ? charWidth * n : 0);
            }
            i += n;
        }
        if (!m_wideRun.empty())
            ExtTextOutW(dc, left, textTop, ETO_CLIPPED | ETO_OPAQUE, &clip, m_wideRun.data(),
                        static_cast<UINT>(m_wideRun.size()), advances.data());
    } else if (boxLines) {
        ExtTextOutW(dc, left, top, ETO_OPAQUE, &clip, nullptr, 0, nullptr);
        for (int i = 0; i < count; ++i) {
            RECT cell = {left + i * charWidth, top, std::min(left + (i + 1) * charWidth, clipRight), top + m_fontHeight};
            DrawBoxCell(dc, cell, static_cast<unsigned char>(run[i]), m_colours[fg]);
        }
    } else if (set != 0xF0 && set != 0xF1) {
        m_wideRun.assign(static_cast<size_t>(count), 0);
        for (int i = 0; i < count; ++i)
            m_wideRun[i] = static_cast<wchar_t>((set << 8) | static_cast<unsigned char>(run[i]));
        ExtTextOutW(dc, left, textTop, ETO_CLIPPED | ETO_OPAQUE, &clip, m_wideRun.data(), static_cast<UINT>(count),
                    m_advances.data());
    } else {
        ExtTextOutA(dc, left, textTop, ETO_CLIPPED | ETO_OPAQUE, &clip, run.data(), static_cast<UINT>(count),
                    m_advances.data());
    }
    if (m_boldMode == 1 && (attr & TCELL_BOLD) && !boxLines) {
        SetBkMode(dc, TRANSPARENT);
        if (set != 0xF0 && set != 0xF1 && !(m_doubleByteFont && set == 0xF1))
            ExtTextOutW(dc, left - 1, textTop, ETO_CLIPPED, &clip, m_wideRun.data(), static_cast<UINT>(count),
                        m_advances.data());
        else
            ExtTextOutA(dc, left - 1, textTop, ETO_CLIPPED, &clip, run.data(), static_cast<UINT>(count),
                        m_advances.data());
    }
    if (lattr != TLATTR_TOP && (forceLine || (m_underlineMode == 0 && (attr & TCELL_UNDER)))) {
        int row = top + m_descent;
        if (lattr == TLATTR_BOT)
            row = top + 2 * m_descent - m_fontHeight;
        Line(dc, m_colours[fg], left, row, left + count * charWidth, row);
    }
}

void CTelnetWrap::DrawCursor(void* context, int x, int y, const char* bytes, int count, unsigned attr, unsigned lattr)
{
    HDC dc = static_cast<HDC>(context);
    int type = m_cfg.CurType;
    const bool big = m_term->State()->bigCursor;
    bool rightSide = false;
    if ((attr & TCURSOR_ACTIVE) && (type == 0 || big)) {
        if ((attr & TCELL_CHAR) == TCHAR_WIDE_RIGHT) {
            type = 2;
            rightSide = true;
        } else {
            DrawRun(context, x, y, bytes, count, attr, lattr);
            return;
        }
    }
    const int cellWidth = m_fontWidth * (lattr != 0 ? 2 : 1);
    const int charWidth = cellWidth * ((attr & TDRAW_WIDE) ? 2 : 1);
    const int left = x * cellWidth + m_offsetWidth;
    const int top = y * m_fontHeight + m_offsetHeight;
    const COLORREF colour = m_colours[23];
    if ((attr & TCURSOR_PASSIVE) && (type == 0 || big)) {
        POINT pts[5] = {{left, top}, {left, top + m_fontHeight - 1}, {left + charWidth - 1, top + m_fontHeight - 1},
                        {left + charWidth - 1, top}, {left, top}};
        HPEN pen = CreatePen(PS_SOLID, 0, colour);
        HGDIOBJ old = SelectObject(dc, pen);
        Polyline(dc, pts, 5);
        SelectObject(dc, old);
        DeleteObject(pen);
        return;
    }
    if (!(attr & (TCURSOR_PASSIVE | TCURSOR_ACTIVE)) || (type != 1 && type != 2))
        return;
    int x0, y0, dx, dy, length;
    if (type == 1) {
        x0 = left;
        y0 = top + m_descent;
        dx = 1;
        dy = 0;
        length = charWidth;
    } else {
        x0 = rightSide ? left + charWidth - 1 : left;
        y0 = top;
        dx = 0;
        dy = 1;
        length = m_fontHeight;
    }
    if (attr & TCURSOR_ACTIVE) {
        Line(dc, colour, x0, y0, x0 + dx * length, y0 + dy * length);
        return;
    }
    for (int i = 0; i < length; i += 2)
        SetPixel(dc, x0 + dx * i, y0 + dy * i, colour);
}

int CTelnetWrap::CharWidth(void* context, unsigned ch)
{
    if (!m_varyingWidth)
        return 1;
    HDC dc = static_cast<HDC>(context);
    switch (ch & 0xFF00) {
    case TCHAR_PLAIN: ch = m_tables.lineTable[ch & 0xFF]; break;
    case TCHAR_LINEDRW: ch = m_tables.lineDrawTable[ch & 0xFF]; break;
    case TCHAR_SCOACS: ch = m_tables.scoTable[ch & 0xFF]; break;
    default: break;
    }
    int pixels = 0;
    if (!term_is_font_code(ch)) {
        if (ch >= 32 && ch <= 126)
            return 1;
        SelectedFont use(dc, m_fonts[0]);
        ABC abc;
        INT w = 0;
        if (GetCharABCWidthsW(dc, ch, ch, &abc))
            pixels = abc.abcA + static_cast<int>(abc.abcB) + abc.abcC;
        else if (GetCharWidth32W(dc, ch, ch, &w))
            pixels = w;
        else
            return 0;
    } else {
        if (m_doubleByteFont)
            return 1;
        const unsigned byte = ch & 0xFF;
        if (byte >= 32 && byte <= 126)
            return 1;
        int variant = 0;
        if ((ch & 0xFF00) == TERM_FONT_OEM_BASE) {
            variant = FONT_OEM;
            MakeFont(variant);
            if (!m_fonts[variant])
                return 0;
        }
        SelectedFont use(dc, m_fonts[variant]);
        INT w = 0;
        if (!GetCharWidth32A(dc, byte, byte, &w))
            return 0;
        pixels = w;
    }
    return (pixels + m_fontWidth / 2 - 1) / m_fontWidth;
}
