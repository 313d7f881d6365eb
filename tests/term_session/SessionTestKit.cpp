#include "tests/term_session/SessionTestKit.h"

#include "tests/harness/HxTest.h"

#include <windows.h>

#include <cstdlib>

namespace sessiontest {

int TelnetPort()
{
    return atoi(hxtest::Env("HX_TELNET_PORT").c_str());
}

std::string ClipboardText()
{
    std::string text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(GlobalLock(data))) {
            text = p;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

} // namespace sessiontest
