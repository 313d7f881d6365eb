#pragma once
// The program's real main frame with its real panes, made inside the test's own process, and the
// data store's files behind it.

#include "framework/Framework.h"
#include "manager/shell/MainFrame.h"

namespace shelltest {

// The application object of a test that runs the program's windows in its own process; the test
// defines its one instance.
class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("HollixManager") {}
};

// Registers the program's document template with the application and opens its main frame, not
// yet shown; null when the frame could not be made.
CMainFrame* OpenMainFrame(CWinApp& app);

// The class layer started for this program, then OpenMainFrame, shown.
CMainFrame* OpenShownMainFrame(CWinApp& app);

// Logs in or out, unless the frame already is so.
void SetLoggedIn(CMainFrame* frame, bool in);

// Writes a device record of the given kind; false when the store refuses it.
bool StoreDevice(int kind, const char* name, const char* ip, const char* memo = "");

// Removes the files of the program's data folder that match the pattern ("DVI_*.dat").
void DeleteDataFiles(const char* pattern);

} // namespace shelltest
