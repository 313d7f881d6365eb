/*
 * Implements the image list wrapper over the common controls ImageList_ functions. Each Create and
 * Attach first destroys any list the object holds, so an object owns at most one list. Detach
 * hands the handle back without destroying it, and the destructor destroys whatever is still held.
 * Adding and drawing pass m_hImageList straight through. The static drag calls take no list and
 * act on the drag image that BeginDrag started.
 */
#include "framework/CImageList.h"

CImageList::~CImageList()
{
    DeleteImageList();
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow)
{
    DeleteImageList();
    m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
    return m_hImageList != nullptr;
}

BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask)
{
    // MAKEINTRESOURCE turns the numeric id into the name form the other overload takes.
    return Create(MAKEINTRESOURCE(bitmapId), cx, grow, mask);
}

BOOL CImageList::Create(LPCTSTR bitmapName, int cx, int grow, COLORREF mask)
{
    DeleteImageList();
    // cx is the width of each picture cut from the bitmap, and grow is how many slots the list
    // adds when it fills up.
    m_hImageList = ImageList_LoadImageA(AfxGetResourceHandle(), bitmapName, cx, grow, mask, IMAGE_BITMAP, 0);
    return m_hImageList != nullptr;
}

BOOL CImageList::DeleteImageList()
{
    if (!m_hImageList)
        return FALSE;
    ImageList_Destroy(m_hImageList);
    m_hImageList = nullptr;
    return TRUE;
}

BOOL CImageList::Attach(HIMAGELIST list)
{
    DeleteImageList();
    m_hImageList = list;
    // Attach(nullptr) still destroys the old list and returns FALSE, leaving the object empty.
    return list != nullptr;
}

HIMAGELIST CImageList::Detach()
{
    HIMAGELIST list = m_hImageList;
    m_hImageList = nullptr;
    return list;
}

int CImageList::GetImageCount() const
{
    // An object with no list reports 0 instead of passing a null handle on.
    return m_hImageList ? ImageList_GetImageCount(m_hImageList) : 0;
}

int CImageList::Add(HBITMAP image, HBITMAP mask)
{
    return ImageList_Add(m_hImageList, image, mask);
}

int CImageList::Add(HBITMAP image, COLORREF mask)
{
    // Pixels of the mask colour in image become transparent.
    return ImageList_AddMasked(m_hImageList, image, mask);
}

int CImageList::Add(HICON icon)
{
    return ImageList_AddIcon(m_hImageList, icon);
}

BOOL CImageList::Remove(int image)
{
    return ImageList_Remove(m_hImageList, image);
}

COLORREF CImageList::SetBkColor(COLORREF colour)
{
    return ImageList_SetBkColor(m_hImageList, colour);
}

BOOL CImageList::Draw(HDC dc, int image, POINT pt, UINT style)
{
    return ImageList_Draw(m_hImageList, image, dc, pt.x, pt.y, style);
}

BOOL CImageList::BeginDrag(int image, POINT hotSpot)
{
    return ImageList_BeginDrag(m_hImageList, image, hotSpot.x, hotSpot.y);
}

void CImageList::EndDrag()
{
    ImageList_EndDrag();
}

BOOL CImageList::DragEnter(HWND lock, POINT pt)
{
    return ImageList_DragEnter(lock, pt.x, pt.y);
}

BOOL CImageList::DragLeave(HWND lock)
{
    return ImageList_DragLeave(lock);
}

BOOL CImageList::DragMove(POINT pt)
{
    return ImageList_DragMove(pt.x, pt.y);
}

BOOL CImageList::DragShowNolock(BOOL show)
{
    return ImageList_DragShowNolock(show);
}
