#include "manager/telnet/config/ModalDialog.h"

namespace {

void RegisterDialogClass(HINSTANCE instance)
{
    WNDCLASSA wc = {};
    wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_BYTEALIGNWINDOW;
    wc.lpfnWndProc = DefDlgProcA;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = DLGWINDOWEXTRA + MODAL_DIALOG_EXTRA;
    wc.hInstance = instance;
    wc.hIcon = nullptr;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BACKGROUND + 1));
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = MODAL_DIALOG_CLASS;
    RegisterClassA(&wc);   // fails harmlessly once the class exists
}

bool HasEnded(HWND dialog)
{
    return (GetWindowLongA(dialog, MODAL_DIALOG_FLAGS) & 1) != 0;
}

} // namespace

int dialog_run_modal(HINSTANCE instance, int templateId, HWND owner, DLGPROC dialogProc, LPARAM param)
{
    RegisterDialogClass(instance);
    // The window's extra bytes start at zero: not ended, result 0. A handler may end the dialog
    // while it is being created, so nothing is reset afterwards.
    HWND dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(templateId), owner, dialogProc, param);
    if (!dialog)
        return 0;   // nothing was chosen: the caller's "cancelled"

    MSG msg = {};
    BOOL got = 1;
    while (!HasEnded(dialog)) {
        got = GetMessageA(&msg, nullptr, 0, 0);
        if (got < 1)
            break;
        if (!IsDialogMessageA(dialog, &msg))
            DispatchMessageA(&msg);
    }
    if (got == 0)
        PostQuitMessage(static_cast<int>(msg.wParam));

    int result = GetWindowLongA(dialog, MODAL_DIALOG_RESULT);
    DestroyWindow(dialog);
    return result;
}

void dialog_end_modal(HWND dialog, int result)
{
    SetWindowLongA(dialog, MODAL_DIALOG_RESULT, result);
    SetWindowLongA(dialog, MODAL_DIALOG_FLAGS, GetWindowLongA(dialog, MODAL_DIALOG_FLAGS) | 1);
}
