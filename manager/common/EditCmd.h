#pragma once
// An edit box that also posts every key press and release it receives to a target window.

#include "framework/Framework.h"

#define WM_HM_KEYDOWN_ALL (WM_USER + 1401)
#define WM_HM_KEYUP_ALL (WM_USER + 1402)

class CEditCmd : public CEdit {
public:
    CEditCmd();
    ~CEditCmd() override;

    void SetTarget(CWnd* target);
    void SetForward(BOOL forward);

    BOOL PreTranslateMessage(MSG* msg) override;

private:
    BOOL m_bForward;
    CWnd* m_pTarget;
};
