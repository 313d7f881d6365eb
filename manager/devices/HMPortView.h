#pragma once
// The port list below the device tree: one row per port of the selected device, with in-place
// editing of the title and the server cells, and the port memo.

#include "framework/Framework.h"
#include "manager/common/ListCtrlEx.h"
#include "manager/datastore/HMRecords.h"
#include "manager/devices/MemoTarget.h"

#define HM_TIMER_CONNECT_SELECTED 6001
#define HM_TIMER_CONNECT_ALL 7001
#define HM_CONNECT_QUEUE_SIZE 64

// The ports waiting to be opened, one per tick of the connect timer; copies, so that the list may
// change while they wait.
struct ConnectQueue {
    PortInfo items[HM_CONNECT_QUEUE_SIZE];
    int count = 0;
    int next = -1;
};

class CHMPortView : public CFormView {
    DECLARE_DYNCREATE(CHMPortView)
protected:
    CHMPortView();

public:
    ~CHMPortView() override;

    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    void RefreshPortList();
    void UpdateCurrentPort();
    BOOL RenamePort(int row, CString title);
    BOOL SetServerIp(int row, CString text);
    BOOL SetServerPort(int row, CString text);
    int FindRow(int column, CString text);
    // Opens one port at once in the console pane (or the remote-desktop client for its server).
    void ConnectPort(PortInfo port);
    void ConnectXServer(const PortInfo& port);
    void RemoveSelectedPorts();
    // Queues every listed port (Connect All); nothing while a queue runs.
    void ConnectAll();
    // What the commands on the selected rows queue.
    enum QueueMode { QUEUE_HOLLIX, QUEUE_DIRECT, QUEUE_RDP };
    void QueueSelected(QueueMode mode);
    BOOL IsConnectBusy() const { return m_connectBusy; }
    const ConnectQueue& GetQueue() const { return m_queue; }

    int GetDeviceKind() const;
    int GetRowCount() { return m_list.GetItemCount(); }
    PortInfo* GetRowRecord(int row);
    PortInfo* GetCurrentPort() const { return m_currentPort; }
    int GetSelectedRow() const { return m_selectedRow; }
    const DeviceInfo& GetDevice() const { return m_device; }

protected:
    void DoDataExchange(CDataExchange* dx) override;

    afx_msg LRESULT OnLoginState(WPARAM loggedIn, LPARAM);
    afx_msg LRESULT OnShowPorts(WPARAM device, LPARAM flags);
    afx_msg LRESULT OnClearPorts(WPARAM, LPARAM);
    afx_msg LRESULT OnConnectAll(WPARAM, LPARAM);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR timerId);
    afx_msg void OnItemChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnClick(NMHDR* header, LRESULT* result);
    afx_msg void OnDoubleClick(NMHDR* header, LRESULT* result);
    afx_msg void OnRightClick(NMHDR* header, LRESULT* result);
    afx_msg void OnKeyDown(NMHDR* header, LRESULT* result);
    afx_msg void OnBeginLabelEdit(NMHDR* header, LRESULT* result);
    afx_msg void OnEndLabelEdit(NMHDR* header, LRESULT* result);

    afx_msg void OnPortRename();
    afx_msg void OnPortRemove();
    afx_msg void OnPortSetServerIp();
    afx_msg void OnPortSetServerPort();
    afx_msg void OnPortMemo();
    afx_msg void OnPortConnectHollix();
    afx_msg void OnPortConnectRdp();
    afx_msg void OnPortConnectXWindow();
    afx_msg void OnPortConnectDirect();
    afx_msg void OnUpdatePortRename(CCmdUI* cmdUI);
    afx_msg void OnUpdatePortRemove(CCmdUI* cmdUI);
    afx_msg void OnUpdatePortSetServerIp(CCmdUI* cmdUI);
    afx_msg void OnUpdatePortSetServerPort(CCmdUI* cmdUI);
    afx_msg void OnUpdatePortMemo(CCmdUI* cmdUI);
    afx_msg void OnUpdatePortConnect(CCmdUI* cmdUI);
    afx_msg void OnUpdatePortConnectRdp(CCmdUI* cmdUI);
    DECLARE_MESSAGE_MAP()

private:
    void FreePorts();
    void ClearRows();
    void ScrollToFirstColumn();
    void SendMemo(int row);
    void TakeStoredMemo(const MemoTarget& target);
    void StartEdit(int column);
    BOOL IsEditing();
    void CommitEdit();
    void CancelEdit();
    BOOL StoreRecord(PortInfo* record, CString oldTitle);
    void SetRowImageBit(int row, int bit, BOOL on);
    BOOL IsLoggedIn() const;
    BOOL HasSelectionMark();
    void StartQueue(UINT_PTR timerId);
    void StopQueue();
    void OnConnectTimer(UINT_PTR timerId);
    void ShowNoEmulator();

    DeviceInfo m_device;
    CPtrList m_portList;            // PortInfo*, owned, row i shows element i
    DWORD m_viewFlags = 0xFFFFFFFF;
    CImageList m_imageList;
    CImageList m_normalImageList;
    int m_selectedRow = -1;
    BOOL m_editTitle = TRUE;
    BOOL m_editServerPort = FALSE;
    PortInfo* m_currentPort = nullptr;
    ConnectQueue m_queue;
    BOOL m_connectBusy = FALSE;
    BOOL m_inConnect = FALSE;       // a tick is opening a port (and may be showing a message box)
    CListCtrlEx m_list;
};
