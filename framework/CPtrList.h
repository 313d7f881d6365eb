#pragma once
// A linked list of void* values.

#include "framework/CList.h"


class CPtrList : public CList<void*, void*> {
public:
    explicit CPtrList(INT_PTR blockSize = 10) : CList<void*, void*>(blockSize) {}
};
