#pragma once
// Edits the ports of a virtual device: ports ticked in a real or NT device are added to the chosen
// virtual device's working list, ticked ones are deleted from it, and Apply stores the list.

#include "framework/Framework.h"
#include "manager/common/HMMenuDialog.h"
#include "manager/datastore/HMRecords.h"
#include "manager/devices/HMCheckList.h"

#define HM_VIRTUAL_PORT_LIMIT 64

class CHMDeviceVirtualAddPortDlg : public CHMMenuDialog {
public:
    explicit CHMDeviceVirtualAddPortDlg(CWnd* parent = nullptr);
    ~CHMDeviceVirtualAddPortDlg() override;

    void SetInitialName(const CString& name) { m_initialName = name; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    afx_msg void OnSourceChange();
    afx_msg void OnVirtualChange();
    afx_msg void OnSourceColumnClick(NMHDR* header, LRESULT* result);
    afx_msg void OnPortsColumnClick(NMHDR* header, LRESULT* result);
    afx_msg void OnAdd();
    afx_msg void OnDelete();
    afx_msg void OnApply();
    afx_msg void OnCloseButton();
    DECLARE_MESSAGE_MAP()

private:
    void LoadSource();
    void LoadWorking();
    void FillList(CHMCheckList& list, CPtrList& ports);
    void AppendRow(CHMCheckList& list, const PortInfo& port);
    // The device of the source combo's entry: real devices first, then NT devices; null for none.
    const DeviceInfo* SourceDevice(int* kind);
    const DeviceInfo* VirtualDevice();
    BOOL IsDuplicate(const PortInfo& port);
    BOOL HasTitle(const CString& title);
    void ClearAllTicks();
    void ShowBusy(BOOL busy);

    CString m_initialName;
    CPtrList m_realDevices;      // DeviceInfo*, owned
    CPtrList m_ntDevices;
    CPtrList m_virtualDevices;
    CPtrList m_sourcePorts;      // PortInfo*, owned; row i shows element i
    CPtrList m_ports;            // the working list of the virtual device
    BOOL m_busy = FALSE;
    CComboBox m_source;
    CComboBox m_virtual;
    CHMCheckList m_sourceList;
    CHMCheckList m_portList;
    CHMBmpButton m_add;
    CHMBmpButton m_delete;
    CHMBmpButton m_apply;
    CHMBmpButton m_close;
};
