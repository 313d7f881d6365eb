#pragma once
// The in-place editor of one list cell: grows with its text and frees itself when it loses the focus.

#include "framework/Framework.h"

class CListCtrlEx;

class CEditCell : public CEdit {
public:
    enum { IDC_EDIT_CELL = 1001 };

    CEditCell(CListCtrlEx* list, int item, int column, CString initialText);
    ~CEditCell() override;

    int GetItem() const { return m_nItem; }
    int GetColumn() const { return m_nColumn; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg void OnNcDestroy();
    DECLARE_MESSAGE_MAP()

    void PostNcDestroy() override;

private:
    void GrowToText();

    CListCtrlEx* m_pListCtrl;
    int m_nItem;
    int m_nColumn;
    CString m_strInitText;
};
