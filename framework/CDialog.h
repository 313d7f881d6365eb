/*
 * Declares a dialog window class with three ways to name its template: a resource name, a numeric
 * resource ID or an in-memory DLGTEMPLATEA, each kept in a public field along with the parent.
 * Overridable hooks cover initialisation, OK, Cancel, font setting, message pre-translation and
 * command routing. The inline helpers send dialog-manager messages straight to m_hWnd, so they
 * work only once the window exists.
 */
#pragma once
// A dialog from a resource template. DoModal runs the framework's own modal loop (so
// pre-translation runs there too) and returns what EndDialog was given; Create makes it
// modeless.

#include "framework/CWnd.h"

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog() = default;
    explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    virtual BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    virtual BOOL CreateIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd = nullptr);
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void OnSetFont(CFont*) {}
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // WM_NEXTDLGCTL with wParam 0 moves focus to the next control and 1 to the previous one;
    // lParam 0 marks wParam as a direction flag rather than a window handle.
    void NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID) { ::SendMessageA(m_hWnd, DM_SETDEFID, nID, 0); }
    // DM_GETDEFID puts DC_HASDEFID in the high word when a default button exists; the low word
    // holds that button's ID.
    DWORD GetDefID() const { return static_cast<DWORD>(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0)); }
    // Converts the rectangle from dialog units to pixels in place, using this dialog's font.
    void MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

    LPCSTR m_lpszTemplateName = nullptr;
    UINT m_nIDHelp = 0;
    LPCDLGTEMPLATEA m_lpDialogTemplate = nullptr;
    CWnd* m_pParentWnd = nullptr;

protected:
    BOOL CreateDlgIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst);
    HWND PreModal();
    void PostModal();

    DECLARE_MESSAGE_MAP()
    afx_msg LRESULT OnCommandHelp(WPARAM, LPARAM);
};
