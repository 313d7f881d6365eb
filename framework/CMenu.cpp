/*
 * Wraps a menu handle. FromHandle hands out a per-thread temporary wrapper kept in the thread
 * state's m_tempMenu; its clean-up clears m_hMenu before deleting, so dropping the temporary never
 * destroys the menu. Attach destroys any menu already held before taking the new one, and
 * DestroyMenu detaches first, then destroys.
 */
#include "framework/CMenu.h"

#include "framework/AfxThreadState.h"
#include "framework/CWnd.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu* PASCAL CMenu::FromHandle(HMENU hMenu)
{
    if (!hMenu)
        return nullptr;
    return AfxTempObject<CMenu>(
        AfxGetThreadState()->m_tempMenu, hMenu,
        [](void* h) {
            CMenu* temp = new CMenu;
            temp->m_hMenu = static_cast<HMENU>(h);
            return temp;
        },
        [](CMenu* temp) {
            temp->m_hMenu = nullptr;
            delete temp;
        });
}

BOOL CMenu::Attach(HMENU hMenu)
{
    if (!hMenu)
        return FALSE;
    DestroyMenu();
    m_hMenu = hMenu;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU hMenu = m_hMenu;
    m_hMenu = nullptr;
    return hMenu;
}

HMENU CMenu::GetSafeHmenu() const
{
    // Reading this through a volatile copy keeps the null test in place, so a call through a null
    // CMenu pointer returns nullptr.
    const CMenu* volatile self = this;
    return self ? self->m_hMenu : nullptr;
}

BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    return ::DestroyMenu(Detach());
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    char buffer[512];
    int n = ::GetMenuStringA(m_hMenu, nIDItem, buffer, sizeof buffer, nFlags);
    // A failed or empty lookup (n of zero or less) leaves rString empty.
    rString = CString(buffer, n > 0 ? n : 0);
    return rString.GetLength();
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->GetSafeHwnd() : nullptr, lpRect);
}
