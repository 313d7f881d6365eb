/*
 * Adds copying inside one tree. CopyBranch and CopyChildren insert placeholder items and fill
 * their children recursively. CopyItem then overwrites each placeholder with the source's images,
 * state, data and text. Both refuse a destination that lies inside the source branch. While the
 * owner has set a drag image, wheel scrolling hides it for the duration of the scroll.
 */
#include "manager/common/TreeCtrlEx.h"

namespace {
const char kChildPlaceholder[] = "dest child";
const char kBranchPlaceholder[] = "new";
}

BEGIN_MESSAGE_MAP(CTreeCtrlEx, CTreeCtrl)
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CTreeCtrlEx::CTreeCtrlEx() : m_pDragImage(nullptr)
{
}

CTreeCtrlEx::~CTreeCtrlEx() = default;

HTREEITEM CTreeCtrlEx::InsertItemEx(HTREEITEM parent, HTREEITEM after, CString text, int image, int selectedImage,
                                    DWORD data)
{
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(text));
    insert.item.cchTextMax = text.GetLength();
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    insert.item.lParam = static_cast<LPARAM>(data);
    return InsertItem(&insert);
}

void CTreeCtrlEx::CopyItem(HTREEITEM dest, HTREEITEM source)
{
    TVITEMA item = {};
    item.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_PARAM;
    item.hItem = source;
    // Every state bit is requested so the copy receives the full state; the expanded bit is also
    // replayed through Expand below.
    item.stateMask = static_cast<UINT>(-1);
    if (!GetItem(&item))
        return;
    item.hItem = dest;
    SetItem(&item);
    // Text is not in the mask above, so it is copied on its own, replacing the placeholder name.
    SetItemText(dest, GetItemText(source));
    SetItemData(dest, static_cast<DWORD_PTR>(item.lParam));
    if (item.state & TVIS_EXPANDED)
        Expand(dest, TVE_EXPAND);
}

BOOL CTreeCtrlEx::IsInBranch(HTREEITEM item, HTREEITEM ancestor) const
{
    // Walks up the parent chain until no parent is left, so the cost grows with the item's depth.
    for (; item; item = GetParentItem(item)) {
        if (item == ancestor)
            return TRUE;
    }
    return FALSE;
}

void CTreeCtrlEx::CopyChildren(HTREEITEM dest, HTREEITEM source)
{
    if (!dest || !source)
        return;
    // Copying into the source's own branch would keep finding the copies it just made.
    if (IsInBranch(dest, source))
        return;
    CopyChildrenUnchecked(dest, source);
}

void CTreeCtrlEx::CopyChildrenUnchecked(HTREEITEM dest, HTREEITEM source)
{
    for (HTREEITEM child = GetChildItem(source); child; child = GetNextSiblingItem(child)) {
        // A child whose placeholder cannot be inserted is skipped together with its subtree; the
        // remaining siblings are still copied.
        HTREEITEM copy = InsertItem(kChildPlaceholder, dest, TVI_LAST);
        if (!copy)
            continue;
        // Children first, so that an expanded item is expanded once it has something to show.
        CopyChildrenUnchecked(copy, child);
        CopyItem(copy, child);
    }
}

HTREEITEM CTreeCtrlEx::CopyBranch(HTREEITEM destParent, HTREEITEM source)
{
    if (!destParent || !source)
        return nullptr;
    // TVI_ROOT is not a real item, so its ancestry is not walked; any other destination inside the
    // source would keep copying its own copies.
    if (destParent != TVI_ROOT && IsInBranch(destParent, source))
        return nullptr;
    HTREEITEM copy = InsertItem(kBranchPlaceholder, destParent, TVI_LAST);
    if (!copy)
        return nullptr;
    CopyChildrenUnchecked(copy, source);
    CopyItem(copy, source);
    return copy;
}

BOOL CTreeCtrlEx::OnMouseWheel(UINT flags, short delta, CPoint pt)
{
    if (!m_pDragImage)
        return CTreeCtrl::OnMouseWheel(flags, delta, pt);
    // The drag image is hidden for the base scroll and shown again afterwards, whatever the base
    // handler returns.
    CImageList::DragShowNolock(FALSE);
    BOOL result = CTreeCtrl::OnMouseWheel(flags, delta, pt);
    CImageList::DragShowNolock(TRUE);
    return result;
}
