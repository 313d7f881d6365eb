#pragma once
// Whose memo a memo pane or memo dialog shows: a device of one kind, or a port of such a device.

#include "framework/Framework.h"

struct MemoTarget {
    // 0, 1, 2: memo of a device of that kind; 3, 4, 5: memo of a port of a device of kind - 3.
    int kind = 0;
    CString deviceName;
    CString deviceIp;    // port memos only
    CString portTitle;   // port memos only

    BOOL IsPortMemo() const { return kind >= 3; }
    int DeviceKind() const { return kind >= 3 ? kind - 3 : kind; }
    // Empties the texts; the kind stays.
    void Clear()
    {
        deviceName.Empty();
        deviceIp.Empty();
        portTitle.Empty();
    }
};

// A memo is stored as one line: each CR LF becomes "<EN>".
CString MemoToStored(CString text);
CString MemoFromStored(CString stored);
