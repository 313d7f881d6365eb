// Without the outside transform library every device dialog says so when it opens and keeps its
// Start (or Probe) disabled: nothing is parsed or sent untransformed. A program of its own, as the
// library once loaded stays loaded for the rest of the process.

#include "framework/Framework.h"
#include "manager/common/HMBmpButton.h"
#include "manager/devices/HMDeviceManualProbeDlg.h"
#include "manager/devices/HMDeviceProbeDlg.h"
#include "manager/devices/HMDeviceProbeRange.h"
#include "manager/devices/HMDeviceUpgradeFirmwareDlg.h"
#include "res/HollixManager/DeviceDialogsRes.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/harness/HxTest.h"

#include <gtest/gtest.h>

#include <memory>

using namespace dlgtest;

namespace {

bool Disabled(int id)
{
    CHMBmpButton* button = static_cast<CHMBmpButton*>(CWnd::FromHandlePermanent(::GetDlgItem(Dialog(), id)));
    return button == nullptr || button->IsDisabled();
}

struct DialogCase {
    const char* what;
    std::function<CDialog*()> make;
    int closeId;
};

} // namespace

TEST(MissingLibrary, EveryDeviceDialogSaysSoAndCannotStart)
{
    PrepareProgram();
    WSADATA wsa;
    ::WSAStartup(MAKEWORD(2, 2), &wsa);
    std::string library = hxtest::ProgramFolder() + "TarvelMisc.dll";
    ::DeleteFileA(library.c_str());
    ASSERT_FALSE(hxtest::FileExists(library));
    const DialogCase cases[] = {
        {"probe", [] { return new CHMDeviceProbeDlg; }, IDC_PROBE_CLOSE},
        {"range", [] { return new CHMDeviceProbeRange; }, IDC_RANGE_CLOSE},
        {"manual", [] { return new CHMDeviceManualProbeDlg; }, IDC_PROBE_CLOSE},
        {"upgrade", [] { return new CHMDeviceUpgradeFirmwareDlg; }, IDC_PROBE_CLOSE},
    };
    for (const DialogCase& c : cases) {
        std::unique_ptr<CDialog> dialog(c.make());
        ScriptResult result = RunScript(*dialog, {
            ExpectBox("TarvelMisc.dll or its TarvelCrypt function cannot be found", IDOK),
            Do([&] {
                EXPECT_TRUE(Disabled(IDC_PROBE_START)) << c.what;
                Click(IDC_PROBE_START);
            }),
            NoBoxFor(300),
            Do([&] { Click(c.closeId); }),
        });
        EXPECT_TRUE(result.finished) << c.what;
    }
}
