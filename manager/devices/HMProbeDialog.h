#pragma once
// What the broadcast probe and the range probe share: the list of answers, whose ticked rows go to
// the device tree, the progress bar, the animated picture and the Start, Add and Close buttons.

#include "framework/Framework.h"
#include "manager/common/HMBmpButton.h"
#include "manager/common/PictureEx.h"
#include "manager/common/TextProgressCtrl.h"
#include "manager/devices/HMDeviceDialog.h"
#include "manager/devices/HMProbeList.h"

class CHMProbeDialog : public CHMDeviceDialog {
protected:
    // closeId: the Close button's id, which differs between the two dialogs' templates.
    CHMProbeDialog(UINT templateId, UINT backgroundId, int closeId, CWnd* parent);

    void DoDataExchange(CDataExchange* dx) override;
    // The buttons, the list with its tick-all header, the bar and the idle picture.
    BOOL OnInitDialog() override;
    // TRUE while a probe runs: Add waits for its end.
    virtual BOOL IsProbing() const { return FALSE; }

    afx_msg void OnAdd();
    afx_msg void OnColumnClick(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

    CHMProbeList m_list;
    CTextProgressCtrl m_progress;
    CPictureEx m_picture;
    CHMBmpButton m_start;
    CHMBmpButton m_add;
    CHMBmpButton m_close;

private:
    int m_closeId;
};
