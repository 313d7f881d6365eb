#include "tests/shell/FrameKit.h"

#include "framework/CSingleDocTemplate.h"
#include "manager/shell/HollixManagerDoc.h"
#include "manager/shell/HollixManagerView.h"
#include "res/HollixManager/resource.h"

namespace shelltest {

CMainFrame* OpenMainFrame(CWinApp& app)
{
    app.AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CHollixManagerDoc),
                                              RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CHollixManagerView)));
    app.OnFileNew();
    return CMainFrame::GetMainFrame();
}

void SetLoggedIn(CMainFrame* frame, bool in)
{
    if (in && !frame->IsLoggedIn())
        frame->LoginOK();
    if (!in && frame->IsLoggedIn())
        frame->Logout();
}

} // namespace shelltest
