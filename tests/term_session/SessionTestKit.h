// What the session tests share: a session that is stopped and deleted when it goes out of scope,
// the loopback telnet port of the test run and the clipboard's text.
#pragma once

#include "manager/telnet/HMConsoleSession.h"

#include <memory>
#include <string>

namespace sessiontest {

struct SessionDeleter {
    void operator()(IHMConsoleSession* s) const
    {
        if (s->IsRunning()) {
            s->PostQuit();
            s->Stop();
        }
        delete s;
    }
};
using Session = std::unique_ptr<IHMConsoleSession, SessionDeleter>;

// The port of the real telnet server that tests/term_net/live.sh starts.
int TelnetPort();

// The clipboard's text ("" when it holds none).
std::string ClipboardText();

} // namespace sessiontest
