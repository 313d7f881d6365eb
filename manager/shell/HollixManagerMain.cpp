// HollixManager's application object: for now a main window and nothing more.
#include "framework/Framework.h"

namespace {

const char kMainWindowTitle[] = "Hollix Manager - Parvane";

class CHollixManagerApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        AfxSetMessageBoxCaption(kMainWindowTitle);
        CFrameWnd* frame = new CFrameWnd;
        LPCSTR className = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                               reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), LoadIcon(128));
        if (!frame->Create(className, kMainWindowTitle))
            return FALSE;   // the frame deleted itself
        m_pMainWnd = frame;
        frame->ShowWindow(m_nCmdShow);
        frame->UpdateWindow();
        return TRUE;
    }
};

CHollixManagerApp theApp;

} // namespace
