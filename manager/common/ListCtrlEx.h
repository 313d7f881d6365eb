#pragma once
// A report list whose cells can be edited in place by an editor opened over them.

#include "framework/Framework.h"
#include "framework/CListCtrl.h"

class CEditCell;

class CListCtrlEx : public CListCtrl {
public:
    CListCtrlEx();
    ~CListCtrlEx() override;

    // The editor frees itself when it loses the focus; read its text before that.
    CEditCell* EditSubLabel(int item, int column);
    CEditCell* GetCurrentEditor() const { return m_pEditCell; }
    // Called by the editor when it goes.
    void EditorClosed(CEditCell* editor);

protected:
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    DECLARE_MESSAGE_MAP()

private:
    void TakeFocus();

    CEditCell* m_pEditCell;
};
