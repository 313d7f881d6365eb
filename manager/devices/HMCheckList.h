#pragma once
// A list of the device record dialogs with check boxes and full-row selection, whose first
// column's header picture ticks or clears every row.

#include "framework/Framework.h"
#include "manager/common/HeaderCtrlEx.h"

class CHMCheckList : public CListCtrl {
public:
    struct Column {
        const char* title;
        int format;
        int width;
    };
    void SetUp(const Column* columns, int count);
    // A click on a column's header: the first column's picture flips and every row follows it.
    void OnColumnClick(int column);
    // The header picture back to "none ticked", and every row unticked.
    void ClearTicks();
    // The first ticked row from the top, -1 when none.
    int FirstTicked();
    int AppendRow(const CString& first);

private:
    CHeaderCtrlEx m_header;
};
