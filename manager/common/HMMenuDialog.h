#pragma once
// A skinned dialog of HollixManager's menus: besides Enter and Escape it swallows Alt+F4, so the
// dialog closes only through its own buttons (or the system menu's Close); message boxes carry
// the program's title.

#include "framework/Framework.h"
#include "manager/common/HMSkinDialog.h"

class CHMMenuDialog : public CHMSkinDialog {
public:
    CHMMenuDialog(UINT templateId, UINT backgroundId, CWnd* parent);

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    // A message box owned by the dialog with the program's title as caption.
    int ShowMessage(LPCSTR text, UINT type);
    // Binds a bitmap button to its control and its pictures and lets the dialog relay the mouse to it.
    void SetUpButton(CHMBmpButton& button, int id, int normal, int hover, int pressed, int disabled);
    // The text of a control trimmed of white space at both ends.
    CString GetTrimmedText(int id) const;
};
