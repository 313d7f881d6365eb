/*
 * Implements the document's life cycle and its two-way links: to views through m_viewList and each
 * view's m_pDocument, and to its template through m_pDocTemplate. Views join with AddView and
 * leave with RemoveView, and losing the last view closes an auto-deleting document, which then
 * deletes itself. Title changes are pushed to the frames of all attached views.
 */
#include "framework/CDocument.h"

#include "framework/CDocTemplate.h"
#include "framework/CView.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::~CDocument()
{
    // Views still around lose their document; the template forgets this one.
    for (POSITION pos = GetFirstViewPosition(); pos;)
        GetNextView(pos)->m_pDocument = nullptr;
    m_viewList.RemoveAll();
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName)
{
    DeleteContents();
    SetPathName(lpszPathName);
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR)
{
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    BOOL autoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;   // the frames going must not delete this midway
    while (!m_viewList.IsEmpty()) {
        CView* view = static_cast<CView*>(m_viewList.GetHead());
        // A view with a frame window is closed by destroying the whole frame; one without a frame
        // or frame window destroys only itself.
        CFrameWnd* frame = view->GetParentFrame();
        if (frame && frame->m_hWnd)
            frame->DestroyWindow();
        else if (view->m_hWnd)
            view->DestroyWindow();
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == view)
            m_viewList.RemoveHead();   // a view that did not leave by itself
    }
    // Restored before the delete decision so the flag reads as the caller set it.
    m_bAutoDelete = autoDelete;
    DeleteContents();
    // After this delete no member may be touched, and callers must not use the document again.
    if (m_bAutoDelete)
        delete this;
}

void CDocument::OnChangedViewList()
{
    // Only auto-deleting documents close on losing their last view; one kept by its owner survives
    // with no views.
    if (m_viewList.IsEmpty() && m_bAutoDelete)
        OnCloseDocument();
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Routing order: the document's own message map, then its template's; FALSE when neither
    // handles it or there is no template.
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocument::AddView(CView* pView)
{
    // Null and already-attached views are ignored, so each view is listed at most once.
    if (!pView || m_viewList.Find(pView))
        return;
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView)
{
    POSITION pos = m_viewList.Find(pView);
    if (!pos)
        return;
    m_viewList.RemoveAt(pos);
    pView->m_pDocument = nullptr;
    // This can close and delete the document when pView was its last view, so nothing runs after
    // it.
    OnChangedViewList();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        CView* view = GetNextView(pos);
        // The sender is skipped because it made the change itself.
        if (view != pSender)
            view->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::SetTitle(LPCSTR lpszTitle)
{
    m_strTitle = lpszTitle;
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        CFrameWnd* frame = GetNextView(pos)->GetParentFrame();
        if (frame)
            frame->OnUpdateFrameTitle(TRUE);
    }
}

void CDocument::SetPathName(LPCSTR lpszPathName, BOOL)
{
    m_strPathName = lpszPathName;
    CString name(lpszPathName);
    // The title is the text after the last backslash: "C:\docs\a.txt" gives "a.txt"; with no
    // backslash ReverseFind gives -1 and Mid(0) keeps the whole name.
    int slash = name.ReverseFind('\\');
    SetTitle(name.Mid(slash + 1));
}
