#pragma once
// The device tree: the devices of the three kinds in their groups, built at login from the data
// store, with renaming, removal, new groups and devices, and drag and drop of branches.

#include "framework/Framework.h"
#include "manager/common/TreeCtrlEx.h"
#include "manager/datastore/HMRecords.h"
#include "manager/devices/HMPingCheck.h"

#include <functional>
#include <map>
#include <string>

#define HM_TIMER_PING_CHECK 3030
#define HM_TIMER_DRAG_SCROLL 5001

class CHMDeviceView : public CFormView {
    DECLARE_DYNCREATE(CHMDeviceView)
protected:
    CHMDeviceView();

public:
    ~CHMDeviceView() override;

    void OnInitialUpdate() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    CTreeCtrlEx& GetTree() { return m_tree; }
    HTREEITEM GetRootItem() const { return m_root; }
    HTREEITEM GetRealItem() const { return m_real; }
    HTREEITEM GetVirtualItem() const { return m_virtual; }
    HTREEITEM GetNtItem() const { return m_nt; }
    HTREEITEM GetCurrentItem() const { return m_current; }

    void BuildTree();
    // changed: the data word of the item a change was made to (0 at the log-out).
    void SaveGroupTrees(DWORD changed = 0);
    // Depth-first below (and including) the start item; null when no item has the label.
    HTREEITEM FindItemByLabel(HTREEITEM start, const CString& label);
    // The same, with device items matched without case: their names become file names, which the
    // file system compares so.
    HTREEITEM FindItemOrDeviceName(HTREEITEM start, const CString& label);
    // Depth-first, children before the item itself, as both finders above walk.
    HTREEITEM FindItem(HTREEITEM start, const std::function<bool(HTREEITEM)>& matches);
    // 0, 1 or 2 by the branch bits of a data word, and the branch item of that kind.
    static int KindOfData(DWORD data);
    HTREEITEM BranchItemOfData(DWORD data);
    BOOL AddDevice(const DeviceInfo& device, DWORD branch);
    // Opens the branches above a real device, scrolls it into sight and selects it.
    void ShowRealDevice(const CString& name);
    void RemoveCurrent(BOOL ask);
    void NewGroup();
    void MoveBranch(HTREEITEM dragged, HTREEITEM target);
    void SendSelection();
    // The context menu an item opens: the menu resource and the position of its popup.
    void PopupOf(HTREEITEM item, UINT* menuId, int* popup);
    // A label made unique below the branch item: base, base "(2)", base "(3)"...
    CString MakeUniqueLabel(HTREEITEM branch, const CString& base);
    // The period of the online check's timer; 0 while it is stopped.
    DWORD GetPingPeriod() const { return m_pingPeriod; }
    CHMPingCheck& GetPingCheck() { return m_pingCheck; }

protected:
    void DoDataExchange(CDataExchange* dx) override;

    afx_msg LRESULT OnLoginState(WPARAM loggedIn, LPARAM);
    afx_msg LRESULT OnDeviceAdd(WPARAM device, LPARAM branch);
    afx_msg LRESULT OnDeviceRefresh(WPARAM, LPARAM);
    afx_msg LRESULT OnDeviceReload(WPARAM, LPARAM);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR timerId);
    afx_msg LRESULT OnPingResult(WPARAM, LPARAM text);
    afx_msg LRESULT OnPingDone(WPARAM, LPARAM);
    afx_msg LRESULT OnPingCheckChanged(WPARAM on, LPARAM period);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnSelChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnTreeKeyDown(NMHDR* header, LRESULT* result);
    afx_msg void OnBeginDrag(NMHDR* header, LRESULT* result);
    afx_msg void OnBeginLabelEdit(NMHDR* header, LRESULT* result);
    afx_msg void OnEndLabelEdit(NMHDR* header, LRESULT* result);
    afx_msg void OnDeleteItem(NMHDR* header, LRESULT* result);
    afx_msg void OnTreeClick(NMHDR* header, LRESULT* result);
    afx_msg void OnTreeRightClick(NMHDR* header, LRESULT* result);

    afx_msg void OnNewGroup();
    afx_msg void OnRename();
    afx_msg void OnRemove();
    afx_msg void OnAddVirtualDevice();
    afx_msg void OnAddNtDevice();
    afx_msg void OnMemo();
    afx_msg void OnTelnet();
    afx_msg void OnGetParameters();
    afx_msg void OnGetParametersManual();
    afx_msg void OnOnlineCheck();
    afx_msg void OnProbe();
    afx_msg void OnProbeManual();
    afx_msg void OnProbeRange();
    afx_msg void OnConnectAll();
    afx_msg void OnWebHttp();
    afx_msg void OnWebHttps();
    afx_msg void OnUpgradeFirmware();
    afx_msg void OnIdPassword();
    afx_msg void OnChangeIp();
    afx_msg void OnAddPort();
    afx_msg void OnAddServer();
    afx_msg void OnUpdateNewGroup(CCmdUI* cmdUI);
    afx_msg void OnUpdateRename(CCmdUI* cmdUI);
    afx_msg void OnUpdateRemove(CCmdUI* cmdUI);
    afx_msg void OnUpdateAddVirtual(CCmdUI* cmdUI);
    afx_msg void OnUpdateAddNt(CCmdUI* cmdUI);
    afx_msg void OnUpdateDevice(CCmdUI* cmdUI);
    afx_msg void OnUpdateRealDevice(CCmdUI* cmdUI);
    afx_msg void OnUpdateLoggedIn(CCmdUI* cmdUI);
    DECLARE_MESSAGE_MAP()

private:
    void ClearTree();
    BOOL StoreNewDevice(int kind, const DeviceInfo& device);
    DWORD ItemData(HTREEITEM item) const;
    void StartLabelEdit(HTREEITEM item);
    enum LabelVerdict { LABEL_TAKE, LABEL_KEEP_EDITING, LABEL_DUPLICATE, LABEL_NOT_A_NAME };
    // What an edit may do with the typed text, which it trims (and, for a group, rids of what no
    // key could type: a paste may bring it).
    LabelVerdict CheckLabel(HTREEITEM item, CString* text);
    void ApplyLabel(HTREEITEM item, const CString& text);
    BOOL RenameDeviceFile(int kind, const CString& old, const CString& text);
    void RefuseLabel(HTREEITEM item, LabelVerdict verdict, const CString& text);
    void RefuseDeviceName(const CString& name, const CString& ip);
    void CommitLabelEdit();
    void CancelLabelEdit();
    void ReportUnreadGroupFiles();
    void TellUnsavedChange(DWORD changed);
    void EndDrag();
    void DragTick();
    BOOL IsLoggedIn() const;
    void ShowContextMenu(HTREEITEM item);
    void SetPingTimer(DWORD period);
    // The item a ping result of the device shows on: the first labelled with its name below
    // "Devices", found through one walk of the tree per run.
    HTREEITEM PingItem(const CString& name);
    void CollectPingItems(HTREEITEM item);
    BOOL ReadCurrentDevice(DeviceInfo* device);
    void OpenWebInterface(LPCSTR scheme);
    static CString StationAddress();

    CTreeCtrlEx m_tree;
    HTREEITEM m_root = nullptr;
    HTREEITEM m_real = nullptr;
    HTREEITEM m_virtual = nullptr;
    HTREEITEM m_nt = nullptr;
    HTREEITEM m_current = nullptr;
    CHMPingCheck m_pingCheck;
    DWORD m_pingPeriod = 0;
    std::map<std::string, HTREEITEM> m_pingItems;
    BOOL m_pingItemsValid = FALSE;
    CImageList m_imageList;
    UINT_PTR m_scrollTimer = 0;
    BOOL m_dragging = FALSE;
    CImageList* m_dragImage = nullptr;
    HTREEITEM m_dragItem = nullptr;
    HTREEITEM m_dropTarget = nullptr;
    int m_deleteRemovesData = 0;
    DeviceInfo m_selectedDevice;
    BOOL m_committing = FALSE;
    // Ctrl was held at the last drag tick: a press toggles the drop target once.
    BOOL m_ctrlHeld = FALSE;
    // The group files that could not be read when the tree was built: they are never saved over.
    // The NT branch is kept in the real devices' file.
    BOOL m_realUnread = FALSE;
    BOOL m_virtualUnread = FALSE;
    BOOL m_toldUnsaved = FALSE;
    BOOL m_loggedIn = FALSE;
};
