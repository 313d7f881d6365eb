#pragma once
// The view of the single-document template. The main frame puts its splitters in the client area
// instead, so this view is never created; the template needs its class.

#include "framework/Framework.h"
#include "manager/shell/HollixManagerDoc.h"

class CHollixManagerView : public CFormView {
    DECLARE_DYNCREATE(CHollixManagerView)
protected:
    CHollixManagerView();

public:
    CHollixManagerDoc* GetDocument() const;
    void OnInitialUpdate() override;
};
