/*
 * Implements the template side of document creation: it makes a document and a frame from runtime
 * class records, links documents back to the template, and splits the template's newline-separated
 * resource string into indexed fields. CreateNewFrame hands the document, view class and template
 * to the frame through a CCreateContext that LoadFrame receives. Walking the template's documents
 * is left to subclasses through GetFirstDocPosition and GetNextDoc.
 */
#include "framework/CDocTemplate.h"

#include "framework/CDocument.h"
#include "framework/CFrameWnd.h"
#include "framework/CView.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{
    // The string with the template's resource ID holds the newline-separated fields that
    // GetDocString reads.
    m_strDocStrings.LoadString(nIDResource);
}

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    // Only the back link is set here; this base class keeps no list of documents.
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    pDoc->m_pDocTemplate = nullptr;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    // Each OnCloseDocument may take the document out of the list or delete it, leaving pos stale,
    // so the walk restarts from the head every time.
    for (POSITION pos = GetFirstDocPosition(); pos;) {
        CDocument* doc = GetNextDoc(pos);
        doc->OnCloseDocument();
        pos = GetFirstDocPosition();   // the list has changed
    }
}

CDocument* CDocTemplate::CreateNewDocument()
{
    // A missing class record and an object of the wrong type both give null; a wrong-type object
    // is deleted here so it does not leak.
    CObject* object = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
    CDocument* doc = object && object->IsKindOf(RUNTIME_CLASS(CDocument)) ? static_cast<CDocument*>(object) : nullptr;
    if (!doc) {
        delete object;
        return nullptr;
    }
    // The document is linked to this template before the caller fills it.
    AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    // The context carries the document, the view class and this template into LoadFrame so the
    // frame can build its view for pDoc.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CObject* object = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
    CFrameWnd* frame = object && object->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(object) : nullptr;
    if (!frame) {
        delete object;
        return nullptr;
    }
    // FWS_ADDTOTITLE asks the frame to add the document name to its title.
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;   // the frame deleted itself
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const
{
    // With m_strDocStrings "Title\nDoc\nNew", fileNewName (2) drops two fields and returns "New";
    // filterName (3) finds no '\n' on its third pass and returns FALSE. An empty field also
    // returns FALSE, with rString empty.
    rString.Empty();
    CString rest = m_strDocStrings;
    for (int i = 0; i < static_cast<int>(index); ++i) {
        int newline = rest.Find('\n');
        if (newline < 0)
            return FALSE;
        rest = rest.Mid(newline + 1);
    }
    int newline = rest.Find('\n');
    rString = newline < 0 ? rest : rest.Left(newline);
    return !rString.IsEmpty();
}
