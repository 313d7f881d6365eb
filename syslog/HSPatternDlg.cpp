/*
 * A dialog that shows one pattern hit. OnInitDialog fills the labels from m_detection, reads the
 * tail of that day's file up to the length recorded when the line was filed, colours its last line
 * and places the window on a five-step cascade. Closing only hides the dialog and clears m_open.
 * The forward button sends the device and port to the manager window and explains an answer that
 * opened nothing. The held-back counts are of detections that got no dialog, shown in a red note.
 */
#include "syslog/HSPatternDlg.h"

#include "manager/common/HMCommon.h"
#include "manager/common/HMProgramDefs.h"
#include "manager/datastore/HMRecords.h"
#include "syslog/DailyLogTail.h"
#include "syslog/HSMessages.h"
#include "syslog/MainFrame.h"
#include "syslog/SyslogDailyFile.h"

BEGIN_MESSAGE_MAP(CHSPatternDlg, CHMSkinDialog)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_HS_CLOSE, &CHSPatternDlg::OnCloseButton)
    ON_BN_CLICKED(IDC_HS_FORWARD, &CHSPatternDlg::OnForward)
END_MESSAGE_MAP()

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kNoteRed = RGB(192, 0, 0);
const int kFontPoints = 10;
const char kFontFace[] = "굴림체";
const int kCascadeStep = 20;
const int kCascadeSteps = 5;
const UINT kForwardTimeoutMs = 5000;

// Shared by every detection dialog of the process: 1 to 5, then 1 again.
int g_placeCounter = 0;

// What a dialog says of detections that got none of their own; they are in the daily files.
CString HeldBackText(int count, LPCSTR where, LPCSTR verb)
{
    // With count 3, "after this one" and "are" this reads "3 detections after this one not shown:
    // N dialogs are open", N being the dialog limit.
    CString text;
    text.Format("%d detection%s %s not shown: %d dialogs %s open", count, count == 1 ? "" : "s", where,
                HS_MAX_OPEN_DIALOGS, verb);
    return text;
}

CString SyslogRoot()
{
    // Without a CMainFrame as main window the root is empty.
    CMainFrame* frame = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd());
    return frame != NULL ? frame->GetSettings().path : CString();
}

} // namespace

CHSPatternDlg::CHSPatternDlg(CWnd* parent)
    : CHMSkinDialog(IDD, IDB_DETECT_FACE, parent), m_open(TRUE), m_heldBackBefore(0), m_heldBackAfter(0)
{
    m_closeButton.SetBitmaps(IDB_CLOSE_NORMAL, IDB_CLOSE_HOVER, IDB_CLOSE_PRESSED, IDB_CLOSE_DISABLED);
    m_forwardButton.SetBitmaps(IDB_FORWARD_NORMAL, IDB_FORWARD_HOVER, IDB_FORWARD_PRESSED, IDB_FORWARD_DISABLED);
}

void CHSPatternDlg::DoDataExchange(CDataExchange* dx)
{
    CHMSkinDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_HS_LOG, m_log);
    DDX_Control(dx, IDC_HS_CLOSE, m_closeButton);
    DDX_Control(dx, IDC_HS_FORWARD, m_forwardButton);
    DDX_Control(dx, IDC_HS_SOURCE, m_source);
    DDX_Control(dx, IDC_HS_PORT, m_port);
    DDX_Control(dx, IDC_HS_DATE, m_date);
    DDX_Control(dx, IDC_HS_PATTERN, m_pattern);
    DDX_Control(dx, IDC_HS_HELD_BACK, m_heldBack);
}

BOOL CHSPatternDlg::OnInitDialog()
{
    CHMSkinDialog::OnInitDialog();
    AddSkinButton(&m_closeButton);
    AddSkinButton(&m_forwardButton);

    CString date;
    date.Format("%04d/%02d/%02d", m_detection.received.GetYear(), m_detection.received.GetMonth(),
                m_detection.received.GetDay());
    m_source.SetBkColor(kWhite);
    m_port.SetBkColor(kWhite);
    m_date.SetBkColor(kWhite);
    m_pattern.SetBkColor(kWhite);
    m_heldBack.SetBkColor(kWhite);
    m_heldBack.SetTextColor(kNoteRed);
    m_source.SetWindowText(m_detection.source);
    m_port.SetWindowText(m_detection.port);
    m_pattern.SetWindowText(m_detection.pattern);
    m_date.SetWindowText(date);

    LogKeyword keyword;
    keyword.SetFont(kFontPoints, kRed, kFontFace);
    keyword.m_strKeyword = m_detection.pattern;
    m_log.AddKeyword(&keyword);
    m_log.SetDefaultFont(kFontPoints, kBlack, kFontFace, FALSE);

    // A day's file that cannot be read leaves the dialog marked closed and not placed; TRUE lets
    // the default focus stand.
    if (!LoadDayLog()) {
        m_open = FALSE;
        return TRUE;
    }
    // Without a port there is nothing for the manager to open, so forwarding is refused here and
    // again in OnForward.
    if (m_detection.port.IsEmpty())
        m_forwardButton.SetDisabled(TRUE);
    if (m_heldBackBefore > 0)
        ShowNote(HeldBackText(m_heldBackBefore, "before this one", "were"));
    PlaceCascaded();
    // The log has the focus, so that no edit opens with its text selected.
    m_log.SetFocus();
    // FALSE, because the focus was set by hand.
    return FALSE;
}

BOOL CHSPatternDlg::LoadDayLog()
{
    CString folder;
    if (!BuildDailyFolder(SyslogRoot(), m_detection.source, m_detection.port, folder))
        return FALSE;
    CString path = JoinPath(folder, DailyFileName(m_detection.received));
    CString tail;
    // fileEnd stops the read at the hit line, so lines filed after it do not push it out of view;
    // -1 reads to the file's end.
    if (!ReadDailyLogTail(path, HS_DETECT_LINES, m_detection.fileEnd, tail))
        return FALSE;
    m_log.SetWindowText(tail);
    // The text ends in a line break, so the control's last line is empty.
    int textLines = m_log.GetLineCount() - 1;
    if (textLines > HS_DETECT_LINES) {
        m_log.DeleteLines(0, textLines - HS_DETECT_LINES - 1);
        textLines = HS_DETECT_LINES;
    }
    if (textLines > 0)
        m_log.ColorLine(textLines - 1);
    // Scrolls to the end so the coloured line is in view.
    m_log.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    return TRUE;
}

void CHSPatternDlg::ShowHeldBackAfter(int count)
{
    // An unchanged count or a window already gone is skipped; the new note replaces a "before"
    // note.
    if (count == m_heldBackAfter || !::IsWindow(GetSafeHwnd()))
        return;
    m_heldBackAfter = count;
    ShowNote(HeldBackText(count, "after this one", "are"));
}

void CHSPatternDlg::ShowNote(const CString& text)
{
    m_heldBack.SetWindowText(text);
    // An empty text hides the note instead of leaving a blank box.
    m_heldBack.ShowWindow(text.IsEmpty() ? SW_HIDE : SW_SHOW);
}

void CHSPatternDlg::PlaceCascaded()
{
    // The counter runs 1 to 5 across all dialogs; from 5, 5 % 5 + 1 gives 1, placing the window at
    // 20,20, and the farthest step is at 100,100.
    g_placeCounter = g_placeCounter % kCascadeSteps + 1;
    int at = kCascadeStep * g_placeCounter;
    SetWindowPos(NULL, at, at, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CHSPatternDlg::PreTranslateMessage(MSG* msg)
{
    // Enter and Escape are swallowed by the skinned base, Alt+F4 here: only its buttons close it.
    if (msg->message == WM_SYSKEYDOWN && msg->wParam == VK_F4)
        return TRUE;
    return CHMSkinDialog::PreTranslateMessage(msg);
}

void CHSPatternDlg::OnForward()
{
    // The disabled check covers a click delivered while the button is greyed.
    if (m_detection.port.IsEmpty() || m_forwardButton.IsDisabled())
        return;
    HWND manager = ::FindWindowA(NULL, HS_MANAGER_TITLE);
    if (manager == NULL)
        return;
    HMCopyDataRecord record;
    record.Set(HMCD_DETECTED_LINE, m_detection.source, m_detection.port);
    COPYDATASTRUCT data;
    data.dwData = 0;
    data.cbData = sizeof record;
    data.lpData = &record;
    // Sent, as the record lives only during the call; a manager that hangs must not freeze every
    // detection dialog with it.
    DWORD_PTR result = 0;
    // Failure or a timeout returns zero and the dialog says nothing; otherwise result is the
    // manager's answer.
    if (!::SendMessageTimeoutA(manager, WM_COPYDATA, reinterpret_cast<WPARAM>(GetSafeHwnd()),
                               reinterpret_cast<LPARAM>(&data), SMTO_NORMAL | SMTO_ABORTIFHUNG, kForwardTimeoutMs,
                               &result))
        return;
    SayWhyNothingOpened(static_cast<int>(result));
}

// A forward that opens nothing in HollixManager says why, or the click seems lost.
void CHSPatternDlg::SayWhyNothingOpened(int answer)
{
    const CString device = "\"" + NameForMessage(m_detection.source) + "\"";
    const CString port = "\"" + NameForMessage(m_detection.port) + "\"";
    CString text;
    // Any other answer, including one that did open the port, shows no box.
    if (answer == HM_DETECTED_NO_DEVICE)
        text = "No device named " + device + " was found in Hollix Manager.";
    else if (answer == HM_DETECTED_NO_PORT)
        text = "No port titled " + port + " was found on the device " + device + ".";
    else if (answer == HM_DETECTED_NOT_OPENABLE)
        text = "The port " + port + " of the device " + device + " is disabled or has no TCP port.";
    else
        return;
    ::MessageBoxA(GetSafeHwnd(), text, HS_BOX_TITLE, MB_OK | MB_ICONEXCLAMATION);
}

void CHSPatternDlg::OnCloseButton()
{
    // Hidden, not destroyed; m_open is FALSE on every way out: this button, OnClose, OnDestroy and
    // a failed load.
    m_open = FALSE;
    ShowWindow(SW_HIDE);
}

void CHSPatternDlg::OnClose()
{
    m_open = FALSE;
    ShowWindow(SW_HIDE);
}

void CHSPatternDlg::OnDestroy()
{
    m_open = FALSE;
    CHMSkinDialog::OnDestroy();
}
