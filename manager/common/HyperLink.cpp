/*
 * Turns a subclassed static text into a link. PreSubclassWindow sets it up: it makes the control
 * report clicks, takes the address from the text or the text from the address, builds a normal and
 * an underlined copy of its font, picks a hand cursor, shrinks the window to the text and adds a
 * tooltip showing the address. The first mouse move over it switches to the underlined font and
 * starts a timer that polls until the cursor leaves. A click opens the address through the shell,
 * or through the registered .htm open command when that fails, and marks the link visited.
 */
#include "manager/common/HyperLink.h"

namespace {

const UINT kHoverPollMs = 100;
const int kUnderlineMargin = 10;
const int kWinHelpHandCursor = 106;

// Reads the default value of a key under HKEY_CLASSES_ROOT; any failure, or a value that is not a
// string, gives an empty string.
CString ReadClassesRootDefault(const CString& subKey)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, subKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return CString();
    char value[MAX_PATH] = "";
    // One byte is kept back so a terminator always fits, even when the stored value has none of
    // its own.
    DWORD size = sizeof value - 1;
    DWORD type = 0;
    LONG result = ::RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    ::RegCloseKey(key);
    if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return CString();
    // size counts the bytes written, possibly including the value's own terminator; capping it at
    // the last slot keeps the write inside the array.
    value[size < sizeof value ? size : sizeof value - 1] = '\0';
    return CString(value);
}

} // namespace

BEGIN_MESSAGE_MAP(CHyperLink, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_CONTROL_REFLECT(STN_CLICKED, &CHyperLink::OnClicked)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CHyperLink::CHyperLink()
    : m_crLinkColour(RGB(0, 0, 238)), m_crVisitedColour(RGB(85, 26, 139)), m_crHoverColour(RGB(255, 0, 0)),
      m_crBackground(static_cast<COLORREF>(-1)), m_bOverControl(FALSE), m_bVisited(FALSE),
      m_hLinkCursor(nullptr),
      m_bOwnCursor(FALSE), m_hToolTip(nullptr)
{
}

CHyperLink::~CHyperLink()
{
    ::OutputDebugStringA("in CHyperLink::~CHyperLink\n");
    // Only a cursor copied out of winhlp32 belongs to this object; one from LoadCursor with a null
    // module is a shared system cursor.
    if (m_hLinkCursor && m_bOwnCursor)
        ::DestroyCursor(m_hLinkCursor);
    if (m_hToolTip && ::IsWindow(m_hToolTip))
        ::DestroyWindow(m_hToolTip);
}

// Before the window exists only the string is stored, and PreSubclassWindow picks it up;
// afterwards the window is resized and the tooltip text replaced.
void CHyperLink::SetURL(CString address)
{
    m_strURL = address;
    if (!m_hWnd)
        return;
    PositionWindow();
    if (!m_hToolTip)
        return;
    TOOLINFOA tool = {};
    tool.cbSize = sizeof tool;
    tool.hwnd = m_hWnd;
    tool.uId = kToolId;
    tool.lpszText = const_cast<LPSTR>(static_cast<LPCSTR>(m_strURL));
    ::SendMessageA(m_hToolTip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
}

// SS_NOTIFY makes the static send STN_CLICKED, which the message map reflects to OnClicked.
void CHyperLink::PreSubclassWindow()
{
    ::SetWindowLongA(m_hWnd, GWL_STYLE, ::GetWindowLongA(m_hWnd, GWL_STYLE) | SS_NOTIFY);

    int length = ::GetWindowTextLengthA(m_hWnd);
    CString text;
    ::GetWindowTextA(m_hWnd, text.GetBuffer(length + 1), length + 1);
    text.ReleaseBuffer();
    // An address set before subclassing wins; otherwise the text becomes the address. An empty
    // text is replaced by the address.
    if (m_strURL.IsEmpty())
        m_strURL = text;
    if (text.IsEmpty()) {
        ::SetWindowTextA(m_hWnd, "");
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        ::SetWindowTextA(m_hWnd, m_strURL);
    }

    HFONT font = reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
    if (!font)
        font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    if (!font)
        font = static_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
    // Both fonts are copies of the control's current font differing only in the underline, so
    // switching on hover changes nothing else.
    LOGFONTA description = {};
    ::GetObjectA(font, sizeof description, &description);
    m_StdFont.DeleteObject();
    m_StdFont.Attach(::CreateFontIndirectA(&description));
    description.lfUnderline = TRUE;
    m_UnderlineFont.DeleteObject();
    m_UnderlineFont.Attach(::CreateFontIndirectA(&description));

    // Order matters: PositionWindow measures with the underline font built above, and the tooltip
    // takes its rectangle from the client area after resizing.
    SetDefaultCursor();
    PositionWindow();
    CreateToolTip();
    CStatic::PreSubclassWindow();
}

void CHyperLink::CreateToolTip()
{
    m_hToolTip = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr,
                                   AfxGetInstanceHandle(), nullptr);
    if (!m_hToolTip)
        return;
    TOOLINFOA tool = {};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = m_hWnd;
    tool.uId = kToolId;
    tool.lpszText = const_cast<LPSTR>(static_cast<LPCSTR>(m_strURL));
    ::GetClientRect(m_hWnd, &tool.rect);
    ::SendMessageA(m_hToolTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

// Tries the system hand cursor first; failing that, loads winhlp32.exe from the Windows folder as
// data and copies its hand cursor, because the module is freed right after.
void CHyperLink::SetDefaultCursor()
{
    if (m_hLinkCursor)
        return;
    ::OutputDebugStringA("loading from IDC_HAND\n");
    m_hLinkCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32649));
    if (m_hLinkCursor)
        return;
    ::OutputDebugStringA("loading from winhlp32\n");
    char folder[MAX_PATH] = "";
    UINT length = ::GetWindowsDirectoryA(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    CString path = CString(folder) + "\\winhlp32.exe";
    HMODULE module = ::LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return;
    HCURSOR cursor = ::LoadCursorA(module, MAKEINTRESOURCEA(kWinHelpHandCursor));
    if (cursor) {
        m_hLinkCursor = reinterpret_cast<HCURSOR>(::CopyImage(cursor, IMAGE_CURSOR, 0, 0, 0));
        // A copy that exists is marked for the destructor to destroy.
        m_bOwnCursor = m_hLinkCursor != nullptr;
    }
    ::FreeLibrary(module);
}

// Shrinks the control to its text, measured in the underline font plus the border (window size
// minus client size), keeping the edge the alignment style anchors. Example: window 100 wide,
// client 96, text 60 wide gives 64; with SS_CENTER the spare 36 is split, so left moves 18 right
// and right 18 left.
void CHyperLink::PositionWindow()
{
    if (!m_hWnd)
        return;
    HWND parent = ::GetParent(m_hWnd);
    CRect window;
    ::GetWindowRect(m_hWnd, &window);
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    // GetWindowRect gives screen coordinates, while SetWindowPos wants the parent's client
    // coordinates.
    if (parent)
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&window), 2);

    int length = ::GetWindowTextLengthA(m_hWnd);
    CString text;
    ::GetWindowTextA(m_hWnd, text.GetBuffer(length + 1), length + 1);
    text.ReleaseBuffer();
    SIZE extent = {};
    HDC dc = ::GetDC(m_hWnd);
    if (!dc)
        return;
    HGDIOBJ old = m_UnderlineFont.GetSafeHandle() ? ::SelectObject(dc, m_UnderlineFont.GetSafeHandle()) : nullptr;
    ::GetTextExtentPoint32A(dc, text, text.GetLength(), &extent);
    if (old)
        ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    extent.cx += window.Width() - client.Width();
    extent.cy += window.Height() - client.Height();

    DWORD style = static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE));
    // With SS_CENTERIMAGE the text stays centred vertically in the old height; otherwise the
    // height is cut to the text.
    if (style & SS_CENTERIMAGE) {
        int spare = window.Height() - extent.cy;
        window.top += spare / 2;
        window.bottom -= spare / 2;
    } else {
        window.bottom = window.top + extent.cy;
    }
    DWORD align = style & SS_TYPEMASK;
    if (align == SS_CENTER) {
        int spare = window.Width() - extent.cx;
        window.left += spare / 2;
        window.right -= spare / 2;
    } else if (align == SS_RIGHT) {
        window.left = window.right - extent.cx;
    } else {
        window.right = window.left + extent.cx;
    }
    ::SetWindowPos(m_hWnd, nullptr, window.left, window.top, window.Width(), window.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void CHyperLink::SetLinkFont(HFONT font)
{
    if (font)
        ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

HBRUSH CHyperLink::CtlColor(CDC* dc, UINT ctlColor)
{
    UNUSED(ctlColor);
    // Hover colour comes before visited and visited before normal. Without a background brush the
    // hollow brush lets the erased background show through.
    COLORREF text = m_bOverControl ? m_crHoverColour : (m_bVisited ? m_crVisitedColour : m_crLinkColour);
    dc->SetTextColor(text);
    dc->SetBkMode(TRANSPARENT);
    if (m_brBackground.GetSafeHandle()) {
        dc->SetBkColor(m_crBackground);
        return static_cast<HBRUSH>(m_brBackground.GetSafeHandle());
    }
    return static_cast<HBRUSH>(::GetStockObject(HOLLOW_BRUSH));
}

BOOL CHyperLink::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    // A background of -1 means none was chosen, and the dialog face colour is used.
    COLORREF colour = m_crBackground == static_cast<COLORREF>(-1) ? ::GetSysColor(COLOR_3DFACE) : m_crBackground;
    dc->FillSolidRect(&client, colour);
    return TRUE;
}

void CHyperLink::OnMouseMove(UINT flags, CPoint point)
{
    // Only the first move after entering switches the font and starts the poll; later moves just
    // pass through.
    if (!m_bOverControl) {
        m_bOverControl = TRUE;
        SetLinkFont(static_cast<HFONT>(m_UnderlineFont.GetSafeHandle()));
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
        ::SetTimer(m_hWnd, kTimerId, kHoverPollMs, nullptr);
    }
    CStatic::OnMouseMove(flags, point);
}

void CHyperLink::OnTimer(UINT_PTR id)
{
    DWORD position = ::GetMessagePos();
    // GetMessagePos packs signed 16-bit values, so the casts keep negative positions on monitors
    // left of or above the primary one.
    POINT pt = {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    ::ScreenToClient(m_hWnd, &pt);
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    // Leaving the client area ends the hover; the repaint also reaches kUnderlineMargin pixels
    // below the client rectangle.
    if (!client.PtInRect(pt)) {
        m_bOverControl = FALSE;
        ::KillTimer(m_hWnd, kTimerId);
        SetLinkFont(static_cast<HFONT>(m_StdFont.GetSafeHandle()));
        client.bottom += kUnderlineMargin;
        ::InvalidateRect(m_hWnd, &client, TRUE);
    }
    CStatic::OnTimer(id);
}

BOOL CHyperLink::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    if (m_hLinkCursor) {
        ::SetCursor(m_hLinkCursor);
        return TRUE;
    }
    return CStatic::OnSetCursor(wnd, hitTest, message);
}

BOOL CHyperLink::PreTranslateMessage(MSG* msg)
{
    // A copy is relayed so the tooltip also sees the mouse messages meant for the control.
    if (m_hToolTip) {
        MSG copy = *msg;
        ::SendMessageA(m_hToolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&copy));
    }
    return CStatic::PreTranslateMessage(msg);
}

void CHyperLink::OnClicked()
{
    m_bOverControl = FALSE;
    HINSTANCE result = GotoURL(m_strURL, SW_SHOW, FALSE);
    // The visited colour follows only a successful open; a failure beeps and repaints nothing.
    m_bVisited = reinterpret_cast<INT_PTR>(result) > 32;
    if (!m_bVisited) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Example: for the line viewer.exe -x "%1" and the address page.htm, the cut falls before the
// quoted %1, trailing blanks are trimmed, and the result is viewer.exe -x page.htm. A line without
// %1 is kept whole.
CString CHyperLink::BrowserCommand(CString commandLine, CString address)
{
    int cut = commandLine.Find("\"%1\"");
    if (cut < 0)
        cut = commandLine.Find("%1");
    if (cut >= 0)
        commandLine = commandLine.Left(cut);
    commandLine.TrimRight();
    return commandLine + " " + address;
}

HINSTANCE CHyperLink::GotoURL(LPCTSTR address, int showCommand, BOOL alwaysNewWindow)
{
    if (!address || !*address)
        return reinterpret_cast<HINSTANCE>(36);
    HINSTANCE result = ::ShellExecuteA(nullptr, alwaysNewWindow ? "new" : "open", address, nullptr, nullptr,
                                       showCommand);
    if (reinterpret_cast<INT_PTR>(result) > 32)
        return result;

    // When the shell fails, the class registered for .htm names the key whose shell\open\command
    // holds the browser line; any missing step returns the shell's failure code.
    CString htmClass = ReadClassesRootDefault(".htm");
    if (htmClass.IsEmpty())
        return result;
    CString command = ReadClassesRootDefault(htmClass + "\\shell\\open\\command");
    if (command.IsEmpty())
        return result;
    CString line = BrowserCommand(command, address);
    // WinExec's result is returned in the same handle form, so callers still compare it with 32.
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(::WinExec(line, static_cast<UINT>(showCommand))));
}

BOOL CHyperLink::DestroyWindow()
{
    // The hover timer is killed while the handle is still valid.
    if (m_hWnd)
        ::KillTimer(m_hWnd, kTimerId);
    return CStatic::DestroyWindow();
}
