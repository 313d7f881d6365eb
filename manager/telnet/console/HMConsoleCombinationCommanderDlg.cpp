/*
 * Shows a dialog holding one edit control, attached to its member through data exchange. On
 * initialisation the edit is given the target window and put in forwarding mode, and one resource
 * icon serves as both the big and the small window icon. Painting copies a bitmap to the dialog's
 * top-left corner at its own size.
 */
#include "manager/telnet/console/HMConsoleCombinationCommanderDlg.h"

#include "res/HollixManager/resource.h"

BEGIN_MESSAGE_MAP(CHMConsoleCombinationCommanderDlg, CDialog)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CHMConsoleCombinationCommanderDlg::CHMConsoleCombinationCommanderDlg(CWnd* target)
    : CDialog(IDD_COMMAND_SENDER, target), m_target(target)
{
}

void CHMConsoleCombinationCommanderDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_CMD_SENDER_EDIT, m_edit);
}

BOOL CHMConsoleCombinationCommanderDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // This runs after the base initialisation, whose data exchange has already attached m_edit to
    // its control.
    m_edit.SetTarget(m_target);
    m_edit.SetForward(TRUE);
    m_icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_CMD_SENDER_ICON));
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));
    return TRUE;
}

void CHMConsoleCombinationCommanderDlg::OnPaint()
{
    CPaintDC dc(this);
    CBitmap face;
    // If the bitmap or the memory DC cannot be made, the paint ends with nothing drawn; CPaintDC
    // still validates the area.
    if (!face.LoadBitmap(IDB_CMD_SENDER_FACE))
        return;
    CDC memory;
    if (!memory.CreateCompatibleDC(&dc))
        return;
    BITMAP info;
    face.GetBitmap(&info);
    // The previous bitmap is selected back after the copy, so the face bitmap is no longer
    // selected when both objects are destroyed at the end of the function.
    CBitmap* old = memory.SelectObject(&face);
    dc.BitBlt(0, 0, info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}
