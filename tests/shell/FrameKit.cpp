/*
 * Helpers that build the program's real main frame inside a test's own process, switch its log-in
 * state, and write or remove the data store's device files.
 */
#include "tests/shell/FrameKit.h"

#include "framework/CSingleDocTemplate.h"
#include "manager/common/HMCommon.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/shell/HollixManagerDoc.h"
#include "manager/shell/HollixManagerView.h"
#include "res/HollixManager/resource.h"

namespace shelltest {

CMainFrame* OpenMainFrame(CWinApp& app)
{
    app.AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CHollixManagerDoc),
                                              RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CHollixManagerView)));
    // The new-document command makes the document, frame and view through the template registered
    // just before; until it runs no main frame exists to return.
    app.OnFileNew();
    return CMainFrame::GetMainFrame();
}

CMainFrame* OpenShownMainFrame(CWinApp& app)
{
    // AfxWinInit runs before any window of the frame is made.
    AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW);
    CMainFrame* frame = OpenMainFrame(app);
    if (frame)
        frame->ShowWindow(SW_SHOW);
    return frame;
}

void SetLoggedIn(CMainFrame* frame, bool in)
{
    // Each branch acts only when the state differs, so asking twice for the same state does
    // nothing.
    if (in && !frame->IsLoggedIn())
        frame->LoginOK();
    if (!in && frame->IsLoggedIn())
        frame->Logout();
}

bool StoreDevice(int kind, const char* name, const char* ip, const char* memo)
{
    DeviceInfo device;
    device.name = name;
    device.ip = ip;
    device.memo = memo;
    return CHMDataManager::GetInstance()->WriteDeviceSection(kind, &device) != FALSE;
}

void DeleteDataFiles(const char* pattern)
{
    CStringArray names;
    CString folder = CHMDataManager::GetInstance()->GetProgramFolder() + "data";
    // When the folder cannot be listed, every file stays in place.
    if (!ListFiles(folder, pattern, names))
        return;
    for (int i = 0; i < names.GetSize(); ++i)
        ::DeleteFileA(folder + "\\" + names[i]);
}

} // namespace shelltest
