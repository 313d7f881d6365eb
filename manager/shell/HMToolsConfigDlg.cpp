/*
 * Edits the paths of Xmanager, the remote access program and an external terminal, plus the
 * terminal's parameter template and the switch that turns it on. The check box runs ApplySwitch,
 * which enables the template, its browse button and the IP and PORT buttons only while the switch
 * is on. OK refuses a switched-on terminal whose program file does not exist. It then stores only
 * the non-empty fields, but always stores the switch.
 */
#include "manager/shell/HMToolsConfigDlg.h"

#include "framework/CFileDialog.h"
#include "manager/common/HMCommon.h"
#include "manager/datastore/HMDataManager.h"
#include "res/HollixManager/MenuDialogsRes.h"
#include "res/HollixManager/resource.h"

BEGIN_MESSAGE_MAP(CHMToolsConfigDlg, CHMMenuDialog)
    ON_STN_CLICKED(IDC_TC_CANCEL, &CHMToolsConfigDlg::OnCancelButton)
    ON_STN_CLICKED(IDC_TC_OK, &CHMToolsConfigDlg::OnOkButton)
    ON_STN_CLICKED(IDC_TC_XMANAGER_BROWSE, &CHMToolsConfigDlg::OnXManagerBrowse)
    ON_STN_CLICKED(IDC_TC_REMOTE_BROWSE, &CHMToolsConfigDlg::OnRemoteBrowse)
    ON_STN_CLICKED(IDC_TC_TERMINAL_BROWSE, &CHMToolsConfigDlg::OnTerminalBrowse)
    ON_STN_CLICKED(IDC_TC_IP, &CHMToolsConfigDlg::OnAddIp)
    ON_STN_CLICKED(IDC_TC_PORT, &CHMToolsConfigDlg::OnAddPort)
    ON_BN_CLICKED(IDC_TC_TERMINAL_USE, &CHMToolsConfigDlg::OnTerminalUse)
END_MESSAGE_MAP()

CHMToolsConfigDlg::CHMToolsConfigDlg(CWnd* parent)
    : CHMMenuDialog(IDD_TOOLS_CONFIG, IDB_TOOLS_CONFIG_FACE, parent)
{
}

void CHMToolsConfigDlg::DoDataExchange(CDataExchange* dx)
{
    CHMMenuDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_TC_XMANAGER_PATH, m_xmanagerPath);
    DDX_Control(dx, IDC_TC_REMOTE_PATH, m_remotePath);
    DDX_Control(dx, IDC_TC_TERMINAL_PATH, m_terminalPath);
    DDX_Control(dx, IDC_TC_TERMINAL_PARAM, m_terminalParam);
}

BOOL CHMToolsConfigDlg::OnInitDialog()
{
    CHMMenuDialog::OnInitDialog();
    SetUpButton(m_xmanagerBrowse, IDC_TC_XMANAGER_BROWSE, IDB_BROWSE, IDB_BROWSE_HOVER, -1, -1);
    SetUpButton(m_remoteBrowse, IDC_TC_REMOTE_BROWSE, IDB_BROWSE_SAVE, IDB_BROWSE_SAVE_HOVER, -1, -1);
    SetUpButton(m_terminalBrowse, IDC_TC_TERMINAL_BROWSE, IDB_BROWSE, IDB_BROWSE_HOVER, -1, -1);
    SetUpButton(m_ip, IDC_TC_IP, IDB_IP, IDB_IP_HOVER, IDB_IP_PRESSED, IDB_IP_DISABLED);
    SetUpButton(m_port, IDC_TC_PORT, IDB_PORT, IDB_PORT_HOVER, IDB_PORT_PRESSED, IDB_PORT_DISABLED);
    SetUpButton(m_ok, IDC_TC_OK, IDB_OK, IDB_OK_HOVER, IDB_OK_PRESSED, -1);
    SetUpButton(m_cancel, IDC_TC_CANCEL, IDB_CANCEL, IDB_CANCEL_HOVER, IDB_CANCEL_PRESSED, -1);
    m_xmanagerPath.SetBkColor(RGB(255, 255, 255));
    m_remotePath.SetBkColor(RGB(255, 255, 255));

    CHMDataManager* data = CHMDataManager::GetInstance();
    m_xmanagerPath.SetWindowText(data->GetXManagerPath());
    m_remotePath.SetWindowText(data->GetRemoteAccessPath());
    m_terminalPath.SetWindowText(data->GetExternalTerminalPath());
    m_terminalParam.SetWindowText(data->GetExternalTerminalParam());
    // Only a stored value of 1 ticks the box.
    CheckDlgButton(IDC_TC_TERMINAL_USE, data->GetExternalTerminalUse() == 1 ? BST_CHECKED : BST_UNCHECKED);
    ApplySwitch();
    // Set after the first ApplySwitch, so the warning appears only when the user ticks the box and
    // not when the dialog opens.
    m_initialised = 1;
    return TRUE;
}

void CHMToolsConfigDlg::OnTerminalUse()
{
    ApplySwitch();
}

void CHMToolsConfigDlg::ApplySwitch()
{
    BOOL on = IsDlgButtonChecked(IDC_TC_TERMINAL_USE) == BST_CHECKED;
    if (on && m_initialised == 1)
        ShowMessage("If you use 'External Terminal' than can not use 'Commander Sender'!", MB_ICONEXCLAMATION);
    // The terminal path edit itself stays editable. Only its browse button follows the switch.
    m_terminalParam.SetReadOnly(!on);
    m_terminalBrowse.SetDisabled(!on);
    m_ip.SetDisabled(!on);
    m_port.SetDisabled(!on);
}

void CHMToolsConfigDlg::Browse(CColorEdit& edit, LPCSTR filter, LPCSTR title)
{
    CString current;
    edit.GetWindowText(current);
    CFileDialog chooser(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, filter, this);
    chooser.m_ofn.lpstrTitle = title;
    // The pointer into current stays valid because current lives until DoModal returns.
    chooser.m_ofn.lpstrInitialDir = current.IsEmpty() ? "C:\\" : static_cast<LPCSTR>(current);
    if (chooser.DoModal() != IDOK)
        return;
    CString path = chooser.GetPathName();
    path.TrimLeft();
    path.TrimRight();
    edit.SetWindowText(path);
}

void CHMToolsConfigDlg::OnXManagerBrowse()
{
    // The filter lists only files named Xmanager.exe.
    Browse(m_xmanagerPath, "Files(Xmanager.exe)|Xmanager.exe||", "Xmanager File");
}

void CHMToolsConfigDlg::OnRemoteBrowse()
{
    Browse(m_remotePath, "Files(mstsc.exe)|mstsc.exe||", "Remote Access File");
}

void CHMToolsConfigDlg::OnTerminalBrowse()
{
    Browse(m_terminalPath, "Files(*.exe)|*.exe||", "External Terminal");
}

void CHMToolsConfigDlg::AppendToTemplate(LPCSTR placeHolder)
{
    CString current;
    m_terminalParam.GetWindowText(current);
    CString text;
    // With an empty template, IP gives " {IP} ". PORT after it gives " {IP}  {PORT} ", because "%s
    // %s" adds a space between the old text and the new placeholder.
    text.Format("%s %s", static_cast<LPCSTR>(current), placeHolder);
    m_terminalParam.SetWindowText(text);
}

void CHMToolsConfigDlg::OnAddIp()
{
    AppendToTemplate("{IP} ");
}

void CHMToolsConfigDlg::OnAddPort()
{
    AppendToTemplate("{PORT} ");
}

void CHMToolsConfigDlg::OnOkButton()
{
    CString xmanager = GetTrimmedText(IDC_TC_XMANAGER_PATH);
    CString remote = GetTrimmedText(IDC_TC_REMOTE_PATH);
    CString terminal = GetTrimmedText(IDC_TC_TERMINAL_PATH);
    CString param = GetTrimmedText(IDC_TC_TERMINAL_PARAM);
    CString use;
    // The switch is kept as the text "1" or "0".
    use.Format("%d", IsDlgButtonChecked(IDC_TC_TERMINAL_USE) == BST_CHECKED ? 1 : 0);

    // Switching the external terminal on without a program to start would leave the ports with no
    // terminal at all.
    if (use == "1" && (terminal.IsEmpty() || !FileExists(terminal))) {
        AfxMessageBox("Choice your External Terminal program!", MB_ICONEXCLAMATION);
        return;
    }
    CHMDataManager* data = CHMDataManager::GetInstance();
    // An empty field keeps the stored value, so clearing a path here never erases it.
    if (!xmanager.IsEmpty())
        data->SetXManagerPath(xmanager);
    if (!remote.IsEmpty())
        data->SetRemoteAccessPath(remote);
    if (!terminal.IsEmpty())
        data->SetExternalTerminalPath(terminal);
    if (!param.IsEmpty())
        data->SetExternalTerminalParam(param);
    // Unlike the paths, the switch is stored even when off.
    data->SetExternalTerminalUse(use);
    // IDOK tells the main frame to take the switch's new state.
    EndDialog(IDOK);
}

void CHMToolsConfigDlg::OnCancelButton()
{
    EndDialog(IDCANCEL);
}
