/*
 * Shows one day's log file, chosen in a date picker that opens on today, in an edit box. Changing
 * the date reloads the text and empties the search box. Search, from the button or F3, selects the
 * next match after the current selection. After a miss it shows a message and puts the selection
 * back at the start. Delete removes the chosen day's file after a yes.
 */
#include "manager/shell/HMLogViewlogDlg.h"

#include "manager/datastore/HMDataManager.h"
#include "res/HollixManager/MenuDialogsRes.h"
#include "res/HollixManager/resource.h"

BEGIN_MESSAGE_MAP(CHMLogViewlogDlg, CHMMenuDialog)
    ON_STN_CLICKED(IDC_LV_CLOSE, &CHMLogViewlogDlg::OnCloseButton)
    ON_STN_CLICKED(IDC_LV_DELETE, &CHMLogViewlogDlg::OnDelete)
    ON_STN_CLICKED(IDC_LV_SEARCH, &CHMLogViewlogDlg::OnSearch)
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_LV_DATE, &CHMLogViewlogDlg::OnDateChange)
END_MESSAGE_MAP()

CHMLogViewlogDlg::CHMLogViewlogDlg(CWnd* parent)
    : CHMMenuDialog(IDD_LOG_VIEW, IDB_LOG_VIEW_FACE, parent)
{
}

void CHMLogViewlogDlg::DoDataExchange(CDataExchange* dx)
{
    CHMMenuDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_LV_SEARCH_TEXT, m_searchEdit);
    DDX_Control(dx, IDC_LV_TEXT, m_logEdit);
    DDX_DateTimeCtrl(dx, IDC_LV_DATE, m_selectedDate);
}

BOOL CHMLogViewlogDlg::OnInitDialog()
{
    CHMMenuDialog::OnInitDialog();
    SetUpButton(m_search, IDC_LV_SEARCH, IDB_SEARCH, IDB_SEARCH_HOVER, -1, -1);
    SetUpButton(m_delete, IDC_LV_DELETE, IDB_DELETE, IDB_DELETE_HOVER, IDB_DELETE_PRESSED, -1);
    SetUpButton(m_close, IDC_LV_CLOSE, IDB_CLOSE, IDB_CLOSE_HOVER, IDB_CLOSE_PRESSED, IDB_CLOSE_DISABLED);
    m_selectedDate = CTime::GetCurrentTime();
    // Pushes today into the picker first, because LoadLog reads the date back out of it.
    UpdateData(FALSE);
    LoadLog();
    return TRUE;
}

void CHMLogViewlogDlg::LoadLog()
{
    m_searchEdit.SetWindowText("");
    m_logEdit.SetWindowText("");
    // Takes the picker's date into m_selectedDate before the file is read.
    UpdateData(TRUE);
    CString text;
    // If the read fails, the edit box stays empty.
    if (CHMDataManager::GetInstance()->ReadLogFile(m_selectedDate, &text, 1, -1))
        m_logEdit.SetWindowText(text);
}

void CHMLogViewlogDlg::OnDateChange(NMHDR* /*header*/, LRESULT* result)
{
    LoadLog();
    *result = 0;
}

void CHMLogViewlogDlg::OnSearch()
{
    CString search;
    CString log;
    m_searchEdit.GetWindowText(search);
    m_logEdit.GetWindowText(log);
    if (search.IsEmpty()) {
        ShowMessage("No Search string!", MB_ICONSTOP);
        return;
    }
    int start = 0;
    int end = 0;
    m_logEdit.GetSel(start, end);
    m_lastFound = end;
    // A new search string starts at the top (index -1 + 1 = 0), whatever is selected.
    if (search != m_lastSearch) {
        m_lastFound = -1;
        m_lastSearch = search;
    }
    // In "abcabc", searching "bc" selects 1..3. Searching again starts after the selection end at
    // 4, finds 4 and selects 4..6. The next search starts at 7 and misses.
    m_lastFound = log.Find(m_lastSearch, m_lastFound + 1);
    if (m_lastFound >= 0) {
        m_logEdit.SetSel(m_lastFound, m_lastFound + m_lastSearch.GetLength());
        m_logEdit.SetFocus();
        return;
    }
    ShowMessage("Search string not found!", MB_ICONSTOP);
    m_logEdit.SetSel(0, 0);
    m_lastFound = -1;
}

void CHMLogViewlogDlg::OnDelete()
{
    UpdateData(TRUE);
    CHMDataManager* data = CHMDataManager::GetInstance();
    // A day with no log file is left alone without a message.
    if (!data->LogFileExists(m_selectedDate))
        return;
    if (ShowMessage("Current log-file delete!\r\nAre you sure?", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (!data->DeleteLogFile(m_selectedDate)) {
        ShowMessage("A log file delete failure.", MB_ICONQUESTION);
        return;
    }
    // Cleared only after the file is gone. On failure the shown text stays.
    m_searchEdit.SetWindowText("");
    m_logEdit.SetWindowText("");
}

void CHMLogViewlogDlg::OnCloseButton()
{
    EndDialog(IDOK);
}

BOOL CHMLogViewlogDlg::PreTranslateMessage(MSG* msg)
{
    // F3 repeats the search, and the key still goes on to the base class.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F3)
        OnSearch();
    return CHMMenuDialog::PreTranslateMessage(msg);
}
