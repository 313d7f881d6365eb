/*
 * Wraps the BUTTON control class: each accessor sends one BM_ message and casts its result.
 * Owner-drawn buttons get the WM_DRAWITEM that the parent passes back routed to DrawItem, unless
 * the message map has its own reflected entry.
 */
#pragma once
// A button, check box, radio button or group box.

#include "framework/CWnd.h"

class CButton : public CWnd {
public:
    CButton() = default;

    BOOL Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
    {
        return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
    }
    UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
    void SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, bHighlight); }
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
    // The low word of the window style holds the BS_ type and flag bits; the high word holds the
    // generic window styles.
    UINT GetButtonStyle() const { return static_cast<UINT>(GetStyle() & 0xFFFF); }
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE) { SendMessage(BM_SETSTYLE, nStyle, bRedraw); }
    // BM_SETIMAGE returns the image handle that was set before, or null if there was none.
    HICON SetIcon(HICON hIcon) { return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(hIcon))); }
    HBITMAP SetBitmap(HBITMAP hBitmap)
    {
        return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
    }
    HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(BM_GETIMAGE, IMAGE_BITMAP, 0)); }

    // Owner-drawn buttons draw here when their parent passes WM_DRAWITEM back.
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    // Runs when the parent passes one of this child's messages back to it.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        // A reflected WM_DRAWITEM entry in the map takes priority over DrawItem, and all other
        // messages go to the base handling.
        if (message != WM_DRAWITEM || FindMessageEntry(WM_REFLECT_BASE + WM_DRAWITEM))
            return CWnd::OnChildNotify(message, wParam, lParam, pResult);
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        // pResult may be null; when it is not, TRUE tells the parent the item was drawn.
        if (pResult)
            *pResult = TRUE;
        return TRUE;
    }
};
