// The import and export dialog: the real data files go out to a bundle through the Save chooser
// and come back through the Open chooser, on the dialog's worker thread.

#include "manager/common/HMPaneHost.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/datastore/HMFile.h"
#include "manager/devices/HMDeviceMessages.h"
#include "manager/shell/HMFileImportExportDlg.h"
#include "res/HollixManager/MenuDialogsRes.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/dialogs/ScreenShot.h"
#include "tests/dialogs/TreeHostStandIn.h"
#include "tests/harness/HxTest.h"

#include <dlgs.h>
#include <memory>
#include <string>
#include <gtest/gtest.h>

using namespace dlgtest;

namespace {

int g_reloads = 0;

// Types a path into the system's file chooser with this title and takes it.
dlgtest::Step Choose(const char* title, std::string path)
{
    return [title, path] {
        HWND chooser = FindAnyPopup();
        if (chooser == nullptr)
            return false;
        char shown[128] = {};
        ::GetWindowTextA(chooser, shown, sizeof shown);
        EXPECT_STREQ(shown, title);
        HWND name = ::GetDlgItem(chooser, cmb13);
        if (name == nullptr)
            name = ::GetDlgItem(chooser, edt1);
        ::SetWindowTextA(name, path.c_str());
        Answer(chooser, IDOK);
        return true;
    };
}

dlgtest::Step ChooserGone()
{
    return [] { return FindAnyPopup() == nullptr; };
}

struct LockHolder {
    CHMFileImportExportDlg* dialog;
    HANDLE held;
    bool sawStop;
};

// Holds the data store's file lock until the dialog has asked its worker to stop (at most 20 s).
DWORD WINAPI HoldLockUntilStopAsked(LPVOID param)
{
    LockHolder* holder = static_cast<LockHolder*>(param);
    CHMFile::Lock lock;
    ::SetEvent(holder->held);
    holder->sawStop = hxtest::WaitUntil([holder] { return holder->dialog->IsStopRequested() != FALSE; }, 20000);
    return 0;
}

DWORD WINAPI ReadOneDevice(LPVOID)
{
    DeviceInfo device;
    device.name = "dev3";
    return CHMDataManager::GetInstance()->ReadDeviceSection(DEVICE_KIND_REL, &device) ? 1 : 0;
}

class ImportExportTest : public testing::Test {
protected:
    void SetUp() override
    {
        PrepareProgram();
        data = CHMDataManager::GetInstance();
        folder = hxtest::MakeTempFolder("bundle");
        g_reloads = 0;
    }

    void AddDevice(const char* name, const char* ip)
    {
        DeviceInfo device;
        device.name = name;
        device.ip = ip;
        device.mac = "00-11-22-33-44-55";
        ASSERT_TRUE(data->WriteDeviceSection(DEVICE_KIND_REL, &device));
    }

    // The group files are there once the administrator has logged out; the export carries them.
    void WriteGroupFiles()
    {
        for (const char* name : {"GRP_DVI_REL.dat", "GRP_DVI_VTL.dat", "GRP_DVI_NT.dat"}) {
            std::string path = std::string(data->GetDataFilePath(name));
            if (!hxtest::FileExists(path))
                hxtest::WriteFileBytes(path, "");
        }
    }

    BOOL HasDevice(const char* name)
    {
        DeviceInfo device;
        device.name = name;
        return data->ReadDeviceSection(DEVICE_KIND_REL, &device);
    }

    CHMDataManager* data = nullptr;
    std::string folder;
    TreeHostStandIn host{WM_HM_DEVICE_RELOAD, &g_reloads};
};

} // namespace

TEST_F(ImportExportTest, ExportThenImportRestoresTheDataSetAndReloadsTheTree)
{
    AddDevice("alpha", "10.0.0.1");
    std::string bundle = folder + "all.hme";
    WriteGroupFiles();
    CHMFileImportExportDlg dialog;
    ScriptResult result = RunScript(dialog, {
        Do([&] { Click(IDC_IE_EXPORT_BROWSE); }),
        Choose("Export File", folder + "all"),   // the default extension is added
        ChooserGone(),
        Do([&] {
            EXPECT_EQ(ItemText(Dialog(), IDC_IE_EXPORT_PATH), bundle);
            Click(IDC_IE_EXPORT);
        }),
        ExpectBox("Completed the export", IDOK),
        Do([&] {
            EXPECT_TRUE(hxtest::FileExists(bundle));
            EXPECT_EQ(g_reloads, 0);
            // The data set changes after the export; the import brings the exported one back.
            data->DeleteDevice(DEVICE_KIND_REL, "alpha");
            AddDevice("beta", "10.0.0.2");
            Click(IDC_IE_IMPORT_BROWSE);
        }),
        Choose("Import File", bundle),
        ChooserGone(),
        Do([&] {
            EXPECT_EQ(ItemText(Dialog(), IDC_IE_IMPORT_PATH), bundle);
            Click(IDC_IE_IMPORT);
        }),
        ExpectBox("Existing device, port information file is erased.", IDYES),
        ExpectBox("Completed the import", IDOK),
        [] { return g_reloads >= 1; },
        Do([&] {
            EXPECT_EQ(g_reloads, 1);
            PostKey(WM_KEYDOWN, VK_ESCAPE);
            PostKey(WM_KEYDOWN, VK_RETURN);
            PostKey(WM_SYSKEYDOWN, VK_F4);
        }),
        PostedHandled(),
        Do([&] {
            EXPECT_TRUE(::IsWindowVisible(Dialog()));
            Click(IDC_IE_CLOSE);
        }),
    });
    EXPECT_TRUE(result.finished) << "stuck at step " << result.failedStep;
    EXPECT_EQ(result.modalResult, IDOK);
    EXPECT_TRUE(HasDevice("alpha"));
    EXPECT_FALSE(HasDevice("beta"));
}

// The path boxes take no typing, and look it: drawn in the read-only colour, and the dialog opens
// with the focus elsewhere, so no caret blinks in them.
TEST_F(ImportExportTest, PathBoxesLookReadOnly)
{
    CHMFileImportExportDlg dialog;
    ScriptResult result = RunScript(dialog, {
        PostedHandled(),
        Do([] {
            const HWND focus = ::GetFocus();
            const shot::Image picture = shot::Capture(Dialog());
            RECT frame;
            ::GetWindowRect(Dialog(), &frame);
            for (int id : {IDC_IE_IMPORT_PATH, IDC_IE_EXPORT_PATH}) {
                HWND box = ::GetDlgItem(Dialog(), id);
                EXPECT_NE(focus, box) << id;
                EXPECT_TRUE(::GetWindowLongA(box, GWL_STYLE) & ES_READONLY) << id;
                RECT client;
                ::GetClientRect(box, &client);
                POINT inside = {client.right - 3, client.bottom / 2};
                ::ClientToScreen(box, &inside);
                EXPECT_EQ(picture.At(inside.x - frame.left, inside.y - frame.top),
                          shot::Pixel(::GetSysColor(COLOR_3DFACE))) << id;
            }
            Click(IDC_IE_CLOSE);
        }),
    });
    EXPECT_TRUE(result.finished) << "step " << result.failedStep;
}

TEST_F(ImportExportTest, RefusesToStartWithoutFileOrConsent)
{
    AddDevice("gamma", "10.0.0.3");
    std::string bundle = folder + "some.hme";
    hxtest::WriteFileBytes(bundle, "");
    CHMFileImportExportDlg dialog;
    ScriptResult result = RunScript(dialog, {
        Do([&] { Click(IDC_IE_IMPORT); }),
        ExpectBox("Input import file", IDOK),
        Do([&] { Click(IDC_IE_EXPORT); }),
        ExpectBox("Input export file", IDOK),
        Do([&] { Click(IDC_IE_IMPORT_BROWSE); }),
        Choose("Import File", bundle),
        ChooserGone(),
        Do([&] { Click(IDC_IE_IMPORT); }),
        ExpectBox("Existing device, port information file is erased.", IDNO),
        NoBoxFor(300),
        Do([&] {
            EXPECT_EQ(g_reloads, 0);
            Click(IDC_IE_CLOSE);
        }),
    });
    EXPECT_TRUE(result.finished) << "stuck at step " << result.failedStep;
    EXPECT_TRUE(HasDevice("gamma"));
}

// A running worker keeps the dialog: nothing closes it and its buttons eat clicks. The worker is
// held at the data store's file lock, which the test takes first.
TEST_F(ImportExportTest, NothingClosesTheDialogWhileAWorkerRuns)
{
    AddDevice("epsilon", "10.0.0.5");
    WriteGroupFiles();
    std::unique_ptr<CHMFile::Lock> hold;
    auto closeGreyed = [] {
        UINT state = ::GetMenuState(::GetSystemMenu(Dialog(), FALSE), SC_CLOSE, MF_BYCOMMAND);
        return (state & MF_GRAYED) != 0;
    };
    CHMFileImportExportDlg dialog;
    ScriptResult result = RunScript(dialog, {
        Do([&] { Click(IDC_IE_EXPORT_BROWSE); }),
        Choose("Export File", folder + "held.hme"),
        ChooserGone(),
        Do([&] {
            hold.reset(new CHMFile::Lock);
            Click(IDC_IE_EXPORT);
        }),
        [&] { return dialog.IsExportRunning() != FALSE; },
        Do([&] {
            EXPECT_TRUE(closeGreyed());
            MouseClick(IDC_IE_CLOSE);
            MouseClick(IDC_IE_EXPORT);
            PostKey(WM_KEYDOWN, VK_ESCAPE);
            PostKey(WM_KEYDOWN, VK_RETURN);
            PostKey(WM_SYSKEYDOWN, VK_F4);
            ::PostMessageA(Dialog(), WM_CLOSE, 0, 0);
            Click(IDC_IE_CLOSE);
        }),
        NoBoxFor(500),
        Do([&] {
            EXPECT_TRUE(::IsWindowVisible(Dialog()));
            hold.reset();
        }),
        ExpectBox("Completed the export", IDOK),
        [&] { return !closeGreyed(); },
        Do([&] {
            EXPECT_FALSE(closeGreyed());
            MouseClick(IDC_IE_CLOSE);
        }),
    });
    hold.reset();
    EXPECT_TRUE(result.finished) << "stuck at step " << result.failedStep;
    EXPECT_EQ(result.modalResult, IDOK);
    EXPECT_TRUE(hxtest::FileExists(folder + "held.hme"));
}

// Importing a name that is not there would leave the data set to a failed import: the chooser
// must not let it through.
TEST_F(ImportExportTest, ImportChooserTakesOnlyAnExistingFile)
{
    CHMFileImportExportDlg dialog;
    ScriptResult result = RunScript(dialog, {
        Do([&] { Click(IDC_IE_IMPORT_BROWSE); }),
        Choose("Import File", folder + "missing.hme"),
        // The chooser answers with a warning of its own and stays open.
        [] {
            HWND popup = FindAnyPopup();
            if (popup == nullptr)
                return false;
            HWND warning = ::GetWindow(popup, GW_OWNER) != Dialog() ? popup : FindPopupOwnedBy(popup);
            if (warning == nullptr)
                return false;
            Answer(warning, IDOK);
            return true;
        },
        PostedHandled(),
        [] {
            HWND chooser = FindAnyPopup();
            EXPECT_NE(chooser, nullptr);
            if (chooser != nullptr)
                Answer(chooser, IDCANCEL);
            return true;
        },
        ChooserGone(),
        Do([&] {
            EXPECT_EQ(ItemText(Dialog(), IDC_IE_IMPORT_PATH), "");
            Click(IDC_IE_IMPORT);
        }),
        ExpectBox("Input import file", IDOK),
        Do([&] { Click(IDC_IE_CLOSE); }),
    });
    EXPECT_TRUE(result.finished) << "stuck at step " << result.failedStep;
}

TEST_F(ImportExportTest, FailedImportIsReportedAndStillReloadsTheTree)
{
    AddDevice("delta", "10.0.0.4");
    std::string group = std::string(data->GetDataFilePath("GRP_DVI_REL.dat"));
    std::string device = std::string(data->GetDataFilePath("DVI_REL_delta.dat"));
    ASSERT_TRUE(hxtest::WriteFileBytes(group, "GRP_DVI_LINK=CHILD\r\nGRP_DVI_NAME=delta\r\n"
                                              "GRP_DVI_ATTR=50397707\r\n[/DIVIDE-GRP]\r\n"
                                              "GRP_DVI_LINK=PARENT\r\n[/DIVIDE-GRP]\r\n"
                                              "GRP_DVI_LINK=LAST\r\n[/DIVIDE-GRP]\r\n"));
    const std::string groupBefore = hxtest::ReadFileBytes(group);
    const std::string deviceBefore = hxtest::ReadFileBytes(device);
    // A bundle cut short, and files that are no bundle at all.
    for (const char* content : {"[DIVIDE-FILE]\r\nnot a name line\r\n", "some notes\r\nof two lines\r\n", ""}) {
        std::string bundle = folder + "broken.hme";
        hxtest::WriteFileBytes(bundle, content);
        g_reloads = 0;
        CHMFileImportExportDlg dialog;
        ScriptResult result = RunScript(dialog, {
            Do([&] { Click(IDC_IE_IMPORT_BROWSE); }),
            Choose("Import File", bundle),
            ChooserGone(),
            Do([&] { Click(IDC_IE_IMPORT); }),
            ExpectBox("Existing device, port information file is erased.", IDYES),
            ExpectBox("The import was a failure low", IDOK),
            [] { return g_reloads >= 1; },
            Do([&] {
                EXPECT_EQ(g_reloads, 1);
                Click(IDC_IE_CLOSE);
            }),
        });
        EXPECT_TRUE(result.finished) << "stuck at step " << result.failedStep << " importing \"" << content << '"';
        // A file that does not check out as a bundle replaces nothing.
        EXPECT_EQ(hxtest::ReadFileBytes(group), groupBefore) << content;
        EXPECT_EQ(hxtest::ReadFileBytes(device), deviceBefore) << content;
    }
}

// The dialog goes while its worker runs (its owner closes): the worker is asked to stop and ends
// by itself at its next step, so no half-written bundle or temporary file stays behind and the
// data store answers at once. A helper thread holds the worker at the data store's file lock until
// the stop has been asked for.
TEST_F(ImportExportTest, GoingMidRunStopsTheWorkerAndLeavesTheDataStoreUsable)
{
    for (int i = 0; i < 20; ++i) {
        std::string name = "dev" + std::to_string(i);
        AddDevice(name.c_str(), "10.0.1.1");
    }
    WriteGroupFiles();
    std::string exportFolder = hxtest::MakeTempFolder("midrun");
    CHMFileImportExportDlg dialog;
    LockHolder holder = {&dialog, ::CreateEventA(nullptr, TRUE, FALSE, nullptr), false};
    HANDLE helper = nullptr;
    ScriptResult result = RunScript(dialog, {
        Do([&] { Click(IDC_IE_EXPORT_BROWSE); }),
        Choose("Export File", exportFolder + "midrun.hme"),
        ChooserGone(),
        Do([&] {
            helper = ::CreateThread(nullptr, 0, HoldLockUntilStopAsked, &holder, 0, nullptr);
            ASSERT_NE(helper, nullptr);
            ASSERT_EQ(::WaitForSingleObject(holder.held, 20000), WAIT_OBJECT_0);
            Click(IDC_IE_EXPORT);
        }),
        [&] { return dialog.IsExportRunning() != FALSE; },
        Do([&] { ::DestroyWindow(Dialog()); }),
    });
    EXPECT_TRUE(result.finished) << "stuck at step " << result.failedStep;
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(::WaitForSingleObject(helper, 30000), WAIT_OBJECT_0);
    ::CloseHandle(helper);
    ::CloseHandle(holder.held);
    EXPECT_TRUE(holder.sawStop) << "the worker was never asked to stop";

    // Nothing of the export is left: neither the bundle nor its temporary file.
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA((exportFolder + "*").c_str(), &found);
    int files = 0;
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                ++files;
        } while (::FindNextFileA(search, &found));
        ::FindClose(search);
    }
    EXPECT_EQ(files, 0);

    // The file lock is free: a data store call from another thread returns.
    HANDLE reader = ::CreateThread(nullptr, 0, ReadOneDevice, nullptr, 0, nullptr);
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(::WaitForSingleObject(reader, 20000), WAIT_OBJECT_0) << "the data store hangs";
    DWORD code = 0;
    ::GetExitCodeThread(reader, &code);
    ::CloseHandle(reader);
    EXPECT_EQ(code, 1u);
    EXPECT_TRUE(HasDevice("dev0"));
}
