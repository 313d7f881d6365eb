#pragma once
// An image list of the common controls, owned by the object unless detached.

#include "framework/AfxDefs.h"

class CImageList {
public:
    CImageList() = default;
    virtual ~CImageList();
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // Pictures cut from a bitmap resource of the resource module; mask colour is transparent.
    BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
    BOOL Create(LPCTSTR bitmapName, int cx, int grow, COLORREF mask);
    BOOL DeleteImageList();

    BOOL Attach(HIMAGELIST list);
    HIMAGELIST Detach();
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    operator HIMAGELIST() const { return m_hImageList; }

    int GetImageCount() const;
    int Add(HBITMAP image, HBITMAP mask);
    int Add(HBITMAP image, COLORREF mask);
    int Add(HICON icon);
    BOOL Remove(int image);
    COLORREF SetBkColor(COLORREF colour);
    BOOL Draw(HDC dc, int image, POINT pt, UINT style);

    BOOL BeginDrag(int image, POINT hotSpot);
    static void EndDrag();
    static BOOL DragEnter(HWND lock, POINT pt);
    static BOOL DragLeave(HWND lock);
    static BOOL DragMove(POINT pt);
    static BOOL DragShowNolock(BOOL show);

    HIMAGELIST m_hImageList = nullptr;
};
