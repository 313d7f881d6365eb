/*
 * Wraps a tree-view window. Each member sends one ANSI tree-view message to m_hWnd through the
 * private Send. The item getters and setters fill a TVITEMA with TVIF_HANDLE and a mask that names
 * the fields to read or write. Every navigation call goes through GetNextItem with a TVGN_ code,
 * and every insert form ends in the TVINSERTSTRUCTA overload.
 */
#pragma once
// The common tree-view control.

#include "framework/CWnd.h"
#include "framework/CImageList.h"

class CTreeCtrl : public CWnd {
public:
    CTreeCtrl() = default;
    ~CTreeCtrl() override = default;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::Create(WC_TREEVIEWA, nullptr, style, rect, parent, id);
    }

    HTREEITEM InsertItem(LPTVINSERTSTRUCTA insert)
    {
        // Returns the new item's handle, or null if the control refused the insert.
        return reinterpret_cast<HTREEITEM>(Send(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(insert)));
    }
    // The other insert forms all end here. The mask decides which of the given fields the control
    // reads; the rest are ignored.
    HTREEITEM InsertItem(UINT mask, LPCTSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                         LPARAM data, HTREEITEM parent, HTREEITEM after)
    {
        TVINSERTSTRUCTA ins = {};
        ins.hParent = parent;
        ins.hInsertAfter = after;
        ins.item.mask = mask;
        // The cast drops const only to fit the structure; on insert the control reads the text and
        // does not write it.
        ins.item.pszText = const_cast<LPSTR>(text);
        ins.item.iImage = image;
        ins.item.iSelectedImage = selectedImage;
        ins.item.state = state;
        ins.item.stateMask = stateMask;
        ins.item.lParam = data;
        return InsertItem(&ins);
    }
    HTREEITEM InsertItem(LPCTSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST)
    {
        return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
    }
    HTREEITEM InsertItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST)
    {
        return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selectedImage, 0, 0, 0, parent,
                          after);
    }
    BOOL DeleteItem(HTREEITEM item) { return Send(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item)) != 0; }
    // Passing TVI_ROOT to TVM_DELETEITEM removes every item.
    BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }

    BOOL GetItem(TVITEMA* item) const { return Send(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(item)) != 0; }
    BOOL SetItem(TVITEMA* item) { return Send(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(item)) != 0; }
    CString GetItemText(HTREEITEM item) const
    {
        // The control cuts the text to the buffer: grow it until the text fits.
        for (int size = 256; size <= 65536; size *= 2) {
            CString text;
            TVITEMA tv = {};
            tv.mask = TVIF_TEXT | TVIF_HANDLE;
            tv.hItem = item;
            tv.pszText = text.GetBuffer(size);
            // Pre-terminated, so a buffer the control leaves untouched reads as empty.
            tv.pszText[0] = '\0';
            tv.cchTextMax = size;
            BOOL got = GetItem(&tv);
            // The control may point pszText at its own storage instead of copying into the buffer;
            // in that case the text is copied from that pointer.
            if (got && tv.pszText != text.GetString())
                return CString(tv.pszText ? tv.pszText : "");
            // With no length given, the length is taken up to the first zero byte.
            text.ReleaseBuffer();
            if (!got)
                return CString();
            // A shorter text proves nothing was cut. For a 300-byte text, the 256 try holds 255
            // bytes, so the loop tries again, and the 512 try returns all 300.
            if (text.GetLength() < size - 1)
                return text;
        }
        return CString();
    }
    BOOL SetItemText(HTREEITEM item, LPCTSTR text)
    {
        TVITEMA tv = {};
        tv.mask = TVIF_TEXT | TVIF_HANDLE;
        tv.hItem = item;
        tv.pszText = const_cast<LPSTR>(text);
        return SetItem(&tv);
    }
    DWORD_PTR GetItemData(HTREEITEM item) const
    {
        TVITEMA tv = {};
        tv.mask = TVIF_PARAM | TVIF_HANDLE;
        tv.hItem = item;
        // A failed read also returns 0, so it cannot be told apart from stored data of 0.
        return GetItem(&tv) ? static_cast<DWORD_PTR>(tv.lParam) : 0;
    }
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data)
    {
        TVITEMA tv = {};
        tv.mask = TVIF_PARAM | TVIF_HANDLE;
        tv.hItem = item;
        tv.lParam = static_cast<LPARAM>(data);
        return SetItem(&tv);
    }
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const
    {
        TVITEMA tv = {};
        tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
        tv.hItem = item;
        if (!GetItem(&tv))
            return FALSE;
        image = tv.iImage;
        selectedImage = tv.iSelectedImage;
        return TRUE;
    }
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage)
    {
        TVITEMA tv = {};
        tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
        tv.hItem = item;
        tv.iImage = image;
        tv.iSelectedImage = selectedImage;
        return SetItem(&tv);
    }
    UINT GetItemState(HTREEITEM item, UINT stateMask) const
    {
        // The result is masked again, so only the bits that were asked for come back.
        return static_cast<UINT>(Send(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), stateMask)) & stateMask;
    }
    BOOL SetItemState(HTREEITEM item, UINT state, UINT stateMask)
    {
        TVITEMA tv = {};
        tv.mask = TVIF_STATE | TVIF_HANDLE;
        tv.hItem = item;
        tv.state = state;
        tv.stateMask = stateMask;
        return SetItem(&tv);
    }
    // Checks for an actual first child, not the item's children flag.
    BOOL ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != nullptr; }

    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const
    {
        return reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
    }
    // These codes take no starting item, so null is passed.
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    HTREEITEM GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }
    HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
    HTREEITEM GetNextVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXTVISIBLE); }

    BOOL Select(HTREEITEM item, UINT code) { return Send(TVM_SELECTITEM, code, reinterpret_cast<LPARAM>(item)) != 0; }
    BOOL SelectItem(HTREEITEM item) { return Select(item, TVGN_CARET); }
    BOOL SelectDropTarget(HTREEITEM item) { return Select(item, TVGN_DROPHILITE); }
    BOOL SelectSetFirstVisible(HTREEITEM item) { return Select(item, TVGN_FIRSTVISIBLE); }
    // code is a TVE_ value such as TVE_EXPAND or TVE_COLLAPSE.
    BOOL Expand(HTREEITEM item, UINT code) { return Send(TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)) != 0; }
    BOOL EnsureVisible(HTREEITEM item) { return Send(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item)) != 0; }
    // A wParam of 0 sorts only the item's direct children, not deeper levels.
    BOOL SortChildren(HTREEITEM item) { return Send(TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(item)) != 0; }
    UINT GetCount() const { return static_cast<UINT>(Send(TVM_GETCOUNT, 0, 0)); }
    UINT GetIndent() const { return static_cast<UINT>(Send(TVM_GETINDENT, 0, 0)); }
    BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const
    {
        *reinterpret_cast<HTREEITEM*>(rect) = item;
        return Send(TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(rect)) != 0;
    }
    HTREEITEM HitTest(POINT pt, UINT* flags = nullptr) const
    {
        // pt is in the tree's client coordinates. The flags tell where on or around an item the
        // point fell.
        TVHITTESTINFO hit = {};
        hit.pt = pt;
        HTREEITEM item = reinterpret_cast<HTREEITEM>(Send(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        if (flags)
            *flags = hit.flags;
        return item;
    }
    // Returns the handle of the edit control opened for the label, or null if editing did not
    // start.
    HWND EditLabel(HTREEITEM item) { return reinterpret_cast<HWND>(Send(TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(item))); }
    HWND GetEditControl() const { return reinterpret_cast<HWND>(Send(TVM_GETEDITCONTROL, 0, 0)); }

    // The list is not owned by the tree: the caller keeps it alive while the tree shows it.
    HIMAGELIST SetImageList(CImageList* list, int kind)
    {
        return reinterpret_cast<HIMAGELIST>(
            Send(TVM_SETIMAGELIST, kind, reinterpret_cast<LPARAM>(list ? list->GetSafeHandle() : nullptr)));
    }
    HIMAGELIST GetImageList(int kind) const { return reinterpret_cast<HIMAGELIST>(Send(TVM_GETIMAGELIST, kind, 0)); }
    // A drag picture of the item; the caller owns the returned list.
    CImageList* CreateDragImage(HTREEITEM item)
    {
        HIMAGELIST list = reinterpret_cast<HIMAGELIST>(Send(TVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(item)));
        if (!list)
            return nullptr;
        CImageList* image = new CImageList;
        // The new CImageList takes the handle the control created, and deleting the object is left
        // to the caller.
        image->Attach(list);
        return image;
    }

private:
    // Declared const so the const getters can send messages. SendMessageA matches the ANSI
    // structures used throughout.
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const
    {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
};
