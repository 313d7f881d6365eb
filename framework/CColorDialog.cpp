/*
 * Fills CHOOSECOLORA with sixteen white custom colours and shows the dialog modally, choosing its
 * owner only when it is shown.
 */
#include "framework/CColorDialog.h"

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd)
    : m_cc(), m_parent(pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr)
{
    for (COLORREF& colour : m_customColors)
        colour = RGB(255, 255, 255);
    m_cc.lStructSize = sizeof(m_cc);
    m_cc.rgbResult = clrInit;
    m_cc.lpCustColors = m_customColors;
    // CC_RGBINIT is set only for a nonzero colour, so black (0) starts with nothing preselected.
    m_cc.Flags = dwFlags | (clrInit != 0 ? CC_RGBINIT : 0);
}

INT_PTR CColorDialog::DoModal()
{
    // An owner set directly in m_cc wins; otherwise the parent is used, and failing that the
    // active window.
    if (m_cc.hwndOwner == nullptr)
        m_cc.hwndOwner = m_parent ? m_parent : ::GetActiveWindow();
    return ::ChooseColorA(&m_cc) ? IDOK : IDCANCEL;
}
