/*
 * Finds the pane host for free functions: a host set explicitly wins, otherwise the application's
 * main window serves when it implements the interface.
 */
#include "manager/common/HMPaneHost.h"

static IHMPaneHost* g_paneHost = nullptr;

IHMPaneHost* HMGetPaneHost()
{
    if (g_paneHost != nullptr)
        return g_paneHost;
    // A null main window or one that is not a pane host gives null.
    return dynamic_cast<IHMPaneHost*>(AfxGetMainWnd());
}

void HMSetPaneHost(IHMPaneHost* host)
{
    g_paneHost = host;
}

CWnd* HMGetPane(int index)
{
    IHMPaneHost* host = HMGetPaneHost();
    return host != nullptr ? host->GetView(index) : nullptr;
}
