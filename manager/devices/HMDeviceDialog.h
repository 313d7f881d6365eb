#pragma once
// What the discovery and upgrade dialogs share beyond the menu dialogs' habits: the outside
// transform, looked up when the dialog object is made, the notice of why the dialog cannot talk to
// devices, and the system menu's Close that a running job takes away.

#include "framework/Framework.h"
#include "manager/common/HMMenuDialog.h"
#include "manager/devices/HMDeviceDatagram.h"

class CHMDeviceDialog : public CHMMenuDialog {
public:
    CHMDeviceDialog(UINT templateId, UINT backgroundId, CWnd* parent);

protected:
    TarvelCryptProc Crypt() const { return m_crypt; }
    // Tells, once the dialog shows, why it cannot work: the transform library is missing, or the
    // socket could not be made. FALSE when the dialog cannot talk to devices.
    BOOL CheckCanTalk(BOOL socketMade, UINT localPort);
    void EnableSystemClose(BOOL enable);

    afx_msg LRESULT OnShowFault(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    TarvelCryptProc m_crypt;
    CString m_fault;
};
