/*
 * Test scaffolding around windows. Open creates a template dialog modeless and shows it, Attach
 * has a control object take over one of its items, and OnCommand hands control notifications to an
 * optional callback. WaitPreTranslated dispatches messages the way the programs' loops do, so
 * controls that act in pre-translation behave as they do in use, while MoveCursor, LeftButton and
 * Key inject real input for that loop to process.
 */
#include "tests/controls/HostDialog.h"

bool HostDialog::Open()
{
    // A null parent makes the dialog a top-level modeless window.
    if (!Create(m_templateId, nullptr))
        return false;
    // Tests that need the keyboard or the mouse bring the dialog to the front themselves.
    ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    ::UpdateWindow(m_hWnd);
    return true;
}

bool HostDialog::Attach(CWnd& control, UINT id)
{
    return control.SubclassDlgItem(id, this) != FALSE;
}

BOOL HostDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Only messages with a control handle in lParam reach the callback, which leaves out menu and
    // accelerator commands; base handling runs either way.
    if (onCommand && lParam)
        onCommand(LOWORD(wParam), HIWORD(wParam));
    return CDialog::OnCommand(wParam, lParam);
}

bool WaitPreTranslated(const std::function<bool()>& condition, DWORD ms)
{
    DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Starting from the root ancestor lets the window and each of its parents
            // pre-translate; a message they consume is neither translated nor dispatched.
            HWND top = msg.hwnd ? ::GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
            if (top && CWnd::WalkPreTranslateTree(top, &msg))
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        // The condition is checked after each drained batch and once more at the timeout, with a
        // wait of up to 10 ms for new input in between; with no condition the loop just pumps for
        // ms and returns false.
        if (condition && condition())
            return true;
        // Unsigned subtraction keeps the elapsed time right even when GetTickCount wraps.
        if (::GetTickCount() - start >= ms)
            return condition ? condition() : false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void PumpPreTranslated(DWORD ms)
{
    WaitPreTranslated(nullptr, ms);
}

void MoveCursor(int x, int y)
{
    ::SetCursorPos(x, y);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    // Absolute moves use a 0 to 65535 range: x = 0 maps to 0 and x = screen width - 1 maps to
    // 65535.
    input.mi.dx = ::MulDiv(x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = ::MulDiv(y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &input, sizeof input);
}

void LeftButton(bool down)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &input, sizeof input);
}

void Key(BYTE vk, bool down)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    // The scan code is filled in so the key message's lParam carries it, as it would from a real
    // keyboard.
    input.ki.wScan = static_cast<WORD>(::MapVirtualKeyA(vk, 0));
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    ::SendInput(1, &input, sizeof input);
}
