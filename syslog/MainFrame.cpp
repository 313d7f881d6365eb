#include "syslog/MainFrame.h"

#include "manager/common/ThreadStop.h"

#include "syslog/HSLogAnalysisThread.h"
#include "syslog/HSMessages.h"
#include "syslog/HSUdpServerThread.h"
#include "syslog/HollixSysLogView.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_MESSAGE(WM_HM_SYSLOG_STOP, &CMainFrame::OnStopRequest)
END_MESSAGE_MAP()

namespace {

const DWORD kThreadStopMs = 2000;

// The analysis thread may be inside a send to the view when asked, so the wait answers sends.
template <class Thread>
void StopThread(Thread*& thread, const char* name)
{
    if (thread == NULL)
        return;
    HMStopThread(thread->m_hThread, [thread] { thread->RequestStop(); }, kThreadStopMs, name);
    delete thread;
    thread = NULL;
}

CWinThread* BeginSuspended(CRuntimeClass* threadClass)
{
    return AfxBeginThread(threadClass, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
}

} // namespace

CMainFrame::CMainFrame() : m_receiveThread(NULL), m_analysisThread(NULL), m_view(NULL)
{
}

CMainFrame::~CMainFrame()
{
    // The view is gone by now (it goes with its window); only the workers may be left.
    StopWorkers();
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    cs.style &= ~FWS_ADDTOTITLE;
    return TRUE;
}

BOOL CMainFrame::PreTranslateMessage(MSG* msg)
{
    // Alt+F4 must not end the receiver: the window only hides.
    if (msg->message == WM_SYSKEYDOWN && msg->wParam == VK_F4) {
        ShowWindow(SW_HIDE);
        return TRUE;
    }
    return CFrameWnd::PreTranslateMessage(msg);
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context)
{
    UNUSED(cs);
    if (context != NULL && context->m_pNewViewClass != NULL) {
        CWnd* view = CreateView(context, AFX_IDW_PANE_FIRST);
        if (view == NULL)
            return FALSE;
        m_view = DYNAMIC_DOWNCAST(CHollixSysLogView, view);
    }
    m_receiveThread = static_cast<CHSUdpServerThread*>(BeginSuspended(RUNTIME_CLASS(CHSUdpServerThread)));
    m_analysisThread = static_cast<CHSLogAnalysisThread*>(BeginSuspended(RUNTIME_CLASS(CHSLogAnalysisThread)));
    for (CWinThread* thread : {static_cast<CWinThread*>(m_receiveThread), static_cast<CWinThread*>(m_analysisThread)}) {
        if (thread == NULL)
            continue;
        thread->m_pMainWnd = this;
        thread->m_pActiveWnd = m_view;
    }
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    // HollixManager and a second start find us by this exact title; no document name is added.
    SetTitle(HS_SYSLOG_TITLE);
    SetWindowText(HS_SYSLOG_TITLE);
    LoadSettings();
    if (m_analysisThread != NULL)
        m_analysisThread->Configure(m_settings, m_view != NULL ? m_view->GetSafeHwnd() : NULL, GetSafeHwnd());
    // The receive thread only takes datagrams and queues them: it must never wait behind the
    // file work, or the socket's buffer fills during a burst.
    if (m_receiveThread != NULL) {
        m_receiveThread->SetThreadPriority(THREAD_PRIORITY_HIGHEST);
        m_receiveThread->ResumeThread();
    }
    if (m_analysisThread != NULL)
        m_analysisThread->ResumeThread();
    return 0;
}

void CMainFrame::LoadSettings()
{
    m_settings.Load();
}

void CMainFrame::StopThreads()
{
    if (m_view != NULL && ::IsWindow(m_view->GetSafeHwnd()))
        m_view->RefuseDetections();
    StopWorkers();
}

void CMainFrame::StopWorkers()
{
    StopThread(m_receiveThread, "syslog receive");
    StopThread(m_analysisThread, "syslog analysis");
}

void CMainFrame::OnClose()
{
    StopThreads();
    if (m_view != NULL)
        m_view->DestroyAllDialogs();
    m_view = NULL;
    CFrameWnd::OnClose();
}

LRESULT CMainFrame::OnStopRequest(WPARAM wParam, LPARAM)
{
    // Only the close is ours to perform on request; any other number is ignored.
    if (wParam == WM_CLOSE)
        SendMessage(WM_CLOSE, 0, 0);
    return 0;
}
