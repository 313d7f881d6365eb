/*
 * The base of the program's menu dialogs. It drops Alt+F4 before the skinned dialog sees it,
 * captions message boxes with the main window's title, and binds each bitmap button in an order
 * that lets its picture and hit rectangle be set.
 */
#include "manager/common/HMMenuDialog.h"

#include "manager/common/HMProgramDefs.h"

CHMMenuDialog::CHMMenuDialog(UINT templateId, UINT backgroundId, CWnd* parent)
    : CHMSkinDialog(templateId, backgroundId, parent)
{
}

BOOL CHMMenuDialog::PreTranslateMessage(MSG* msg)
{
    // Alt+F4 arrives as a system key press; returning TRUE discards it.
    if (msg->message == WM_SYSKEYDOWN && msg->wParam == VK_F4)
        return TRUE;
    return CHMSkinDialog::PreTranslateMessage(msg);
}

int CHMMenuDialog::ShowMessage(LPCSTR text, UINT type)
{
    return MessageBox(text, HM_MAIN_WINDOW_TITLE, type);
}

void CHMMenuDialog::SetUpButton(CHMBmpButton& button, int id, int normal, int hover, int pressed, int disabled)
{
    // Subclassing first gives the button its window, which SetBitmaps needs to show a picture and
    // AddSkinButton needs to take the hit rectangle.
    button.SubclassDlgItem(id, this);
    button.SetBitmaps(normal, hover, pressed, disabled);
    AddSkinButton(&button);
}

CString CHMMenuDialog::GetTrimmedText(int id) const
{
    CString text;
    GetDlgItemText(id, text);
    text.TrimLeft();
    text.TrimRight();
    return text;
}
