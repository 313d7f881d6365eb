// A single-document program in the test process: the template makes document, frame and view;
// menu items follow their update handlers; closing the frame takes all three with it.
#include "framework/Framework.h"

#include <gtest/gtest.h>

#include "tests/harness/HxTest.h"

namespace {

const UINT IDR_DOCTEST = 200;
const UINT ID_TEST_COMMAND = 201;
const UINT ID_UNHANDLED_COMMAND = 202;

// Counts destructor calls and handled commands across both tests in this file. enable is the value
// the view's update handler reports.
struct Counts {
    int docs = 0;
    int views = 0;
    int frames = 0;
    int commands = 0;
    BOOL enable = TRUE;
};
Counts g_counts;

class CTestDoc : public CDocument {
    DECLARE_DYNCREATE(CTestDoc)
public:
    ~CTestDoc() override { ++g_counts.docs; }
};
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)

class CTestView : public CView {
    DECLARE_DYNCREATE(CTestView)
public:
    ~CTestView() override { ++g_counts.views; }
    void OnDraw(CDC*) override {}
    void OnCommand() { ++g_counts.commands; }
    // Enables or disables the command as g_counts.enable says. The test expects this to block
    // accelerators as well as menu items.
    void OnUpdateCommand(CCmdUI* ui) { ui->Enable(g_counts.enable); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestView, CView)

BEGIN_MESSAGE_MAP(CTestView, CView)
    ON_COMMAND(ID_TEST_COMMAND, &CTestView::OnCommand)
    ON_UPDATE_COMMAND_UI(ID_TEST_COMMAND, &CTestView::OnUpdateCommand)
END_MESSAGE_MAP()

class CTestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CTestFrame)
public:
    ~CTestFrame() override { ++g_counts.frames; }
};
IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)

UINT MenuState(HMENU menu, UINT id)
{
    // Keeps only the grayed and disabled bits, so 0 means the item is enabled.
    return GetMenuState(menu, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED);
}

TEST(FrameworkDocuments, SingleDocumentFrameRoutesCommandsAndClosesWhole)
{
    CWinApp* app = AfxGetApp();
    ASSERT_NE(app, nullptr);
    // Clears any main window left over, so the one OnFileNew creates is the frame checked below.
    app->m_pMainWnd = nullptr;
    app->AddDocTemplate(new CSingleDocTemplate(IDR_DOCTEST, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame),
                                               RUNTIME_CLASS(CTestView)));
    app->m_nCmdShow = SW_SHOW;
    // OnFileNew makes the document, frame and view through the registered template, and the new
    // frame becomes the main window.
    app->OnFileNew();
    CFrameWnd* frame = static_cast<CFrameWnd*>(app->m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->IsKindOf(RUNTIME_CLASS(CTestFrame)));
    CView* view = frame->GetActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(CTestView)));
    EXPECT_TRUE(frame->GetActiveDocument() && frame->GetActiveDocument()->IsKindOf(RUNTIME_CLASS(CTestDoc)));
    EXPECT_STREQ(frame->GetTitle(), "Doc test");
    CString shown;
    frame->GetWindowText(shown);
    // The frame's caption joins the document's title and the frame's own title.
    EXPECT_STREQ(shown, "Document - Doc test");

    // Menu items: enabled or not as the view's update handler says; no handler, disabled.
    HMENU popup = GetSubMenu(GetMenu(frame->m_hWnd), 0);
    ASSERT_NE(popup, nullptr);
    // Sending WM_INITMENUPOPUP makes the frame run the update handlers for the popup's items.
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
    EXPECT_EQ(MenuState(popup, ID_TEST_COMMAND), 0u);
    EXPECT_NE(MenuState(popup, ID_UNHANDLED_COMMAND), 0u);
    frame->SendMessage(WM_COMMAND, ID_TEST_COMMAND);
    EXPECT_EQ(g_counts.commands, 1);

    // A key of the frame's accelerator table, pressed in the view, reaches the view's handler
    // through the loop's pre-translation.
    view->PostMessage(WM_KEYDOWN, VK_F5, 0);
    MSG pending;
    // Peeking without removing leaves each message for PumpMessage to translate and dispatch. The
    // loop stops when the queue is empty or WM_QUIT is next.
    while (PeekMessageA(&pending, nullptr, 0, 0, PM_NOREMOVE) && pending.message != WM_QUIT)
        ASSERT_TRUE(app->PumpMessage());
    EXPECT_EQ(g_counts.commands, 2);

    g_counts.enable = FALSE;   // a disabled command does not run, even from an accelerator
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
    EXPECT_NE(MenuState(popup, ID_TEST_COMMAND), 0u);
    // A high word of 1 marks the command as coming from an accelerator.
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TEST_COMMAND, 1));
    EXPECT_EQ(g_counts.commands, 2);

    // Closing the main frame destroys the view and document with it, and clears m_pMainWnd. Each
    // destructor runs exactly once.
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(g_counts.frames, 1);
    EXPECT_EQ(g_counts.views, 1);
    EXPECT_EQ(g_counts.docs, 1);
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));   // the main window's end
}

} // namespace

namespace {

const UINT IDD_TEST_FORM = 100;
const int IDC_FORM_VALUE = 101;
// Counts destroyed form views.
int g_formViews = 0;

class CTestFormView : public CFormView {
    DECLARE_DYNCREATE(CTestFormView)
public:
    // The form is built from dialog template 100, which holds the IDC_FORM_VALUE control.
    CTestFormView() : CFormView(IDD_TEST_FORM) {}
    ~CTestFormView() override { ++g_formViews; }
    CString m_value = "shown by the exchange";
    void DoDataExchange(CDataExchange* dx) override
    {
        CFormView::DoDataExchange(dx);
        // The exchange fills the control from m_value, so the form shows the member's initial text
        // once the view is set up.
        DDX_Text(dx, IDC_FORM_VALUE, m_value);
    }
};
IMPLEMENT_DYNCREATE(CTestFormView, CFormView)

TEST(FrameworkDocuments, FormViewIsAChildDialogThatFillsItsFrame)
{
    // A local template that is not registered with the application.
    CSingleDocTemplate docTemplate(300, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame),
                                   RUNTIME_CLASS(CTestFormView));
    // A null path with TRUE asks for a new, visible, untitled document.
    CDocument* doc = docTemplate.OpenDocumentFile(nullptr, TRUE);
    ASSERT_NE(doc, nullptr);
    POSITION pos = doc->GetFirstViewPosition();
    ASSERT_NE(pos, nullptr);
    CView* view = doc->GetNextView(pos);
    ASSERT_TRUE(view->IsKindOf(RUNTIME_CLASS(CTestFormView)));
    EXPECT_TRUE(view->GetStyle() & WS_CHILD);
    // WS_CAPTION is made of two style bits, so comparing against the whole value checks that the
    // view has no full title bar.
    EXPECT_NE(view->GetStyle() & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
    EXPECT_FALSE(view->GetStyle() & WS_POPUP);
    EXPECT_EQ(view->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    CString text;
    view->GetDlgItemText(IDC_FORM_VALUE, text);
    EXPECT_STREQ(text, "shown by the exchange");

    CFrameWnd* frame = view->GetParentFrame();
    ASSERT_NE(frame, nullptr);
    // After the frame is resized, the form view must match the frame's client size exactly.
    frame->MoveWindow(0, 0, 400, 300);
    CRect client, pane;
    frame->GetClientRect(&client);
    view->GetWindowRect(&pane);
    EXPECT_EQ(pane.Width(), client.Width());
    EXPECT_EQ(pane.Height(), client.Height());

    // g_counts still holds the totals from the earlier test, so this test checks the differences
    // instead.
    int framesBefore = g_counts.frames;
    int docsBefore = g_counts.docs;
    frame->DestroyWindow();
    EXPECT_EQ(g_formViews, 1);
    EXPECT_EQ(g_counts.frames, framesBefore + 1);
    EXPECT_EQ(g_counts.docs, docsBefore + 1);   // its last view gone, the document went too
}

} // namespace
