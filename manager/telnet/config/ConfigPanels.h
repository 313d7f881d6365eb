#pragma once
// The panels of the terminal configuration dialog, each control bound to a settings field.

#include "manager/telnet/config/ControlLayout.h"
#include "manager/telnet/settings/SettingsStore.h"

#include <string>
#include <vector>

// Rows and columns a session may ask for: a window larger than this is no terminal anyone reads,
// and the screen's memory grows with their product.
enum { CONFIG_TERM_SIZE_MAX = 1000 };

// The platform-neutral panels; sessions is the stored-session list the saved-sessions controls show
// (it must outlive the box). midsession: the dialog of a running session. appName fills the panel
// titles that name the program: the session's own title, so that no session shows another's.
void config_build_panels(ControlBox* box, SessionList* sessions, int midsession, int protocol, const char* appName);
// The Windows-only additions: more bell and line-drawing choices, the About and Help buttons.
void win_config_add_panels(ControlBox* box, HWND dialog, int helpAvailable, int midsession);

// Keeps what a session can be built from: rows and columns from 1 to CONFIG_TERM_SIZE_MAX and
// no negative scrollback. Applied before a record is used or saved.
void config_sanitise(SessionConfig* cfg);

// The printers the printer list offers; none until a lister is installed.
typedef std::vector<std::string> (*PrinterLister)();
void config_set_printer_lister(PrinterLister lister);

// The 22 palette entries' names, in palette order.
extern const char* const kColourNames[SESSION_COLOURS];
