#pragma once
// The frame shared by HollixManager's menu dialogs: a face bitmap stretched over the dialog and
// bitmap buttons whose hit rectangles follow the dialog and which swallow clicks while disabled.

#include "framework/Framework.h"
#include "manager/common/HMBmpButton.h"

#include <vector>

class CHMSkinDialog : public CDialog {
public:
    CHMSkinDialog(UINT templateId, UINT backgroundId, CWnd* parent);

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    // Buttons whose hit rectangles and states the dialog keeps; call from OnInitDialog.
    void AddSkinButton(CHMBmpButton* button);
    void UpdateHitRects();
    // Enter and Escape of the dialog, when the dialog leads them to its own handlers.
    virtual void OnEnterKey() {}
    virtual void OnEscapeKey() {}
    // Whether Enter is led to OnEnterKey (the memo dialog keeps it for its edit box).
    virtual BOOL TakesEnter(const MSG* /*msg*/) const { return TRUE; }

    afx_msg void OnPaint();
    afx_msg void OnMove(int x, int y);
    DECLARE_MESSAGE_MAP()

private:
    BOOL RelayMouse(MSG* msg);
    void UseSolidFont();

    UINT m_backgroundId;
    CBitmap m_background;
    CFont m_solidFont;
    std::vector<CHMBmpButton*> m_buttons;
};
