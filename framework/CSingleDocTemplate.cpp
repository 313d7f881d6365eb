/*
 * Holds at most one document in m_pOnlyDoc and presents it as a one-element list:
 * GetFirstDocPosition gives a non-null marker while the document exists, and GetNextDoc returns it
 * and ends the walk. OpenDocumentFile reuses that document if there is one. Otherwise it creates a
 * document and a frame, makes the frame the thread's main window when none is set, and then opens
 * or initialises the document.
 */
#include "framework/CSingleDocTemplate.h"

#include "framework/CDocument.h"
#include "framework/CFrameWnd.h"
#include "framework/CWinApp.h"

IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
}

CSingleDocTemplate::~CSingleDocTemplate()
{
    // Clears the document's link back to this template.
    if (m_pOnlyDoc)
        m_pOnlyDoc->m_pDocTemplate = nullptr;
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const
{
    // The value 1 only marks a non-empty walk and is never dereferenced here.
    return m_pOnlyDoc ? reinterpret_cast<POSITION>(1) : nullptr;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const
{
    rPos = nullptr;
    return m_pOnlyDoc;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    if (m_pOnlyDoc == pDoc)
        m_pOnlyDoc = nullptr;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible)
{
    if (m_pOnlyDoc) {
        // The one document starts over in its frame.
        CDocument* doc = m_pOnlyDoc;
        BOOL ok = lpszPathName ? doc->OnOpenDocument(lpszPathName) : doc->OnNewDocument();
        return ok ? doc : nullptr;
    }
    CDocument* doc = CreateNewDocument();
    if (!doc)
        return nullptr;
    BOOL autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE;   // a frame that fails must not take the document with it
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    if (!frame) {
        // No frame holds the document, so it is deleted here.
        delete doc;
        return nullptr;
    }
    CWinThread* thread = AfxGetThread();
    if (thread && !thread->m_pMainWnd)
        thread->m_pMainWnd = frame;
    if (!lpszPathName) {
        CString title;
        // With no file, the title comes from the template's docName string, or is "Untitled" when
        // that string is absent.
        if (!GetDocString(title, docName))
            title = "Untitled";
        doc->SetTitle(title);
    }
    BOOL ok = lpszPathName ? doc->OnOpenDocument(lpszPathName) : doc->OnNewDocument();
    if (!ok) {
        frame->DestroyWindow();
        return nullptr;
    }
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}
