/*
 * Registers a window class whose procedure counts messages of one number, creates a hidden window
 * of that class to act as the device tree, and installs the object as the pane host until it is
 * destroyed. GetView hands that window out only for the device-tree index and gives null for any
 * other pane.
 */
#include "tests/dialogs/TreeHostStandIn.h"

namespace dlgtest {

TreeHostStandIn::TreeHostStandIn(UINT counted, int* count) : m_counted(counted), m_count(count)
{
    WNDCLASSA type = {};
    type.lpfnWndProc = TreeProc;
    type.hInstance = ::GetModuleHandleA(nullptr);
    type.lpszClassName = "HxTestTree";
    ::RegisterClassA(&type);
    m_tree = ::CreateWindowA("HxTestTree", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, type.hInstance,
                             nullptr);
    ::SetWindowLongPtrA(m_tree, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    HMSetPaneHost(this);
}

TreeHostStandIn::~TreeHostStandIn()
{
    HMSetPaneHost(nullptr);
    ::DestroyWindow(m_tree);
}

CWnd* TreeHostStandIn::GetView(int index)
{
    return index == HM_PANE_DEVICE_TREE ? CWnd::FromHandle(m_tree) : nullptr;
}

LRESULT CALLBACK TreeHostStandIn::TreeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* host = reinterpret_cast<TreeHostStandIn*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (host && message == host->m_counted)
        ++*host->m_count;
    return ::DefWindowProcA(window, message, wParam, lParam);
}

} // namespace dlgtest
