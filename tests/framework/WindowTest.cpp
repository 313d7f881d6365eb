// Windows under Xvfb: message-map dispatch, reflection to the control object, the modal loop
// with pre-translation, data exchange and objects that delete themselves with their window.
#include "framework/Framework.h"

#include <gtest/gtest.h>

#include "tests/harness/HxTest.h"

namespace {

const int IDD_TEST = 100;
const int IDC_VALUE = 101;
// Private messages above WM_APP: one handled only by the base class, one only by the derived class
// and one by both.
const UINT WM_TEST_BASE = WM_APP + 1;
const UINT WM_TEST_DERIVED = WM_APP + 2;
const UINT WM_TEST_BOTH = WM_APP + 3;

// The one application object; its name is the caption the message-box test waits for.
CWinApp g_app("Framework test");

class FrameworkWindows : public ::testing::Test {
protected:
    // Runs once before the suite's tests so that windows can be created.
    static void SetUpTestSuite() { AfxWinInit(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(""), SW_SHOW); }
};

// ---- Dispatch through the chain of maps ----

class CBaseTestWnd : public CWnd {
public:
    // Returns wParam plus one, so sending 41 gives 42.
    LRESULT OnBase(WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam) + 1; }
    LRESULT OnBoth(WPARAM, LPARAM) { return 1; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseTestWnd, CWnd)
    ON_MESSAGE(WM_TEST_BASE, &CBaseTestWnd::OnBase)
    ON_MESSAGE(WM_TEST_BOTH, &CBaseTestWnd::OnBoth)
END_MESSAGE_MAP()

class CDerivedTestWnd : public CBaseTestWnd {
public:
    UINT m_lastCommand = 0;
    int m_width = 0;
    bool m_created = false;

    LRESULT OnDerived(WPARAM, LPARAM) { return 20; }
    LRESULT OnBothDerived(WPARAM, LPARAM) { return 2; }
    void OnRange(UINT id) { m_lastCommand = id; }
    afx_msg int OnCreate(LPCREATESTRUCT cs)
    {
        m_created = true;
        return CBaseTestWnd::OnCreate(cs);
    }
    afx_msg void OnSize(UINT type, int cx, int cy)
    {
        m_width = cx;
        CBaseTestWnd::OnSize(type, cx, cy);
    }
    DECLARE_MESSAGE_MAP()
};

// This map is searched before CBaseTestWnd's, so WM_TEST_BOTH gets 2 while WM_TEST_BASE still
// reaches the base; the range 1000 through 1009 passes the command id to OnRange.
BEGIN_MESSAGE_MAP(CDerivedTestWnd, CBaseTestWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_MESSAGE(WM_TEST_DERIVED, &CDerivedTestWnd::OnDerived)
    ON_MESSAGE(WM_TEST_BOTH, &CDerivedTestWnd::OnBothDerived)
    ON_COMMAND_RANGE(1000, 1009, &CDerivedTestWnd::OnRange)
END_MESSAGE_MAP()

TEST_F(FrameworkWindows, MessageMapsAreWalkedFromTheClassToItsBases)
{
    CDerivedTestWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "dispatch", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr, nullptr));
    EXPECT_TRUE(wnd.m_created);   // the object answered WM_CREATE of its own window
    // The handle maps back to this very object, already during creation as m_created shows.
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
    EXPECT_EQ(wnd.SendMessage(WM_TEST_BASE, 41), 42);
    EXPECT_EQ(wnd.SendMessage(WM_TEST_DERIVED), 20);
    EXPECT_EQ(wnd.SendMessage(WM_TEST_BOTH), 2);
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(1005, 0), 0);
    EXPECT_EQ(wnd.m_lastCommand, 1005u);
    // 1010 lies outside 1000..1009, so no handler runs and m_lastCommand keeps 1005.
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(1010, 0), 0);
    EXPECT_EQ(wnd.m_lastCommand, 1005u);
    wnd.MoveWindow(0, 0, 300, 120);
    CRect client;
    wnd.GetClientRect(&client);
    // WM_SIZE carries the client width, not the 300 of the outer rectangle.
    EXPECT_EQ(wnd.m_width, client.Width());
    HWND hWnd = wnd.m_hWnd;
    EXPECT_TRUE(wnd.DestroyWindow());
    // Destruction clears the handle and removes the object from the handle map.
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
}

// ---- Reflection ----

class CReflectingEdit : public CEdit {
public:
    int m_changes = 0;
    int m_notifies = 0;
    // Its handle is what the reflected colour message must return.
    CBrush m_brush{RGB(1, 2, 3)};

    void OnChange() { ++m_changes; }
    void OnCustom(NMHDR*, LRESULT* result)
    {
        ++m_notifies;
        *result = 77;
    }
    // The parent's control-colour message is reflected here, and the brush returned becomes that
    // message's result.
    HBRUSH CtlColor(CDC*, UINT) { return m_brush; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingEdit, CEdit)
    ON_CONTROL_REFLECT(EN_CHANGE, &CReflectingEdit::OnChange)
    ON_NOTIFY_REFLECT(NM_CLICK, &CReflectingEdit::OnCustom)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CParentWnd : public CWnd {
public:
    int m_parentChanges = 0;
    int m_parentOtherNotifies = 0;
    void OnEditChange() { ++m_parentChanges; }
    void OnOtherNotify(NMHDR*, LRESULT* result)
    {
        ++m_parentOtherNotifies;
        *result = 5;
    }
    DECLARE_MESSAGE_MAP()
};

// The parent also maps EN_CHANGE for the edit, but the control's reflected handler takes it first;
// NM_DBLCLK is not reflected and stays with the parent.
BEGIN_MESSAGE_MAP(CParentWnd, CWnd)
    ON_EN_CHANGE(IDC_VALUE, &CParentWnd::OnEditChange)
    ON_NOTIFY(NM_DBLCLK, IDC_VALUE, &CParentWnd::OnOtherNotify)
END_MESSAGE_MAP()

TEST_F(FrameworkWindows, ParentsPassNotificationsBackToTheControlObject)
{
    CParentWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
    CReflectingEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(5, 5, 100, 25), &parent, IDC_VALUE));

    // Setting the text makes the edit send EN_CHANGE to its parent, which passes it back to the
    // edit object.
    edit.SetWindowText("changed");
    EXPECT_EQ(edit.m_changes, 1);
    EXPECT_EQ(parent.m_parentChanges, 0);   // the control's own handler took it

    // Built by hand as the control would send it: sender's handle, id and code.
    NMHDR header = {edit.m_hWnd, static_cast<UINT_PTR>(IDC_VALUE), static_cast<UINT>(NM_CLICK)};
    // The reflected handler's *result, 77, becomes what SendMessage to the parent returns.
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, IDC_VALUE, reinterpret_cast<LPARAM>(&header)), 77);
    EXPECT_EQ(edit.m_notifies, 1);
    header.code = static_cast<UINT>(NM_DBLCLK);   // not one the control reflects: the parent's
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, IDC_VALUE, reinterpret_cast<LPARAM>(&header)), 5);
    EXPECT_EQ(parent.m_parentOtherNotifies, 1);

    HDC dc = ::GetDC(edit.m_hWnd);
    // The edit's handle in lParam lets the parent find the edit object and hand back its brush.
    LRESULT brush = parent.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                       reinterpret_cast<LPARAM>(edit.m_hWnd));
    ::ReleaseDC(edit.m_hWnd, dc);
    EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), static_cast<HBRUSH>(edit.m_brush));
    parent.DestroyWindow();
    EXPECT_EQ(edit.m_hWnd, nullptr);   // the child went with its parent and left the map
}

// ---- Modal loop ----

class CTestDlg : public CDialog {
public:
    CTestDlg() : CDialog(IDD_TEST) {}
    int m_value = 7;
    int m_keysSeen = 0;
    bool m_endAtOnce = false;
    CString m_shownText;

    BOOL OnInitDialog() override
    {
        // The base runs data exchange into the controls first, so the text read next is m_value's
        // 7.
        CDialog::OnInitDialog();
        GetDlgItemText(IDC_VALUE, m_shownText);
        if (m_endAtOnce) {
            // Ending here makes DoModal return 5 before the loop handles any key.
            EndDialog(5);
            return TRUE;
        }
        // Reaches the dialog only through the loop's pre-translation.
        GetDlgItem(IDC_VALUE)->PostMessage(WM_KEYDOWN, VK_F2, 0);
        return TRUE;
    }
    BOOL PreTranslateMessage(MSG* msg) override
    {
        // F2 ends the dialog: the text becomes "12" before OnOK, whose data exchange then sets
        // m_value to 12; returning TRUE keeps the key from going further.
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_F2) {
            ++m_keysSeen;
            SetDlgItemText(IDC_VALUE, "12");
            OnOK();
            return TRUE;
        }
        return CDialog::PreTranslateMessage(msg);
    }
    void DoDataExchange(CDataExchange* dx) override
    {
        CDialog::DoDataExchange(dx);
        // Writes m_value into the control as text when the dialog starts and parses it back on OK.
        DDX_Text(dx, IDC_VALUE, m_value);
    }
};

TEST_F(FrameworkWindows, ModalLoopPreTranslatesAndReturnsTheResult)
{
    CTestDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_keysSeen, 1);
    EXPECT_STREQ(dlg.m_shownText, "7");
    EXPECT_EQ(dlg.m_value, 12);
    EXPECT_EQ(dlg.m_hWnd, nullptr);

    CTestDlg early;
    early.m_endAtOnce = true;
    EXPECT_EQ(early.DoModal(), 5);
    EXPECT_EQ(early.m_keysSeen, 0);
}

TEST_F(FrameworkWindows, ModalLoopEndsWhenItsDialogIsDestroyedWithoutEndDialog)
{
    struct CDestroyedDlg : CTestDlg {
        BOOL OnInitDialog() override
        {
            CDialog::OnInitDialog();
            // Timer 1 every 10 ms; its first tick destroys the dialog from inside the modal loop.
            SetTimer(1, 10, nullptr);
            return TRUE;
        }
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_TIMER) {
                DestroyWindow();   // as when its owner goes
                return 0;
            }
            return CTestDlg::WindowProc(message, wParam, lParam);
        }
    } dlg;
    // Destroyed without EndDialog, DoModal returns -1.
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(FrameworkWindows, ModalDialogOwnerIsDisabledOnlyWhileItRuns)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    // As the main window, it becomes the dialog's owner, which DoModal disables while it runs.
    g_app.m_pMainWnd = &owner;
    struct CCheckingDlg : CTestDlg {
        HWND owner = nullptr;
        BOOL ownerEnabledInside = TRUE;
        BOOL OnInitDialog() override
        {
            // Read while the dialog is being shown modally.
            ownerEnabledInside = ::IsWindowEnabled(owner);
            return CTestDlg::OnInitDialog();
        }
    } dlg;
    dlg.owner = owner.m_hWnd;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(dlg.ownerEnabledInside);
    // The owner is enabled again once DoModal returns.
    EXPECT_TRUE(owner.IsWindowEnabled());
    g_app.m_pMainWnd = nullptr;
    owner.DestroyWindow();
}

// ---- Objects that go with their windows ----

class CSelfDeletingWnd : public CWnd {
public:
    explicit CSelfDeletingWnd(int* deleted) : m_deleted(deleted) {}
    ~CSelfDeletingWnd() override { ++*m_deleted; }
    // PostNcDestroy runs last when the window is destroyed, so the object goes with its window.
    void PostNcDestroy() override { delete this; }

private:
    int* m_deleted;
};

class CCountingFrame : public CFrameWnd {
public:
    explicit CCountingFrame(int* deleted) : m_deleted(deleted) {}
    // No PostNcDestroy override here: deleted reaching 2 shows that the frame deletes itself when
    // its window goes.
    ~CCountingFrame() override { ++*m_deleted; }

private:
    int* m_deleted;
};

TEST_F(FrameworkWindows, WindowsThatOwnTheirObjectsDeleteThem)
{
    int deleted = 0;
    CSelfDeletingWnd* wnd = new CSelfDeletingWnd(&deleted);
    ASSERT_TRUE(wnd->CreateEx(0, nullptr, "self", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
    HWND hWnd = wnd->m_hWnd;
    // The object is already deleted when DestroyWindow returns, so wnd must not be used
    // afterwards.
    wnd->DestroyWindow();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);

    CCountingFrame* frame = new CCountingFrame(&deleted);
    ASSERT_TRUE(frame->Create(nullptr, "frame"));
    hWnd = frame->m_hWnd;
    ::SendMessageA(hWnd, WM_CLOSE, 0, 0);
    // WM_CLOSE on the frame destroys its window and then deletes its object.
    EXPECT_EQ(deleted, 2);
    EXPECT_FALSE(::IsWindow(hWnd));
}

} // namespace

namespace {

// Closes the first message box with the caption and tells who owned it.
struct BoxWatch {
    const char* caption;
    HWND owner = nullptr;
    char text[128] = {};
    bool found = false;
};

DWORD WINAPI WatchForBox(LPVOID param)
{
    BoxWatch* watch = static_cast<BoxWatch*>(param);
    // "#32770" is the dialog class a message box uses; the wait gives up after 20 seconds.
    HWND box = hxtest::WaitForWindow(watch->caption, 20000, "#32770");
    if (!box)
        return 0;
    watch->owner = GetWindow(box, GW_OWNER);
    GetDlgItemTextA(box, 0xFFFF, watch->text, sizeof watch->text);
    watch->found = true;
    // Posting IDOK closes the box without waiting, so AfxMessageBox on the test thread returns
    // IDOK.
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    return 0;
}

TEST_F(FrameworkWindows, MessageBoxesCarryTheApplicationCaptionOverTheMainWindow)
{
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    g_app.m_pMainWnd = &main;
    BoxWatch watch;
    watch.caption = "Framework test";   // the application's name
    // The box runs modally on the test thread, so a second thread must find and close it.
    HANDLE watcher = CreateThread(nullptr, 0, WatchForBox, &watch, 0, nullptr);
    EXPECT_EQ(AfxMessageBox("saved"), IDOK);
    // The watcher's fields are read only after it has ended.
    WaitForSingleObject(watcher, 30000);
    CloseHandle(watcher);
    EXPECT_TRUE(watch.found);
    EXPECT_EQ(watch.owner, main.m_hWnd);
    EXPECT_STREQ(watch.text, "saved");
    g_app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

} // namespace
