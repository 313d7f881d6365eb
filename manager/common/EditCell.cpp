/*
 * An edit box laid over one list cell. It takes the list's font, shows the initial text fully
 * selected, and widens as characters are typed. Losing the focus tells the list and destroys the
 * window, and PostNcDestroy then deletes the object, so it must be made with new. The destructor
 * tells the list too, so EditorClosed is reached once more after the kill-focus call.
 */
#include "manager/common/EditCell.h"

#include "manager/common/ListCtrlEx.h"

namespace {
const int kTextMargin = 5;
}

BEGIN_MESSAGE_MAP(CEditCell, CEdit)
    ON_WM_CREATE()
    ON_WM_CHAR()
    ON_WM_GETDLGCODE()
    ON_WM_KILLFOCUS()
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CEditCell::CEditCell(CListCtrlEx* list, int item, int column, CString initialText)
    : m_pListCtrl(list), m_nItem(item), m_nColumn(column), m_strInitText(initialText)
{
}

CEditCell::~CEditCell()
{
    if (m_pListCtrl)
        m_pListCtrl->EditorClosed(this);
}

int CEditCell::OnCreate(LPCREATESTRUCT create)
{
    if (CEdit::OnCreate(create) == -1)
        return -1;
    // The list's font keeps the editor's text the same size as the cell it covers.
    HFONT font = reinterpret_cast<HFONT>(::SendMessageA(m_pListCtrl->GetSafeHwnd(), WM_GETFONT, 0, 0));
    ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ::SetWindowTextA(m_hWnd, m_strInitText);
    ::SetFocus(m_hWnd);
    ::SendMessageA(m_hWnd, EM_SETSEL, 0, -1);
    return 0;
}

void CEditCell::OnChar(UINT ch, UINT repeat, UINT flags)
{
    CEdit::OnChar(ch, repeat, flags);
    GrowToText();
}

void CEditCell::GrowToText()
{
    int length = ::GetWindowTextLengthA(m_hWnd);
    CString text;
    ::GetWindowTextA(m_hWnd, text.GetBuffer(length + 1), length + 1);
    text.ReleaseBuffer();

    HDC dc = ::GetDC(m_hWnd);
    if (!dc)
        return;
    HFONT font = reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    SIZE size = {};
    ::GetTextExtentPoint32A(dc, text, text.GetLength(), &size);
    if (old)
        ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    // Five pixels of margin keep the caret clear of the right edge, e.g. a 180-pixel text needs
    // 185.
    size.cx += kTextMargin;

    CRect rect;
    ::GetWindowRect(m_hWnd, &rect);
    HWND parent = ::GetParent(m_hWnd);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    // The box only grows; deleting text never shrinks it.
    if (size.cx <= rect.Width())
        return;
    CRect listClient;
    ::GetClientRect(parent, &listClient);
    int right = rect.left + size.cx;
    // With left 100, a needed width of 185 and a list client right edge of 250, right becomes 250
    // and the width 150.
    if (right > listClient.right)
        right = listClient.right;
    ::MoveWindow(m_hWnd, rect.left, rect.top, right - rect.left, rect.Height(), TRUE);
}

UINT CEditCell::OnGetDlgCode()
{
    // Arrows and Tab would otherwise go to dialog navigation instead of the editor.
    return CEdit::OnGetDlgCode() | DLGC_WANTARROWS | DLGC_WANTTAB;
}

void CEditCell::OnKillFocus(CWnd* newWnd)
{
    CEdit::OnKillFocus(newWnd);
    if (m_pListCtrl)
        m_pListCtrl->EditorClosed(this);
    DestroyWindow();
}

void CEditCell::OnNcDestroy()
{
    CEdit::OnNcDestroy();
}

void CEditCell::PostNcDestroy()
{
    // Last message the window receives; the object frees itself here.
    delete this;
}
