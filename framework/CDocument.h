/*
 * Declares the document class: a command target holding the title, full path, modified flag, the
 * template that made it and a list of attached views. The On hooks are virtual for subclasses, and
 * the base versions only reset state. Views are walked with a POSITION from GetFirstViewPosition
 * passed to GetNextView, which advances it.
 */
#pragma once
// A document: the data behind the views of a frame.

#include "framework/CCmdTarget.h"
#include "framework/CPtrList.h"
#include "framework/CString.h"

class CDocTemplate;
class CView;
class CFrameWnd;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument() = default;
    ~CDocument() override;

    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCSTR lpszPathName);
    virtual BOOL OnSaveDocument(LPCSTR lpszPathName);
    virtual void OnCloseDocument();
    virtual void DeleteContents() {}
    virtual BOOL SaveModified() { return TRUE; }
    // A frame may close exactly when SaveModified agrees, and the base SaveModified agrees every
    // time.
    virtual BOOL CanCloseFrame(CFrameWnd*) { return SaveModified(); }
    virtual void OnChangedViewList();
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    void AddView(CView* pView);
    void RemoveView(CView* pView);
    POSITION GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
    // Advances rPosition; it becomes null after the last view.
    CView* GetNextView(POSITION& rPosition) const { return static_cast<CView*>(m_viewList.GetNext(rPosition)); }
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCSTR lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE);
    BOOL IsModified() { return m_bModified; }
    void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    // Holds CView pointers untyped; AddView and RemoveView keep it in step with each view's
    // m_pDocument.
    CPtrList m_viewList;
    BOOL m_bModified = FALSE;
    // When TRUE, OnCloseDocument deletes the document, so it must have been made with new.
    BOOL m_bAutoDelete = TRUE;
};
