#pragma once
// A header that takes over a list's existing header and shows a picture (sort arrow) by a title.

#include "framework/Framework.h"
#include "framework/CHeaderCtrl.h"

class CHeaderCtrlEx : public CHeaderCtrl {
public:
    CHeaderCtrlEx();
    ~CHeaderCtrlEx() override;

    BOOL Init(CWnd* header, UINT bitmapId, int imageWidth, int grow, COLORREF mask);
    BOOL Init(HWND header, UINT bitmapId, int imageWidth, int grow, COLORREF mask);
    void SetItemImage(int column, int image);
    int GetItemImage(int column) const;

protected:
    afx_msg void OnBeginTrack(NMHDR* nm, LRESULT* result);
    afx_msg void OnEndTrack(NMHDR* nm, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    CImageList m_imageList;
};
