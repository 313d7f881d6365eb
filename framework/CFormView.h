#pragma once
// A view whose face is a dialog template (a child dialog with its controls).

#include "framework/CView.h"

class CFormView : public CView {
    DECLARE_DYNAMIC(CFormView)
public:
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, void* pContext = nullptr) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC*) override {}
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Sizes the parent frame so that its client area fits this form.
    void ResizeParentToFit(BOOL bShrinkOnly = TRUE);
    CSize GetTotalSize() const { return m_totalSize; }

    LPCSTR m_lpszTemplateName = nullptr;

protected:
    explicit CFormView(LPCSTR lpszTemplateName) : m_lpszTemplateName(lpszTemplateName) {}
    explicit CFormView(UINT nIDTemplate) : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)) {}

    DECLARE_MESSAGE_MAP()
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);

    CCreateContext* m_pCreateContext = nullptr;
    CSize m_totalSize;
};
