#pragma once
// A linked list of CString values.

#include "framework/CList.h"
#include "framework/CString.h"

class CStringList : public CList<CString, const CString&> {
public:
    explicit CStringList(INT_PTR blockSize = 10) : CList<CString, const CString&>(blockSize) {}
};
