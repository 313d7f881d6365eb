/*
 * Wraps a COMBOBOX control: apart from Create, each member sends CB_ or WM_ messages and casts the
 * LRESULT, so results such as CB_ERR reach the caller unchanged. GetLBText is the only member with
 * logic of its own: it sizes a CString from the item's length and then copies the text in.
 */
#pragma once
// A combo box.

#include "framework/CString.h"
#include "framework/CWnd.h"

class CComboBox : public CWnd {
public:
    CComboBox() = default;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
    {
        return CWnd::Create("COMBOBOX", nullptr, dwStyle, rect, pParentWnd, nID);
    }
    // Returns the number of items, or CB_ERR on error.
    int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
    // CB_ERR (-1) when no item is selected.
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    // An index of -1 clears the selection, and CB_ERR is returned in that case as well.
    int SetCurSel(int nSelect) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(nSelect))); }
    // Returns the new item's zero-based index; with CBS_SORT the item is placed in sorted order.
    int AddString(LPCSTR lpszString) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString))); }
    // An index of -1 appends; InsertString does not sort, even with CBS_SORT.
    int InsertString(int nIndex, LPCSTR lpszString)
    {
        return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszString)));
    }
    // Returns the number of items left, or CB_ERR for an index out of range.
    int DeleteString(UINT nIndex) { return static_cast<int>(SendMessage(CB_DELETESTRING, nIndex)); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    // A prefix search (case-insensitive) that starts after nStartAfter and wraps round.
    int FindString(int nStartAfter, LPCSTR lpszString) const
    {
        return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
    }
    // Matches the whole string, ignoring case; an index of -1 searches from the start.
    int FindStringExact(int nIndexStart, LPCSTR lpszFind) const
    {
        return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), reinterpret_cast<LPARAM>(lpszFind)));
    }
    // Selects the first entry found as FindString finds it; CB_ERR when none.
    int SelectString(int nStartAfter, LPCSTR lpszString)
    {
        return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
    }
    int GetLBTextLen(int nIndex) const { return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex))); }
    void GetLBText(int nIndex, CString& rString) const
    {
        rString.Empty();
        // The length excludes the terminating null that CB_GETLBTEXT writes; on CB_ERR, for
        // example an index past the end, rString stays empty.
        int length = GetLBTextLen(nIndex);
        if (length == CB_ERR)
            return;
        char* buffer = rString.GetBufferSetLength(length);
        SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(buffer));
        rString.ReleaseBuffer();
    }
    // A pointer-sized value the control keeps for each item and never interprets.
    DWORD_PTR GetItemData(int nIndex) const { return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(nIndex))); }
    int SetItemData(int nIndex, DWORD_PTR dwItemData)
    {
        return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
    }
    // A limit of 0 removes the application's limit on the edit text.
    BOOL LimitText(int nMaxChars) { return SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(nMaxChars)) != 0; }
    void ShowDropDown(BOOL bShowIt = TRUE) { SendMessage(CB_SHOWDROPDOWN, bShowIt); }
    BOOL GetDroppedState() const { return SendMessage(CB_GETDROPPEDSTATE) != 0; }
    // The low word is the start of the selection and the high word its end.
    DWORD GetEditSel() const { return static_cast<DWORD>(SendMessage(CB_GETEDITSEL)); }
    // A start of -1 removes the selection; an end of -1 selects from the start to the end of the
    // text.
    BOOL SetEditSel(int nStartChar, int nEndChar) { return SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(nStartChar, nEndChar)) != 0; }
    // Deletes the current selection in the edit box.
    void Clear() { SendMessage(WM_CLEAR); }
};
