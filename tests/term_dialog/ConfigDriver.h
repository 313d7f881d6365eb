#pragma once
// Drives the configuration dialog from a thread timer of the test's thread: the timer also fires
// inside the dialog's own modal loop and inside the choosers and message boxes it opens.

#include "manager/telnet/config/CWindowDlg.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace cfgtest {

// A step answers true when done, false to be asked again on the next tick.
typedef std::function<bool()> Step;

struct RunResult {
    int result = -1;
    bool finished = false;   // every step done
    int failedStep = -1;
};

// Runs dlg's configuration dialog over cfg; when a step times out the dialog is closed.
RunResult RunConfig(CWindowDlg& dlg, SessionConfig* cfg, int midsession, const std::vector<Step>& steps,
                    DWORD stepTimeoutMs = 20000);
// Runs the steps while pumping messages (for windows that are already there).
bool RunSteps(const std::vector<Step>& steps, DWORD stepTimeoutMs = 20000);

// The configuration dialog being run.
HWND Dialog();
void SetDialog(HWND dialog);

// The label's text as shown ('&' marks removed).
std::string Plain(const std::string& text);
// The child window of the dialog whose shown text is label; the nth such (from 0) when several.
HWND FindText(const std::string& label, int nth = 0);
// The window after the labelled one (the edit, combo or list of a labelled control).
HWND FieldOf(const std::string& label, int nth = 0);
std::string TextOf(HWND window);

bool SelectPanel(const std::string& path);
// Every panel path of the category tree, in tree order.
std::vector<std::string> PanelPaths();

void Click(HWND button);
void ClickText(const std::string& label, int nth = 0);
void Type(HWND edit, const std::string& text);
void SelectListItem(HWND list, int index);
// A real double-click of the mouse on the item (the test holds the display).
void DoubleClickListItem(HWND list, int index);

Step Do(std::function<void()> action);
// Waits for a top-level window of this thread with this caption, then acts on it.
Step OnWindow(const std::string& caption, std::function<void(HWND)> action);

} // namespace cfgtest
