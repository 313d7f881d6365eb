#pragma once
// The right pane's placeholder: a plain coloured face with one picture in its bottom-right corner.

#include "framework/Framework.h"

class CHMBasicView : public CFormView {
    DECLARE_DYNCREATE(CHMBasicView)
protected:
    CHMBasicView();

public:
    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    // One wheel notch: up by 6 (not below 0), or down by 6 (not past the scroll limit less 1).
    static int NextWheelPosition(int position, short delta, int limit);

protected:
    void DoDataExchange(CDataExchange* dx) override;

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void PlacePicture();

    CStatic m_picture;
};
