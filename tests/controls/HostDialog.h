#pragma once
// A dialog from a resource template of the test program that hosts the controls under test.

#include "framework/Framework.h"

#include <functional>

class HostDialog : public CDialog {
public:
    explicit HostDialog(UINT templateId) : CDialog(templateId), m_templateId(templateId) {}

    // Creates the dialog modeless and shows it.
    bool Open();
    // A control of the template taken over by a control object of ours.
    bool Attach(CWnd& control, UINT id);
    HWND Item(UINT id) const { return ::GetDlgItem(m_hWnd, static_cast<int>(id)); }

    std::function<void(UINT id, UINT code)> onCommand;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    UINT m_templateId;
};

// Dispatches this thread's messages for about ms milliseconds, giving each to the pre-translation
// of its window and the window's parents first, as the programs' message loops do.
void PumpPreTranslated(DWORD ms);
bool WaitPreTranslated(const std::function<bool()>& condition, DWORD ms);

// Real input: the cursor moved to a screen point, the left button, keys.
void MoveCursor(int x, int y);
void LeftButton(bool down);
void Key(BYTE vk, bool down);
