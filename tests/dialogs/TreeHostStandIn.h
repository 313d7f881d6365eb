// Stands in for the main frame as the pane host: its device tree is a plain window that counts the
// messages of one number it is sent (a dialog's refresh or reload request).
#pragma once

#include "manager/common/HMPaneHost.h"

namespace dlgtest {

class TreeHostStandIn : public IHMPaneHost {
public:
    TreeHostStandIn(UINT counted, int* count);
    ~TreeHostStandIn();
    TreeHostStandIn(const TreeHostStandIn&) = delete;
    TreeHostStandIn& operator=(const TreeHostStandIn&) = delete;

    CWnd* GetView(int index) override;
    BOOL IsLoggedIn() const override { return TRUE; }
    int GetExternalTerminal() const override { return 0; }

private:
    static LRESULT CALLBACK TreeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_tree = nullptr;
    UINT m_counted;
    int* m_count;
};

} // namespace dlgtest
