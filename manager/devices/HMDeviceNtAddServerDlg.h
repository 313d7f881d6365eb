#pragma once
// Edits the server list of an NT device: servers (a title and an address each, kept as port
// records for the remote-desktop client) are added, changed and deleted, and Apply stores the list.

#include "framework/Framework.h"
#include "manager/common/HMMenuDialog.h"
#include "manager/datastore/HMRecords.h"
#include "manager/devices/HMCheckList.h"

#define HM_NT_SERVER_LIMIT 64

class CHMDeviceNtAddServerDlg : public CHMMenuDialog {
public:
    explicit CHMDeviceNtAddServerDlg(CWnd* parent = nullptr);
    ~CHMDeviceNtAddServerDlg() override;

    // True for the first server other than the skipped row with the title, or with the address
    // when one is given.
    BOOL ServerExists(const CString& title, const CString& address, int skipRow);
    // TRUE, with the message, for an address that is given but is none.
    BOOL RefusesAddress(const CString& address);
    int GetSelectedRow() const { return m_selectedRow; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    afx_msg void OnDeviceChange();
    afx_msg void OnListClick(NMHDR* header, LRESULT* result);
    afx_msg void OnColumnClick(NMHDR* header, LRESULT* result);
    afx_msg void OnAdd();
    afx_msg void OnModify();
    afx_msg void OnDelete();
    afx_msg void OnApply();
    afx_msg void OnCloseButton();
    DECLARE_MESSAGE_MAP()

private:
    void LoadServers();
    const DeviceInfo* SelectedDevice();
    static void SetServer(PortInfo* port, const CString& title, const CString& address);
    void ShowDuplicate(const CString& title, const CString& address);
    void AfterEdit();
    void ShowBusy(BOOL busy);

    CPtrList m_devices;    // DeviceInfo*, owned
    CPtrList m_servers;    // PortInfo*, owned; row i shows element i
    int m_selectedRow = -1;
    BOOL m_busy = FALSE;
    CComboBox m_device;
    CHMCheckList m_list;
    CHMBmpButton m_add;
    CHMBmpButton m_modify;
    CHMBmpButton m_delete;
    CHMBmpButton m_apply;
    CHMBmpButton m_close;
};
