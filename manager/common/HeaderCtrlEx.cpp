/*
 * Takes over a header window that already exists, such as a list's, by subclassing it, then gives
 * it an image list and hot tracking so a picture can be shown by a column's title. Init must
 * succeed before SetItemImage or GetItemImage are used, since both read and write items through
 * the subclassed window.
 */
#include "manager/common/HeaderCtrlEx.h"

BEGIN_MESSAGE_MAP(CHeaderCtrlEx, CHeaderCtrl)
    ON_NOTIFY_REFLECT(HDN_BEGINTRACKA, &CHeaderCtrlEx::OnBeginTrack)
    ON_NOTIFY_REFLECT(HDN_BEGINTRACKW, &CHeaderCtrlEx::OnBeginTrack)
    ON_NOTIFY_REFLECT(HDN_ENDTRACKA, &CHeaderCtrlEx::OnEndTrack)
    ON_NOTIFY_REFLECT(HDN_ENDTRACKW, &CHeaderCtrlEx::OnEndTrack)
END_MESSAGE_MAP()

CHeaderCtrlEx::CHeaderCtrlEx() = default;

CHeaderCtrlEx::~CHeaderCtrlEx() = default;

BOOL CHeaderCtrlEx::Init(CWnd* header, UINT bitmapId, int imageWidth, int grow, COLORREF mask)
{
    return Init(header ? header->GetSafeHwnd() : nullptr, bitmapId, imageWidth, grow, mask);
}

BOOL CHeaderCtrlEx::Init(HWND header, UINT bitmapId, int imageWidth, int grow, COLORREF mask)
{
    // Fails with nothing created when the handle is null, is not a window, or cannot be
    // subclassed.
    if (!header || !::IsWindow(header))
        return FALSE;
    if (!SubclassWindow(header)) {
        ::OutputDebugStringA("Unable to subclass existing header!\n");
        return FALSE;
    }
    m_imageList.Create(bitmapId, imageWidth, grow, mask);
    SetImageList(&m_imageList);
    ::SetWindowLongA(m_hWnd, GWL_STYLE, ::GetWindowLongA(m_hWnd, GWL_STYLE) | HDS_HOTTRACK);
    return TRUE;
}

void CHeaderCtrlEx::SetItemImage(int column, int image)
{
    // The format is read first so the alignment and other flags the column already has are kept;
    // only HDF_IMAGE is added to them.
    HDITEMA item = {};
    item.mask = HDI_FORMAT;
    GetItem(column, &item);
    item.mask = HDI_FORMAT | HDI_IMAGE;
    item.fmt |= HDF_IMAGE;
    item.iImage = image;
    SetItem(column, &item);
}

int CHeaderCtrlEx::GetItemImage(int column) const
{
    HDITEMA item = {};
    item.mask = HDI_IMAGE;
    GetItem(column, &item);
    return item.iImage;
}

// A zero result lets the drag of a column divider go on.
void CHeaderCtrlEx::OnBeginTrack(NMHDR* nm, LRESULT* result)
{
    UNUSED(nm);
    *result = 0;
}

void CHeaderCtrlEx::OnEndTrack(NMHDR* nm, LRESULT* result)
{
    UNUSED(nm);
    *result = 0;
}
