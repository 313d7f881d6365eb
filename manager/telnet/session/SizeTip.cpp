// The size tip shown while a session window is resized.
#include "manager/telnet/session/SizeTip.h"

#include <algorithm>
#include <cstdio>

namespace {

// The window class every tip is created with; it is registered once per process.
const char kClassName[] = "SizeTipClass";
// Pixels of padding on every side of the text. The tip is the text extent plus 2 * kMargin each
// way, so text measuring 40x14 gives a 46x20 window.
const int kMargin = 3;
// The tip's left and top edges are kept at least this many pixels from the screen's left and top.
const int kLeastEdge = 16;

// State of the one tip. window and font are made together in size_tip_update and released together
// on WM_DESTROY, or at once when creation fails; enabled gates every update.
struct TipState {
    HWND window = nullptr;
    HFONT font = nullptr;
    COLORREF background = 0;
    COLORREF text = 0;
    bool enabled = false;
    bool registered = false;
};

TipState g_tip;

SIZE TextExtent(HWND window, HFONT font, const char* text)
{
    SIZE size = {0, 0};
    // The text is measured on the given window's DC with the tip font selected, and the DC's
    // previous font is put back before release.
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    GetTextExtentPoint32A(dc, text, static_cast<int>(strlen(text)), &size);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size;
}

void Paint(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    // The whole client area gets a black-bordered rectangle in the info background colour, so no
    // separate erase is needed.
    HBRUSH brush = CreateSolidBrush(g_tip.background);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, client.left, client.top, client.right, client.bottom);
    char text[64];
    // The text is read back from the window, so only WM_SETTEXT has to change for the next paint
    // to show a new size; 64 bytes is far more than "columns x rows" needs.
    GetWindowTextA(window, text, sizeof text);
    HGDIOBJ oldFont = SelectObject(dc, g_tip.font);
    SetTextColor(dc, g_tip.text);
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, kMargin, kMargin, text, static_cast<int>(strlen(text)));
    SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
    EndPaint(window, &ps);
}

LRESULT CALLBACK TipProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        // Paint fills every pixel of the client area, so skipping the erase avoids a flash of
        // background between text updates.
        return 1;
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_NCHITTEST:
        // Clicks and hovering pass through to whatever lies under the tip, so the tip never takes
        // the drag away from the window being resized.
        return HTTRANSPARENT;
    case WM_SETTEXT: {
        // The default handler stores the new text first, because both the measurement and the
        // later Paint read the text back.
        const LRESULT result = DefWindowProcA(window, message, wParam, lParam);
        const SIZE size = TextExtent(window, g_tip.font, reinterpret_cast<const char*>(lParam));
        SetWindowPos(window, nullptr, 0, 0, size.cx + 2 * kMargin, size.cy + 2 * kMargin,
                     SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
        // FALSE skips the erase; Paint covers the whole client area anyway.
        InvalidateRect(window, nullptr, FALSE);
        return result;
    }
    case WM_DESTROY:
        // The font dies with the window, so the next drag builds a fresh one from the current
        // system metrics.
        if (g_tip.font) {
            DeleteObject(g_tip.font);
            g_tip.font = nullptr;
        }
        g_tip.window = nullptr;
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

void RegisterOnce()
{
    if (g_tip.registered)
        return;
    WNDCLASSA wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = TipProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    RegisterClassA(&wc);
    g_tip.registered = true;
}

// The system status-bar font, or null when the non-client metrics cannot be read.
HFONT StatusFont()
{
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return CreateFontIndirectA(&metrics.lfStatusFont);
    return nullptr;
}

} // namespace

void size_tip_enable(bool on)
{
    g_tip.enabled = on;
}

void size_tip_update(HWND window, int columns, int rows)
{
    // Updates outside a drag are dropped before any text is formatted.
    if (!g_tip.enabled)
        return;
    char text[32];
    snprintf(text, sizeof text, "%dx%d", columns, rows);
    // While a tip exists only its text changes: WM_SETTEXT resizes it but leaves it where it was
    // placed.
    if (g_tip.window) {
        SetWindowTextA(g_tip.window, text);
        return;
    }
    RegisterOnce();
    // The colours and font are taken once, when the tip is created, and kept for as long as it
    // lives.
    g_tip.background = GetSysColor(COLOR_INFOBK);
    g_tip.text = GetSysColor(COLOR_INFOTEXT);
    g_tip.font = StatusFont();
    const SIZE size = TextExtent(window, g_tip.font, text);
    RECT frame;
    GetWindowRect(window, &frame);
    const int x = std::max(static_cast<int>(frame.left), kLeastEdge);
    // The tip sits just above the window's top-left corner. With a frame top of 100 and text 14
    // high, y is 86; with a frame top of 10, y is clamped to 16.
    const int y = std::max(static_cast<int>(frame.top - size.cy), kLeastEdge);
    // Top-most, left out of the taskbar, and never activated, so the window being dragged keeps
    // the focus.
    g_tip.window = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kClassName, text, WS_POPUP, x, y,
                                   size.cx + 2 * kMargin, size.cy + 2 * kMargin, nullptr, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    if (!g_tip.window) {
        // A failed creation releases the font it was made for, so the next update starts afresh.
        if (g_tip.font)
            DeleteObject(g_tip.font);
        g_tip.font = nullptr;
        return;
    }
    ShowWindow(g_tip.window, SW_SHOWNOACTIVATE);
}

void size_tip_hide(bool keep)
{
    // With keep the tip stays up for a later update; with no tip there is nothing to destroy.
    if (keep || !g_tip.window)
        return;
    DestroyWindow(g_tip.window);
    g_tip.window = nullptr;
}

HWND size_tip_window()
{
    return g_tip.window;
}
