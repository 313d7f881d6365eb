/*
 * Declares the document class that the single-document template creates together with the frame
 * and the view.
 */
#pragma once
// HollixSysLog's document: holds nothing.

#include "framework/Framework.h"

class CHollixSysLogDoc : public CDocument {
    DECLARE_DYNCREATE(CHollixSysLogDoc)

public:
    CHollixSysLogDoc() = default;

protected:
    DECLARE_MESSAGE_MAP()
};
