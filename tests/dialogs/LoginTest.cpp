// The log-in dialog against the password of the test's program folder.

#include "manager/datastore/HMDataManager.h"
#include "manager/shell/HMFileLoginDlg.h"
#include "res/HollixManager/resource.h"
#include "tests/dialogs/DialogDriver.h"

#include <gtest/gtest.h>

#include <string>

using namespace dlgtest;

namespace {

Step Type(const std::string& text)
{
    return Do([text] {
        for (char ch : text)
            PostKey(WM_CHAR, static_cast<unsigned char>(ch));
    });
}

} // namespace

// After a refusal the typed text is still there but selected, with the focus in the field, so
// that the password typed next replaces it instead of being added to it.
TEST(LoginTest, TypingAfterARefusalReplacesTheWrongPassword)
{
    PrepareProgram();
    CHMDataManager* data = CHMDataManager::GetInstance();
    const CString stored = data->GetPassword();
    data->SetPassword("marlupe");
    HWND field = nullptr;
    DWORD selection = 0;
    CHMFileLoginDlg dialog(nullptr);
    ScriptResult result = RunScript(dialog, {
        Do([&] { field = ::GetDlgItem(Dialog(), IDC_LOGIN_PASSWORD); }),
        Type("wrongpw"),
        PostedHandled(),
        Do([] { Click(IDC_LOGIN_OK); }),
        ExpectBox("Login incorrect!", IDOK),
        Until([&] { return ::GetFocus() == field; }),
        Do([&] {
            EXPECT_EQ(::GetFocus(), field);
            EXPECT_EQ(ItemText(Dialog(), IDC_LOGIN_PASSWORD), "wrongpw");
            selection = static_cast<DWORD>(::SendMessageA(field, EM_GETSEL, 0, 0));
        }),
        Type("marlupe"),
        PostedHandled(),
        Do([] {
            EXPECT_EQ(ItemText(Dialog(), IDC_LOGIN_PASSWORD), "marlupe");
            Click(IDC_LOGIN_OK);
        }),
    });
    data->SetPassword(stored);
    EXPECT_TRUE(result.finished) << "step " << result.failedStep;
    EXPECT_EQ(LOWORD(selection), 0);
    EXPECT_EQ(HIWORD(selection), 7);
    EXPECT_EQ(result.modalResult, IDOK);
}
