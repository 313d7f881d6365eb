#pragma once
// A linked list of CObject* values.

#include "framework/CList.h"


class CObList : public CList<CObject*, CObject*> {
public:
    explicit CObList(INT_PTR blockSize = 10) : CList<CObject*, CObject*>(blockSize) {}
};
