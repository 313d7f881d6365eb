/*
 * A form view on IDD_HOLLIXMANAGER_FORM. After the first update it makes the parent frame redo its
 * layout and shrink to fit the form.
 */
#include "manager/shell/HollixManagerView.h"

#include "res/HollixManager/resource.h"

IMPLEMENT_DYNCREATE(CHollixManagerView, CFormView)

CHollixManagerView::CHollixManagerView() : CFormView(IDD_HOLLIXMANAGER_FORM)
{
}

CHollixManagerDoc* CHollixManagerView::GetDocument() const
{
    return DYNAMIC_DOWNCAST(CHollixManagerDoc, m_pDocument);
}

void CHollixManagerView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    if (CFrameWnd* frame = GetParentFrame()) {
        frame->RecalcLayout();
        ResizeParentToFit();
    }
}
