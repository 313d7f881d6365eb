// The application's side of documents: templates, the command line and the shell command.
#include "framework/CWinApp.h"

#include "framework/CCommandLineInfo.h"
#include "framework/CDocTemplate.h"
#include "framework/CPtrList.h"

namespace {

// Creates the list on first use and stores it in the holder, so m_pDocTemplates stays null until a
// template is added.
CPtrList* Templates(void*& holder)
{
    if (!holder)
        holder = new CPtrList;
    return static_cast<CPtrList*>(holder);
}

} // namespace

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (pTemplate)
        Templates(m_pDocTemplates)->AddTail(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    // With no list yet, the null position ends template loops before they begin.
    return m_pDocTemplates ? static_cast<CPtrList*>(m_pDocTemplates)->GetHeadPosition() : nullptr;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    return static_cast<CDocTemplate*>(static_cast<CPtrList*>(m_pDocTemplates)->GetNext(pos));
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    // Index 0 is the program itself. Each later argument has one leading - or / stripped and is
    // then marked as a flag, and the final argument is marked as last.
    for (int i = 1; i < __argc; ++i) {
        LPCSTR param = __argv[i];
        BOOL flag = FALSE;
        if (param[0] == '-' || param[0] == '/') {
            flag = TRUE;
            ++param;
        }
        rCmdInfo.ParseParam(param, flag, i == __argc - 1);
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // A handler for ID_FILE_NEW in the app's command map takes precedence; otherwise the first
        // template opens a new document.
        if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr))
            OnFileNew();
        // Success means a main window now exists.
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
        OnFileNew();   // documents here are not files
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::AppRegister:
    case CCommandLineInfo::AppUnregister:
        // Register and unregister commands always fail.
        return FALSE;
    default:
        return TRUE;
    }
}

void CWinApp::OnFileNew()
{
    POSITION pos = GetFirstDocTemplatePosition();
    if (!pos)
        return;
    CDocTemplate* docTemplate = GetNextDocTemplate(pos);
    docTemplate->OpenDocumentFile(nullptr);
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;)
        GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

void AFXAPI AfxDeleteDocTemplates(void*& holder)
{
    CPtrList* list = static_cast<CPtrList*>(holder);
    // The holder is nulled before anything is freed. Each template is deleted, then the list
    // itself.
    holder = nullptr;
    if (!list)
        return;
    while (!list->IsEmpty())
        delete static_cast<CDocTemplate*>(list->RemoveHead());
    delete list;
}
