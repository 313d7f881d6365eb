/*
 * Wraps a header control window. Create makes a WC_HEADERA window through CWnd::Create. Every
 * other member sends one HDM_ message to m_hWnd through the private Send and casts the result.
 */
#pragma once
// The common header control (column titles of a report list).

#include "framework/CWnd.h"
#include "framework/CImageList.h"

class CHeaderCtrl : public CWnd {
public:
    CHeaderCtrl() = default;
    ~CHeaderCtrl() override = default;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::Create(WC_HEADERA, nullptr, style, rect, parent, id);
    }
    int GetItemCount() const { return static_cast<int>(Send(HDM_GETITEMCOUNT, 0, 0)); }
    // The mask field of item chooses which HDITEMA fields are read or written.
    BOOL GetItem(int index, HDITEMA* item) const
    {
        return Send(HDM_GETITEMA, index, reinterpret_cast<LPARAM>(item)) != 0;
    }
    BOOL SetItem(int index, HDITEMA* item) { return Send(HDM_SETITEMA, index, reinterpret_cast<LPARAM>(item)) != 0; }
    // Returns the new item's index, or -1 if the control refuses the item.
    int InsertItem(int index, HDITEMA* item) { return static_cast<int>(Send(HDM_INSERTITEMA, index, reinterpret_cast<LPARAM>(item))); }
    BOOL DeleteItem(int index) { return Send(HDM_DELETEITEM, index, 0) != 0; }
    BOOL GetItemRect(int index, LPRECT rect) const
    {
        return Send(HDM_GETITEMRECT, index, reinterpret_cast<LPARAM>(rect)) != 0;
    }
    // The list is not owned by the header: the caller keeps it alive while the header shows it.
    HIMAGELIST SetImageList(CImageList* list)
    {
        // The control answers with the list it showed before, so the caller can restore or free
        // it; a null list clears the images.
        return reinterpret_cast<HIMAGELIST>(
            Send(HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list ? list->GetSafeHandle() : nullptr)));
    }
    HIMAGELIST GetImageList() const { return reinterpret_cast<HIMAGELIST>(Send(HDM_GETIMAGELIST, 0, 0)); }

private:
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const
    {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
};
