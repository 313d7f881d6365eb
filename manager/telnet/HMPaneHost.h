#pragma once
// What the panes need of the main window they live in, without knowing its class: the other panes
// by index, the login state and whether ports open in the external terminal.

#include "framework/Framework.h"

class IHMPaneHost {
public:
    // 1 device tree, 2 port list, 3 memo pane, 4 and 5 the right pane; null for any other index.
    virtual CWnd* GetView(int index) = 0;
    virtual BOOL IsLoggedIn() const = 0;
    virtual int GetExternalTerminal() const = 0;

protected:
    ~IHMPaneHost() = default;
};

// The application's main window as a pane host, or null when there is none (a test's own host).
IHMPaneHost* HMGetPaneHost();
// Replaces the host (tests hosting a pane in their own window); null restores the main window.
void HMSetPaneHost(IHMPaneHost* host);
