/*
 * Edits HollixSysLog's folder, period and detection patterns, all held by CHMDataManager.
 * OnInitDialog splits the stored pattern string on ";" into list entries. Add, Modify and Delete
 * change only the list, and Add and Modify first check through FitsAfter that the joined list
 * still fits. OK writes all three values back with the list joined again, and Cancel stores
 * nothing.
 */
#include "manager/shell/HMSyslogConfigDlg.h"

#include "framework/AfxBrowseForFolder.h"
#include "manager/common/StringTokenizer.h"
#include "manager/datastore/HMDataManager.h"
#include "res/HollixManager/MenuDialogsRes.h"
#include "res/HollixManager/resource.h"

#include <cstdlib>

namespace {

// The range matches the three digits the edit accepts. Any value OK reads outside it, including
// the 0 that atoi gives for empty or non-numeric text, is stored as the fallback.
const int kPeriodMin = 1;
const int kPeriodMax = 999;
const int kPeriodFallback = 30;
const UINT kFolderBrowseFlags = 0x30;   // edit box, validated

} // namespace

BEGIN_MESSAGE_MAP(CHMSyslogConfigDlg, CHMMenuDialog)
    ON_STN_CLICKED(IDC_SC_CANCEL, &CHMSyslogConfigDlg::OnCancelButton)
    ON_STN_CLICKED(IDC_SC_BROWSE, &CHMSyslogConfigDlg::OnBrowse)
    ON_STN_CLICKED(IDC_SC_ADD, &CHMSyslogConfigDlg::OnAdd)
    ON_STN_CLICKED(IDC_SC_MODIFY, &CHMSyslogConfigDlg::OnModify)
    ON_STN_CLICKED(IDC_SC_DELETE, &CHMSyslogConfigDlg::OnDelete)
    ON_STN_CLICKED(IDC_SC_OK, &CHMSyslogConfigDlg::OnOkButton)
    ON_LBN_SELCHANGE(IDC_SC_PATTERN_LIST, &CHMSyslogConfigDlg::OnPatternSelect)
END_MESSAGE_MAP()

CHMSyslogConfigDlg::CHMSyslogConfigDlg(CWnd* parent)
    : CHMMenuDialog(IDD_SYSLOG_CONFIG, IDB_SYSLOG_CONFIG_FACE, parent)
{
}

void CHMSyslogConfigDlg::DoDataExchange(CDataExchange* dx)
{
    CHMMenuDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_SC_FOLDER, m_folder);
    DDX_Control(dx, IDC_SC_PERIOD, m_period);
    DDX_Control(dx, IDC_SC_PERIOD_SPIN, m_spin);
    DDX_Control(dx, IDC_SC_PATTERN, m_pattern);
    DDX_Control(dx, IDC_SC_PATTERN_LIST, m_patterns);
}

BOOL CHMSyslogConfigDlg::OnInitDialog()
{
    CHMMenuDialog::OnInitDialog();
    SetUpButton(m_browse, IDC_SC_BROWSE, IDB_BROWSE, IDB_BROWSE_HOVER, -1, -1);
    SetUpButton(m_add, IDC_SC_ADD, IDB_ADD, IDB_ADD_HOVER, IDB_ADD_PRESSED, IDB_ADD_DISABLED);
    SetUpButton(m_modify, IDC_SC_MODIFY, IDB_MODIFY, IDB_MODIFY_HOVER, IDB_MODIFY_PRESSED, IDB_MODIFY_DISABLED);
    SetUpButton(m_delete, IDC_SC_DELETE, IDB_DELETE, IDB_DELETE_HOVER, IDB_DELETE_PRESSED, -1);
    SetUpButton(m_ok, IDC_SC_OK, IDB_OK, IDB_OK_HOVER, IDB_OK_PRESSED, -1);
    SetUpButton(m_cancel, IDC_SC_CANCEL, IDB_CANCEL, IDB_CANCEL_HOVER, IDB_CANCEL_PRESSED, -1);

    m_period.LimitText(3);
    m_spin.SetRange32(kPeriodMin, kPeriodMax);
    m_spin.SetPos32(kPeriodMin);

    CHMDataManager* data = CHMDataManager::GetInstance();
    m_folder.SetBkColor(RGB(255, 255, 255));
    m_folder.SetWindowText(data->GetSyslogPath());
    m_spin.SetPos32(static_cast<int>(data->GetSyslogPeriod()));

    CStringTokenizer pieces;
    pieces.Init(data->GetSyslogPattern(), ";");
    while (pieces.HasMoreTokens()) {
        CString piece = pieces.NextToken();
        // Empty pieces are skipped, so doubled or trailing separators add no blank entries.
        if (!piece.IsEmpty())
            m_patterns.AddString(piece);
    }
    return TRUE;
}

void CHMSyslogConfigDlg::OnBrowse()
{
    CString folder;
    if (AfxBrowseForFolder(nullptr, "Select folder to store syslog", kFolderBrowseFlags, folder))
        m_folder.SetWindowText(folder);
}

void CHMSyslogConfigDlg::OnPatternSelect()
{
    int entry = m_patterns.GetCurSel();
    if (entry == LB_ERR)
        return;
    CString text;
    m_patterns.GetText(entry, text);
    m_pattern.SetWindowText(text);
}

CString CHMSyslogConfigDlg::JoinPatterns(const CListBox& list)
{
    CString joined;
    CString entry;
    for (int i = 0; i < list.GetCount(); ++i) {
        list.GetText(i, entry);
        joined += entry;
        joined += ";";
    }
    return joined;
}

BOOL CHMSyslogConfigDlg::FitsAfter(const CString& added, int replacedEntry)
{
    // Each entry costs its length plus one separator. With entries "ab" and "cde", the join
    // "ab;cde;" is 7, and adding "xy" gives 7 + 2 + 1 = 10. Replacing "ab" instead subtracts 2 +
    // 1, giving 7. The total must stay below the buffer size, so the terminating zero still fits.
    int length = JoinPatterns(m_patterns).GetLength() + added.GetLength() + 1;
    if (replacedEntry != LB_ERR)
        length -= m_patterns.GetTextLen(replacedEntry) + 1;
    if (length < HM_SYSLOG_PATTERN_BUFFER)
        return TRUE;
    ShowMessage("The patterns are too long to be stored!\nRemove a pattern first.", MB_ICONEXCLAMATION);
    return FALSE;
}

void CHMSyslogConfigDlg::OnAdd()
{
    CString text = GetTrimmedText(IDC_SC_PATTERN);
    if (text.IsEmpty() || !FitsAfter(text, LB_ERR))
        return;
    m_patterns.AddString(text);
    m_pattern.SetWindowText("");
}

void CHMSyslogConfigDlg::OnModify()
{
    CString text = GetTrimmedText(IDC_SC_PATTERN);
    int entry = m_patterns.GetCurSel();
    if (text.IsEmpty() || entry == LB_ERR || !FitsAfter(text, entry))
        return;
    // The new text is added like any new entry, so it may not keep the old entry's place in the
    // list.
    m_patterns.DeleteString(entry);
    m_patterns.AddString(text);
    m_pattern.SetWindowText("");
}

void CHMSyslogConfigDlg::OnDelete()
{
    // The edit box must hold text, but only the selected entry is deleted. The text is not
    // compared with it.
    CString text = GetTrimmedText(IDC_SC_PATTERN);
    int entry = m_patterns.GetCurSel();
    if (text.IsEmpty() || entry == LB_ERR)
        return;
    m_patterns.DeleteString(entry);
    m_pattern.SetWindowText("");
}

void CHMSyslogConfigDlg::OnOkButton()
{
    CHMDataManager* data = CHMDataManager::GetInstance();
    data->SetSyslogPath(GetTrimmedText(IDC_SC_FOLDER));
    // For example, text "0" or "abc" gives 0, which is stored as 30.
    int period = atoi(GetTrimmedText(IDC_SC_PERIOD));
    if (period < kPeriodMin || period > kPeriodMax)
        period = kPeriodFallback;
    data->SetSyslogPeriod(static_cast<DWORD>(period));
    // An empty list stores an empty string. Otherwise the stored string ends with ";".
    data->SetSyslogPattern(JoinPatterns(m_patterns));
    EndDialog(IDOK);
}

void CHMSyslogConfigDlg::OnCancelButton()
{
    EndDialog(IDCANCEL);
}
