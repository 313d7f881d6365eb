#pragma once
// What the panes need of the main window they live in, without knowing its class: the other panes
// by index, the login state and whether ports open in the external terminal.

#include "framework/Framework.h"

// The panes of the main window by index; the right pane is one cell that shows the basic view or
// the console view, and both of its indices name whichever is there.
enum HMPaneIndex {
    HM_PANE_DEVICE_TREE = 1,
    HM_PANE_PORT_LIST = 2,
    HM_PANE_MEMO = 3,
    HM_PANE_RIGHT = 4,
    HM_PANE_CONSOLE = 5,
};

class IHMPaneHost {
public:
    // The pane of an HMPaneIndex; null for any other index.
    virtual CWnd* GetView(int index) = 0;
    virtual BOOL IsLoggedIn() const = 0;
    virtual int GetExternalTerminal() const = 0;

protected:
    ~IHMPaneHost() = default;
};

// The application's main window as a pane host, or null when there is none (a test's own host).
IHMPaneHost* HMGetPaneHost();
// A pane of the current host by HMPaneIndex, or null when there is no host or no such pane.
CWnd* HMGetPane(int index);
// Replaces the host (tests hosting a pane in their own window); null restores the main window.
void HMSetPaneHost(IHMPaneHost* host);
