#pragma once
// A terminal with a recording front end and a recording backend, for the core's tests.

#include "manager/telnet/core/TelnetTerminal.h"
#include "manager/telnet/core/BackendOps.h"
#include "manager/telnet/core/LineDiscipline.h"
#include "manager/telnet/core/SessionConfig.h"
#include "manager/telnet/core/TermSession.h"
#include "manager/telnet/settings/SessionSettings.h"

#include <memory>
#include <string>
#include <vector>

namespace termtest {

// Everything the core asked of its window, as text lines.
class RecordingSession : public TermSession {
public:
    std::vector<std::string> calls;
    std::string windowTitle, iconTitle;
    std::vector<unsigned short> clipboard;      // what was written (closing 0 included)
    std::vector<unsigned short> clipboardIn;    // what a paste reads
    std::string printed;
    int beeps = 0;
    bool iconic = false;
    int printJobs = 0;
    bool printerFails = false;      // PrintJobStart gives no job

    void Beep(int mode) override;
    void SetPaletteEntry(int index, int r, int g, int b) override;
    void ResetPalette() override { calls.push_back("ResetPalette"); }
    void SetWindowTitle(const char* text) override { windowTitle = text; }
    void SetIconTitle(const char* text) override { iconTitle = text; }
    const char* GetTitleText(bool icon) override { return icon ? iconTitle.c_str() : windowTitle.c_str(); }
    void SetIconic(bool on) override;
    bool IsIconic() override { return iconic; }
    void SetZoomed(bool on) override;
    void SetZOrder(bool top) override;
    void Refresh() override { calls.push_back("Refresh"); }
    void MoveWindow(int x, int y) override;
    void GetWindowPosition(int* x, int* y) override { *x = 12; *y = 34; }
    void GetWindowPixels(int* w, int* h) override { *w = 800; *h = 480; }
    void RequestResize(int cols, int rows) override;
    void WriteClipboard(const unsigned short* text, int count, bool mustDeselect) override;
    bool GetClipboardText(const unsigned short** text, int* count) override;
    void SetRawMouse(bool on) override;
    void EventLog(const char* line) override { calls.push_back(std::string("EventLog ") + line); }
    void* PrintJobStart(const char* printer) override;
    void PrintJobWrite(void* job, const void* data, int length) override;
    void PrintJobEnd(void* job) override;
    bool Called(const std::string& prefix) const;
};

// The backend side: bytes sent and special commands, with the line options it reports.
struct RecordingBackend {
    std::string sent;
    std::vector<int> specials;
    int echo = 0;
    int edit = 0;
    static const BackendOps kOps;
};

// A sized terminal over the default settings (changed by the caller before Start).
struct TermFixture {
    SessionConfig cfg;
    RecordingSession session;
    RecordingBackend backend;
    std::unique_ptr<CTelnetTerminal> term;
    LineDiscipline ld;
    bool started = false;
    const TermCodePages* sys = nullptr;
    CharacterTables fontTables;     // the tables of a screen font, once UseFont has chosen one

    TermFixture();
    ~TermFixture();
    void Start(int rows = 24, int cols = 80, int savelines = 1000,
               const TermCodePages& sys = term_system_codepages());
    void Feed(const std::string& bytes);
    TermState& St() { return *term->State(); }
    unsigned Cell(int x, int y);
    unsigned LineAttr(int y);
    // The characters of row y as text: plain bytes as they are, other characters as "?".
    std::string Row(int y);
    // After Start: the tables of a screen font of this code page, as a session makes them.
    void UseFont(int codePage, bool doubleByte);
    // Row y as UTF-8 without trailing blanks, as a terminal shows it: a double-byte character of the
    // font's code page converted, a right half skipped, a line-drawing cell as its byte (as another
    // terminal's screen capture gives them).
    std::string Text(int y);
    std::string Invariants() { return term->CheckInvariants(); }
};

} // namespace termtest
