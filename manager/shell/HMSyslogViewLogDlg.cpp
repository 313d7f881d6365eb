/*
 * Shows one daily HollixSysLog file in a CLogRichEditCtrl. Devices are the subfolders of the
 * stored syslog folder, and sources are "System Log" followed by the chosen device's subfolders.
 * OnView builds the file path from device, source and the date control and loads it, recolouring
 * any keywords. Keywords are kept both in the keyword combo box and in the log control. The search
 * moves forward from the end of the selection, and F3 repeats it.
 */
#include "manager/shell/HMSyslogViewLogDlg.h"

#include "framework/CWaitCursor.h"
#include "manager/common/HMCommon.h"
#include "manager/datastore/HMDataManager.h"
#include "res/HollixManager/MenuDialogsRes.h"
#include "res/HollixManager/resource.h"

namespace {

// Always source entry 0. It stands for the device folder itself, as DailyFilePath takes it.
const char kSystemLog[] = "System Log";
// Point size shared by the log text and every keyword's font.
const int kLogPoints = 10;
const COLORREF kKeywordColor = RGB(255, 0, 0);
// Gulim's fixed-pitch face.
const char kLogFace[] = "굴림체";

// The selection counts characters, the line search bytes of the line's text.
int ByteColumn(const CString& lineText, int chars)
{
    // A DBCS lead byte with another byte after it counts as one character covering two bytes. For
    // example, a double-byte character followed by "b" and chars = 1 gives column 2.
    int column = 0;
    for (int seen = 0; seen < chars && column < lineText.GetLength(); ++seen) {
        // A lead byte in the last position counts as a single byte, so the column never passes the
        // text's end.
        BOOL lead = IsDBCSLeadByte(static_cast<BYTE>(lineText[column])) && column + 1 < lineText.GetLength();
        column += lead ? 2 : 1;
    }
    return column;
}

} // namespace

BEGIN_MESSAGE_MAP(CHMSyslogViewLogDlg, CHMMenuDialog)
    ON_STN_CLICKED(IDC_SV_CLOSE, &CHMSyslogViewLogDlg::OnCloseButton)
    ON_STN_CLICKED(IDC_SV_KEYWORD_ADD, &CHMSyslogViewLogDlg::OnAddKeyword)
    ON_STN_CLICKED(IDC_SV_KEYWORD_REMOVE, &CHMSyslogViewLogDlg::OnRemoveKeyword)
    ON_STN_CLICKED(IDC_SV_HIGHLIGHT, &CHMSyslogViewLogDlg::OnHighlight)
    ON_STN_CLICKED(IDC_SV_VIEW, &CHMSyslogViewLogDlg::OnView)
    ON_STN_CLICKED(IDC_SV_SEARCH, &CHMSyslogViewLogDlg::OnSearch)
    ON_CBN_SELCHANGE(IDC_SV_DEVICE, &CHMSyslogViewLogDlg::OnDeviceChange)
END_MESSAGE_MAP()

CHMSyslogViewLogDlg::CHMSyslogViewLogDlg(CWnd* parent)
    : CHMMenuDialog(IDD_SYSLOG_VIEW, IDB_SYSLOG_VIEW_FACE, parent)
{
}

void CHMSyslogViewLogDlg::DoDataExchange(CDataExchange* dx)
{
    CHMMenuDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_SV_DEVICE, m_device);
    DDX_Control(dx, IDC_SV_SOURCE, m_source);
    DDX_Control(dx, IDC_SV_KEYWORD, m_keyword);
    DDX_Control(dx, IDC_SV_SEARCH_TEXT, m_searchEdit);
    DDX_Control(dx, IDC_SV_LOG, m_log);
    DDX_DateTimeCtrl(dx, IDC_SV_DATE, m_selectedDate);
}

BOOL CHMSyslogViewLogDlg::OnInitDialog()
{
    CHMMenuDialog::OnInitDialog();
    SetUpButton(m_addKeyword, IDC_SV_KEYWORD_ADD, IDB_KEYWORD_ADD, IDB_KEYWORD_ADD_HOVER, IDB_KEYWORD_ADD_PRESSED,
                IDB_KEYWORD_ADD_DISABLED);
    SetUpButton(m_removeKeyword, IDC_SV_KEYWORD_REMOVE, IDB_KEYWORD_REMOVE, IDB_KEYWORD_REMOVE_HOVER,
                IDB_KEYWORD_REMOVE_PRESSED, IDB_KEYWORD_REMOVE_DISABLED);
    SetUpButton(m_highlight, IDC_SV_HIGHLIGHT, IDB_HIGHLIGHT, IDB_HIGHLIGHT_HOVER, IDB_HIGHLIGHT_PRESSED,
                IDB_HIGHLIGHT_DISABLED);
    SetUpButton(m_view, IDC_SV_VIEW, IDB_VIEW, IDB_VIEW_HOVER, IDB_VIEW_PRESSED, IDB_VIEW_DISABLED);
    SetUpButton(m_search, IDC_SV_SEARCH, IDB_SYSLOG_SEARCH, IDB_SYSLOG_SEARCH_HOVER, -1, -1);
    SetUpButton(m_close, IDC_SV_CLOSE, IDB_CLOSE, IDB_CLOSE_HOVER, IDB_CLOSE_PRESSED, IDB_CLOSE_DISABLED);

    // The date starts at today. UpdateData(FALSE) pushes it into the date control.
    m_selectedDate = CTime::GetCurrentTime();
    UpdateData(FALSE);
    m_log.SetDefaultFont(kLogPoints, RGB(0, 0, 0), kLogFace, FALSE);
    FillDevices();
    FillSources();
    return TRUE;
}

void CHMSyslogViewLogDlg::FillDevices()
{
    m_device.ResetContent();
    CStringArray names;
    ListSubfolders(CHMDataManager::GetInstance()->GetSyslogPath(), names);
    for (int i = 0; i < names.GetSize(); ++i)
        m_device.AddString(names[i]);
    // The first device is selected so FillSources has a device to list. With no device folders,
    // both boxes stay empty.
    if (m_device.GetCount() > 0)
        m_device.SetCurSel(0);
}

void CHMSyslogViewLogDlg::FillSources()
{
    m_source.ResetContent();
    int entry = m_device.GetCurSel();
    if (entry == CB_ERR)
        return;
    CString device;
    m_device.GetLBText(entry, device);
    // Added before the port folders so it stays entry 0 whatever ListSubfolders returns.
    m_source.AddString(kSystemLog);
    CStringArray ports;
    ListSubfolders(CHMDataManager::GetInstance()->GetSyslogPath() + "\\" + device, ports);
    for (int i = 0; i < ports.GetSize(); ++i)
        m_source.AddString(ports[i]);
    m_source.SetCurSel(0);
}

void CHMSyslogViewLogDlg::OnDeviceChange()
{
    FillSources();
}

CString CHMSyslogViewLogDlg::DailyFilePath(CString syslogFolder, CString device, int sourceEntry, CString source,
                                           CTime date)
{
    CString folder = syslogFolder + "\\" + device;
    if (sourceEntry != 0)
        folder += "\\" + source;
    CString name;
    // The name is LOG_SYS_ followed by a four-digit year and two-digit month and day, in the
    // device folder or in its port subfolder.
    name.Format("LOG_SYS_%04d%02d%02d.log", date.GetYear(), date.GetMonth(), date.GetDay());
    return folder + "\\" + name;
}

void CHMSyslogViewLogDlg::ClearLog()
{
    m_log.SetRedraw(FALSE);
    m_log.ClearAll();
    m_log.SetRedraw(TRUE);
    m_log.Invalidate();
}

void CHMSyslogViewLogDlg::OnView()
{
    CWaitCursor wait;
    // Resets the caret to the top so a following search starts at the first line.
    m_log.SetSel(0, 0);
    // Reads the date control into m_selectedDate.
    UpdateData(TRUE);
    int deviceEntry = m_device.GetCurSel();
    int sourceEntry = m_source.GetCurSel();
    if (deviceEntry == CB_ERR || sourceEntry == CB_ERR) {
        ClearLog();
        return;
    }
    CString device;
    CString source;
    m_device.GetLBText(deviceEntry, device);
    m_source.GetLBText(sourceEntry, source);
    CString path = DailyFilePath(CHMDataManager::GetInstance()->GetSyslogPath(), device, sourceEntry, source,
                                 m_selectedDate);
    // A missing file empties the view rather than leaving another day's text on screen.
    if (!FileExists(path)) {
        ClearLog();
        return;
    }
    m_log.LoadFile(path);
    // Keywords added earlier are applied to the newly loaded text.
    if (m_log.GetKeywordCount() > 0)
        m_log.RecolorAll();
}

void CHMSyslogViewLogDlg::OnAddKeyword()
{
    CString text = GetTrimmedText(IDC_SV_KEYWORD);
    if (text.IsEmpty())
        return;
    // A keyword already listed is only selected, so it is never added twice to either the box or
    // the log control.
    for (int i = 0; i < m_keyword.GetCount(); ++i) {
        CString entry;
        m_keyword.GetLBText(i, entry);
        if (entry == text) {
            m_keyword.SetCurSel(i);
            return;
        }
    }
    m_keyword.AddString(text);
    LogKeyword keyword;
    keyword.SetFont(kLogPoints, kKeywordColor, kLogFace);
    keyword.m_strKeyword = text;
    m_log.AddKeyword(&keyword);
}

void CHMSyslogViewLogDlg::OnRemoveKeyword()
{
    int entry = m_keyword.GetCurSel();
    if (entry == CB_ERR)
        return;
    CString text;
    m_keyword.GetLBText(entry, text);
    // The loop runs backwards so removing entry i does not shift entries still to be checked.
    // Every keyword with this text is removed.
    for (int i = m_log.GetKeywordCount() - 1; i >= 0; --i) {
        LogKeyword keyword;
        if (m_log.GetKeyword(i, &keyword) && keyword.m_strKeyword == text)
            m_log.RemoveKeyword(i);
    }
    m_keyword.DeleteString(entry);
    // Clears both the selection and the edit text so a second click removes nothing.
    m_keyword.SetCurSel(-1);
    m_keyword.SetWindowText("");
}

void CHMSyslogViewLogDlg::OnHighlight()
{
    CWaitCursor wait;
    m_log.SetSel(0, 0);
    if (m_log.GetKeywordCount() > 0)
        m_log.RecolorAll();
}

void CHMSyslogViewLogDlg::OnSearch()
{
    CString text = GetTrimmedText(IDC_SV_SEARCH_TEXT);
    if (text.IsEmpty()) {
        ShowMessage("No Search string!", MB_ICONSTOP);
        return;
    }
    long start = 0;
    long end = 0;
    // The search begins at the selection's end, so after a hit, which leaves the hit selected, the
    // next search continues past it.
    m_log.GetSel(start, end);
    int line = m_log.LineFromChar(end);
    // The character offset within the line is converted to the byte column FindInLine works in.
    int column = ByteColumn(m_log.GetLineText(line), static_cast<int>(end) - m_log.LineIndex(line));
    int lines = m_log.GetLineCount();
    // Lines after the first are searched from column 0. The search does not wrap, so it reports
    // not found after the last hit until View or Highlight puts the caret back at the top.
    for (; line < lines; ++line, column = 0) {
        int found = m_log.FindInLine(text, line, column);
        if (found >= 0) {
            m_log.SelectInLine(line, found, found + text.GetLength() - 1);
            return;
        }
    }
    ShowMessage("Search string not found!", MB_ICONSTOP);
}

void CHMSyslogViewLogDlg::OnCloseButton()
{
    EndDialog(IDOK);
}

BOOL CHMSyslogViewLogDlg::PreTranslateMessage(MSG* msg)
{
    // The key still goes on to the base class after the search.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F3)
        OnSearch();
    return CHMMenuDialog::PreTranslateMessage(msg);
}
