// HollixSysLog's application object: one hidden instance that receives, files and analyses syslog.
#include "framework/Framework.h"
#include "res/HollixSysLog/resource.h"
#include "syslog/HSMessages.h"
#include "syslog/HollixSysLogDoc.h"
#include "syslog/HollixSysLogView.h"
#include "syslog/MainFrame.h"
#include "syslog/SyslogRecordQueue.h"

namespace {

// Two starts at the same moment both find no window yet; the mutex settles which one runs.
const char kInstanceMutex[] = "HollixSysLog - Parvane - single instance";

class CHollixSysLogApp : public CWinApp {
public:
    BOOL InitInstance() override;
    int ExitInstance() override;

private:
    HANDLE m_instance = nullptr;
};

BOOL CHollixSysLogApp::InitInstance()
{
    // A second start ends quietly and leaves the running one as it is.
    if (::FindWindowA(NULL, HS_SYSLOG_TITLE) != NULL)
        return FALSE;
    m_instance = ::CreateMutexA(NULL, FALSE, kInstanceMutex);
    if (m_instance == NULL || GetLastError() == ERROR_ALREADY_EXISTS)
        return FALSE;

    AfxEnableControlContainer();
    AfxInitRichEdit2();
    CCommandLineInfo commandLine;
    ParseCommandLine(commandLine);
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CHollixSysLogDoc),
                                          RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CHollixSysLogView)));

    // The workers hand records over through the queue, which must exist before they run.
    SyslogRecordQueue::GetInstance();

    m_nCmdShow = SW_HIDE;
    return ProcessShellCommand(commandLine);
}

int CHollixSysLogApp::ExitInstance()
{
    SyslogRecordQueue::DeleteInstance();
    if (m_instance != nullptr) {
        ::CloseHandle(m_instance);
        m_instance = nullptr;
    }
    return CWinApp::ExitInstance();
}

CHollixSysLogApp theApp;

} // namespace
