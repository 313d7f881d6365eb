#pragma once
// The document of the single-document template: it holds nothing.

#include "framework/Framework.h"

class CHollixManagerDoc : public CDocument {
    DECLARE_DYNCREATE(CHollixManagerDoc)
protected:
    CHollixManagerDoc() = default;

public:
    BOOL OnNewDocument() override;
};
