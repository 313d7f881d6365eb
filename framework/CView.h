/*
 * Declares the abstract view: subclasses must supply OnDraw. By default updates repaint,
 * activation takes the focus, and the other hooks do nothing.
 */
#pragma once
// A view: a child window of a frame that shows a document. Views delete themselves when their
// window goes.

#include "framework/CFrameWnd.h"

class CDocument;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CDocument* GetDocument() const { return m_pDocument; }

    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, void* pContext = nullptr) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnPrepareDC(CDC*, void* = nullptr) {}
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    virtual void OnActivateFrame(UINT, CFrameWnd*) {}

    // Read by PostNcDestroy and OnCmdMsg. While it is null, a view routes commands only through
    // its own map.
    CDocument* m_pDocument = nullptr;

protected:
    // Protected, so only subclasses and the friend CFrameWnd can construct a view.
    CView() = default;

    DECLARE_MESSAGE_MAP()
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);
    // Joins the document of the creation context.
    void JoinDocument(CCreateContext* context);

    friend class CFrameWnd;
};
