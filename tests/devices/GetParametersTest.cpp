// Get Parameters and Get Parameters By Manual, each run modally against the real data store of the
// test's program folder; a copy of this program stands in for the SCP client in lib.

#include "manager/common/HMCommon.h"
#include "manager/common/HMPaneHost.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/datastore/HMFile.h"
#include "manager/devices/HMDeviceGetParametersByManualDlg.h"
#include "manager/devices/HMDeviceGetParametersDlg.h"
#include "manager/devices/HMDeviceMessages.h"
#include "manager/devices/HMScpClient.h"
#include "res/HollixManager/ParametersRes.h"
#include "tests/devices/ScpStandIn.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/dialogs/TreeHostStandIn.h"
#include "tests/harness/HxTest.h"

#include <gtest/gtest.h>

#include <memory>

using namespace dlgtest;

namespace {

int g_refreshes = 0;

std::string Folder()
{
    return hxtest::ProgramFolder();
}

std::string DayLog(const CTime& day)
{
    // Returns the whole text of that day's manager log. SetUp keeps its length so that NewLog can
    // cut away whatever was there before the test.
    CString text;
    CHMDataManager::GetInstance()->ReadLogFile(day, &text, 1, -1);
    return std::string(text);
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Deletes the cache key first, so afterwards it holds exactly the given value names. An empty list
// leaves no key at all. Only the value names take part in the host match; every value gets the
// same 9 bytes, which are the 8 characters plus their terminating null.
void WriteHostKeyCache(const std::vector<std::string>& names)
{
    ::RegDeleteKeyA(HKEY_CURRENT_USER, HM_SCP_HOST_KEY_CACHE);
    if (names.empty())
        return;
    HKEY key = nullptr;
    // ASSERT in a void helper returns only from this helper. The test goes on with no cache
    // written and then fails on its own expectations.
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, HM_SCP_HOST_KEY_CACHE, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                &key, nullptr), ERROR_SUCCESS);
    for (const std::string& name : names)
        ::RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>("0x23,0x5"), 9);
    ::RegCloseKey(key);
}

class GetParametersTest : public testing::Test {
protected:
    void SetUp() override
    {
        PrepareProgram();
        data = CHMDataManager::GetInstance();
        scpstandin::Install(Folder());
        scpstandin::ClearCalls(Folder());
        WriteHostKeyCache({});
        RemoveDevices();
        g_refreshes = 0;
        logDay = CTime::GetCurrentTime();
        // Taken last, so everything the test and the dialog write to the log lands after this
        // offset.
        logStart = DayLog(logDay).size();
    }

    void TearDown() override { RemoveDevices(); }

    // Lists the device files first and then turns each file name back into the device name that
    // DeleteDevice expects. Only DEVICE_KIND_REL is touched, so a test that adds virtual devices
    // removes them itself.
    void RemoveDevices()
    {
        CStringArray names;
        data->ListDeviceFiles(DEVICE_KIND_REL, names);
        for (int i = 0; i < names.GetSize(); ++i)
            data->DeleteDevice(DEVICE_KIND_REL, data->DeviceNameFromFileName(DEVICE_KIND_REL, names[i]));
    }

    // Version 2.1 and login root/tovn are fixed because the tests expect "-pw tovn" and "root@" in
    // the client's arguments. The device is returned so a test can change its login and write it
    // again.
    DeviceInfo AddDevice(const char* name, const char* ip, const char* mac)
    {
        DeviceInfo device;
        device.name = name;
        device.ip = ip;
        device.mac = mac;
        device.version = "2.1";
        device.loginId = "root";
        device.loginPassword = "tovn";
        EXPECT_TRUE(data->WriteDeviceSection(DEVICE_KIND_REL, &device));
        return device;
    }

    // The stand-in copies these fixtures for the address.
    void Reachable(const std::string& ip, bool system = true, bool redirect = true)
    {
        // One folder per address under lib\fixtures. CreateDirectory on an existing folder just
        // fails and is ignored. CopyFile with FALSE overwrites what an earlier test left. Passing
        // system or redirect as false leaves that file out, so that address can deliver only part
        // of the files.
        std::string folder = Folder() + "lib\\fixtures\\" + ip;
        ::CreateDirectoryA((Folder() + "lib\\fixtures").c_str(), nullptr);
        ::CreateDirectoryA(folder.c_str(), nullptr);
        if (system)
            ::CopyFileA(hxtest::SourcePath("tests/datastore/fixtures/system.cnf").c_str(),
                        (folder + "\\system.cnf").c_str(), FALSE);
        if (redirect)
            ::CopyFileA(hxtest::SourcePath("tests/datastore/fixtures/redirect.cnf").c_str(),
                        (folder + "\\redirect.cnf").c_str(), FALSE);
    }

    // The titles are copied into strings before FreePortList releases the PortInfo objects. The
    // result of GetPortList is not checked, so a device with no ports, or none at all, reads as an
    // empty vector.
    std::vector<std::string> PortTitles(const char* name)
    {
        CPtrList ports;
        data->GetPortList(DEVICE_KIND_REL, name, &ports);
        std::vector<std::string> titles;
        for (POSITION at = ports.GetHeadPosition(); at;)
            titles.push_back(std::string(static_cast<PortInfo*>(ports.GetNext(at))->porttitle));
        CHMDataManager::FreePortList(&ports);
        return titles;
    }

    // The rows' device names, in the list's (the data store's) order.
    static std::vector<std::string> RowNames()
    {
        // Reads the check-list rows of the running dialog. Text longer than 63 characters would be
        // cut, which the short names here never reach.
        HWND list = ::GetDlgItem(Dialog(), IDC_GP_DEVICE_LIST);
        std::vector<std::string> names;
        for (int row = 0; row < ListView_GetItemCount(list); ++row) {
            char text[64] = "";
            ListView_GetItemText(list, row, 0, text, sizeof text);
            names.push_back(text);
        }
        return names;
    }

    // What the manager log got since the test began.
    // A test that runs past midnight goes on in the next day's file.
    std::string NewLog() const
    {
        // Compares day, month and year rather than whole times. Only the next day's file is added,
        // with no offset, because it began after the test did.
        std::string log = DayLog(logDay).substr(logStart);
        CTime now = CTime::GetCurrentTime();
        if (now.GetDay() != logDay.GetDay() || now.GetMonth() != logDay.GetMonth() || now.GetYear() != logDay.GetYear())
            log += DayLog(now);
        return log;
    }

    // Rows follow the data store's order, not the order the devices were added, so tests that care
    // which device is in which row find out through RowNames.
    static Step Tick(int row)
    {
        return Do([row] { ListView_SetCheckState(::GetDlgItem(Dialog(), IDC_GP_DEVICE_LIST), row, TRUE); });
    }

    CHMDataManager* data = nullptr;
    CTime logDay;
    size_t logStart = 0;
    // A member, so it exists for the whole test, before the dialog is created and after it closes.
    // It counts each WM_HM_DEVICE_REFRESH into g_refreshes.
    TreeHostStandIn host{WM_HM_DEVICE_REFRESH, &g_refreshes};
};

// Returns only once a CHMFile::Lock could be made, and the lock ends as the function returns. A
// worker that still held the store's lock would keep this thread waiting past the caller's 10 s
// limit.
DWORD WINAPI TakeStoreLock(LPVOID)
{
    CHMFile::Lock lock;
    return 0;
}

// The per-MAC folder under cnf where the copied files land, e.g. "00-11-22-33-44-02" gives
// <program folder>cnf\00-11-22-33-44-02.
std::string WorkFolder(const char* mac)
{
    return Folder() + "cnf\\" + mac;
}

} // namespace

TEST(ScpParameters, WholeAddressMatchesTheHostKeyCache)
{
    struct Case {
        const char* known;
        const char* ip;
        BOOL hidden;
    };
    const Case cases[] = {
        {"rsa2@22:10.1.1.1|", "10.1.1.1", TRUE},
        {"rsa2@22:110.1.1.1|", "10.1.1.1", FALSE},
        {"rsa2@22:10.1.1.10|", "10.1.1.1", FALSE},
        {"rsa2@22:210.1.1.1|rsa2@22:10.1.1.1|", "10.1.1.1", TRUE},
        {"10.1.1.1|", "10.1.1.1", TRUE},
        {"x.10.1.1.1|", "10.1.1.1", FALSE},
        {"rsa2@22:10.1.1.1|", "", FALSE},
        {"", "10.1.1.1", FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CHMScpClient::IsKnownHost(c.known, c.ip), c.hidden) << c.known << " / " << c.ip;
}

TEST(ScpParameters, TextIsUnchangedUnlessAnArgumentNeedsQuotes)
{
    DeviceInfo device;
    device.ip = "127.0.0.5";
    device.loginId = "root";
    device.loginPassword = "tovn";
    EXPECT_STREQ(CHMScpClient::Parameters(device, "system.cnf", "C:\\prog\\cnf\\00-11"),
                 "-pw tovn -2  -q root@127.0.0.5:/tmp/cnf/system.cnf \"C:\\prog\\cnf\\00-11\" ");
    // An ID or password with a blank stays one argument of the client.
    device.loginId = "ro ot";
    device.loginPassword = "a\"b";
    EXPECT_STREQ(CHMScpClient::Parameters(device, "system.cnf", "C:\\f"),
                 "-pw \"a\\\"b\" -2  -q \"ro ot@127.0.0.5:/tmp/cnf/system.cnf\" \"C:\\f\" ");
}

TEST_F(GetParametersTest, UnreachableDeviceFailsAndTheOtherIsRebuiltFromItsFiles)
{
    AddDevice("near", "127.0.0.11", "00-11-22-33-44-01");
    AddDevice("lab", "127.0.0.12", "00-11-22-33-44-02");
    Reachable("127.0.0.12");
    // A file of an earlier run in the work folder goes with the folder.
    ::CreateDirectoryA(WorkFolder("00-11-22-33-44-02").c_str(), nullptr);
    hxtest::WriteFileBytes(WorkFolder("00-11-22-33-44-02") + "\\old.txt", "x");
    struct Expected {
        const char* ip;
        const char* mac;
        std::string lines;
        std::string change;
    };
    // Per device, the dialog writes one copy line per file and then one change line. Both files
    // are tried even after the first copy fails.
    const Expected unreachable = {"127.0.0.11", "00-11-22-33-44-01",
                                  "Copy fail! 127.0.0.11   File:system.cnf\r\n"
                                  "Copy fail! 127.0.0.11   File:redirect.cnf\r\n",
                                  "Change fail! 127.0.0.11 Parameters  \r\n"};
    const Expected reachable = {"127.0.0.12", "00-11-22-33-44-02",
                                "Copy success! 127.0.0.12   File:system.cnf\r\n"
                                "Copy success! 127.0.0.12   File:redirect.cnf\r\n",
                                "Change success! 127.0.0.12 Parameters  \r\n"};
    std::vector<const Expected*> order;
    std::string log;
    CHMDeviceGetParametersDlg dialog;
    ScriptResult result = RunScript(dialog, {
        Do([] { Click(IDC_GP_START); }),
        NoBoxFor(300),   // nothing ticked: nothing happens
        Do([&] {
            for (const std::string& name : RowNames())
                order.push_back(name == "near" ? &unreachable : &reachable);
            ASSERT_EQ(order.size(), 2u);
        }),
        Tick(0),
        Tick(1),
        Do([] { Click(IDC_GP_START); }),
        ExpectBox("This work takes a few minutes!\r\nPlease wait...", IDOK),
        [&] {
            // Returns false while no box with kCaption is open. When it is open, the box must list
            // the change lines in row order followed by the end text.
            HWND box = FindPopup(kCaption);
            if (box == nullptr)
                return false;
            EXPECT_EQ(PopupText(box), order[0]->change + order[1]->change + "\r\nEnd the get parameters!");
            Answer(box, IDOK);
            return true;
        },
        Do([&] {
            log = ItemText(Dialog(), IDC_GP_LOG);
            Click(IDC_GP_CLOSE);
        }),
    }, 30000);
    EXPECT_TRUE(result.finished) << "step " << result.failedStep;
    ASSERT_EQ(order.size(), 2u);
    // Devices are handled one after the other, so the log holds all of row 0's lines before row
    // 1's.
    EXPECT_EQ(log, order[0]->lines + order[0]->change + order[1]->lines + order[1]->change);
    // A single refresh for the whole run, although one device failed.
    EXPECT_EQ(g_refreshes, 1);

    std::vector<scpstandin::Call> calls = scpstandin::ReadCalls(Folder());
    // 2 devices × 2 files. Call i belongs to row i/2 and file i%2, e.g. i = 3 is row 1's
    // redirect.cnf.
    ASSERT_EQ(calls.size(), 4u);
    const char* files[] = {"system.cnf", "redirect.cnf"};
    for (size_t i = 0; i < calls.size(); ++i) {
        const Expected& device = *order[i / 2];
        EXPECT_EQ(calls[i].parameters, std::string("-pw tovn -2  -q root@") + device.ip + ":/tmp/cnf/" + files[i % 2] +
                                           " \"" + WorkFolder(device.mac) + "\" ");
        // The client's window is shown because SetUp left the host-key cache empty.
        EXPECT_EQ(calls[i].showState, SW_SHOWNORMAL) << "no host key is cached";
    }

    // lab's ports and its model come from the fixture files copied for 127.0.0.12. The device that
    // failed gets no ports.
    EXPECT_EQ(PortTitles("lab"), (std::vector<std::string>{"Port access Menu", "COM", "COM (1)", "COM (2)"}));
    DeviceInfo lab;
    lab.name = "lab";
    ASSERT_TRUE(data->ReadDeviceSection(DEVICE_KIND_REL, &lab));
    EXPECT_STREQ(lab.model, "core-7");
    EXPECT_TRUE(PortTitles("near").empty());
    EXPECT_EQ(data->GetPortBlockCount(), 0);
    std::string work = WorkFolder("00-11-22-33-44-02");
    // The copies are kept as .dat files. The raw .cnf and the old file from the earlier run are
    // gone.
    EXPECT_TRUE(hxtest::FileExists(work + "\\system.cnf.dat"));
    EXPECT_TRUE(hxtest::FileExists(work + "\\redirect.cnf.dat"));
    EXPECT_FALSE(hxtest::FileExists(work + "\\system.cnf"));
    EXPECT_FALSE(hxtest::FileExists(work + "\\old.txt"));

    std::string managerLog = NewLog();
    // Manager log lines start after a "] " prefix and end with the device's name. Text with "~~"
    // must never reach the log.
    EXPECT_TRUE(Contains(managerLog, "] Starting get parameters : near\r\n"));
    EXPECT_TRUE(Contains(managerLog, "] Copy fail! 127.0.0.11   File:system.cnf near\r\n"));
    EXPECT_TRUE(Contains(managerLog, "] Copy success! 127.0.0.12   File:redirect.cnf lab\r\n"));
    EXPECT_TRUE(Contains(managerLog, "] Change fail! 127.0.0.11 Parameters  \r\n"));
    EXPECT_TRUE(Contains(managerLog, "] Change success! 127.0.0.12 Parameters  \r\n"));
    EXPECT_FALSE(Contains(managerLog, "~~"));
}

TEST_F(GetParametersTest, OneFileOnlyOrAGoneDeviceIsAChangeFailure)
{
    AddDevice("half", "127.0.0.13", "00-11-22-33-44-03");
    AddDevice("gone", "127.0.0.14", "00-11-22-33-44-04");
    Reachable("127.0.0.13", true, false);
    Reachable("127.0.0.14");
    CHMDeviceGetParametersDlg dialog;
    ScriptResult result = RunScript(dialog, {
        Tick(0),
        Tick(1),
        // The device goes after the dialog listed it: nothing may bring it back as stored.
        Do([&] {
            data->DeleteDevice(DEVICE_KIND_REL, "gone");
            Click(IDC_GP_START);
        }),
        ExpectBox("Please wait...", IDOK),
        [] {
            HWND box = FindPopup(kCaption);
            if (box == nullptr)
                return false;
            std::string text = PopupText(box);
            // Contains is used because the order of the two devices in the box is not pinned here.
            // half lacks redirect.cnf and gone no longer exists, so each is a change failure.
            EXPECT_TRUE(Contains(text, "Change fail! 127.0.0.13 Parameters  \r\n")) << text;
            EXPECT_TRUE(Contains(text, "Change fail! 127.0.0.14 Parameters  \r\n")) << text;
            Answer(box, IDOK);
            return true;
        },
        Do([] { Click(IDC_GP_CLOSE); }),
    }, 30000);
    EXPECT_TRUE(result.finished) << "step " << result.failedStep;
    DeviceInfo gone;
    gone.name = "gone";
    EXPECT_FALSE(data->ReadDeviceSection(DEVICE_KIND_REL, &gone));
    EXPECT_TRUE(PortTitles("half").empty());
    EXPECT_FALSE(Contains(NewLog(), "Change success!"));
}

TEST_F(GetParametersTest, CachedHostRunsHiddenAndQuotedLoginReachesTheClientWhole)
{
    AddDevice("cached", "127.0.0.21", "00-11-22-33-44-21");
    DeviceInfo odd = AddDevice("odd", "127.0.0.2", "00-11-22-33-44-22");
    odd.loginId = "ad min";
    odd.loginPassword = "pa\"ss word\\";
    // Rewritten with a login holding a blank, a quote and a trailing backslash after AddDevice
    // stored the plain one.
    ASSERT_TRUE(data->WriteDeviceSection(DEVICE_KIND_REL, &odd));
    WriteHostKeyCache({"rsa2@22:127.0.0.21", "rsa2@22:1127.0.0.2"});
    CHMDeviceGetParametersDlg dialog;
    ScriptResult result = RunScript(dialog, {
        Tick(0),
        Tick(1),
        Do([] { Click(IDC_GP_START); }),
        ExpectBox("Please wait...", IDOK),
        ExpectBox("End the get parameters!", IDOK),
        Do([] { Click(IDC_GP_CLOSE); }),
    }, 30000);
    EXPECT_TRUE(result.finished) << "step " << result.failedStep;
    // Cleared right away so that no later test finds these host keys.
    WriteHostKeyCache({});
    std::vector<scpstandin::Call> calls = scpstandin::ReadCalls(Folder());
    ASSERT_EQ(calls.size(), 4u);
    for (const scpstandin::Call& call : calls) {
        // Six arguments prove that the blanks and quotes stayed inside their own arguments: -pw,
        // password, -2, -q, remote spec and local folder.
        ASSERT_EQ(call.args.size(), 6u) << call.parameters;
        if (Contains(call.args[4], "@127.0.0.21:")) {
            EXPECT_EQ(call.showState, SW_HIDE);
            continue;
        }
        EXPECT_EQ(call.showState, SW_SHOWNORMAL) << "127.0.0.2 is not 1127.0.0.2";
        std::string file = Contains(call.args[4], "system.cnf") ? "system.cnf" : "redirect.cnf";
        // The password's trailing backslash and inner quote arrive unchanged, and the folder
        // arrives without its quotes.
        EXPECT_EQ(call.args, (std::vector<std::string>{"-pw", "pa\"ss word\\", "-2", "-q",
                                                       "ad min@127.0.0.2:/tmp/cnf/" + file,
                                                       WorkFolder("00-11-22-33-44-22")}));
    }
}

TEST_F(GetParametersTest, MacThatNamesNoFolderFailsAsUnreachableAndDeletesNothing)
{
    // A MAC of "", "." or ".." would make the work folder cnf itself or a folder above it. Each
    // must fail before the client runs and without clearing anything.
    for (const char* mac : {"", ".", ".."}) {
        // Each pass starts from one device, a fresh keep.txt and an empty call record, so its
        // checks see only that pass.
        RemoveDevices();
        AddDevice("nomac", "127.0.0.31", mac);
        Reachable("127.0.0.31");
        hxtest::WriteFileBytes(Folder() + "cnf\\keep.txt", "keep");
        scpstandin::ClearCalls(Folder());
        CHMDeviceGetParametersDlg dialog;
        ScriptResult result = RunScript(dialog, {
            Tick(0),
            Do([] { Click(IDC_GP_START); }),
            ExpectBox("Please wait...", IDOK),
            ExpectBox("Change fail! 127.0.0.31 Parameters  \r\n", IDOK),
            Do([] {
                EXPECT_EQ(ItemText(Dialog(), IDC_GP_LOG), "Copy fail! 127.0.0.31   File:system.cnf\r\n"
                                                          "Copy fail! 127.0.0.31   File:redirect.cnf\r\n"
                                                          "Change fail! 127.0.0.31 Parameters  \r\n");
                Click(IDC_GP_CLOSE);
            }),
        }, 30000);
        EXPECT_TRUE(result.finished) << "MAC '" << mac << "' step " << result.failedStep;
        EXPECT_TRUE(hxtest::FileExists(Folder() + "cnf\\keep.txt")) << "MAC '" << mac << "'";
        EXPECT_TRUE(hxtest::FileExists(Folder() + "data")) << "MAC '" << mac << "'";
        // No client call at all: the copies fail before the SCP client is started.
        EXPECT_TRUE(scpstandin::ReadCalls(Folder()).empty());
    }
}

// Without the SCP client each failed copy says first that the client is missing and where it was
// looked for, in the dialog's log and in the manager log.
TEST_F(GetParametersTest, MissingClientIsNamedBeforeEachFailedCopy)
{
    AddDevice("noclient", "127.0.0.32", "00-11-22-33-44-32");
    Reachable("127.0.0.32");
    const std::string client = Folder() + "lib\\scpclient.exe";
    ASSERT_TRUE(::DeleteFileA(client.c_str()));
    const std::string missing = "The SCP client is missing: " + client + "\r\n";
    CHMDeviceGetParametersDlg dialog;
    ScriptResult result = RunScript(dialog, {
        Tick(0),
        Do([] { Click(IDC_GP_START); }),
        ExpectBox("Please wait...", IDOK),
        ExpectBox("Change fail! 127.0.0.32 Parameters  \r\n", IDOK),
        Do([&] {
            EXPECT_EQ(ItemText(Dialog(), IDC_GP_LOG), missing + "Copy fail! 127.0.0.32   File:system.cnf\r\n" +
                                                          missing + "Copy fail! 127.0.0.32   File:redirect.cnf\r\n"
                                                          "Change fail! 127.0.0.32 Parameters  \r\n");
            Click(IDC_GP_CLOSE);
        }),
    }, 30000);
    scpstandin::Install(Folder());
    EXPECT_TRUE(result.finished) << "step " << result.failedStep;
    // In the manager log the same message is followed by the device's name.
    EXPECT_TRUE(Contains(NewLog(), "] The SCP client is missing: " + client + " noclient\r\n"));
}

// Close while the client waits: No keeps the work going, Yes ends the client and lets the worker
// stop by itself; the data store is left free and as it was.
TEST_F(GetParametersTest, CloseWhileRunningEndsTheClientAndStopsTheWorker)
{
    AddDevice("stuck", "127.0.0.41", "00-11-22-33-44-41");
    std::string before = hxtest::ReadFileBytes(std::string(data->GetDeviceFilePath(DEVICE_KIND_REL, "stuck")));
    hxtest::WriteFileBytes(Folder() + "lib\\hang-127.0.0.41", "1");
    DWORD client = 0;
    CHMDeviceGetParametersDlg dialog;
    ScriptResult result = RunScript(dialog, {
        Tick(0),
        Do([] { Click(IDC_GP_START); }),
        ExpectBox("Please wait...", IDOK),
        [&] {
            // Waits until the first client call is recorded and keeps its process id, to check
            // later that the process really ended.
            std::vector<scpstandin::Call> calls = scpstandin::ReadCalls(Folder());
            if (calls.empty())
                return false;
            client = calls[0].processId;
            return true;
        },
        Do([] { Click(IDC_GP_CLOSE); }),
        ExpectBox("Present work is afoot.\nDo you end compulsorily?", IDNO),
        PostedHandled(),
        Do([&] {
            // After No the work goes on, so a second Close asks again.
            EXPECT_TRUE(dialog.IsRunning());
            Click(IDC_GP_CLOSE);
        }),
        ExpectBox("Present work is afoot.", IDYES),
    }, 30000);
    EXPECT_TRUE(result.finished) << "step " << result.failedStep;
    // Yes ends the modal loop with IDCANCEL.
    EXPECT_EQ(result.modalResult, IDCANCEL);
    ::DeleteFileA((Folder() + "lib\\hang-127.0.0.41").c_str());
    // A null handle means the process is already gone, and there is nothing to wait for.
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, client);
    if (process != nullptr) {
        EXPECT_EQ(::WaitForSingleObject(process, 10000), WAIT_OBJECT_0) << "the client runs on";
        ::CloseHandle(process);
    }
    // The worker stopped before it started the client for redirect.cnf.
    EXPECT_EQ(scpstandin::ReadCalls(Folder()).size(), 1u) << "no second file after the stop";
    // Another thread takes the store's lock at once.
    HANDLE probe = ::CreateThread(nullptr, 0, TakeStoreLock, nullptr, 0, nullptr);
    EXPECT_EQ(::WaitForSingleObject(probe, 10000), WAIT_OBJECT_0);
    ::CloseHandle(probe);
    // A stopped run leaves the port block count at zero, the device file byte for byte as before,
    // and sends no refresh.
    EXPECT_EQ(data->GetPortBlockCount(), 0);
    EXPECT_EQ(hxtest::ReadFileBytes(std::string(data->GetDeviceFilePath(DEVICE_KIND_REL, "stuck"))), before);
    EXPECT_EQ(g_refreshes, 0);
}

TEST_F(GetParametersTest, HeaderClickTicksAndClearsEveryRow)
{
    AddDevice("a1", "127.0.0.51", "00-11-22-33-44-51");
    AddDevice("a2", "127.0.0.52", "00-11-22-33-44-52");
    auto ticked = [] {
        HWND list = ::GetDlgItem(Dialog(), IDC_GP_DEVICE_LIST);
        int count = 0;
        for (int row = 0; row < ListView_GetItemCount(list); ++row)
            count += ListView_GetCheckState(list, row) ? 1 : 0;
        return count;
    };
    // Sends the dialog the same notification the list sends for a click on its column header.
    // iItem is -1 because a column click names no row.
    auto clickHeader = [] {
        HWND list = ::GetDlgItem(Dialog(), IDC_GP_DEVICE_LIST);
        NMLISTVIEW click = {};
        click.hdr.hwndFrom = list;
        click.hdr.idFrom = IDC_GP_DEVICE_LIST;
        click.hdr.code = LVN_COLUMNCLICK;
        click.iItem = -1;
        click.iSubItem = 0;
        ::SendMessageA(Dialog(), WM_NOTIFY, IDC_GP_DEVICE_LIST, reinterpret_cast<LPARAM>(&click));
    };
    CHMDeviceGetParametersDlg dialog;
    ScriptResult result = RunScript(dialog, {
        Do([&] {
            EXPECT_EQ(ListView_GetItemCount(::GetDlgItem(Dialog(), IDC_GP_DEVICE_LIST)), 2);
            EXPECT_EQ(ItemText(Dialog(), IDC_GP_DEVICE_LIST), "");
            EXPECT_EQ(ticked(), 0);
            clickHeader();
            EXPECT_EQ(ticked(), 2);
            clickHeader();
            EXPECT_EQ(ticked(), 0);
            Click(IDC_GP_CLOSE);
        }),
    });
    EXPECT_TRUE(result.finished);
}

// ---- By hand

namespace {

// Adds a reader for a device's stored file and a step that fills in both fields and presses Start.
class ByManualTest : public GetParametersTest {
protected:
    std::string DeviceFile(const char* name)
    {
        return hxtest::ReadFileBytes(std::string(data->GetDeviceFilePath(DEVICE_KIND_REL, name)));
    }

    // Both fields are set and Start is clicked in one step, so the next step sees the box this
    // input produces.
    static Step Enter(const char* count, const char* first)
    {
        return Do([count, first] {
            SetItemText(Dialog(), IDC_GPM_COUNT, count);
            SetItemText(Dialog(), IDC_GPM_FIRST_PORT, first);
            Click(IDC_GPM_START);
        });
    }
};

} // namespace

TEST_F(ByManualTest, RunOfPortsReplacesTheStoredOnesEvenInVirtualDevices)
{
    AddDevice("other", "127.0.0.61", "00-11-22-33-44-61");
    AddDevice("ts1", "127.0.0.62", "00-11-22-33-44-62");
    // An old port of ts1, also taken into a virtual device.
    PortInfo old;
    old.Reset();
    old.porttitle = "old";
    old.device_ip = "127.0.0.62";
    ASSERT_TRUE(data->AppendPort(DEVICE_KIND_REL, "ts1", old));
    DeviceInfo group;
    group.name = "group";
    ASSERT_TRUE(data->WriteDeviceSection(DEVICE_KIND_VTL, &group));
    ASSERT_TRUE(data->AppendPort(DEVICE_KIND_VTL, "group", old));

    CHMDeviceGetParametersByManualDlg dialog;
    dialog.SetDeviceName("ts1");
    ScriptResult result = RunScript(dialog, {
        Do([] {
            EXPECT_EQ(ItemText(Dialog(), IDC_GPM_DEVICE), "ts1");
            // The count field opens at 1.
            EXPECT_EQ(ItemText(Dialog(), IDC_GPM_COUNT), "1");
        }),
        Enter("64", "4001"),
        ExpectBox("Completed the get parameters by manual!", IDOK),
        Do([] { Click(IDC_GPM_CLOSE); }),
    }, 30000);
    EXPECT_TRUE(result.finished) << "step " << result.failedStep;
    EXPECT_EQ(g_refreshes, 1);

    CPtrList ports;
    ASSERT_TRUE(data->GetPortList(DEVICE_KIND_REL, "ts1", &ports));
    // 64 ports from 4001. Port i is titled ts1-(i+1), numbered i, with local port 4001+i. The last
    // one, i = 63, is ts1-64, port 63, local port 4064.
    ASSERT_EQ(ports.GetCount(), 64);
    int i = 0;
    for (POSITION at = ports.GetHeadPosition(); at; ++i) {
        const PortInfo* port = static_cast<PortInfo*>(ports.GetNext(at));
        EXPECT_EQ(std::string(port->porttitle), "ts1-" + std::to_string(i + 1));
        EXPECT_EQ(std::string(port->port), std::to_string(i));
        EXPECT_EQ(std::string(port->localport), std::to_string(4001 + i));
        EXPECT_STREQ(port->benable, "1");
        EXPECT_STREQ(port->protocol, "1");
        EXPECT_STREQ(port->destport, "0");
        EXPECT_STREQ(port->run_proto, "1");
        EXPECT_STREQ(port->device_ip, "127.0.0.62");
        EXPECT_STREQ(port->device_mac, "00-11-22-33-44-62");
        EXPECT_STREQ(port->device_ver, "2.1");
    }
    CHMDataManager::FreePortList(&ports);
    CPtrList groupPorts;
    data->GetPortList(DEVICE_KIND_VTL, "group", &groupPorts);
    // The old port is gone from the virtual device too, not only from ts1.
    EXPECT_EQ(groupPorts.GetCount(), 0) << "the virtual device keeps a port that is gone";
    CHMDataManager::FreePortList(&groupPorts);
    // Removed here because RemoveDevices only clears REL devices.
    data->DeleteDevice(DEVICE_KIND_VTL, "group");
    EXPECT_TRUE(Contains(NewLog(), "] Get Parameters By Manuel! ts1\r\n"));
}

TEST_F(ByManualTest, RefusalsChangeNothing)
{
    AddDevice("ts2", "127.0.0.63", "00-11-22-33-44-63");
    std::string before = DeviceFile("ts2");
    struct Case {
        const char* count;
        const char* first;
        const char* message;
    };
    // The count must be 1–64. The start port's upper limit is 65536 minus the count, so that the
    // last port is at most 65535: count 2 gives 65534, count 64 gives 65472 (65472 + 63 = 65535)
    // and count 1 gives 65535. A blank start port counts as empty, but "x" as a count is out of
    // range.
    const Case cases[] = {
        {"", "4001", "Input port count."},
        {"65", "4001", "Escaped extent that port count can input.( 1 ~ 64 )"},
        {"0", "4001", "Escaped extent that port count can input.( 1 ~ 64 )"},
        {"x", "4001", "Escaped extent that port count can input.( 1 ~ 64 )"},
        {"2", " ", "Input start port number!"},
        {"2", "0", "Escaped extent that start port number can input.( 1 ~ 65534 )"},
        {"2", "100000", "Escaped extent that start port number can input.( 1 ~ 65534 )"},
        {"64", "65473", "Escaped extent that start port number can input.( 1 ~ 65472 )"},
        {"1", "99999", "Escaped extent that start port number can input.( 1 ~ 65535 )"},
    };
    std::vector<Step> steps;
    for (const Case& c : cases) {
        steps.push_back(Enter(c.count, c.first));
        steps.push_back(ExpectBox(c.message, IDOK));
    }
    // After the last refusal has been answered, no further box may follow.
    steps.push_back(NoBoxFor(300));
    steps.push_back(Do([] { Click(IDC_GPM_CLOSE); }));
    CHMDeviceGetParametersByManualDlg dialog;
    dialog.SetDeviceName("ts2");
    ScriptResult result = RunScript(dialog, steps, 30000);
    EXPECT_TRUE(result.finished) << "step " << result.failedStep;
    // Refusals leave the device file, the refresh count and the manager log untouched.
    EXPECT_EQ(DeviceFile("ts2"), before);
    EXPECT_EQ(g_refreshes, 0);
    EXPECT_FALSE(Contains(NewLog(), "Get Parameters By Manuel!"));
}

TEST_F(ByManualTest, StoreFailureIsReportedAndNotLogged)
{
    AddDevice("ts3", "127.0.0.64", "00-11-22-33-44-64");
    CHMDeviceGetParametersByManualDlg dialog;
    dialog.SetDeviceName("ts3");
    ScriptResult result = RunScript(dialog, {
        Do([&] { data->DeleteDevice(DEVICE_KIND_REL, "ts3"); }),
        Enter("4", "5001"),
        ExpectBox("Get parameters by manual failure!", IDOK),
        Do([] { Click(IDC_GPM_CLOSE); }),
    }, 30000);
    EXPECT_TRUE(result.finished) << "step " << result.failedStep;
    // A failed store write gets a box but no log line, and the device is not created again.
    EXPECT_FALSE(Contains(NewLog(), "Get Parameters By Manuel!"));
    DeviceInfo gone;
    gone.name = "ts3";
    EXPECT_FALSE(data->ReadDeviceSection(DEVICE_KIND_REL, &gone));
}

int main(int argc, char** argv)
{
    if (scpstandin::IsStandInRun())
        return scpstandin::Run();
    // Turns off the system's critical-error, fault and missing-file boxes, which would otherwise
    // hold an unattended run.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
