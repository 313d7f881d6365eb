/*
 * Sets up a check-box list whose first header picture stands for "all ticked" (image 1) or "none
 * ticked" (image 0) and drives every row's tick.
 */
#include "manager/devices/HMCheckList.h"

#include "res/HollixManager/DeviceDialogsRes.h"

void CHMCheckList::SetUp(const Column* columns, int count)
{
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    for (int i = 0; i < count; ++i)
        InsertColumn(i, columns[i].title, columns[i].format, columns[i].width);
    // The header bitmap holds two 16-pixel images with magenta as the see-through colour; image 0
    // is shown at first.
    if (m_header.Init(GetHeaderCtrlHandle(), IDB_CHECK_HEADER, 16, 2, RGB(0xFF, 0x00, 0xFF)))
        m_header.SetItemImage(0, 0);
}

void CHMCheckList::OnColumnClick(int column)
{
    if (column != 0 || m_header.GetSafeHwnd() == nullptr)
        return;
    // Any picture other than 1 flips to 1, so an unknown state ticks all rows.
    int image = m_header.GetItemImage(0) == 1 ? 0 : 1;
    m_header.SetItemImage(0, image);
    for (int row = 0; row < GetItemCount(); ++row)
        SetCheck(row, image == 1);
}

void CHMCheckList::ClearTicks()
{
    if (m_header.GetSafeHwnd() != nullptr)
        m_header.SetItemImage(0, 0);
    for (int row = 0; row < GetItemCount(); ++row)
        SetCheck(row, FALSE);
}

int CHMCheckList::FirstTicked()
{
    for (int row = 0; row < GetItemCount(); ++row) {
        if (GetCheck(row))
            return row;
    }
    return -1;
}

int CHMCheckList::AppendRow(const CString& first)
{
    // Inserting at the current count adds the row at the end; the index InsertItem gives is
    // returned.
    return InsertItem(GetItemCount(), first);
}
