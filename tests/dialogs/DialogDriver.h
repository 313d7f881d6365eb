#pragma once
// Runs a dialog modally on the test's thread while a script of steps drives it from a thread
// timer, which also fires inside the message boxes and choosers the dialog opens.

#include "framework/Framework.h"

#include <functional>
#include <string>
#include <vector>

namespace dlgtest {

// A step answers true when it is done, false to be asked again on the next tick.
typedef std::function<bool()> Step;

struct ScriptResult {
    INT_PTR modalResult = -1;
    bool finished = false;   // every step done
    int failedStep = -1;     // the step that timed out, -1 when none
};

// Runs the dialog with DoModal; the steps run one after the other, each given up to timeoutMs.
// When a step times out, every window of the thread is closed so that DoModal returns.
ScriptResult RunScript(CDialog& dialog, const std::vector<Step>& steps, DWORD timeoutMs = 10000);

// Runs the steps while pumping this thread's messages (with pre-translation, as the program's own
// loop does) for windows that are already there; true when every step was done in time. A step
// that times out is a test failure that names it; the thread's dialogs are then ended.
bool RunSteps(const std::vector<Step>& steps, DWORD timeoutMs = 10000);

// The dialog being run (valid inside steps).
HWND Dialog();

// A visible dialog-class window of this thread with this caption, other than the one being run;
// null when there is none.
HWND FindPopup(const char* caption);
// Any other visible dialog-class window of this thread (a chooser, a framework message box).
HWND FindAnyPopup();
// A visible window of this thread owned by this one (a chooser's own warning).
HWND FindPopupOwnedBy(HWND owner);
// The texts of the static controls of a message box, joined.
std::string PopupText(HWND popup);
// The text of a control.
std::string ItemText(HWND parent, int id);
void SetItemText(HWND parent, int id, const std::string& text);

// Posts the click of a bitmap button (or any control) to the dialog.
void Click(int id);
// Clicks a control of the dialog the way the mouse does (cursor over it, button down and up), so
// that the dialog's relay to its bitmap buttons sees the click.
void MouseClick(int id);
// Posts a command to a window (a message box's IDYES, IDNO, IDOK...).
void Answer(HWND window, int id);
// Posts a key press to the window that has the focus in the dialog (or the dialog).
void PostKey(UINT message, WPARAM key);

// Steps.
// Waits for a message box with the program's title, checks its text and answers it.
Step ExpectBox(const std::string& text, int answer);
// The same for a box of any caption (the application's own message boxes).
Step ExpectAnyBox(const std::string& text, int answer);
// Fails the step's wait when a message box with the program's title shows up before the time.
Step NoBoxFor(DWORD ms);
Step Do(std::function<void()> action);
// A fixed pause: only where the time itself is what a test is about; otherwise Until or PostedHandled.
Step Wait(DWORD ms);
// Done once the condition holds, or when ms have passed without it: the step after it then checks
// and reports what it finds.
Step Until(std::function<bool()> condition, DWORD ms = 5000);
// Done at once. The script's next step runs on the next tick of a thread timer, and a timer's turn
// comes only once every message posted to this thread before it (Click, PostKey, Answer and what
// their handlers post in turn) has been handled: the step after it sees their whole effect.
Step PostedHandled();
// The step, which says what it waits for: a script that gives up on it names that in its failure.
Step Named(const std::string& what, Step step);

// Common controls, the rich edit and the data store below the test's program folder.
void PrepareProgram();

// The program's message box caption.
extern const char kCaption[];

} // namespace dlgtest
