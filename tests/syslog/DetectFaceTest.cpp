// HollixSysLog's detection dialog as it first shows, opened by the real frame and view of the
// program from a detection, as the analysis thread hands one over: each bitmap button drawn in the
// state it starts in, the face over the whole dialog, and the lines of the day's file it shows.
// With HX_SHOT_DIR set (a Windows path such as Z:\tmp\shots) each capture is also kept as a bitmap.

#include "framework/CSingleDocTemplate.h"
#include "framework/Framework.h"
#include "res/HollixSysLog/resource.h"
#include "syslog/DetectionHandOff.h"
#include "syslog/HSLogAnalysisThread.h"
#include "syslog/HSMessages.h"
#include "syslog/HollixSysLogDoc.h"
#include "syslog/HollixSysLogView.h"
#include "syslog/MainFrame.h"
#include "syslog/SyslogDailyFile.h"
#include "syslog/SyslogLine.h"
#include "syslog/SyslogRecordQueue.h"
#include "tests/dialogs/ScreenShot.h"
#include "tests/harness/HxTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("HollixSysLog") {}
};

TestApp theApp;

const char kDetectTitle[] = "Hollix Syslog - Detect Pattern";

// The program's settings: daily files below a folder of the test's own.
void StoreSettings(const std::string& root)
{
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\PARVANE\\HollixSysLog", 0, nullptr, 0, KEY_ALL_ACCESS,
                                nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ::RegSetValueExA(key, "SyslogPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(root.c_str()),
                     static_cast<DWORD>(root.size() + 1));
    const char patterns[] = "link down;";
    ::RegSetValueExA(key, "SyslogPattern", 0, REG_SZ, reinterpret_cast<const BYTE*>(patterns), sizeof patterns);
    ::RegCloseKey(key);
}

// The day's file of the device and port, as the analysis thread writes it.
void WriteDayLog(const CString& root, const SyslogDetection& detection)
{
    CString folder;
    ASSERT_TRUE(BuildDailyFolder(root, detection.source, detection.port, folder));
    ASSERT_TRUE(CreateFolderTree(folder));
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += static_cast<LPCSTR>(DailyLineText(detection.received, "port status polled"));
    text += static_cast<LPCSTR>(DailyLineText(detection.received, detection.message));
    ASSERT_TRUE(hxtest::WriteFileBytes(static_cast<LPCSTR>(JoinPath(folder, DailyFileName(detection.received))), text));
}

struct Shown {
    std::vector<HWND> dialogs;
};

BOOL CALLBACK CollectDialog(HWND window, LPARAM param)
{
    char title[64] = "";
    ::GetWindowTextA(window, title, sizeof title);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process == ::GetCurrentProcessId() && ::IsWindowVisible(window) && std::string(title) == kDetectTitle)
        reinterpret_cast<Shown*>(param)->dialogs.push_back(window);
    return TRUE;
}

std::vector<HWND> DetectDialogs()
{
    Shown shown;
    ::EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&shown));
    return shown.dialogs;
}

// The pixels of the picture a bitmap button holds, and of a bitmap of the resources.
std::vector<uint32_t> ShownPicture(HWND dialog, int id)
{
    HWND button = ::GetDlgItem(dialog, id);
    return shot::FromBitmap(reinterpret_cast<HBITMAP>(::SendMessageA(button, STM_GETIMAGE, IMAGE_BITMAP, 0))).pixels;
}

std::vector<uint32_t> Resource(UINT id)
{
    HBITMAP bitmap = ::LoadBitmapA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
    std::vector<uint32_t> pixels = shot::FromBitmap(bitmap).pixels;
    ::DeleteObject(bitmap);
    return pixels;
}

// The lines a window shows, without their breaks (a rich edit gives them as CR alone).
std::vector<std::string> ShownLines(HWND window)
{
    int length = ::GetWindowTextLengthA(window);
    std::string text(length + 1, '\0');
    ::GetWindowTextA(window, &text[0], length + 1);
    text.resize(std::strlen(text.c_str()));
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = text.size();
        if (end > at)
            lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

std::string DayLine(const CTime& time, const std::string& message)
{
    std::string line = static_cast<LPCSTR>(DailyLineText(time, message.c_str()));
    return line.substr(0, line.size() - 2);
}

} // namespace

// The program's frame and view, once for every test of this program.
class DetectFaceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW);
        AfxInitRichEdit2();
        s_root = hxtest::MakeTempFolder("syslog");
        s_root.pop_back();   // the setting names the folder without its last separator
        StoreSettings(s_root);
        theApp.AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CHollixSysLogDoc),
                                                     RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CHollixSysLogView)));
        SyslogRecordQueue::GetInstance();
        theApp.OnFileNew();
    }
    static void TearDownTestSuite()
    {
        if (AfxGetMainWnd() != nullptr)
            AfxGetMainWnd()->SendMessage(WM_CLOSE, 0, 0);
        SyslogRecordQueue::DeleteInstance();
    }
    void SetUp() override
    {
        CMainFrame* frame = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd());
        ASSERT_NE(frame, nullptr);
        view = frame->GetDlgItem(AFX_IDW_PANE_FIRST);
        ASSERT_NE(view, nullptr);
    }

    static std::string s_root;
    CWnd* view = nullptr;
};

std::string DetectFaceTest::s_root;

TEST_F(DetectFaceTest, EveryButtonAndTheWholeFaceShowAtOnce)
{
    const std::string& root = s_root;
    shot::Backdrop backdrop;

    // A detection with its port starts with Forward enabled; one without, with Forward disabled.
    const struct {
        const char* name;
        const char* port;
        UINT forward;
    } cases[] = {{"detect", "2", IDB_FORWARD_NORMAL}, {"detect_portless", "", IDB_FORWARD_DISABLED}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The pointer away from where the dialog shows: a mouse move over it would draw its buttons.
        ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
        SyslogDetection detection;
        detection.received = CTime::GetCurrentTime();
        detection.pattern = "link down";
        detection.source = "edge-1";
        detection.port = c.port;
        detection.message = "eth0 link down";
        WriteDayLog(root.c_str(), detection);
        ASSERT_TRUE(PostDetection(view->GetSafeHwnd(), detection));
        ASSERT_TRUE(hxtest::WaitUntil([] { return DetectDialogs().size() == 1; }, 10000));
        HWND dialog = DetectDialogs()[0];
        EXPECT_EQ(ShownPicture(dialog, IDC_HS_FORWARD), Resource(c.forward));
        EXPECT_EQ(ShownPicture(dialog, IDC_HS_CLOSE), Resource(IDB_CLOSE_NORMAL));

        // Other tests' windows may cover the dialog for a while: it is raised above them, and what
        // that uncovers is painted as at the first show. A fault stays for the whole wait.
        std::vector<std::string> problems;
        hxtest::WaitUntil(
            [&] {
                ::SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                ::RedrawWindow(dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
                problems = shot::Problems(dialog, c.name, IDB_DETECT_FACE);
                return problems.empty();
            },
            15000);
        for (const std::string& problem : problems)
            ADD_FAILURE() << problem;

        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_HS_CLOSE, STN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_HS_CLOSE)));
        EXPECT_TRUE(hxtest::WaitUntil([] { return DetectDialogs().empty(); }, 5000));
    }
}

// The dialog shows the hundred lines that end at the detected one, whatever else reached the day's
// file after it: the lines a device floods in after the hit are filed before the view opens the
// dialog, here all of them before it handles the hit at all.
TEST_F(DetectFaceTest, ShowsTheHundredLinesEndingAtTheDetectedLine)
{
    const struct {
        const char* name;
        int before;
        int after;
    } cases[] = {
        {"nothing after the hit", 250, 0},
        {"a flood after the hit", 250, 150},
        {"fewer lines before than shown, then a flood", 20, 300},
    };
    int port = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SyslogSettings settings;
        settings.path = s_root.c_str();
        settings.patterns.Add("link down");
        CHSLogAnalysisThread analysis;
        analysis.Configure(settings, view->GetSafeHwnd(), nullptr);
        CTime received = CTime::GetCurrentTime();
        std::string record = "(edge-2): " + std::to_string(++port) + "[";
        std::vector<std::string> expected;
        for (int i = 0; i < c.before; ++i) {
            std::string message = "polled " + std::to_string(i);
            analysis.HandleRecord(received, (record + message + "]").c_str());
            expected.push_back(DayLine(received, message));
        }
        analysis.HandleRecord(received, (record + "eth0 link down]").c_str());
        expected.push_back(DayLine(received, "eth0 link down"));
        for (int i = 0; i < c.after; ++i)
            analysis.HandleRecord(received, (record + "after " + std::to_string(i) + "]").c_str());
        if (expected.size() > 100)
            expected.erase(expected.begin(), expected.end() - 100);

        ASSERT_TRUE(hxtest::WaitUntil([] { return DetectDialogs().size() == 1; }, 10000));
        HWND dialog = DetectDialogs()[0];
        EXPECT_EQ(ShownLines(::GetDlgItem(dialog, IDC_HS_LOG)), expected);
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_HS_CLOSE, STN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_HS_CLOSE)));
        ASSERT_TRUE(hxtest::WaitUntil([] { return DetectDialogs().empty(); }, 5000));
    }
}
