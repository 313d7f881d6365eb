/*
 * Runs a modal configuration dialog under a scripted list of steps, driven by a thread timer whose
 * callback fires in whatever message loop the thread is running. RunConfig puts two steps in front
 * of the caller's steps: one finds the dialog and one waits for its panel tree. It then stores the
 * whole list in the shared g_script and starts a 30 ms timer. Tick runs one step per tick and
 * retries it until its own timeout; on a timeout it adds a gtest failure and keeps closing the
 * thread's windows until the dialog's loop returns. The finders and actions all act on g_dialog.
 * RunSteps drives windows that already exist and pumps messages itself between tries.
 */
#include "tests/term_dialog/ConfigDriver.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstring>

namespace cfgtest {

namespace {

// Script state shared between RunConfig and Tick; it is valid only while RunConfig is running.
struct Script {
    // Points at RunConfig's local vector, so RunConfig resets the whole Script before it returns.
    const std::vector<Step>* steps = nullptr;
    size_t next = 0;
    // A GetTickCount value; elapsed time is taken by unsigned subtraction, which stays correct
    // when the counter wraps.
    DWORD stepStart = 0;
    DWORD timeout = 0;
    // Set while a step runs. A step that sends a click to a button opening a modal box runs that
    // box's loop inside the step. The timer fires there too, and this flag makes those nested
    // ticks return at once.
    bool busy = false;
    bool finished = false;
    // Index into the full step list, the two leading steps included; -1 while no step has timed
    // out.
    int failed = -1;
    std::vector<std::string> names;   // what each step waits for, where it says
};

Script g_script;
// The dialog the finders search; each helper below reads it, and it is null until the first step
// finds the window.
HWND g_dialog = nullptr;

// Closes every window of the thread, the choosers and message boxes a step left open included: a
// dialog under one of them would never see its own close. Asked again on every tick until the
// dialog's loop has ended.
BOOL CALLBACK CloseThreadWindow(HWND hwnd, LPARAM)
{
    // Hidden windows are skipped, so a window that is already gone from view is not posted to
    // again.
    if (IsWindowVisible(hwnd))
        PostMessageA(hwnd, WM_CLOSE, 0, 0);
    return TRUE;
}

// The timer callback; each tick runs at most one step.
void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
{
    Script& s = g_script;
    // After a timeout nothing more runs: every tick only repeats the close request, so boxes that
    // open as others close are closed too.
    if (s.failed >= 0) {
        EnumThreadWindows(GetCurrentThreadId(), CloseThreadWindow, 0);
        return;
    }
    // A nested tick inside a running step, or a script that is finished or not set, does nothing.
    if (s.busy || s.finished || !s.steps)
        return;
    if (s.next >= s.steps->size()) {
        s.finished = true;
        return;
    }
    s.busy = true;
    // The step runs inside the timer callback; a nested modal loop it starts keeps ticking, but
    // busy holds the script still.
    bool done = (*s.steps)[s.next]();
    s.busy = false;
    if (done) {
        ++s.next;
        // Each step's timeout counts from the end of the step before it, not from the start of the
        // run.
        s.stepStart = GetTickCount();
        if (s.next >= s.steps->size())
            s.finished = true;
        return;
    }
    // For example, with a 20000 ms timeout and a step that started at tick 1000, the step fails at
    // the first tick after 21000.
    if (GetTickCount() - s.stepStart > s.timeout) {
        s.failed = static_cast<int>(s.next);
        // Binding the empty temporary to the const reference extends its life, so the message can
        // use it.
        const std::string& name = s.next < s.names.size() ? s.names[s.next] : std::string();
        // A non-fatal failure, so the test goes on after the dialog has been closed.
        ADD_FAILURE() << "gave up after " << s.timeout << " ms waiting for "
                      << (name.empty() ? "step " + std::to_string(s.next) + " of the script" : name);
        EnumThreadWindows(GetCurrentThreadId(), CloseThreadWindow, 0);
    }
}

// Stops at the first visible thread window whose title contains "Reconfiguration"; titles longer
// than 255 characters are cut before the search.
BOOL CALLBACK FindThreadDialog(HWND hwnd, LPARAM lParam)
{
    auto* found = reinterpret_cast<HWND*>(lParam);
    char title[256] = {};
    GetWindowTextA(hwnd, title, sizeof title);
    if (IsWindowVisible(hwnd) && std::strstr(title, "Reconfiguration")) {
        *found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// nth counts down on each match, so with 1 the second match is returned.
struct TextSearch {
    std::string label;
    int nth;
    HWND found;
};

// EnumChildWindows also visits grandchildren, and the order is the window Z order. The label is
// compared with '&' marks removed, so callers pass the text as it is shown.
BOOL CALLBACK FindChild(HWND hwnd, LPARAM lParam)
{
    auto* s = reinterpret_cast<TextSearch*>(lParam);
    if (Plain(TextOf(hwnd)) == s->label && IsWindowVisible(hwnd)) {
        if (s->nth-- == 0) {
            s->found = hwnd;
            return FALSE;
        }
    }
    return TRUE;
}

// Unlike TextSearch, the caption is compared raw, with its '&' marks kept.
struct CaptionSearch {
    std::string caption;
    HWND found;
};

BOOL CALLBACK FindCaption(HWND hwnd, LPARAM lParam)
{
    auto* s = reinterpret_cast<CaptionSearch*>(lParam);
    if (IsWindowVisible(hwnd) && TextOf(hwnd) == s->caption) {
        s->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// A pre-order walk (each item, then its children, then its next sibling) that gives the tree's
// top-to-bottom order. Each item's lParam is read as the C string of its panel path.
void CollectPaths(HWND tree, HTREEITEM item, std::vector<std::string>* out)
{
    for (; item; item = TreeView_GetNextSibling(tree, item)) {
        TVITEMA tv = {};
        tv.mask = TVIF_PARAM;
        tv.hItem = item;
        SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
        out->push_back(reinterpret_cast<const char*>(tv.lParam));
        CollectPaths(tree, TreeView_GetChild(tree, item), out);
    }
}

// The same walk as CollectPaths; it returns the first item whose path string is equal to path, or
// null.
HTREEITEM FindItem(HWND tree, HTREEITEM item, const std::string& path)
{
    for (; item; item = TreeView_GetNextSibling(tree, item)) {
        TVITEMA tv = {};
        tv.mask = TVIF_PARAM;
        tv.hItem = item;
        SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
        if (path == reinterpret_cast<const char*>(tv.lParam))
            return item;
        if (HTREEITEM child = FindItem(tree, TreeView_GetChild(tree, item), path))
            return child;
    }
    return nullptr;
}

} // namespace

HWND Dialog()
{
    return g_dialog;
}

void SetDialog(HWND dialog)
{
    g_dialog = dialog;
}

// Blocks until the dialog closes, by the script's own last step or by the close requests after a
// timeout.
RunResult RunConfig(CWindowDlg& dlg, SessionConfig* cfg, int midsession, const std::vector<Step>& steps,
                    DWORD stepTimeoutMs)
{
    std::vector<Step> all;
    // Step 0 waits for the dialog to show and records it for every helper.
    all.push_back([] {
        HWND found = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), FindThreadDialog, reinterpret_cast<LPARAM>(&found));
        g_dialog = found;
        return found != nullptr;
    });
    // Step 1 waits for the panel tree (control 1008) to have items, so the caller's first step can
    // already use PanelPaths and SelectPanel.
    all.push_back([] {
        HWND tree = GetDlgItem(g_dialog, 1008);
        return tree && TreeView_GetCount(tree) > 0;
    });
    all.insert(all.end(), steps.begin(), steps.end());
    g_script = Script();
    // The labels used in the timeout message. The caller's steps are numbered from 0, as the
    // caller wrote them.
    g_script.names = {"the configuration dialog to show", "its panel list to be built"};
    for (size_t i = 0; i < steps.size(); ++i)
        g_script.names.push_back("step " + std::to_string(i) + " of the test's script");
    g_script.steps = &all;
    g_script.stepStart = GetTickCount();
    g_script.timeout = stepTimeoutMs;
    g_dialog = nullptr;
    // A thread timer (no window), so it fires in the modal loop of the dialog and of any box
    // opened from it.
    UINT_PTR timer = SetTimer(nullptr, 0, 30, Tick);
    RunResult r;
    r.result = dlg.RunConfig(nullptr, cfg, midsession);
    // The timer is killed before Script is reset, so no tick can run against a cleared script.
    KillTimer(nullptr, timer);
    r.finished = g_script.finished;
    // Converted back to the caller's numbering: for example, an internal failed index of 3 is
    // reported as step 1.
    r.failedStep = g_script.failed >= 0 ? g_script.failed - 2 : -1;
    g_script = Script();
    g_dialog = nullptr;
    return r;
}

// Each step gets its own timeout from its first try. The first step that times out returns false,
// and the steps after it are not run.
bool RunSteps(const std::vector<Step>& steps, DWORD stepTimeoutMs)
{
    for (const Step& step : steps) {
        DWORD start = GetTickCount();
        for (;;) {
            MSG msg;
            // Dispatches everything queued for the thread before each try, so the step sees the
            // effects of earlier input.
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            if (step())
                break;
            if (GetTickCount() - start > stepTimeoutMs)
                return false;
            // With no handles this sleeps for up to 20 ms and wakes early when any input arrives.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
    }
    return true;
}

// "&&" becomes one '&' and a single '&' is dropped, a trailing one included. For example, "R&&&D"
// becomes "R&D" and "Ne&xt" becomes "Next".
std::string Plain(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&')
                out += text[++i];
            continue;
        }
        out += text[i];
    }
    return out;
}

std::string TextOf(HWND window)
{
    // The reported length can be larger than the text actually copied, so the string is cut at the
    // first NUL afterwards.
    int length = GetWindowTextLengthA(window);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(window, &text[0], length + 1);
    text.resize(std::strlen(text.c_str()));
    return text;
}

HWND FindText(const std::string& label, int nth)
{
    TextSearch s = {label, nth, nullptr};
    EnumChildWindows(g_dialog, FindChild, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// The field is taken to be the control whose id follows the label's; for example, a label with id
// 100 gives the edit with id 101.
HWND FieldOf(const std::string& label, int nth)
{
    HWND labelWindow = FindText(label, nth);
    if (!labelWindow)
        return nullptr;
    return GetDlgItem(g_dialog, GetDlgCtrlID(labelWindow) + 1);
}

bool SelectPanel(const std::string& path)
{
    HWND tree = GetDlgItem(g_dialog, 1008);
    HTREEITEM item = FindItem(tree, TreeView_GetRoot(tree), path);
    if (!item)
        return false;
    // Sends the tree's selection-change notifications, as a click on the item would.
    TreeView_SelectItem(tree, item);
    return true;
}

std::vector<std::string> PanelPaths()
{
    std::vector<std::string> paths;
    HWND tree = GetDlgItem(g_dialog, 1008);
    CollectPaths(tree, TreeView_GetRoot(tree), &paths);
    return paths;
}

void Click(HWND button)
{
    // BM_CLICK is sent, so a modal box the button opens runs its whole loop before Click returns.
    SendMessageA(button, BM_CLICK, 0, 0);
}

void ClickText(const std::string& label, int nth)
{
    Click(FindText(label, nth));
}

void Type(HWND edit, const std::string& text)
{
    // Focus is moved first, so the control is in the state it would be in when a user types into
    // it.
    SetFocus(edit);
    SetWindowTextA(edit, text.c_str());
}

void SelectListItem(HWND list, int index)
{
    // LB_SETCURSEL does not notify the parent, so the LBN_SELCHANGE that a user's click would
    // produce is sent by hand.
    SendMessageA(list, LB_SETCURSEL, index, 0);
    SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
}

void DoubleClickListItem(HWND list, int index)
{
    RECT r = {};
    SendMessageA(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    POINT at = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(list, &at);
    // The list's top-level window is brought to the front so that the synthetic clicks reach it.
    SetForegroundWindow(GetAncestor(list, GA_ROOT));
    SetCursorPos(at.x, at.y);
    INPUT clicks[4] = {};
    // The events carry no move flag, so both clicks land at the cursor position set above; the
    // dialog only sees them once its loop reads the input queue.
    const DWORD flags[4] = {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
    for (int i = 0; i < 4; ++i) {
        clicks[i].type = INPUT_MOUSE;
        clicks[i].mi.dwFlags = flags[i];
    }
    SendInput(4, clicks, sizeof clicks[0]);
}

// Wraps an action as a step that is done the first time it runs.
Step Do(std::function<void()> action)
{
    return [action] {
        action();
        return true;
    };
}

// The step is retried on each tick until a visible top-level window of this thread has exactly
// this caption. It then runs the action once on that window.
Step OnWindow(const std::string& caption, std::function<void(HWND)> action)
{
    return [caption, action] {
        CaptionSearch s = {caption, nullptr};
        EnumThreadWindows(GetCurrentThreadId(), FindCaption, reinterpret_cast<LPARAM>(&s));
        if (!s.found)
            return false;
        action(s.found);
        return true;
    };
}

} // namespace cfgtest
