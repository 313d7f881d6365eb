#pragma once
// The skinned push button: a static bitmap control whose owning dialog relays the mouse to it.

#include "framework/Framework.h"

class CHMBmpButton : public CStatic {
public:
    enum State { StateNormal = 100, StateHover = 101, StatePressed = 102, StateDisabled = 103 };

    CHMBmpButton();
    ~CHMBmpButton() override;

    // Ids below 0: pressed falls back to the hover picture, disabled to the normal one.
    BOOL SetBitmaps(int normalId, int hoverId, int pressedId, int disabledId);
    void SetHitRect(int left, int top, int right, int bottom);
    // Nonzero when the screen point lies inside the hit rectangle.
    int UpdateState(UINT message, CPoint point);
    int UpdateState(UINT message, int x, int y) { return UpdateState(message, CPoint(x, y)); }
    void SetDisabled(BOOL disabled);
    BOOL IsDisabled() const;
    int GetState() const { return m_nState; }

    // Sets the picture of the present state on the control (nothing before the bitmaps are loaded);
    // SetBitmaps does so, and the owning dialog for a button bound after its bitmaps were set.
    void ShowCurrentPicture();

    void ShowNormal();
    void ShowHover();
    void ShowPressed();

private:
    CBitmap& CurrentPicture();
    void Show(int state, CBitmap& picture);
    void SetPicture(CBitmap& picture);

    int m_nLeft = 0;
    int m_nTop = 0;
    int m_nRight = 0;
    int m_nBottom = 0;
    int m_nState = StateNormal;
    CBitmap m_bmpNormal;
    CBitmap m_bmpHover;
    CBitmap m_bmpPressed;
    CBitmap m_bmpDisabled;
};
