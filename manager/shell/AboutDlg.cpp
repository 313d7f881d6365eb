#include "manager/shell/AboutDlg.h"

#include "res/HollixManager/resource.h"

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX)
{
}

void CAboutDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_ABOUT_LINK, m_link);
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Over the window it tells about, as every other dialog of the program opens.
    CenterWindow();
    m_link.SetURL("http://www.parvane.example/");
    return TRUE;
}
