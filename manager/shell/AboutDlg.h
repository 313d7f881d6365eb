#pragma once
// The about box: program icon, version text and a link to the maker's web site.

#include "framework/Framework.h"
#include "manager/common/HyperLink.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

private:
    CHyperLink m_link;
};
