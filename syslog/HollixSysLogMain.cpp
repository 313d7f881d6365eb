// HollixSysLog's application object: for now a main window and nothing more.
#include "framework/Framework.h"

namespace {

const char kMainWindowTitle[] = "Hollix Syslog Daemon - Parvane";

class CHollixSysLogApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        CFrameWnd* frame = new CFrameWnd;
        HICON icon = LoadIcon(128);
        LPCSTR className = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                               reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), icon);
        if (!frame->Create(className, kMainWindowTitle))
            return FALSE;
        m_pMainWnd = frame;
        frame->ShowWindow(m_nCmdShow);
        frame->UpdateWindow();
        return TRUE;
    }
};

CHollixSysLogApp theApp;

} // namespace
