/*
 * Wraps the system "STATIC" control class: each image accessor sends one STM_ message and casts
 * the handle it returns. When a parent passes WM_DRAWITEM back to the control, DrawItem draws it
 * unless the class's message map has its own reflected handler.
 */
#pragma once
// A static control.

#include "framework/CWnd.h"

class CStatic : public CWnd {
public:
    CStatic() = default;

    BOOL Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF)
    {
        return CWnd::Create("STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
    }
    // Returns the icon that was shown before.
    HICON SetIcon(HICON hIcon) { return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon), 0)); }
    HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON, 0, 0)); }
    HBITMAP SetBitmap(HBITMAP hBitmap)
    {
        return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
    }
    HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP, 0)); }
    // Cursors go through STM_SETIMAGE with IMAGE_CURSOR, and the call returns the previous image
    // handle.
    HCURSOR SetCursor(HCURSOR hCursor)
    {
        return reinterpret_cast<HCURSOR>(SendMessage(STM_SETIMAGE, IMAGE_CURSOR, reinterpret_cast<LPARAM>(hCursor)));
    }

    // Owner-drawn statics draw here when their parent passes WM_DRAWITEM back.
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        // A reflected WM_DRAWITEM entry in the message map takes priority over DrawItem.
        if (message != WM_DRAWITEM || FindMessageEntry(WM_REFLECT_BASE + WM_DRAWITEM))
            return CWnd::OnChildNotify(message, wParam, lParam, pResult);
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        // pResult may be null; TRUE tells the parent the message was handled.
        if (pResult)
            *pResult = TRUE;
        return TRUE;
    }
};
