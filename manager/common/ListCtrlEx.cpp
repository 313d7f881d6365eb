/*
 * Opens an edit box over one cell of a report list: it scrolls the cell into sight, matches the
 * column's alignment and fits the box inside the cell. The list records only the latest editor,
 * which reports back through EditorClosed. Scrolling first takes the focus, so an open editor ends
 * before the cells move.
 */
#include "manager/common/ListCtrlEx.h"

#include "manager/common/EditCell.h"

#include <algorithm>

namespace {
const int kMinimumColumnWidth = 5;
const int kEditorIndent = 4;
const int kEditorTrim = 3;
}

BEGIN_MESSAGE_MAP(CListCtrlEx, CListCtrl)
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

CListCtrlEx::CListCtrlEx() : m_pEditCell(nullptr)
{
}

CListCtrlEx::~CListCtrlEx() = default;

CEditCell* CListCtrlEx::EditSubLabel(int item, int column)
{
    if (!EnsureVisible(item, TRUE))
        return nullptr;
    if (column < 0 || column >= GetColumnCount() || GetColumnWidth(column) < kMinimumColumnWidth)
        return nullptr;

    // Left edge of the column within the row: the sum of the widths of all columns before it.
    int offset = 0;
    for (int i = 0; i < column; ++i)
        offset += GetColumnWidth(i);

    CRect bounds;
    GetItemRect(item, &bounds, LVIR_BOUNDS);
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    const int width = GetColumnWidth(column);
    // The whole cell comes into sight, or its left part when it is wider than the list: an editor
    // over a cell cut by the list's edge would be typed into blind.
    const int cellLeft = bounds.left + offset;
    // Example with client.right 300: a cell at 250 and 100 wide scrolls 50; at 250 and 400 wide it
    // scrolls 250, bringing its left edge to 0; a cell at -40 scrolls -40.
    int scroll = 0;
    if (cellLeft < 0)
        scroll = cellLeft;
    else if (cellLeft + width > client.right)
        scroll = std::min(cellLeft + width - static_cast<int>(client.right), cellLeft);
    if (scroll != 0) {
        Scroll(CSize(scroll, 0));
        // The row rectangle is read again because the scroll moved it.
        GetItemRect(item, &bounds, LVIR_BOUNDS);
    }

    LVCOLUMNA info = {};
    info.mask = LVCF_FMT;
    GetColumn(column, &info);
    DWORD align = ES_LEFT;
    if ((info.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT)
        align = ES_RIGHT;
    else if ((info.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER)
        align = ES_CENTER;

    CRect rect;
    rect.top = bounds.top;
    rect.bottom = bounds.bottom;
    // Indented 4 pixels into the cell and ending 3 short of its right edge, but never past the
    // list's client area.
    rect.left = bounds.left + offset + kEditorIndent;
    rect.right = std::min(static_cast<int>(rect.left) + width - kEditorTrim, static_cast<int>(client.right));

    CEditCell* editor = new CEditCell(this, item, column, GetItemText(item, column));
    DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | align;
    // On failure the editor is freed here and no editor is recorded.
    if (!editor->Create(style, rect, this, CEditCell::IDC_EDIT_CELL)) {
        delete editor;
        return nullptr;
    }
    m_pEditCell = editor;
    return editor;
}

void CListCtrlEx::EditorClosed(CEditCell* editor)
{
    // Cleared only for the same editor, so a late call from an older editor does not drop a newer
    // one.
    if (m_pEditCell == editor)
        m_pEditCell = nullptr;
}

void CListCtrlEx::TakeFocus()
{
    // Taking the focus ends an open editor before the cells move under it.
    if (::GetFocus() != m_hWnd)
        ::SetFocus(m_hWnd);
}

void CListCtrlEx::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    TakeFocus();
    CListCtrl::OnHScroll(code, pos, bar);
}

void CListCtrlEx::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    TakeFocus();
    CListCtrl::OnVScroll(code, pos, bar);
}
