/*
 * Wraps a list-view control window. Create makes a WC_LISTVIEWA window through CWnd::Create. Every
 * other member sends LVM_ messages to m_hWnd through the private Send. When the caller passes
 * plain values, the member fills an LVITEMA or LVCOLUMNA on the stack first. These overloads set
 * only the mask bits for the values given, so default arguments leave the control's own defaults
 * alone. Selected items are walked with a POSITION that encodes an index, and text of any length
 * is read by retrying with larger buffers.
 */
#pragma once
// The common list-view control.

#include "framework/CWnd.h"
#include "framework/CImageList.h"

class CListCtrl : public CWnd {
public:
    CListCtrl() = default;
    ~CListCtrl() override = default;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::Create(WC_LISTVIEWA, nullptr, style, rect, parent, id);
    }

    // Columns.
    int InsertColumn(int column, const LVCOLUMNA* info)
    {
        return static_cast<int>(Send(LVM_INSERTCOLUMNA, column, reinterpret_cast<LPARAM>(info)));
    }
    // A width or subItem of -1 leaves LVCF_WIDTH or LVCF_SUBITEM out of the mask, so the control
    // chooses the value itself.
    int InsertColumn(int column, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1)
    {
        LVCOLUMNA info = {};
        info.mask = LVCF_TEXT | LVCF_FMT;
        info.fmt = format;
        info.pszText = const_cast<LPSTR>(heading);
        if (width != -1) {
            info.mask |= LVCF_WIDTH;
            info.cx = width;
        }
        if (subItem != -1) {
            info.mask |= LVCF_SUBITEM;
            info.iSubItem = subItem;
        }
        return InsertColumn(column, &info);
    }
    BOOL DeleteColumn(int column) { return Send(LVM_DELETECOLUMN, column, 0) != 0; }
    BOOL GetColumn(int column, LVCOLUMNA* info) const
    {
        return Send(LVM_GETCOLUMNA, column, reinterpret_cast<LPARAM>(info)) != 0;
    }
    BOOL SetColumn(int column, const LVCOLUMNA* info)
    {
        return Send(LVM_SETCOLUMNA, column, reinterpret_cast<LPARAM>(info)) != 0;
    }
    int GetColumnWidth(int column) const { return static_cast<int>(Send(LVM_GETCOLUMNWIDTH, column, 0)); }
    BOOL SetColumnWidth(int column, int width) { return Send(LVM_SETCOLUMNWIDTH, column, MAKELPARAM(width, 0)) != 0; }
    HWND GetHeaderCtrlHandle() const { return reinterpret_cast<HWND>(Send(LVM_GETHEADER, 0, 0)); }
    // Counts the header's items, because the list view has no column-count message of its own;
    // without a header the count is 0.
    int GetColumnCount() const
    {
        HWND header = GetHeaderCtrlHandle();
        return header ? static_cast<int>(::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    }

    // Items.
    int GetItemCount() const { return static_cast<int>(Send(LVM_GETITEMCOUNT, 0, 0)); }
    int InsertItem(const LVITEMA* item) { return static_cast<int>(Send(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(item))); }
    // Returns the index the item got, or -1; an image of -1 leaves LVIF_IMAGE out.
    int InsertItem(int index, LPCTSTR text, int image = -1)
    {
        LVITEMA item = {};
        item.mask = LVIF_TEXT;
        item.iItem = index;
        item.pszText = const_cast<LPSTR>(text);
        if (image != -1) {
            item.mask |= LVIF_IMAGE;
            item.iImage = image;
        }
        return InsertItem(&item);
    }
    BOOL DeleteItem(int index) { return Send(LVM_DELETEITEM, index, 0) != 0; }
    BOOL DeleteAllItems() { return Send(LVM_DELETEALLITEMS, 0, 0) != 0; }
    BOOL GetItem(LVITEMA* item) const { return Send(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(item)) != 0; }
    BOOL SetItem(const LVITEMA* item) { return Send(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(item)) != 0; }
    // The item index travels in wParam, so only iSubItem and pszText are set in the struct.
    BOOL SetItemText(int index, int subItem, LPCTSTR text)
    {
        LVITEMA item = {};
        item.iSubItem = subItem;
        item.pszText = const_cast<LPSTR>(text);
        return Send(LVM_SETITEMTEXTA, index, reinterpret_cast<LPARAM>(&item)) != 0;
    }
    int GetItemText(int index, int subItem, LPTSTR buffer, int size) const
    {
        LVITEMA item = {};
        item.iSubItem = subItem;
        item.pszText = buffer;
        item.cchTextMax = size;
        return static_cast<int>(Send(LVM_GETITEMTEXTA, index, reinterpret_cast<LPARAM>(&item)));
    }
    // Worked case for text 300 chars long: at size 256 the control copies 255 chars and returns
    // 255, and 255 is not below 255, so the loop retries. At 512 it returns 300, and the text is
    // returned. Text that still fills 65536 gives an empty string.
    CString GetItemText(int index, int subItem) const
    {
        // The control cuts the text to the buffer: grow it until the text fits.
        for (int size = 256; size <= 65536; size *= 2) {
            CString text;
            int length = GetItemText(index, subItem, text.GetBuffer(size), size);
            text.ReleaseBuffer(length < 0 ? 0 : (length < size ? length : size - 1));
            if (text.GetLength() < size - 1)
                return text;
        }
        return CString();
    }
    DWORD_PTR GetItemData(int index) const
    {
        LVITEMA item = {};
        item.mask = LVIF_PARAM;
        item.iItem = index;
        return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
    }
    BOOL SetItemData(int index, DWORD_PTR data)
    {
        LVITEMA item = {};
        item.mask = LVIF_PARAM;
        item.iItem = index;
        item.lParam = static_cast<LPARAM>(data);
        return SetItem(&item);
    }
    UINT GetItemState(int index, UINT mask) const { return static_cast<UINT>(Send(LVM_GETITEMSTATE, index, mask)); }
    // Only the bits in mask are changed, and index -1 applies the change to every item.
    BOOL SetItemState(int index, UINT state, UINT mask)
    {
        LVITEMA item = {};
        item.state = state;
        item.stateMask = mask;
        return Send(LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&item)) != 0;
    }
    // The check box of a list with LVS_EX_CHECKBOXES: state image 2 is ticked, 1 clear.
    BOOL GetCheck(int index) const { return ((GetItemState(index, LVIS_STATEIMAGEMASK) >> 12) - 1) == 1; }
    BOOL SetCheck(int index, BOOL check = TRUE)
    {
        return SetItemState(index, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), LVIS_STATEIMAGEMASK);
    }
    int GetNextItem(int index, int flags) const { return static_cast<int>(Send(LVM_GETNEXTITEM, index, flags)); }
    UINT GetSelectedCount() const { return static_cast<UINT>(Send(LVM_GETSELECTEDCOUNT, 0, 0)); }
    // Positions are the item index plus one; null ends the walk.
    POSITION GetFirstSelectedItemPosition() const
    {
        // Adding 1 turns "none selected" (-1) into a null POSITION; selected item 3 becomes
        // position 4.
        return reinterpret_cast<POSITION>(static_cast<INT_PTR>(GetNextItem(-1, LVNI_SELECTED) + 1));
    }
    int GetNextSelectedItem(POSITION& pos) const
    {
        // Decodes the index, then stores the next selected item after it as the new position,
        // ending at null.
        int index = static_cast<int>(reinterpret_cast<INT_PTR>(pos)) - 1;
        pos = reinterpret_cast<POSITION>(static_cast<INT_PTR>(GetNextItem(index, LVNI_SELECTED) + 1));
        return index;
    }
    BOOL GetItemRect(int index, LPRECT rect, UINT code) const
    {
        // LVM_GETITEMRECT reads which part to measure from rect->left, so the code goes in before
        // the send.
        rect->left = static_cast<LONG>(code);
        return Send(LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(rect)) != 0;
    }
    BOOL GetSubItemRect(int index, int subItem, int code, RECT& rect) const
    {
        // LVM_GETSUBITEMRECT reads the subitem from top and the part code from left.
        rect.top = subItem;
        rect.left = code;
        return Send(LVM_GETSUBITEMRECT, index, reinterpret_cast<LPARAM>(&rect)) != 0;
    }
    BOOL EnsureVisible(int index, BOOL partialOK) { return Send(LVM_ENSUREVISIBLE, index, partialOK) != 0; }
    BOOL Scroll(SIZE size) { return Send(LVM_SCROLL, size.cx, size.cy) != 0; }
    int GetTopIndex() const { return static_cast<int>(Send(LVM_GETTOPINDEX, 0, 0)); }
    int GetCountPerPage() const { return static_cast<int>(Send(LVM_GETCOUNTPERPAGE, 0, 0)); }
    int HitTest(LVHITTESTINFO* info) const { return static_cast<int>(Send(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(info))); }
    int HitTest(POINT pt, UINT* flags = nullptr) const
    {
        LVHITTESTINFO info = {};
        info.pt = pt;
        int index = HitTest(&info);
        if (flags)
            *flags = info.flags;
        return index;
    }
    int SubItemHitTest(LVHITTESTINFO* info) { return static_cast<int>(Send(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(info))); }
    int FindItem(LVFINDINFOA* info, int start = -1) const
    {
        return static_cast<int>(Send(LVM_FINDITEMA, start, reinterpret_cast<LPARAM>(info)));
    }
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data)
    {
        // The caller's data goes in wParam and the callback in lParam. The callback compares the
        // items' lParam values, not their indexes.
        return Send(LVM_SORTITEMS, static_cast<WPARAM>(data), reinterpret_cast<LPARAM>(compare)) != 0;
    }
    BOOL RedrawItems(int first, int last) { return Send(LVM_REDRAWITEMS, first, last) != 0; }

    // Looks and styles.
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(Send(LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0)); }
    // A zero mask in wParam means every extended style bit is replaced; the previous styles are
    // returned.
    DWORD SetExtendedStyle(DWORD style) { return static_cast<DWORD>(Send(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style)); }
    // The list is not owned by the control unless its style says so.
    HIMAGELIST SetImageList(CImageList* list, int kind)
    {
        return reinterpret_cast<HIMAGELIST>(
            Send(LVM_SETIMAGELIST, kind, reinterpret_cast<LPARAM>(list ? list->GetSafeHandle() : nullptr)));
    }
    BOOL SetBkColor(COLORREF colour) { return Send(LVM_SETBKCOLOR, 0, colour) != 0; }
    BOOL SetTextColor(COLORREF colour) { return Send(LVM_SETTEXTCOLOR, 0, colour) != 0; }
    BOOL SetTextBkColor(COLORREF colour) { return Send(LVM_SETTEXTBKCOLOR, 0, colour) != 0; }
    HWND EditLabel(int index) { return reinterpret_cast<HWND>(Send(LVM_EDITLABELA, index, 0)); }

private:
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const
    {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
};
