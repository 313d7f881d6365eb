/*
 * Shared base of the device dialogs: it looks up the transform when the object is made, picks one
 * fault text when talking to devices is impossible and shows it through a posted message once the
 * dialog's messages are running.
 */
#include "manager/devices/HMDeviceDialog.h"

#include "manager/devices/HMDeviceMessages.h"

BEGIN_MESSAGE_MAP(CHMDeviceDialog, CHMMenuDialog)
    ON_MESSAGE(WM_HM_DEVICE_DIALOG_FAULT, &CHMDeviceDialog::OnShowFault)
END_MESSAGE_MAP()

CHMDeviceDialog::CHMDeviceDialog(UINT templateId, UINT backgroundId, CWnd* parent)
    : CHMMenuDialog(templateId, backgroundId, parent), m_crypt(HMLoadTarvelCrypt())
{
}

BOOL CHMDeviceDialog::CheckCanTalk(BOOL socketMade, UINT localPort)
{
    // A missing transform is told first, even when the socket was made.
    if (m_crypt == nullptr) {
        m_fault = "TarvelMisc.dll or its TarvelCrypt function cannot be found in the program folder.\r\n"
                  "Devices cannot be read or told anything without it.";
    } else if (!socketMade && localPort != 0) {
        // A nonzero local port that could not be taken points to another program using it; port 0
        // has no such cause to name.
        m_fault.Format("UDP port %u is already in use by another program on this station.\r\n"
                       "Close that program and open this window again.",
                       localPort);
    } else if (!socketMade) {
        m_fault = "No UDP socket can be opened on this station.";
    } else {
        return TRUE;
    }
    // Posted, so that the notice comes after the dialog is up, not during its set-up.
    PostMessage(WM_HM_DEVICE_DIALOG_FAULT);
    return FALSE;
}

LRESULT CHMDeviceDialog::OnShowFault(WPARAM, LPARAM)
{
    // The notice may come before the modal loop has shown the dialog; it belongs over the dialog.
    if (!IsWindowVisible())
        ShowWindow(SW_SHOW);
    ShowMessage(m_fault, MB_OK | MB_ICONERROR);
    return 0;
}

void CHMDeviceDialog::EnableSystemClose(BOOL enable)
{
    // With FALSE the window's own system menu is returned, so the change shows on this dialog.
    HMENU menu = ::GetSystemMenu(GetSafeHwnd(), FALSE);
    if (menu != nullptr)
        ::EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

