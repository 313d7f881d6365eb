#pragma once
// A tree control that inserts an item in one call and copies items and branches inside itself.

#include "framework/Framework.h"
#include "framework/CTreeCtrl.h"

class CTreeCtrlEx : public CTreeCtrl {
public:
    CTreeCtrlEx();
    ~CTreeCtrlEx() override;

    HTREEITEM InsertItemEx(HTREEITEM parent, HTREEITEM after, CString text, int image, int selectedImage,
                           DWORD data);
    void CopyItem(HTREEITEM dest, HTREEITEM source);
    void CopyChildren(HTREEITEM dest, HTREEITEM source);
    HTREEITEM CopyBranch(HTREEITEM destParent, HTREEITEM source);

    // TRUE when item is ancestor itself or lies anywhere below it.
    BOOL IsInBranch(HTREEITEM item, HTREEITEM ancestor) const;

    // Set by the owner while a drag runs, null otherwise; the tree only hides and shows it.
    CImageList* m_pDragImage;

protected:
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint pt);
    DECLARE_MESSAGE_MAP()

private:
    void CopyChildrenUnchecked(HTREEITEM dest, HTREEITEM source);
};
