/*
 * Drives dialogs from a 50 ms thread timer whose callback, Tick, runs the current scripted step
 * once per tick and moves on only when the step returns true. RunScript and RunSteps each fill a
 * local Runner and publish it through g_runner, which Tick, Dialog and Named read. They clear it
 * once the dialog or loop ends, so those helpers work only during a run. A step that keeps
 * returning false past the timeout is reported once, and the thread's dialogs are then closed on
 * every tick until the run's loop ends.
 */
#include "tests/dialogs/DialogDriver.h"

#include "framework/CRichEditCtrl.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/shell/HMShellDefs.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <memory>

namespace dlgtest {

const char kCaption[] = HM_MAIN_WINDOW_TITLE;

namespace {

// next is the index of the running step; stepStart is reset when a step finishes and when the
// dialog first shows, so the time before the dialog appears is not charged to the first step.
struct Runner {
    const std::vector<Step>* steps = nullptr;
    size_t next = 0;
    DWORD stepStart = 0;
    DWORD timeout = 0;
    // A step that opens a message box runs a nested loop in which the timer keeps firing; busy
    // makes those inner ticks return instead of re-entering the step.
    bool busy = false;
    bool failed = false;
    int failedStep = -1;
    HWND dialog = nullptr;
    CDialog* object = nullptr;
    // False for RunSteps, which drives windows that already exist and has no dialog to wait for.
    bool needsDialog = true;
    bool shown = false;
    std::string waitingFor;   // what the current step waits for, when it says
};

// A thread timer with a null window carries no data to its callback, so the active run is reached
// through this pointer, and only one run can be active at a time.
Runner* g_runner = nullptr;

// Closes a message box, chooser or dialog of the thread; a dialog of ours is ended outright, as one
// that refuses to close (a probe that never ended) would keep the test in its modal loop for good.
BOOL CALLBACK CloseOne(HWND window, LPARAM)
{
    char className[64] = {};
    ::GetClassNameA(window, className, sizeof className);
    // "#32770" is the system dialog class, shared by message boxes, common choosers and the
    // framework's dialogs.
    if (!::IsWindowVisible(window) || lstrcmpA(className, "#32770") != 0)
        return TRUE;
    ::PostMessageA(window, WM_CLOSE, 0, 0);
    // FromHandlePermanent finds only windows the framework made as C++ objects; a plain message
    // box gives null and relies on the posted WM_CLOSE.
    if (CDialog* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(window)))
        dialog->EndDialog(IDABORT);
    return TRUE;
}

void GiveUp(Runner& runner)
{
    // Message boxes and choosers first, then the dialog itself.
    ::EnumThreadWindows(::GetCurrentThreadId(), CloseOne, 0);
    if (runner.dialog != nullptr)
        ::PostMessageA(runner.dialog, WM_COMMAND, IDCANCEL, 0);
    if (runner.object != nullptr && runner.object->GetSafeHwnd() != nullptr)
        runner.object->EndDialog(IDABORT);
}

// Says once which step the script gave up on, by what it waited for when it says.
void ReportGiveUp(Runner& runner)
{
    // Tick calls this on every late tick, so the guard keeps the test log to one failure per run.
    if (runner.failed)
        return;
    runner.failed = true;
    // Zero-based, the same index ScriptResult.failedStep returns.
    runner.failedStep = static_cast<int>(runner.next);
    ADD_FAILURE() << "gave up on step " << runner.next << " of " << runner.steps->size() << " after "
                  << runner.timeout << " ms"
                  << (runner.waitingFor.empty() ? std::string() : ": " + runner.waitingFor);
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
{
    Runner* runner = g_runner;
    if (runner == nullptr || runner->busy)
        return;
    // DoModal creates the window after the timer starts, so the handle is looked up on each tick
    // until it exists.
    if (runner->dialog == nullptr && runner->object != nullptr)
        runner->dialog = runner->object->GetSafeHwnd();
    if (runner->dialog == nullptr && runner->needsDialog)
        return;
    // A modal dialog shows itself only once its loop first goes idle; a user cannot click
    // it before that, and a box opened from a hidden dialog would leave it hidden.
    if (runner->needsDialog && !runner->shown) {
        if (!::IsWindowVisible(runner->dialog)) {
            // Unsigned subtraction survives the tick counter wrapping: start 0xFFFFFF00 and now
            // 0x100 give 0x200 ms.
            if (::GetTickCount() - runner->stepStart > runner->timeout) {
                runner->waitingFor = "the dialog shows";
                ReportGiveUp(*runner);
                GiveUp(*runner);
            }
            return;
        }
        runner->shown = true;
        runner->stepStart = ::GetTickCount();
    }
    // After a failure the window closing is retried each tick, since a window may ignore one
    // attempt.
    if (runner->failed) {
        GiveUp(*runner);
        return;
    }
    // With every step done, ticks do nothing; under RunScript a step must itself end the dialog,
    // or DoModal keeps running.
    if (runner->next >= runner->steps->size())
        return;
    runner->busy = true;
    bool done = (*runner->steps)[runner->next]();
    runner->busy = false;
    if (done) {
        ++runner->next;
        // Each step gets the whole timeout: with 10000 ms, three steps may take up to 30 s in all.
        runner->stepStart = ::GetTickCount();
        runner->waitingFor.clear();
        return;
    }
    if (::GetTickCount() - runner->stepStart > runner->timeout) {
        ReportGiveUp(*runner);
        GiveUp(*runner);
    }
}

struct PopupSearch {
    const char* caption;
    HWND found;
};

BOOL CALLBACK MatchPopup(HWND window, LPARAM param)
{
    PopupSearch* search = reinterpret_cast<PopupSearch*>(param);
    // The dialog being run is skipped, so only boxes and choosers it opens are found.
    if (window == Dialog() || !::IsWindowVisible(window))
        return TRUE;
    char className[64] = {};
    ::GetClassNameA(window, className, sizeof className);
    if (lstrcmpA(className, "#32770") != 0)
        return TRUE;
    char title[256] = {};
    ::GetWindowTextA(window, title, sizeof title);
    // A null caption matches any title, which is how FindAnyPopup uses this.
    if (search->caption != nullptr && lstrcmpA(title, search->caption) != 0)
        return TRUE;
    search->found = window;
    // FALSE stops the enumeration at the first match.
    return FALSE;
}

BOOL CALLBACK CollectText(HWND child, LPARAM param)
{
    char className[64] = {};
    ::GetClassNameA(child, className, sizeof className);
    if (lstrcmpiA(className, "Static") != 0)
        return TRUE;
    char text[1024] = {};
    ::GetWindowTextA(child, text, sizeof text);
    std::string* all = reinterpret_cast<std::string*>(param);
    // Empty texts are skipped so no empty piece appears; two texts "Saved" and "Done" give
    // "Saved|Done".
    if (text[0] != '\0') {
        if (!all->empty())
            *all += "|";
        *all += text;
    }
    return TRUE;
}

} // namespace

ScriptResult RunScript(CDialog& dialog, const std::vector<Step>& steps, DWORD timeoutMs)
{
    Runner runner;
    runner.steps = &steps;
    runner.timeout = timeoutMs;
    runner.stepStart = ::GetTickCount();
    runner.object = &dialog;
    g_runner = &runner;
    // The callback runs from whichever loop dispatches this thread's messages, including DoModal's
    // and those of nested message boxes.
    UINT_PTR timer = ::SetTimer(nullptr, 0, 50, Tick);
    ScriptResult result;
    result.modalResult = dialog.DoModal();
    ::KillTimer(nullptr, timer);
    g_runner = nullptr;
    // Finished only when no step timed out and the index went past the last step.
    result.finished = !runner.failed && runner.next >= steps.size();
    result.failedStep = runner.failedStep;
    return result;
}

bool RunSteps(const std::vector<Step>& steps, DWORD timeoutMs)
{
    Runner runner;
    runner.steps = &steps;
    runner.timeout = timeoutMs;
    runner.stepStart = ::GetTickCount();
    runner.needsDialog = false;
    g_runner = &runner;
    UINT_PTR timer = ::SetTimer(nullptr, 0, 50, Tick);
    // Also stops when GetMessageA returns 0 for WM_QUIT.
    while (!runner.failed && runner.next < steps.size()) {
        MSG msg;
        if (!::GetMessageA(&msg, nullptr, 0, 0))
            break;
        HWND top = msg.hwnd != nullptr ? ::GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
        // Gives the framework's PreTranslateMessage chain (accelerators, dialog keyboard
        // navigation) the message first; a handled message is not dispatched again.
        if (top != nullptr && CWnd::WalkPreTranslateTree(top, &msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    ::KillTimer(nullptr, timer);
    g_runner = nullptr;
    return !runner.failed && runner.next >= steps.size();
}

HWND Dialog()
{
    // Null outside a run; under RunScript it stays null until a tick finds the window, and under
    // RunSteps it stays null throughout.
    return g_runner != nullptr ? g_runner->dialog : nullptr;
}

HWND FindPopup(const char* caption)
{
    PopupSearch search = {caption, nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), MatchPopup, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindAnyPopup()
{
    PopupSearch search = {nullptr, nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), MatchPopup, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

namespace {

struct OwnedSearch {
    HWND owner;
    HWND found;
};

BOOL CALLBACK MatchOwned(HWND window, LPARAM param)
{
    OwnedSearch* search = reinterpret_cast<OwnedSearch*>(param);
    // Accepts a visible window whose owner is exactly this one, not a window further down the
    // ownership chain.
    if (window == search->owner || !::IsWindowVisible(window) || ::GetWindow(window, GW_OWNER) != search->owner)
        return TRUE;
    search->found = window;
    return FALSE;
}

} // namespace

HWND FindPopupOwnedBy(HWND owner)
{
    OwnedSearch search = {owner, nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), MatchOwned, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string PopupText(HWND popup)
{
    std::string all;
    ::EnumChildWindows(popup, CollectText, reinterpret_cast<LPARAM>(&all));
    return all;
}

std::string ItemText(HWND parent, int id)
{
    HWND item = ::GetDlgItem(parent, id);
    // The length excludes the terminator, so the buffer gets one more and is trimmed after: "abc"
    // reads into 4 chars and ends as 3. A missing control gives an empty string.
    int length = ::GetWindowTextLengthA(item);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    ::GetWindowTextA(item, &text[0], length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

void SetItemText(HWND parent, int id, const std::string& text)
{
    ::SetDlgItemTextA(parent, id, text.c_str());
}

void Click(int id)
{
    // STN_CLICKED and BN_CLICKED are both 0, so the dialog sees the same command a button click
    // sends.
    HWND control = ::GetDlgItem(Dialog(), id);
    ::PostMessageA(Dialog(), WM_COMMAND, MAKEWPARAM(id, STN_CLICKED), reinterpret_cast<LPARAM>(control));
}

void MouseClick(int id)
{
    HWND control = ::GetDlgItem(Dialog(), id);
    RECT rect;
    ::GetWindowRect(control, &rect);
    ::SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    // Screen centre for the cursor, half the window size as client coordinates for the messages: a
    // rect 100..180 by 50..74 puts the cursor at (140,62) and posts (40,12).
    LPARAM at = MAKELPARAM((rect.right - rect.left) / 2, (rect.bottom - rect.top) / 2);
    ::PostMessageA(control, WM_MOUSEMOVE, 0, at);
    ::PostMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageA(control, WM_LBUTTONUP, 0, at);
}

void Answer(HWND window, int id)
{
    ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

void PostKey(UINT message, WPARAM key)
{
    HWND focus = ::GetFocus();
    // Keys go to the dialog itself when the focus is outside it.
    HWND target = focus != nullptr && ::IsChild(Dialog(), focus) ? focus : Dialog();
    // Bits 0 to 15 hold the repeat count, here 1.
    LPARAM flags = 1;
    if (message == WM_SYSKEYDOWN)
        flags |= 1 << 29;   // Alt held
    ::PostMessageA(target, message, key, flags);
}

Step ExpectBox(const std::string& text, int answer)
{
    // Returns false until the box appears; wrong text is a non-fatal expectation, and the box is
    // still answered so the script goes on.
    return [text, answer]() {
        HWND box = FindPopup(kCaption);
        if (box == nullptr)
            return false;
        std::string shown = PopupText(box);
        EXPECT_NE(shown.find(text), std::string::npos) << "message box says: " << shown;
        Answer(box, answer);
        return true;
    };
}

Step ExpectAnyBox(const std::string& text, int answer)
{
    return [text, answer]() {
        HWND box = FindAnyPopup();
        if (box == nullptr)
            return false;
        std::string shown = PopupText(box);
        EXPECT_NE(shown.find(text), std::string::npos) << "message box says: " << shown;
        Answer(box, answer);
        return true;
    };
}

Step NoBoxFor(DWORD ms)
{
    // Shared so that copies of the step keep one start time, which is set on the first call: the
    // pause counts from when the script reaches the step, not from when it was built.
    auto start = std::make_shared<DWORD>(0);
    return [start, ms]() {
        if (*start == 0)
            *start = ::GetTickCount();
        HWND box = FindPopup(kCaption);
        if (box != nullptr) {
            ADD_FAILURE() << "unexpected message box: " << PopupText(box);
            // Both answers are posted so that a box with either button closes; the failure is
            // already recorded, so the step ends at once.
            Answer(box, IDOK);
            Answer(box, IDNO);
            return true;
        }
        // With ms 2000, the step is done 2 s after its first call if no box shows.
        return ::GetTickCount() - *start >= ms;
    };
}

Step Do(std::function<void()> action)
{
    return [action]() {
        action();
        return true;
    };
}

Step Wait(DWORD ms)
{
    auto start = std::make_shared<DWORD>(0);
    return [start, ms]() {
        if (*start == 0)
            *start = ::GetTickCount();
        return ::GetTickCount() - *start >= ms;
    };
}

Step Until(std::function<bool()> condition, DWORD ms)
{
    auto start = std::make_shared<DWORD>(0);
    return [start, ms, condition]() {
        if (*start == 0)
            *start = ::GetTickCount();
        // Reaching ms without the condition still counts as done, so this step does not itself
        // time out when ms is below the run's timeout.
        return condition() || ::GetTickCount() - *start >= ms;
    };
}

Step Named(const std::string& what, Step step)
{
    // Set before each call; Tick clears it once the step is done.
    return [what, step] {
        if (g_runner != nullptr)
            g_runner->waitingFor = what;
        return step();
    };
}

Step PostedHandled()
{
    return [] { return true; };
}

void PrepareProgram()
{
    // Later calls return at once, so the setup runs once per process however many tests call it.
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    // Loads rich edit 2.0 so dialogs holding those controls can be created.
    AfxInitRichEdit2();
    CHMDataManager* data = CHMDataManager::GetInstance();
    data->InitDataFolders();
    // As at the program's start, the getters make the registry keys that the setters then fill.
    data->GetSyslogPath();
    data->GetPingCheck();
}

} // namespace dlgtest
