#pragma once
// The memo pane along the bottom of the main window: shows, read-only, the memo of what the device
// tree or the port list has selected.

#include "framework/Framework.h"
#include "manager/common/ColorEdit.h"
#include "manager/datastore/HMRecords.h"
#include "manager/devices/MemoTarget.h"

// Reads the memo of a target; FALSE when its device or port cannot be read.
BOOL HMReadMemo(const MemoTarget& target, DeviceInfo* device, PortInfo* port, CString* memo);

class CHMMemoView : public CFormView {
    DECLARE_DYNCREATE(CHMMemoView)
protected:
    CHMMemoView();

public:
    ~CHMMemoView() override;
    void OnInitialUpdate() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    const MemoTarget& GetTarget() const { return m_target; }
    CString GetShownText();

protected:
    void DoDataExchange(CDataExchange* dx) override;

    afx_msg LRESULT OnLoginState(WPARAM loggedIn, LPARAM);
    afx_msg LRESULT OnShowMemo(WPARAM target, LPARAM);
    afx_msg LRESULT OnClearMemo(WPARAM, LPARAM);
    afx_msg LRESULT OnRefreshMemo(WPARAM, LPARAM);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void ShowMemo();
    void Clear();

    CColorEdit m_edit;
    CStatic m_left;
    CStatic m_right;
    CFont m_font;
    MemoTarget m_target;
    DeviceInfo m_device;
    PortInfo m_port;
};
