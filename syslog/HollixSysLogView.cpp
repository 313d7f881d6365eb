/*
 * Turns each WM_HS_PATTERN_DETECTED message into a CHSPatternDlg and keeps every dialog in
 * m_dialogs until a timer tick reaps the ones that are no longer open. At most HS_MAX_OPEN_DIALOGS
 * are open at once. Detections beyond that are counted in m_heldBack: the next dialog that opens
 * takes the count as its "before", and while none opens, every tick shows it on the newest dialog.
 * OnDestroy drops detections still posted, destroys every dialog and stops the timer.
 */
#include "syslog/HollixSysLogView.h"

#include "syslog/DetectionHandOff.h"
#include "syslog/HSMessages.h"
#include "syslog/HSPatternDlg.h"
#include "syslog/SyslogLine.h"

IMPLEMENT_DYNCREATE(CHollixSysLogView, CFormView)

BEGIN_MESSAGE_MAP(CHollixSysLogView, CFormView)
    ON_MESSAGE(WM_HS_PATTERN_DETECTED, &CHollixSysLogView::OnPatternDetected)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CHollixSysLogView::CHollixSysLogView() : CFormView(IDD), m_refuse(FALSE), m_heldBack(0)
{
}

CHollixSysLogView::~CHollixSysLogView()
{
    DestroyAllDialogs();
}

void CHollixSysLogView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    GetParentFrame()->RecalcLayout();
    ResizeParentToFit();
    SetTimer(HS_TIMER_REAP_DIALOGS, HS_REAP_INTERVAL_MS, NULL);
}

LRESULT CHollixSysLogView::OnPatternDetected(WPARAM wParam, LPARAM)
{
    // The detection is owned here and freed on return whichever branch is taken; the dialog keeps
    // its own copy.
    std::unique_ptr<SyslogDetection> detection = TakePostedDetection(wParam);
    if (detection == NULL || m_refuse)
        return 0;
    // With 20 dialogs open, the 21st detection only raises m_heldBack to 1.
    if (GetOpenDialogCount() >= HS_MAX_OPEN_DIALOGS) {
        ++m_heldBack;   // the next reap tick shows the count on the newest dialog
        return 0;
    }
    CHSPatternDlg* dialog = new CHSPatternDlg(this);
    // The dialog goes into the list before Create, so a dialog that fails to create is reaped and
    // deleted like a closed one.
    m_dialogs.AddTail(dialog);
    dialog->SetDetection(*detection);
    dialog->SetHeldBackBefore(m_heldBack);
    // Reaped by the next tick: a dialog that failed to open is not open, and says nothing.
    if (!dialog->Create(CHSPatternDlg::IDD, this) || !dialog->IsOpen())
        return 0;
    // The count is reset only once a dialog has actually opened, because that dialog now carries
    // it.
    m_heldBack = 0;
    dialog->ShowWindow(SW_SHOW);
    return 0;
}

int CHollixSysLogView::GetOpenDialogCount() const
{
    int open = 0;
    POSITION pos = m_dialogs.GetHeadPosition();
    while (pos != NULL) {
        const CHSPatternDlg* dialog = static_cast<const CHSPatternDlg*>(m_dialogs.GetNext(pos));
        open += dialog->IsOpen() ? 1 : 0;
    }
    return open;
}

void CHollixSysLogView::OnTimer(UINT_PTR id)
{
    POSITION pos = m_dialogs.GetHeadPosition();
    while (pos != NULL) {
        // GetNext has already moved pos past this entry, so the saved position is the one that
        // RemoveAt needs.
        POSITION current = pos;
        CHSPatternDlg* dialog = static_cast<CHSPatternDlg*>(m_dialogs.GetNext(pos));
        if (dialog->IsOpen() && ::IsWindow(dialog->GetSafeHwnd()))
            continue;
        dialog->DestroyWindow();
        delete dialog;
        m_dialogs.RemoveAt(current);
    }
    if (m_heldBack > 0 && !m_dialogs.IsEmpty())
        static_cast<CHSPatternDlg*>(m_dialogs.GetTail())->ShowHeldBackAfter(m_heldBack);
    CFormView::OnTimer(id);
}

void CHollixSysLogView::OnDestroy()
{
    // The analysis thread has stopped by now; hits it posted that were not shown go with the view.
    DropPostedDetections(GetSafeHwnd());
    CFormView::OnDestroy();
    // The destructor calls DestroyAllDialogs again, but by then the list is empty.
    DestroyAllDialogs();
    KillTimer(HS_TIMER_REAP_DIALOGS);
}

void CHollixSysLogView::DestroyAllDialogs()
{
    while (!m_dialogs.IsEmpty()) {
        CHSPatternDlg* dialog = static_cast<CHSPatternDlg*>(m_dialogs.RemoveHead());
        if (::IsWindow(dialog->GetSafeHwnd()))
            dialog->DestroyWindow();
        delete dialog;
    }
}
