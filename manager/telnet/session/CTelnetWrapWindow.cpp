// The session window's messages, its system-menu commands and its sizing.
#include "manager/telnet/session/CTelnetWrap.h"

#include "manager/telnet/config/DialogControlOps.h"
#include "manager/telnet/session/SizeTip.h"

#include <imm.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// An entry with id 0 and null text becomes a separator in BuildSessionMenu.
struct MenuEntry {
    UINT id;
    const char* text;
};

// The session commands an administrator reaches from the window's system menu.
const MenuEntry kSessionMenu[] = {
    {IDM_SHOWLOG, "&Event Log"},
    {IDM_RECONF, "Chan&ge Settings..."},
    {0, nullptr},
    {IDM_COPYALL, "C&opy All to Clipboard"},
    {IDM_PASTE, "&Paste"},
    {IDM_CLRSB, "C&lear Scrollback"},
    {IDM_RESET, "Rese&t Terminal"},
    {0, nullptr},
    {IDM_FULLSCREEN, "&Full Screen"},
    {IDM_ABOUT, "&About"},
};

// SetRestartOffered inserts this entry only when a restart is offered.
const char kRestartText[] = "Re&start Session";

bool IsSessionCommand(WPARAM id)
{
    // The system keeps its own use of the low four bits of a WM_SYSCOMMAND id, so the id is
    // compared with them cleared. The IDM values must therefore have those bits clear.
    switch (id & ~static_cast<WPARAM>(0xF)) {
    case IDM_SHOWLOG: case IDM_RESTART: case IDM_RECONF: case IDM_CLRSB: case IDM_RESET:
    case IDM_HELP: case IDM_ABOUT: case IDM_COPYALL: case IDM_FULLSCREEN: case IDM_PASTE:
        return true;
    default:
        return false;
    }
}

} // namespace

LRESULT CTelnetWrap::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND window = m_hWnd;
    switch (message) {
    // The window closes without asking. WM_DESTROY then ends the session thread's message loop.
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    // A pointer hidden by typing is shown again before the loop ends.
    case WM_DESTROY:
        ShowPointer();
        PostQuitMessage(0);
        return 0;
    case WM_NCMOUSEMOVE:
        ShowPointer();
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP:
        return OnButton(message, wParam, lParam);
    case WM_MOVE:
        UpdateCaret();
        return 0;
    // Clearing this lets OnTimer feed the terminal again and stops drag events in OnButton.
    case WM_CAPTURECHANGED:
        m_captured = false;
        return 0;
    case WM_SIZE:
        return OnSize(wParam);
    case WM_ENTERSIZEMOVE:
        // The tip is enabled for the whole drag. WM_SIZING updates it, and WM_EXITSIZEMOVE hides
        // it and fits the window once the drag is over.
        size_tip_enable(true);
        return 0;
    case WM_SIZING:
        if (lParam)
            ShowSizeTip(*reinterpret_cast<RECT*>(lParam));
        // The proposed frame is left unchanged, and TRUE tells the system the message was handled.
        return TRUE;
    case WM_EXITSIZEMOVE:
        HideSizeTip();
        WindowSized();
        return 0;
    // DefWindowProc turns this message into WM_SIZE and WM_MOVE, which OnSize and UpdateCaret
    // depend on.
    case WM_WINDOWPOSCHANGED:
        DefWindowProcA(window, message, wParam, lParam);
        return 0;
    case WM_PAINT:
        return OnPaint();
    // The caret exists only while the window has focus. It is made from the current caret bitmap
    // at the cell size, and any caption flashing stops.
    case WM_SETFOCUS:
        m_term->SetFocus(true);
        m_hasFocus = true;
        CreateCaret(window, m_caretBitmap, m_fontWidth, m_fontHeight);
        ShowCaret(window);
        FlashWindow(0);
        // Setting -1 makes the next SetCaretCell see a change and record the cursor anew.
        m_caret.x = m_caret.y = -1;
        m_term->Data(nullptr, 0);
        m_term->Update();
        return 0;
    // The pointer comes back and the caret is destroyed, matching its creation on WM_SETFOCUS.
    case WM_KILLFOCUS:
        ShowPointer();
        m_term->SetFocus(false);
        m_hasFocus = false;
        DestroyCaret();
        m_term->Data(nullptr, 0);
        m_term->Update();
        return 0;
    case WM_TIMER:
        return OnTimer();
    case WM_VSCROLL:
        return OnVScroll(wParam);
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        return OnKey(message, wParam, lParam, nullptr);
    case WM_CHAR:
    case WM_SYSCHAR:
        return OnChar(wParam);
    case WM_IME_CHAR:
        return OnImeChar(wParam);
    case WM_IME_STARTCOMPOSITION:
        // The composition opens where the caret is: one held back while output flows goes now.
        if (m_caretMoved)
            PlaceCaret();
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_IME_COMPOSITION:
        return OnImeComposition(wParam, lParam);
    case WM_IME_NOTIFY:
        // Only when the input method opens: setting the font notifies the window again.
        if (wParam == IMN_SETOPENSTATUS)
            SetCompositionFont();
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_INPUTLANGCHANGE:
        // OnChar and OnImeChar read typed bytes in the code page of the new keyboard layout.
        SetKeyboardCodePage(reinterpret_cast<HKL>(lParam));
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_MOUSEWHEEL:
        return OnMouseWheel(wParam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        return OnButton(message, wParam, lParam);
    // A click on the frame or caption also gives the window keyboard focus.
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        ::SetFocus(window);
        return DefWindowProcA(window, message, wParam, lParam);
    // While the host takes the mouse, the client area shows an arrow instead of what DefWindowProc
    // would set.
    case WM_SETCURSOR:
        if (m_rawMouse && LOWORD(lParam) == HTCLIENT) {
            SetCursor(LoadCursorA(nullptr, IDC_ARROW));
            return TRUE;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    // Another program took the clipboard, so the terminal's selection is dropped. WriteClipboard
    // blocks this while it replaces its own data.
    case WM_DESTROYCLIPBOARD:
        if (!m_ignoreClipboard)
            m_term->DeselectAndUpdate();
        return 0;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
        // Realised again as it stands: rebuilding it would drop the colours the host has set, each
        // time the window is activated.
        if (!m_palette || (message == WM_PALETTECHANGED && reinterpret_cast<HWND>(wParam) == window))
            return FALSE;
        // Nothing happens without a palette, or for a WM_PALETTECHANGED this window caused itself,
        // which would otherwise loop.
        RealisePalette();
        RepaintAll();
        return TRUE;
    case WM_SYSCOLORCHANGE:
        // System colours changed: the colours are rebuilt, then the palette, then every cell is
        // repainted.
        BuildColours();
        InitPalette();
        RepaintAll();
        return 0;
    case WM_SYSCOMMAND:
    case WM_COMMAND:
        // Ids that are not session commands, and session commands the handler declines, go to
        // DefWindowProc, so move, size and close from the system menu still work.
        if (IsSessionCommand(wParam) && OnSessionCommand(wParam & ~static_cast<WPARAM>(0xF)))
            return 0;
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_TERM_IGNORE_CLIPBOARD:
        m_ignoreClipboard = wParam != 0;
        return 0;
    case WM_TERM_FULLSCREEN_ON_MAX:
        m_fullScreenOnMax = true;
        return 0;
    // The window procedure takes ownership of the posted callback. It runs the callback once and
    // deletes it, so each callback must be heap-allocated and posted only once.
    case WM_TERM_CALLBACK: {
        TermCallback* callback = reinterpret_cast<TermCallback*>(lParam);
        if (callback) {
            callback->function(callback->a, callback->b, callback->c);
            delete callback;
        }
        return 0;
    }
    case WM_TERM_SOCKET_EVENT:
        return OnSocketEvent(wParam, lParam);
    case WM_TERM_CONSOLE_OP:
        return OnConsoleOp(wParam, lParam);
    case WM_TERM_FORWARD_KEY:
        return OnForwardedKey(lParam);
    case WM_TERM_HOST_REQUESTS:
        return OnHostRequests();
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// The invalid pixels are turned into a cell range. The right and bottom cells come from the last
// pixel inside the rectangle. For example, with 8-pixel cells and an offset of 2, pixels 10 to 26
// give columns 1 to 2.
LRESULT CTelnetWrap::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    // The caret is hidden so painting does not draw over it. It is shown again just before
    // EndPaint.
    HideCaret(m_hWnd);
    HPALETTE old = nullptr;
    if (m_palette) {
        old = SelectPalette(dc, m_palette, TRUE);
        RealizePalette(dc);
    }
    const RECT& r = ps.rcPaint;
    m_term->PaintRect(dc, (r.left - m_offsetWidth) / m_fontWidth, (r.top - m_offsetHeight) / m_fontHeight,
                      (r.right - m_offsetWidth - 1) / m_fontWidth, (r.bottom - m_offsetHeight - 1) / m_fontHeight,
                      true);
    // The border around the cells, in the default background.
    RECT client;
    GetClientRect(m_hWnd, &client);
    HBRUSH brush = CreateSolidBrush(m_colours[18]);
    RECT text = {m_offsetWidth, m_offsetHeight, m_offsetWidth + m_fontWidth * m_cols,
                 m_offsetHeight + m_fontHeight * m_rows};
    // Top and bottom bands run the full width, and the side bands only the height of the text. An
    // empty band, such as one with no border, is skipped.
    RECT parts[4] = {
        {client.left, client.top, client.right, text.top},
        {client.left, text.bottom, client.right, client.bottom},
        {client.left, text.top, text.left, text.bottom},
        {text.right, text.top, client.right, text.bottom},
    };
    for (const RECT& part : parts)
        if (part.right > part.left && part.bottom > part.top)
            FillRect(dc, &part, brush);
    // The brush is made and deleted on every paint. The old palette goes back into the DC before
    // it is released.
    DeleteObject(brush);
    if (old)
        SelectPalette(dc, old, TRUE);
    NeutralColours(dc);
    ShowCaret(m_hWnd);
    EndPaint(m_hWnd, &ps);
    return 0;
}

void CTelnetWrap::SizeTerminal(int rows, int columns)
{
    // The size is clamped to between 1 and the terminal's maximum before Resize. m_rows and m_cols
    // change only in SizeChanged.
    rows = std::min(std::max(rows, 1), static_cast<int>(TERM_MAX_ROWS));
    columns = std::min(std::max(columns, 1), static_cast<int>(TERM_MAX_COLUMNS));
    m_term->Resize(rows, columns, m_cfg.ScrollbackLines);
}

// Every pixel calculation in this file uses this size.
void CTelnetWrap::SizeChanged(int rows, int columns)
{
    m_rows = rows;
    m_cols = columns;
}

// The caption shows the icon title while minimised and the window title otherwise, unless
// WinNameAlways keeps the window title.
LRESULT CTelnetWrap::OnSize(WPARAM type)
{
    if (type == SIZE_MINIMIZED) {
        if (!m_cfg.WinNameAlways)
            SetWindowTextA(m_hWnd, m_iconTitle.c_str());
        return 0;
    }
    if (!m_cfg.WinNameAlways)
        SetWindowTextA(m_hWnd, m_windowTitle.c_str());
    if (m_restyling)
        return 0;   // the frame changes around a terminal that keeps its size
    // A one-shot request set by WM_TERM_FULLSCREEN_ON_MAX: the next maximise goes to full screen
    // instead, and the flag is cleared.
    if (type == SIZE_MAXIMIZED && m_fullScreenOnMax && !m_fullScreen) {
        m_fullScreenOnMax = false;
        EnterFullScreen();
        return 0;
    }
    if (type == SIZE_RESTORED && m_fullScreen) {
        // Restored by the system menu or at the host's request: the window is already in place.
        LeaveFullScreen(false);
        return 0;
    }
    WindowSized();
    return 0;
}

// A new window size: with LockSize 0 the terminal follows the window, with 2 the font does, with 3
// the font follows a maximised window and the terminal any other; with 1 nothing does.
void CTelnetWrap::WindowSized()
{
    // Under LockSize 3, m_wasZoomed remembers a maximised font. The first normal size after it
    // brings the settings' font back instead of resizing the terminal.
    const bool zoomed = IsZoomed(m_hWnd) != FALSE;
    switch (m_cfg.LockSize) {
    case 1:
        return;
    case 2:
        m_wasZoomed = zoomed;
        FitWindow(0);
        return;
    case 3:
        if (zoomed) {
            m_wasZoomed = true;
            FitWindow(0);
        } else if (m_wasZoomed) {
            // Back from the maximised font: the settings' font, and the window fitted to the cells.
            m_wasZoomed = false;
            FitWindow(2);
        } else {
            FitTerminalToWindow();
        }
        return;
    default:
        FitTerminalToWindow();
        return;
    }
}

// The space left around the cells is split evenly, with an odd pixel going right or down. For
// example, a width of 645 with 80 cells of 8 pixels gives a left offset of 2. The offset is
// negative when the window is smaller than the text.
void CTelnetWrap::CentreText(int width, int height)
{
    m_offsetWidth = (width - m_fontWidth * m_cols) / 2;
    m_offsetHeight = (height - m_fontHeight * m_rows) / 2;
}

void CTelnetWrap::RepaintAll()
{
    m_scrollTotal = -1;   // the window may have shown or lost its scroll bar meanwhile
    m_term->InvalidateAll();
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

// The fonts made for cells of the size given (at least one pixel), the caret to match.
void CTelnetWrap::RefitFonts(int cellWidth, int cellHeight)
{
    // RemakeCaret follows, so the caret matches the new cell size.
    MakeFonts(std::max(cellWidth, 1), std::max(cellHeight, 1));
    RemakeCaret();
}

void CTelnetWrap::RemakeFontsAtSettingsSize()
{
    MakeFonts();
    RemakeCaret();
}

// The caret bitmap has the size of one cell. Each row is padded to whole 16-bit words, so a width
// of 9 and a height of 18 need 18 words of zeros.
void CTelnetWrap::RemakeCaret()
{
    if (m_caretBitmap)
        DeleteObject(m_caretBitmap);
    std::vector<unsigned short> blank(static_cast<size_t>(m_fontHeight) * ((m_fontWidth + 15) / 16), 0);
    m_caretBitmap = CreateBitmap(m_fontWidth, m_fontHeight, 1, 1, blank.data());
    // Without focus no caret exists. WM_SETFOCUS later creates one from this bitmap.
    if (!m_hasFocus.load())
        return;
    DestroyCaret();
    CreateCaret(m_hWnd, m_caretBitmap, m_fontWidth, m_fontHeight);
    ShowCaret(m_hWnd);
    // Setting -1 makes the caret be placed again at the next SetCaretCell.
    m_caret.x = m_caret.y = -1;
}

// Fits the window, the fonts or the terminal to each other: mode -1 after a size the user did not
// ask for (full screen left), 0 after a new window size, 1 after new settings, 2 after new settings
// with the fonts remade at the settings' size first.
void CTelnetWrap::FitWindow(int mode)
{
    // Under LockSize 1 every fit keeps the settings' font and fits the window around the terminal.
    if (m_cfg.LockSize == 1)
        mode = 2;
    if (mode == 2)
        RemakeFontsAtSettingsSize();
    RECT window, client;
    GetWindowRect(m_hWnd, &window);
    GetClientRect(m_hWnd, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // A minimised window or an empty client area is left alone.
    if (width <= 0 || height <= 0)
        return;
    // The frame size is the outer size minus the client area: caption, borders and scroll bar.
    const int frameWidth = (window.right - window.left) - width;
    const int frameHeight = (window.bottom - window.top) - height;
    if (mode == 0) {
        const int oldWidth = m_offsetWidth, oldHeight = m_offsetHeight;
        CentreText(width, height);
        if (oldWidth != m_offsetWidth || oldHeight != m_offsetHeight)
            RepaintAll();
    }
    // A maximised window cannot change size, so the terminal or the font follows it. For example,
    // a 1280x1000 client with 8x16 cells gives 62 rows of 160 under LockSize 0. Under another
    // LockSize, an 80x24 terminal gets 16x41 cells.
    if (IsZoomed(m_hWnd)) {
        m_extraWidth = frameWidth;
        m_extraHeight = frameHeight;
        if (m_cfg.LockSize != 0) {
            if (m_fontWidth == width / m_cols && m_fontHeight == height / m_rows)
                return;
            RefitFonts(width / m_cols, height / m_rows);
        } else {
            if (m_fontWidth * m_cols == width && m_fontHeight * m_rows == height)
                return;
            SizeTerminal(height / m_fontHeight, width / m_fontWidth);
        }
        CentreText(width, height);
        RepaintAll();
        return;
    }
    const int border = std::max(m_cfg.WindowBorder, 0);
    // Under LockSize 2 or 3 a normal window keeps its size after a drag, and the font fits it
    // inside the border. For example, a 660x404 client with a border of 10 and 80x24 cells gives
    // 8x16 cells.
    if (mode == 0 && (m_cfg.LockSize == 2 || m_cfg.LockSize == 3)) {
        const int cellWidth = std::max((width - 2 * border) / m_cols, 1);
        const int cellHeight = std::max((height - 2 * border) / m_rows, 1);
        if (cellWidth == m_fontWidth && cellHeight == m_fontHeight)
            return;
        RefitFonts(cellWidth, cellHeight);
        CentreText(width, height);
        // The extras include the centred margins, so later window sizes come out the same.
        m_extraWidth = frameWidth + 2 * m_offsetWidth;
        m_extraHeight = frameHeight + 2 * m_offsetHeight;
        RepaintAll();
        return;
    }
    // Otherwise the window is fitted around the terminal with a fixed border. A window that
    // already fits is only repainted.
    m_offsetWidth = m_offsetHeight = border;
    m_extraWidth = frameWidth + 2 * border;
    m_extraHeight = frameHeight + 2 * border;
    if (width == m_fontWidth * m_cols + 2 * border && height == m_fontHeight * m_rows + 2 * border) {
        RepaintAll();
        return;
    }
    // After full screen the terminal may be larger than the work area, so it is cut first.
    if (mode == -1)
        FitTerminalToScreen();
    ResizeWindowToTerminal();
    RepaintAll();
}

// A terminal that the screen cannot hold in a window: the terminal is cut to what fits, or with
// LockSize 3 the font shrinks until it fits.
void CTelnetWrap::FitTerminalToScreen()
{
    // The work area leaves out the taskbar. Nothing changes if it cannot be read.
    RECT screen;
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &screen, 0))
        return;
    // For example, a 1920x1040 area with extras of 30x60 and 8x16 cells holds 236 columns and 61
    // rows. A 250x70 terminal is then cut to 236x61.
    const int spaceWidth = std::max(static_cast<int>(screen.right - screen.left) - m_extraWidth, 1);
    const int spaceHeight = std::max(static_cast<int>(screen.bottom - screen.top) - m_extraHeight, 1);
    const int columns = std::max(spaceWidth / m_fontWidth, 1);
    const int rows = std::max(spaceHeight / m_fontHeight, 1);
    if (m_cols <= columns && m_rows <= rows)
        return;
    if (m_cfg.LockSize == 3) {
        // The font can only shrink here. Cells below one pixel are raised to one by RefitFonts.
        RefitFonts(std::min(m_fontWidth, spaceWidth / m_cols), std::min(m_fontHeight, spaceHeight / m_rows));
        return;
    }
    SizeTerminal(std::min(rows, m_rows), std::min(columns, m_cols));
}

void CTelnetWrap::FitTerminalToWindow()
{
    // The offsets are kept, and the terminal takes as many whole cells as fit.
    RECT client;
    GetClientRect(m_hWnd, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    if (width <= 0 || height <= 0)
        return;
    // A window below one cell still keeps one row and one column.
    const int columns = std::max((width - 2 * m_offsetWidth) / m_fontWidth, 1);
    const int rows = std::max((height - 2 * m_offsetHeight) / m_fontHeight, 1);
    if (rows != m_rows || columns != m_cols) {
        SizeTerminal(rows, columns);
        // The new size is also written to the session's settings.
        m_cfg.TermWidth = m_cols;
        m_cfg.TermHeight = m_rows;
    }
    m_term->InvalidateAll();
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Only the size changes: the outer size is the extras plus the cells, and the position and z-order
// stay.
void CTelnetWrap::ResizeWindowToTerminal()
{
    SetWindowPos(m_hWnd, nullptr, 0, 0, m_extraWidth + m_fontWidth * m_cols, m_extraHeight + m_fontHeight * m_rows,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CTelnetWrap::DoRequestResize(int columns, int rows)
{
    // GrantResize may refuse the request, or raise it to at least 15 columns and 1 row.
    if (!GrantResize(&columns, &rows))
        return;
    SizeTerminal(rows, columns);
    // Where the font follows the window, the window stays and the font fits the new cells.
    if (m_cfg.LockSize == 2 || IsZoomed(m_hWnd)) {
        FitWindow(0);
    } else {
        // A window wider or taller than the screen would hide the terminal's edge: the terminal
        // takes what the work area holds, as on leaving full screen, and the window stays on it.
        FitTerminalToScreen();
        ResizeWindowToTerminal();
        KeepWindowOnWorkArea();
    }
    RepaintAll();
}

void CTelnetWrap::KeepWindowOnWorkArea()
{
    RECT screen, window;
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &screen, 0) || !GetWindowRect(m_hWnd, &window))
        return;
    // The window is clamped so that its right and bottom edges stay inside the area. A window
    // larger than the area lines up with the left or top edge. For example, a 600-wide window at
    // 1500 on a 1920 area moves to 1320.
    const int x = std::max(std::min(window.left, screen.right - (window.right - window.left)), screen.left);
    const int y = std::max(std::min(window.top, screen.bottom - (window.bottom - window.top)), screen.top);
    if (x != window.left || y != window.top)
        SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Whether a size may be given, and the size raised to the least there is.
bool CTelnetWrap::GrantResize(int* columnsAsked, int* rowsAsked)
{
    // Resizes are refused under LockSize 1, and for a maximised window under LockSize 0.
    int columns = *columnsAsked, rows = *rowsAsked;
    if (m_cfg.LockSize == 1 || (IsZoomed(m_hWnd) && m_cfg.LockSize == 0))
        return false;
    // The work area is read once and kept. If the read fails, m_screenRectKnown becomes false and
    // no screen limit applies after that.
    if (m_screenRectKnown) {
        if (!m_screenRectRead) {
            m_screenRectRead = true;
            m_screenRectKnown = SystemParametersInfoA(SPI_GETWORKAREA, 0, &m_screenRect, 0) != FALSE;
        }
        if (m_screenRectKnown) {
            const int screenWidth = m_screenRect.right - m_screenRect.left;
            const int screenHeight = m_screenRect.bottom - m_screenRect.top;
            // For example, a 1920-wide area with extras of 30 allows up to 472 columns. A larger
            // request is refused outright, not cut.
            if (columns > (screenWidth - m_extraWidth) / 4 || rows > (screenHeight - m_extraHeight) / 6)
                return false;
        }
    }
    *columnsAsked = std::max(columns, 15);
    *rowsAsked = std::max(rows, 1);
    return true;
}

// What the host asked of the window since the last time, the last of each kind: a host that asks
// in a loop costs one window change a pass of the loop, not one for every request.
LRESULT CTelnetWrap::OnHostRequests()
{
    // The requests are taken and cleared before acting. Requests recorded while these window calls
    // run stay for the next pass instead of being lost.
    const HostRequests asked = m_host;
    m_host = HostRequests();
    if (asked.iconic >= 0) {
        const bool now = ::IsIconic(m_hWnd) != FALSE;
        // The window is only shown differently when its state differs from the one asked for.
        if (now != (asked.iconic != 0))
            ::ShowWindow(m_hWnd, asked.iconic ? SW_MINIMIZE : SW_RESTORE);
    }
    if (asked.zoomed >= 0) {
        const bool now = IsZoomed(m_hWnd) != FALSE;
        if (now != (asked.zoomed != 0))
            ::ShowWindow(m_hWnd, asked.zoomed ? SW_MAXIMIZE : SW_RESTORE);
    }
    // An always-on-top window keeps its place, and the host's z-order wish is ignored.
    if (asked.zorder >= 0 && !m_cfg.AlwaysOnTop)
        SetWindowPos(m_hWnd, asked.zorder ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Moves are refused under LockSize 1 or 2 and while maximised, as TERM_OP_MOVE does.
    if (asked.move && !(m_cfg.LockSize == 1 || m_cfg.LockSize == 2 || IsZoomed(m_hWnd)))
        SetWindowPos(m_hWnd, nullptr, asked.x, asked.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    int columns = asked.columns, rows = asked.rows;
    // An unchanged size does nothing. DoRequestResize checks the grant again.
    if (asked.resize && GrantResize(&columns, &rows) && (columns != m_cols || rows != m_rows))
        DoRequestResize(columns, rows);
    if (asked.titles)
        ShowTitle();
    return 0;
}

void CTelnetWrap::ToggleFullScreen()
{
    if (m_fullScreen)
        LeaveFullScreen(true);
    else
        EnterFullScreen();
}

// The whole screen without caption or frame, maximised so that the system's restore leaves it.
void CTelnetWrap::EnterFullScreen()
{
    // The placement is kept for LeaveFullScreen(true).
    m_beforeFullScreen.length = sizeof m_beforeFullScreen;
    GetWindowPlacement(m_hWnd, &m_beforeFullScreen);
    // m_fullScreen must be set before WindowStyle, so the style drops caption and frame and uses
    // the full-screen scroll bar setting.
    m_fullScreen = true;
    SetWindowLongA(m_hWnd, GWL_STYLE, WindowStyle());
    if (!IsZoomed(m_hWnd))
        ::ShowWindow(m_hWnd, SW_MAXIMIZE);
    RECT screen;
    // The desktop window's client rectangle is the size of the primary screen.
    GetClientRect(GetDesktopWindow(), &screen);
    SetWindowPos(m_hWnd, HWND_TOP, screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top,
                 SWP_FRAMECHANGED);
    if (ShowsScrollBar())
        m_term->ScrollView(0, 0);
}

// The caption and frame come back around the terminal as full screen left it; the window is fitted
// to it (what the screen cannot hold is cut, or the font shrinks where the font follows a maximised
// window). restorePlacement: back to where the window was; a restore by the system has done so.
void CTelnetWrap::LeaveFullScreen(bool restorePlacement)
{
    m_fullScreen = false;
    // m_restyling makes OnSize skip fitting while the frame and placement change.
    m_restyling = true;
    SetWindowLongA(m_hWnd, GWL_STYLE, WindowStyle());
    if (restorePlacement)
        SetWindowPlacement(m_hWnd, &m_beforeFullScreen);
    SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    m_restyling = false;
    // Under LockSize 3, a font made for a maximised window goes back to the settings' size before
    // the window is fitted.
    if (m_cfg.LockSize == 3 && m_wasZoomed) {
        m_wasZoomed = false;
        RemakeFontsAtSettingsSize();
    }
    if (ShowsScrollBar())
        m_term->ScrollView(0, 0);
    // Mode -1 cuts the terminal to the work area, or shrinks the font under LockSize 3, then sizes
    // the window around it.
    FitWindow(-1);
}

bool CTelnetWrap::ShowsScrollBar() const
{
    return m_fullScreen ? m_cfg.ScrollBarFullScreen != 0 : m_cfg.ScrollBar != 0;
}

// The window's style as the settings and the full-screen state make it.
LONG CTelnetWrap::WindowStyle() const
{
    // Caption, sizing frame and maximise box are first added, then removed as the state needs.
    // Under LockSize 1, a normal window keeps its caption but loses its sizing frame and maximise
    // box.
    LONG style = GetWindowLongA(m_hWnd, GWL_STYLE) | WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX;
    if (m_fullScreen)
        style &= ~(WS_CAPTION | WS_THICKFRAME);
    else if (m_cfg.LockSize == 1)
        style &= ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
    return ShowsScrollBar() ? style | WS_VSCROLL : style & ~WS_VSCROLL;
}

// Changed settings of the frame take effect at once: scroll bar, sizing, sunken edge, on top. The
// terminal keeps its size and the window is fitted around it.
void CTelnetWrap::ApplyWindowStyles()
{
    // The topmost setting is applied on every call, even when the styles are unchanged.
    SetWindowPos(m_hWnd, m_cfg.AlwaysOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    const LONG style = GetWindowLongA(m_hWnd, GWL_STYLE);
    const LONG exStyle = GetWindowLongA(m_hWnd, GWL_EXSTYLE);
    const LONG wantStyle = WindowStyle();
    const LONG wantExStyle = m_cfg.SunkenEdge ? exStyle | WS_EX_CLIENTEDGE : exStyle & ~WS_EX_CLIENTEDGE;
    // Unchanged styles need no frame change and no refit.
    if (wantStyle == style && wantExStyle == exStyle)
        return;
    m_restyling = true;
    SetWindowLongA(m_hWnd, GWL_STYLE, wantStyle);
    SetWindowLongA(m_hWnd, GWL_EXSTYLE, wantExStyle);
    SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    m_restyling = false;
    if (ShowsScrollBar())
        m_term->ScrollView(0, 0);
    // Mode 1 fits the window around the terminal, which keeps its size.
    FitWindow(1);
}

LRESULT CTelnetWrap::OnTimer()
{
    // A socket event held back by OnSocketEvent is carried out at this idle moment.
    if (m_pendingNetEvent)
        EnactNetEvent();
    if (!m_network->ReadNotices())
        ReadPolled();
    // The terminal is fed with nothing on each tick, except while the window holds a drag for a
    // selection without raw mouse.
    if (!m_captured || m_rawMouse)
        m_term->Data(nullptr, 0);
    Draw();
    // Idle pings: with PingInterval 60, a ping goes out once 60000 ms pass without socket activity
    // or a ping. Sending a ping resets the wait.
    if (m_cfg.PingInterval > 0 && m_backend && m_backendHandle &&
        GetTickCount() - m_lastMovement > static_cast<DWORD>(m_cfg.PingInterval) * 1000) {
        m_backend->SendSpecial(m_backendHandle, TS_PING);
        m_lastMovement = GetTickCount();
    }
    m_network->PendingErrors();
    return 0;
}

// ScrollView(-1, 0) and (1, 0) go to the bottom and top. (0, n) moves by n lines. A page is half
// the rows, so 24 rows move by 12.
LRESULT CTelnetWrap::OnVScroll(WPARAM wParam)
{
    switch (LOWORD(wParam)) {
    case SB_BOTTOM: m_term->ScrollView(-1, 0); break;
    case SB_TOP: m_term->ScrollView(1, 0); break;
    case SB_LINEDOWN: m_term->ScrollView(0, 1); break;
    case SB_LINEUP: m_term->ScrollView(0, -1); break;
    case SB_PAGEDOWN: m_term->ScrollView(0, m_rows / 2); break;
    case SB_PAGEUP: m_term->ScrollView(0, -m_rows / 2); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        SCROLLINFO si = {};
        si.cbSize = sizeof si;
        // SIF_TRACKPOS gives the full 32-bit thumb position, which the 16-bit value in wParam
        // cannot hold.
        si.fMask = SIF_TRACKPOS;
        GetScrollInfo(m_hWnd, SB_VERT, &si);
        m_term->ScrollView(1, si.nTrackPos);
        break;
    }
    default:
        return 0;
    }
    m_term->Update();
    return 0;
}

POINT CTelnetWrap::CellAt(LPARAM lParam) const
{
    // The coordinates are signed 16-bit values. For example, with 8-pixel cells, pixels -1 and -8
    // fall in cell -1 and pixel -9 in cell -2.
    const int px = static_cast<short>(LOWORD(lParam)) - m_offsetWidth;
    const int py = static_cast<short>(HIWORD(lParam)) - m_offsetHeight;
    // Rounded down, also left of and above the text (a drag may leave the window).
    POINT cell = {px >= 0 ? px / m_fontWidth : (px - m_fontWidth + 1) / m_fontWidth,
                  py >= 0 ? py / m_fontHeight : (py - m_fontHeight + 1) / m_fontHeight};
    return cell;
}

// MouseIsXterm 1 swaps middle and right: middle pastes and right extends.
int CTelnetWrap::ButtonRole(int button) const
{
    switch (button) {
    case TMOUSE_LEFT: return TMOUSE_SELECT;
    case TMOUSE_MIDDLE: return m_cfg.MouseIsXterm == 1 ? TMOUSE_PASTE : TMOUSE_EXTEND;
    case TMOUSE_RIGHT: return m_cfg.MouseIsXterm == 1 ? TMOUSE_EXTEND : TMOUSE_PASTE;
    default: return TMOUSE_NONE;
    }
}

void CTelnetWrap::Click(int button, int x, int y, bool shift, bool control, bool alt)
{
    const DWORD now = GetMessageTime();
    // While the host takes the mouse, a press goes straight to it, unless MouseOverride is set and
    // shift is held. m_lastButton is reset, so the next local click starts a new count.
    if (m_rawMouse && (!m_cfg.MouseOverride || !shift)) {
        m_lastButton = 0;
        m_term->Mouse(button, ButtonRole(button), TMOUSE_CLICK, x, y, shift, control, alt);
        return;
    }
    // Quick presses of the same button cycle click, double, triple and back to click. The unsigned
    // time difference also holds across a wrap of the message time.
    if (button == m_lastButton && now - m_lastClickTime < m_doubleClickTime) {
        m_clickCount = m_clickCount == TMOUSE_CLICK ? TMOUSE_DOUBLE
                     : m_clickCount == TMOUSE_DOUBLE ? TMOUSE_TRIPLE
                     : m_clickCount == TMOUSE_TRIPLE ? TMOUSE_CLICK : 0;
    } else {
        m_lastButton = button;
        m_clickCount = TMOUSE_CLICK;
    }
    if (m_clickCount != 0)
        m_term->Mouse(button, ButtonRole(button), m_clickCount, x, y, shift, control, alt);
    // Every press restarts the double-click window, measured from the latest press.
    m_lastClickTime = now;
}

LRESULT CTelnetWrap::OnButton(UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool shift = (wParam & MK_SHIFT) != 0;
    const bool control = (wParam & MK_CONTROL) != 0;
    // Alt is read from the key state, since mouse messages carry only shift and control.
    const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
    const POINT cell = CellAt(lParam);
    ShowPointer();
    int button = 0;
    bool down = false;
    switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: button = TMOUSE_LEFT; down = true; break;
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: button = TMOUSE_MIDDLE; down = true; break;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: button = TMOUSE_RIGHT; down = true; break;
    case WM_LBUTTONUP: button = TMOUSE_LEFT; break;
    case WM_MBUTTONUP: button = TMOUSE_MIDDLE; break;
    case WM_RBUTTONUP: button = TMOUSE_RIGHT; break;
    default: break;
    }
    // Drags are reported only while a button is held and the window has capture.
    if (message == WM_MOUSEMOVE) {
        if (m_heldButton && m_captured)
            m_term->Mouse(m_heldButton, ButtonRole(m_heldButton), TMOUSE_DRAG, cell.x, cell.y, shift, control, alt);
        return 0;
    }
    // A press takes focus and captures the mouse, so a drag that leaves the window still arrives,
    // with cells outside the text.
    if (down) {
        ::SetFocus(m_hWnd);
        Click(button, cell.x, cell.y, shift, control, alt);
        m_heldButton = button;
        SetCapture(m_hWnd);
        m_captured = true;
        return 0;
    }
    // Only the release of the held button counts. Releasing capture leads to WM_CAPTURECHANGED,
    // which clears m_captured.
    if (button && button == m_heldButton) {
        m_term->Mouse(button, ButtonRole(button), TMOUSE_RELEASE, cell.x, cell.y, shift, control, alt);
        m_heldButton = 0;
        ReleaseCapture();
    }
    return 0;
}

LRESULT CTelnetWrap::OnMouseWheel(WPARAM wParam)
{
    // Small wheel deltas are added up, and each full WHEEL_DELTA makes one step. Two deltas of 60
    // make one step on the second message.
    m_wheelAccumulator += static_cast<short>(HIWORD(wParam));
    const bool shift = (LOWORD(wParam) & MK_SHIFT) != 0;
    const bool control = (LOWORD(wParam) & MK_CONTROL) != 0;
    while (m_wheelAccumulator >= WHEEL_DELTA || m_wheelAccumulator <= -WHEEL_DELTA) {
        // Turning the wheel away from the user gives step -1: a wheel-up event to the host, or
        // three lines back through the scrollback.
        const int step = m_wheelAccumulator > 0 ? -1 : 1;
        m_wheelAccumulator += step * WHEEL_DELTA;
        // The host receives a press and a release at the pointer's cell for each step.
        if (m_rawMouse && (!m_cfg.MouseOverride || !shift)) {
            POINT p;
            GetCursorPos(&p);
            ScreenToClient(m_hWnd, &p);
            const POINT cell = CellAt(MAKELPARAM(p.x, p.y));
            const int button = step < 0 ? TMOUSE_WHEEL_UP : TMOUSE_WHEEL_DOWN;
            m_term->Mouse(button, TMOUSE_NONE, TMOUSE_CLICK, cell.x, cell.y, shift, control, false);
            m_term->Mouse(button, TMOUSE_NONE, TMOUSE_RELEASE, cell.x, cell.y, shift, control, false);
        } else {
            m_term->ScrollView(0, step * 3);
        }
    }
    m_term->Update();
    return 0;
}

LRESULT CTelnetWrap::OnSocketEvent(WPARAM wParam, LPARAM lParam)
{
    // Only one socket event can wait, so an older one is carried out first and none is lost.
    if (m_pendingNetEvent)
        EnactNetEvent();
    m_pendingNetEvent = true;
    m_pendingSocket = static_cast<NetSocketHandle>(wParam);
    m_pendingEvent = lParam;
    // Reads wait for the loop's idle moment, so that a burst is drawn once.
    if (LOWORD(lParam) != 1)
        EnactNetEvent();
    // Any socket event counts as activity and delays the next idle ping.
    m_lastMovement = GetTickCount();
    return 0;
}

void CTelnetWrap::NoteKey()
{
    TermState& st = *m_term->State();
    // A key clears the terminal's record of bell times.
    st.bellTimes.clear();
    // With ScrollOnKey, a key press while scrolled back goes to the bottom.
    if (m_cfg.ScrollOnKey && st.dispOffset != 0) {
        m_term->ScrollView(-1, 0);
        st.seenOutput = true;
    }
}

void CTelnetWrap::Send(const char* data, int length)
{
    // A key drops any paste still waiting to be sent.
    m_term->DropPaste();
    NoteKey();
    // Bytes go out only while the line discipline is live. The pointer hides on typing, and
    // ShowPointer brings it back on mouse activity.
    if (m_ldiscLive)
        m_ldisc->Send(data, length, true);
    if (m_cfg.HideMousePtr)
        HidePointer();
}

// The flag keeps ShowCursor's display counter balanced at one hide and one show.
void CTelnetWrap::HidePointer()
{
    if (m_pointerHidden)
        return;
    m_pointerHidden = true;
    ShowCursor(FALSE);
}

void CTelnetWrap::ShowPointer()
{
    if (!m_pointerHidden)
        return;
    m_pointerHidden = false;
    ShowCursor(TRUE);
}

LRESULT CTelnetWrap::OnKey(UINT message, WPARAM wParam, LPARAM lParam, const unsigned char* forcedState)
{
    // A key held by the input method is translated again as a key down, with the transition bit of
    // lParam cleared, so the input method receives it.
    if (wParam == VK_PROCESSKEY) {
        MSG msg = {m_hWnd, WM_KEYDOWN, wParam, lParam & 0x7FFFFFFF, 0, {0, 0}};
        TranslateMessage(&msg);
        return 0;
    }
    // A forwarded key brings its own key state. Otherwise the live state is read, and a failed
    // read counts as no keys held.
    unsigned char state[256] = {};
    if (forcedState)
        memcpy(state, forcedState, sizeof state);
    else if (!GetKeyboardState(state))
        memset(state, 0, sizeof state);
    char buffer[32];
    int length = TranslateKey(message, wParam, lParam, state, buffer);
    // -1 from TranslateKey leaves the key to DefWindowProc, for example for system keys.
    if (length == -1)
        return DefWindowProcA(m_hWnd, message, wParam, lParam);
    if (length != 0)
        Send(buffer, length);
    m_network->PendingErrors();
    return 0;
}

LRESULT CTelnetWrap::OnForwardedKey(LPARAM lParam)
{
    TermForwardedKey* key = reinterpret_cast<TermForwardedKey*>(lParam);
    if (!key)
        return 0;
    unsigned char state[256] = {};
    if (!GetKeyboardState(state))
        memset(state, 0, sizeof state);
    // The forwarded modifiers replace the live ones. Left keys mirror the generic ones and right
    // keys are cleared, except that right Alt moves Alt to VK_RMENU.
    state[VK_SHIFT] = key->shift;
    state[VK_LSHIFT] = key->shift;
    state[VK_RSHIFT] = 0;
    state[VK_CONTROL] = key->control;
    state[VK_LCONTROL] = key->control;
    state[VK_RCONTROL] = 0;
    state[VK_MENU] = key->alt;
    state[VK_LMENU] = key->rightAlt ? 0 : key->alt;
    state[VK_RMENU] = key->rightAlt;
    state[VK_CAPITAL] = key->capsLock;
    state[VK_NUMLOCK] = key->numLock;
    OnKey(key->message, key->wParam, key->lParam, state);
    // The handler owns the posted key and deletes it after one use.
    delete key;
    return 0;
}

LRESULT CTelnetWrap::OnChar(WPARAM wParam)
{
    // One byte, read in the current keyboard layout's code page.
    char byte = static_cast<char>(wParam);
    m_term->DropPaste();
    if (m_ldiscLive)
        m_ldiscInput->SendCodePage(m_keyboardCodePage, &byte, 1, true);
    return 0;
}

LRESULT CTelnetWrap::OnImeChar(WPARAM wParam)
{
    char bytes[2];
    int length = 0;
    // For a double-byte character the lead byte is in the high byte and goes first. For example,
    // 0x88A0 sends 0x88 then 0xA0.
    if (wParam & 0xFF00)
        bytes[length++] = static_cast<char>((wParam >> 8) & 0xFF);
    bytes[length++] = static_cast<char>(wParam & 0xFF);
    NoteKey();
    if (m_ldiscLive)
        m_ldiscInput->SendCodePage(m_keyboardCodePage, bytes, length, true);
    return 0;
}

LRESULT CTelnetWrap::OnImeComposition(WPARAM wParam, LPARAM lParam)
{
    // Only the finished result string is taken. Other composition steps go to DefWindowProc.
    if (!(lParam & GCS_RESULTSTR))
        return DefWindowProcA(m_hWnd, WM_IME_COMPOSITION, wParam, lParam);
    HIMC context = ImmGetContext(m_hWnd);
    if (!context)
        return 0;
    LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
    if (bytes > 0) {
        // The size comes in bytes and is halved to UTF-16 units, so 6 bytes give 3 units.
        std::basic_string<termwchar> text(static_cast<size_t>(bytes) / 2, 0);
        ImmGetCompositionStringW(context, GCS_RESULTSTR, &text[0], static_cast<DWORD>(bytes));
        NoteKey();
        if (m_ldiscLive)
            m_ldiscInput->SendWide(text.data(), static_cast<int>(text.size()), true);
    }
    ImmReleaseContext(m_hWnd, context);
    return 0;
}

// The input method composes in the session's own font and cell height, not the system's font.
void CTelnetWrap::SetCompositionFont()
{
    HIMC context = ImmGetContext(m_hWnd);
    if (!context)
        return;
    LOGFONTA font = {};
    font.lfHeight = m_fontHeight;
    font.lfWeight = m_cfg.Font.isBold ? FW_BOLD : FW_DONTCARE;
    font.lfCharSet = static_cast<BYTE>(m_cfg.Font.charSet);
    font.lfPitchAndFamily = FIXED_PITCH;
    // The face name is cut to fit the LOGFONT buffer.
    lstrcpynA(font.lfFaceName, m_cfg.Font.name, sizeof font.lfFaceName);
    ImmSetCompositionFontA(context, &font);
    ImmReleaseContext(m_hWnd, context);
}

LRESULT CTelnetWrap::OnConsoleOp(WPARAM op, LPARAM arg)
{
    switch (op) {
    case TERM_OP_SHOW:
        RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
        ::ShowWindow(m_hWnd, static_cast<int>(arg));
        return 0;
    case TERM_OP_FOCUS:
        if (::IsIconic(m_hWnd))
            ::ShowWindow(m_hWnd, SW_RESTORE);
        SetForegroundWindow(m_hWnd);
        ::SetFocus(m_hWnd);
        return 0;
    // The position is two signed 16-bit values. Moves are refused under LockSize 1 or 2 and while
    // maximised.
    case TERM_OP_MOVE:
        if (m_cfg.LockSize == 1 || m_cfg.LockSize == 2 || IsZoomed(m_hWnd))
            return 0;
        SetWindowPos(m_hWnd, nullptr, static_cast<short>(LOWORD(arg)), static_cast<short>(HIWORD(arg)), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    // The low word carries the columns and the high word the rows.
    case TERM_OP_REQUEST_RESIZE:
        DoRequestResize(LOWORD(arg), HIWORD(arg));
        return 0;
    // Only the settings change, clamped to between 1 and the maximum. The terminal and window keep
    // their size.
    case TERM_OP_SET_TERM_SIZE:
        m_cfg.TermWidth = std::min(std::max(static_cast<int>(LOWORD(arg)), 1), static_cast<int>(TERM_MAX_COLUMNS));
        m_cfg.TermHeight = std::min(std::max(static_cast<int>(HIWORD(arg)), 1), static_cast<int>(TERM_MAX_ROWS));
        return 0;
    case TERM_OP_SET_FOREGROUND:
    case TERM_OP_RESTORE_FOREGROUND: {
        // Colour 0 is replaced by the given colour, or by m_configuredForeground to restore it.
        // The palette is then rebuilt and every cell repainted.
        COLORREF colour = op == TERM_OP_SET_FOREGROUND ? static_cast<COLORREF>(arg) : m_configuredForeground;
        m_cfg.Colours[0][0] = GetRValue(colour);
        m_cfg.Colours[0][1] = GetGValue(colour);
        m_cfg.Colours[0][2] = GetBValue(colour);
        BuildColours();
        InitPalette();
        m_term->InvalidateAll();
        InvalidateRect(m_hWnd, nullptr, TRUE);
        return 0;
    }
    default:
        return 0;
    }
}

// A separator comes first, then the entries in order. Help goes just before About when a help file
// exists.
void CTelnetWrap::BuildSessionMenu()
{
    m_systemMenu = GetSystemMenu(m_hWnd, FALSE);
    if (!m_systemMenu)
        return;
    AppendMenuA(m_systemMenu, MF_SEPARATOR, 0, nullptr);
    for (const MenuEntry& entry : kSessionMenu) {
        // Help only where there is a help file to open.
        if (entry.id == IDM_ABOUT && !dlg_help_file().empty())
            AppendMenuA(m_systemMenu, MF_STRING, IDM_HELP, "&Help");
        AppendMenuA(m_systemMenu, entry.text ? MF_STRING : MF_SEPARATOR, entry.id, entry.text);
    }
}

void CTelnetWrap::SetRestartOffered(bool offered)
{
    if (!m_systemMenu)
        return;
    // The restart entry is deleted first, so repeated calls never add a second one. When offered,
    // it is inserted before Change Settings.
    DeleteMenu(m_systemMenu, IDM_RESTART, MF_BYCOMMAND);
    if (offered)
        InsertMenuA(m_systemMenu, IDM_RECONF, MF_BYCOMMAND | MF_STRING, IDM_RESTART, kRestartText);
}

// Every known id returns true even when it does nothing, as for a restart of a live session. Only
// unknown ids fall back to DefWindowProc.
bool CTelnetWrap::OnSessionCommand(WPARAM id)
{
    switch (id) {
    case IDM_SHOWLOG:
        m_dialogs->ShowEventLog(m_hWnd);
        return true;
    case IDM_RESTART:
        // Only a closed session restarts: a live one would get a second backend over the first.
        if (!m_sessionClosed)
            return true;
        EventLog("----- Session restarted -----");
        StartBackend();
        return true;
    case IDM_RECONF: {
        // The dialog works on a copy, so a cancel leaves m_cfg untouched. An installed reconfigure
        // dialog, when there is one, is used instead of m_dialogs->DoReconfig.
        SessionConfig changed = m_cfg;
        ReconfigureDialog standIn = InstalledReconfigureDialog();
        const bool applied = standIn ? standIn(m_hWnd, &changed, &m_eventLog) : m_dialogs->DoReconfig(m_hWnd, &changed) != 0;
        if (applied)
            ApplySettings(changed);
        return true;
    }
    case IDM_CLRSB:
        m_term->ClearScrollback();
        // The selection may lie on the lines just freed.
        m_term->DeselectAndUpdate();
        return true;
    case IDM_RESET:
        m_term->PowerOn(true);
        m_term->InvalidateAll();
        if (m_ldiscLive)
            ldisc_send(m_ldisc->Record(), nullptr, 0, false);
        m_term->Update();
        return true;
    case IDM_COPYALL:
        m_term->CopyAll();
        return true;
    case IDM_PASTE:
        m_term->Paste();
        return true;
    case IDM_FULLSCREEN:
        ToggleFullScreen();
        return true;
    // A help file that will not open gives a beep.
    case IDM_HELP:
        if (!dlg_open_help(m_hWnd))
            MessageBeep(0);
        return true;
    case IDM_ABOUT:
        m_dialogs->ShowAbout(m_hWnd);
        return true;
    default:
        return false;
    }
}

// While the user drags the frame, a small tip shows the size in cells the window would get.
void CTelnetWrap::ShowSizeTip(const RECT& window)
{
    // Where the font follows the window, the cells stay as they are.
    if (m_cfg.LockSize == 2) {
        size_tip_update(m_hWnd, m_cols, m_rows);
        return;
    }
    // The cells the dragged frame would hold, at least one each way. For example, a 680-wide frame
    // with extras of 40 and 8-pixel cells shows 80 columns.
    const int columns = std::max(static_cast<int>(window.right - window.left - m_extraWidth) / m_fontWidth, 1);
    const int rows = std::max(static_cast<int>(window.bottom - window.top - m_extraHeight) / m_fontHeight, 1);
    size_tip_update(m_hWnd, columns, rows);
}

// The tip is disabled first, then hidden.
void CTelnetWrap::HideSizeTip()
{
    size_tip_enable(false);
    size_tip_hide(false);
}

// The same choice of title as OnSize makes, applied once per pass of host requests.
void CTelnetWrap::ShowTitle()
{
    const bool iconic = ::IsIconic(m_hWnd) != FALSE;
    SetWindowTextA(m_hWnd, iconic && !m_cfg.WinNameAlways ? m_iconTitle.c_str() : m_windowTitle.c_str());
}
