#pragma once
// The device list of the probe and upgrade dialogs: check boxes, full-row selection, the columns
// "Device Name", "IP Addr", "MAC Addr" and "Version", and in the probes a first-column header
// picture that ticks or clears every row. The probes add the ticked rows to the device tree from here.

#include "framework/Framework.h"
#include "manager/common/HeaderCtrlEx.h"
#include "manager/datastore/HMRecords.h"

class CHMProbeList : public CListCtrl {
public:
    void SetUp(BOOL tickAllHeader);
    // The rows' font for the header too (a list given no font of its own leaves its header on the
    // system's big one), and every column at least as wide as its title in it.
    void MatchHeaderToRows();
    // A new row at the top.
    void InsertDevice(const CString& name, const CString& ip, const CString& mac, const CString& version);
    // A row at the end.
    void AppendDevice(const CString& name, const CString& ip, const CString& mac, const CString& version);
    // A click on a column's header: the first column's picture flips and every row follows it.
    void OnColumnClick(int column);
    // Hands every ticked row to the device tree as a real device, shows the first one the tree took,
    // then asks the tree to refresh.
    void AddTickedToTree();
    // Hands one probed device to the tree ("(none)" as name gives its address), logs it when the tree
    // took it; TRUE then. The caller asks for the refresh.
    static BOOL AddToTree(CWnd* tree, DeviceInfo device);

private:
    // The name a probed device goes into the tree under.
    static CString TreeName(const DeviceInfo& device);

    CHeaderCtrlEx m_header;
};
