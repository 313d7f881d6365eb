/*
 * An edit box that, when forwarding is on and the target has a window, posts a copy of each key
 * press and release to the target as WM_HM_KEYDOWN_ALL or WM_HM_KEYUP_ALL.
 */
#include "manager/common/EditCmd.h"

CEditCmd::CEditCmd() : m_bForward(FALSE), m_pTarget(nullptr)
{
}

CEditCmd::~CEditCmd() = default;

void CEditCmd::SetTarget(CWnd* target)
{
    m_pTarget = target;
}

void CEditCmd::SetForward(BOOL forward)
{
    m_bForward = forward;
}

BOOL CEditCmd::PreTranslateMessage(MSG* msg)
{
    bool key = msg->message == WM_KEYDOWN || msg->message == WM_KEYUP;
    if (key && m_bForward && m_pTarget && m_pTarget->GetSafeHwnd()) {
        // The copy is posted, so the target handles it later. The original key is not swallowed:
        // the edit box still processes it.
        UINT forwarded = msg->message == WM_KEYDOWN ? WM_HM_KEYDOWN_ALL : WM_HM_KEYUP_ALL;
        ::PostMessageA(m_pTarget->GetSafeHwnd(), forwarded, msg->wParam, msg->lParam);
    }
    return CEdit::PreTranslateMessage(msg);
}
