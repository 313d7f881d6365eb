// The configuration dialog with every panel, driven through its real controls.

#include "manager/telnet/config/CWindowDlg.h"
#include "manager/telnet/config/ConfigHandlers.h"
#include "manager/telnet/config/ConfigPanels.h"
#include "manager/telnet/config/DialogControlOps.h"
#include "manager/telnet/settings/SessionSettings.h"
#include "tests/harness/HxTest.h"
#include "tests/term_dialog/ConfigDriver.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace cfgtest;

namespace {

SessionConfig Defaults()
{
    SessionConfig cfg;
    // Zeroed first so that padding, and any field the defaults leave alone, compare equal under
    // memcmp.
    std::memset(&cfg, 0, sizeof cfg);
    session_config_defaults(&cfg);
    cfg.RemoteCommandPtr = cfg.RemoteCommand;
    return cfg;
}

bool SameRecord(const SessionConfig& a, const SessionConfig& b)
{
    // A byte comparison of the whole record, padding included, so the records must start from
    // zeroed memory.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The offsets where two records differ, for a readable failure.
std::string Differences(const SessionConfig& a, const SessionConfig& b)
{
    // Offsets separated by spaces; the list stops once it passes 200 characters.
    std::string out;
    auto* pa = reinterpret_cast<const unsigned char*>(&a);
    auto* pb = reinterpret_cast<const unsigned char*>(&b);
    for (size_t i = 0; i < sizeof a; ++i) {
        if (pa[i] != pb[i])
            out += std::to_string(i) + " ";
        if (out.size() > 200)
            break;
    }
    return out;
}

struct ShownControl {
    RECT rect;
    bool group;
    std::string name;
};

// A group box's frame runs half a line of text below the top of its window, through its caption.
std::vector<ShownControl> ShownControls(HWND dialog)
{
    RECT halfLine = {0, 0, 0, 4};
    MapDialogRect(dialog, &halfLine);
    std::vector<ShownControl> shown;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r = {};
        GetWindowRect(c, &r);
        if (!IsWindowVisible(c) || IsRectEmpty(&r))
            continue;
        char cls[32] = {};
        GetClassNameA(c, cls, sizeof cls);
        bool group = _stricmp(cls, "Button") == 0 && (GetWindowLongA(c, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
        if (group)
            r.top += halfLine.bottom;
        shown.push_back({r, group, std::string(cls) + " \"" + Plain(TextOf(c)) + "\""});
    }
    return shown;
}

bool Holds(const RECT& outer, const RECT& inner)
{
    // Inclusive edges, so a control touching the frame still counts as held.
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

// The pairs of shown controls that overlap: a group's frame may hold a control whole, never cross it.
std::string Overlaps(HWND dialog)
{
    std::vector<ShownControl> shown = ShownControls(dialog);
    std::string out;
    // Each pair is checked once. Two group boxes that overlap without either holding the other are
    // reported.
    for (size_t i = 0; i < shown.size(); ++i) {
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const ShownControl& a = shown[i];
            const ShownControl& b = shown[j];
            RECT cut;
            if (!IntersectRect(&cut, &a.rect, &b.rect))
                continue;
            if ((a.group && Holds(a.rect, b.rect)) || (b.group && Holds(b.rect, a.rect)))
                continue;
            out += a.name + " and " + b.name + "; ";
        }
    }
    return out;
}

TEST(ConfigDialog, EveryPanelShowsInASessionAndOutside)
{
    // Runs in a session first, then outside one.
    for (int midsession = 1; midsession >= 0; --midsession) {
        SCOPED_TRACE(midsession ? "in a session" : "outside");
        CWindowDlg dlg("box1");
        SessionConfig cfg = Defaults();
        cfg.Protocol = 1;   // telnet, whose panel a session shows
        std::vector<std::string> paths;
        bool rootRight = false;
        bool titled = false;
        std::string caption;
        RunResult r = RunConfig(dlg, &cfg, midsession, {
            Do([&] {
                caption = TextOf(Dialog());
                paths = PanelPaths();
                for (const std::string& path : paths) {
                    SelectPanel(path);
                    EXPECT_EQ(Overlaps(Dialog()), "") << "controls overlap on " << path;
                }
                // The titles that name the program name the session.
                SelectPanel("Window");
                titled = FindText("Options controlling box1's window") != nullptr;
                SelectPanel("Window/Appearance");
                titled = titled && FindText("Configure the appearance of box1's window") != nullptr;
                // In a session the root buttons are Apply and Cancel; outside they are Open,
                // Cancel and About.
                if (midsession)
                    rootRight = FindText("Apply") && FindText("Cancel") && !FindText("Open") && !FindText("About");
                else
                    rootRight = FindText("Open") && FindText("Cancel") && FindText("About") && !FindText("Apply");
            }),
            Do([] { ClickText("Cancel"); }),
        });
        EXPECT_TRUE(r.finished);
        // Cancel ends the dialog with 0.
        EXPECT_EQ(r.result, 0);
        EXPECT_TRUE(rootRight);
        EXPECT_TRUE(titled);
        EXPECT_EQ(caption, "box1 Reconfiguration");
        std::vector<std::string> inSession = {"Session", "Session/Logging", "Terminal", "Terminal/Keyboard",
                                              "Terminal/Bell", "Terminal/Features", "Window", "Window/Appearance",
                                              "Window/Behaviour", "Window/Translation", "Window/Selection",
                                              "Window/Colours", "Connection", "Connection/Telnet"};
        std::vector<std::string> outside = inSession;
        // Outside a session, Proxy comes before Telnet, just after Connection, and Rlogin is added
        // last.
        outside.insert(outside.begin() + 13, "Connection/Proxy");
        outside.push_back("Connection/Rlogin");
        EXPECT_EQ(paths, midsession ? inSession : outside);
    }
}

// The letters marked on the dialog's shown controls (lower case, in order).
std::string MarkedLetters(HWND dialog)
{
    // Indexed by lower-cased 7-bit letter, so the result lists letters in character-code order;
    // for example, "&Apply" and "Ca&ncel" give "an".
    bool marked[128] = {};
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c))
            continue;
        const std::string text = TextOf(c);
        for (size_t i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != '&')
                continue;
            // A doubled '&' is a literal and marks nothing; the index skips its second character
            // either way.
            if (text[i + 1] != '&')
                marked[std::tolower(static_cast<unsigned char>(text[i + 1])) & 0x7F] = true;
            ++i;
        }
    }
    std::string letters;
    for (int letter = 0; letter < 128; ++letter) {
        if (marked[letter])
            letters += static_cast<char>(letter);
    }
    return letters;
}

// Each panel's letters are free again once another panel shows: the test steps through a place of
// the tree that shows no panel after each one, where only the letters of the dialog's own buttons
// and labels may still be held. A letter left held would stop the next panel that marks it.
TEST(ConfigDialog, ChangingPanelsFreesTheLettersOfThePanelLeft)
{
    // Both the item's text and its lParam. The tree's walkers read lParam as a path string, so
    // this item has the path "no panel". It is static so that it outlives the item.
    static const char kNoPanel[] = "no panel";
    for (int midsession = 1; midsession >= 0; --midsession) {
        SCOPED_TRACE(midsession ? "in a session" : "outside");
        CWindowDlg dlg("letters");
        SessionConfig cfg = Defaults();
        cfg.Protocol = 1;
        RunResult r = RunConfig(dlg, &cfg, midsession, {
            Do([&] {
                HWND tree = GetDlgItem(Dialog(), 1008);
                const std::vector<std::string> paths = PanelPaths();
                TVINSERTSTRUCTA ins = {};
                ins.hParent = TVI_ROOT;
                ins.hInsertAfter = TVI_LAST;
                ins.item.mask = TVIF_TEXT | TVIF_PARAM;
                ins.item.pszText = const_cast<char*>(kNoPanel);
                ins.item.lParam = reinterpret_cast<LPARAM>(kNoPanel);
                HTREEITEM none = reinterpret_cast<HTREEITEM>(
                    SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
                ASSERT_NE(none, nullptr);
                ASSERT_FALSE(paths.empty());
                for (const std::string& path : paths) {
                    ASSERT_TRUE(SelectPanel(path));
                    // Moving to an item with no panel leaves only the dialog's own controls shown.
                    TreeView_SelectItem(tree, none);
                    // The walk stops at the first panel that leaves a letter held: the next one that
                    // marks the letter would stop the dialog on its own check.
                    ASSERT_EQ(dlg.HeldShortcuts(), MarkedLetters(Dialog()))
                        << "letters held after leaving " << path << " for a place with no panel";
                }
            }),
            Do([] { ClickText("Cancel"); }),
        });
        EXPECT_TRUE(r.finished);
    }
}

// ---- one control at a time ----

void TypeText(const std::string& label, const std::string& text, int nth = 0)
{
    HWND field = FieldOf(label, nth);
    char cls[32] = {};
    GetClassNameA(field, cls, sizeof cls);
    // Non-combo fields use the plain Type helper.
    if (_stricmp(cls, "ComboBox") != 0) {
        Type(field, text);
        return;
    }
    // A combo box tells its dialog of typing, not of a text set from outside.
    HWND edit = FindWindowExA(field, nullptr, "Edit", nullptr);
    SetFocus(edit);
    // Selecting all the text and clearing it means the typed text replaces the old text rather
    // than adding to it.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, WM_CLEAR, 0, 0);
    for (char c : text)
        SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 0);
}

void PickCombo(const std::string& label, const std::string& item)
{
    HWND combo = FieldOf(label);
    // Not found gives CB_ERR, and CB_SETCURSEL then clears the selection.
    LRESULT i = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(item.c_str()));
    SendMessageA(combo, CB_SETCURSEL, i, 0);
    // CB_SETCURSEL does not notify, so the selection change is sent to the dialog by hand.
    SendMessageA(Dialog(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

// One control action on one panel. midsession chooses which table run includes it, and expect
// makes the same change to the wanted record.
struct Row {
    int midsession;
    const char* path;
    std::function<void()> act;
    std::function<void(SessionConfig&)> expect;
};

#define CLICK(label) [] { ClickText(label); }
#define CLICKN(label, n) [] { ClickText(label, n); }
#define TYPE(label, text) [] { TypeText(label, text); }
#define SET(field, value) [](SessionConfig& c) { c.field = value; }
#define SETS(field, value) [](SessionConfig& c) { std::strcpy(c.field, value); }

std::vector<Row> ControlRows()
{
    // Rows are cumulative: each one expects its change on top of every row before it, so order
    // matters. For example, the Rlogin click also sets the port to 513, replacing the 2323 typed
    // before it. Scaled fields read seconds as milliseconds ("1.25" gives 1250). For the Green
    // field, 300 is expected as 300 % 256 = 44.
    return {
        {0, "Session", TYPE("Host Name (or IP address)", "example"), SETS(HostName, "example")},
        {0, "Session", TYPE("Port", "2323"), SET(PortNumber, 2323)},
        {0, "Session", CLICK("Rlogin"), [](SessionConfig& c) { c.Protocol = 2; c.PortNumber = 513; }},
        {0, "Session", CLICK("Raw"), SET(Protocol, 0)},
        {1, "Session", CLICK("Always"), SET(CloseOnExit, 0)},
        {1, "Session/Logging", CLICK("Log printable output only"), SET(LogType, 1)},
        {1, "Session/Logging", CLICK("Log all session output"), SET(LogType, 2)},
        {1, "Session/Logging", TYPE("Log file name:", "x.log"), SETS(LogFileName.path, "x.log")},
        {1, "Session/Logging", CLICK("Always overwrite it"), SET(LogFileClash, 1)},
        {1, "Session/Logging", CLICK("Always append to the end of it"), SET(LogFileClash, 0)},
        {1, "Terminal", CLICK("Auto wrap mode initially on"), SET(AutoWrapMode, 0)},
        {1, "Terminal", CLICK("DEC Origin Mode initially on"), SET(DECOriginMode, 1)},
        {1, "Terminal", CLICK("Implicit CR in every LF"), SET(LFImpliesCR, 1)},
        {1, "Terminal", CLICK("Use background colour to erase screen"), SET(BCE, 0)},
        {1, "Terminal", CLICK("Enable blinking text"), SET(BlinkText, 1)},
        {1, "Terminal", TYPE("Answerback to ^E:", "hi"), SETS(Answerback, "hi")},
        {1, "Terminal", CLICKN("Force on", 0), SET(LocalEcho, 0)},
        {1, "Terminal", CLICKN("Force off", 1), SET(LocalEdit, 1)},
        {1, "Terminal", TYPE("Printer to send ANSI printer output to:", "lp1"), SETS(Printer, "lp1")},
        {1, "Terminal", [] { PickCombo("Printer to send ANSI printer output to:", "None (printing disabled)"); },
         [](SessionConfig& c) { std::memset(c.Printer, 0, sizeof c.Printer); }},
        {1, "Terminal/Keyboard", CLICK("Control-H"), SET(BackspaceIsDelete, 0)},
        {1, "Terminal/Keyboard", CLICK("rxvt"), SET(RXVTHomeEnd, 1)},
        {1, "Terminal/Keyboard", CLICK("SCO"), SET(LinuxFunctionKeys, 5)},
        {1, "Terminal/Keyboard", CLICKN("Application", 0), SET(ApplicationCursorKeys, 1)},
        {1, "Terminal/Keyboard", CLICK("NetHack"), [](SessionConfig& c) { c.NetHackKeypad = 1; c.ApplicationKeypad = 0; }},
        {1, "Terminal/Keyboard", CLICKN("Application", 1), [](SessionConfig& c) { c.NetHackKeypad = 0; c.ApplicationKeypad = 1; }},
        {1, "Terminal/Keyboard", CLICK("AltGr acts as Compose key"), SET(ComposeKey, 1)},
        {1, "Terminal/Keyboard", CLICK("Control-Alt is different from AltGr"), SET(CtrlAltKeys, 0)},
        {1, "Terminal/Bell", CLICK("Visual bell (flash window)"), SET(Beep, 2)},
        {1, "Terminal/Bell", CLICK("Beep using the PC speaker"), SET(Beep, 4)},
        {1, "Terminal/Bell", CLICK("Play a custom sound file"), SET(Beep, 3)},
        {1, "Terminal/Bell", TYPE("Custom sound file to play as a bell:", "b.wav"), SETS(BellWaveFile.path, "b.wav")},
        {1, "Terminal/Bell", CLICK("Steady"), SET(BeepInd, 2)},
        {1, "Terminal/Bell", CLICK("Bell is temporarily disabled when over-used"), SET(BellOverload, 0)},
        {1, "Terminal/Bell", TYPE("Over-use means this many bells...", "7"), SET(BellOverloadN, 7)},
        {1, "Terminal/Bell", TYPE("... in this many seconds", "1.25"), SET(BellOverloadT, 1250)},
        {1, "Terminal/Bell", TYPE("... in this many seconds", "1.005"), SET(BellOverloadT, 1005)},
        {1, "Terminal/Bell", TYPE("Seconds of silence required", "2.5"), SET(BellOverloadS, 2500)},
        {1, "Terminal/Features", CLICK("Disable application cursor keys mode"), SET(NoApplicationCursors, 1)},
        {1, "Terminal/Features", CLICK("Disable application keypad mode"), SET(NoApplicationKeys, 1)},
        {1, "Terminal/Features", CLICK("Disable xterm-style mouse reporting"), SET(NoMouseReporting, 1)},
        {1, "Terminal/Features", CLICK("Disable remote-controlled terminal resizing"), SET(NoRemoteResize, 1)},
        {1, "Terminal/Features", CLICK("Disable switching to alternate terminal screen"), SET(NoAltScreen, 1)},
        {1, "Terminal/Features", CLICK("Disable remote-controlled window title changing"), SET(NoRemoteWinTitle, 1)},
        {1, "Terminal/Features", CLICK("Disable remote window title querying (SECURITY)"), SET(NoRemoteQTitle, 0)},
        {1, "Terminal/Features", CLICK("Disable destructive backspace on server sending ^?"), SET(NoDBackspace, 1)},
        {1, "Terminal/Features", CLICK("Disable remote-controlled character set configuration"), SET(NoRemoteCharset, 1)},
        {1, "Window", TYPE("Rows", "30"), SET(TermHeight, 30)},
        {1, "Window", TYPE("Columns", "100"), SET(TermWidth, 100)},
        {1, "Window", CLICK("Forbid resizing completely"), SET(LockSize, 1)},
        {1, "Window", CLICK("Change the size of the font"), SET(LockSize, 2)},
        {1, "Window", TYPE("Lines of scrollback", "200"), SET(ScrollbackLines, 200)},
        {1, "Window", CLICK("Display scrollbar"), SET(ScrollBar, 0)},
        {1, "Window", CLICK("Display scrollbar in full screen mode"), SET(ScrollBarFullScreen, 1)},
        {1, "Window", CLICK("Reset scrollback on keypress"), SET(ScrollOnKey, 1)},
        {1, "Window", CLICK("Reset scrollback on display activity"), SET(ScrollOnDisp, 0)},
        {1, "Window", CLICK("Push erased text into scrollback"), SET(EraseToScrollback, 0)},
        {1, "Window/Appearance", CLICK("Underline"), SET(CurType, 1)},
        {1, "Window/Appearance", CLICK("Vertical line"), SET(CurType, 2)},
        {1, "Window/Appearance", CLICK("Cursor blinks"), SET(BlinkCur, 1)},
        {1, "Window/Appearance", CLICK("Hide mouse pointer when typing in window"), SET(HideMousePtr, 1)},
        {1, "Window/Appearance", TYPE("Gap between text and window edge:", "3"), SET(WindowBorder, 3)},
        {1, "Window/Appearance", CLICK("Sunken-edge border (slightly thicker)"), SET(SunkenEdge, 1)},
        {1, "Window/Behaviour", TYPE("Window title:", "T"), SETS(WinTitle, "T")},
        {1, "Window/Behaviour", CLICK("Separate window and icon titles"), SET(WinNameAlways, 0)},
        {1, "Window/Behaviour", CLICK("Warn before closing window"), SET(WarnOnClose, 0)},
        {1, "Window/Behaviour", CLICK("Window closes on ALT-F4"), SET(AltF4, 0)},
        {1, "Window/Behaviour", CLICK("System menu appears on ALT-Space"), SET(AltSpace, 1)},
        {1, "Window/Behaviour", CLICK("System menu appears on ALT alone"), SET(AltOnly, 1)},
        {1, "Window/Behaviour", CLICK("Ensure window is always on top"), SET(AlwaysOnTop, 1)},
        {1, "Window/Behaviour", CLICK("Full screen on Alt-Enter"), SET(FullScreenOnAltEnter, 1)},
        {1, "Window/Translation", [] { PickCombo("Received data assumed to be in which character set:", "UTF-8"); },
         SETS(LineCodePage, "UTF-8")},
        {1, "Window/Translation", CLICK("Caps Lock acts as Cyrillic switch"), SET(CapsLockCyr, 1)},
        {1, "Window/Translation", CLICK("Poor man's line drawing (+, - and |)"), SET(FontVTMode, 3)},
        {1, "Window/Translation", CLICK("Use font in OEM mode only"), SET(FontVTMode, 2)},
        {1, "Window/Translation", CLICK("Copy and paste line drawing characters as lqqqk"), SET(RawCNP, 1)},
        {1, "Window/Selection", CLICK("Shift overrides application's use of mouse"), SET(MouseOverride, 0)},
        {1, "Window/Selection", CLICK("Rectangular block"), SET(RectSelect, 1)},
        {1, "Window/Selection", CLICK("xterm (Right extends, Middle pastes)"), SET(MouseIsXterm, 1)},
        {1, "Window/Selection", CLICK("Paste to clipboard in RTF as well as plain text"), SET(PasteRTF, 1)},
        {1, "Window/Selection",
         [] {
             HWND list = FieldOf("Character classes:");
             // A multi-select list with no notification on LB_SETSEL. Items 65 and 66 are
             // selected, then "Set" applies class 9 to both entries.
             SendMessageA(list, LB_SETSEL, TRUE, 65);
             SendMessageA(list, LB_SETSEL, TRUE, 66);
             TypeText("Set to class", "9");
             ClickText("Set");
         },
         [](SessionConfig& c) { c.Wordness[65] = 9; c.Wordness[66] = 9; }},
        {1, "Window/Colours", CLICK("Bolded text is a different colour"), SET(BoldAsColour, 0)},
        {1, "Window/Colours", CLICK("Attempt to use logical palettes"), SET(TryPalette, 1)},
        {1, "Window/Colours", CLICK("Use system colours"), SET(UseSystemColours, 1)},
        {1, "Window/Colours", [] { SelectListItem(FieldOf("Select a colour to adjust:"), 2); TypeText("Red", "10"); },
         SET(Colours[2][0], 10)},
        {1, "Window/Colours", [] { SelectListItem(FieldOf("Select a colour to adjust:"), 3); TypeText("Green", "300"); },
         SET(Colours[3][1], 300 % 256)},
        {1, "Window/Colours", [] { SelectListItem(FieldOf("Select a colour to adjust:"), 21); TypeText("Blue", "7"); },
         SET(Colours[21][2], 7)},
        // With no colour chosen, there is no entry for the value to go to.
        {1, "Window/Colours", TYPE("Red", "10"), [](SessionConfig&) {}},
        {1, "Connection", TYPE("Seconds between keepalives (0 to turn off)", "30"), SET(PingInterval, 30)},
        {0, "Connection", TYPE("Terminal-type string", "vt100"), SETS(TerminalType, "vt100")},
        {0, "Connection", TYPE("Terminal speeds", "9600,9600"), SETS(TerminalSpeed, "9600,9600")},
        {0, "Connection", TYPE("Auto-login username", "root"), SETS(UserName, "root")},
        {0, "Connection", [] { TypeText("Variable", "A"); TypeText("Value", "1"); ClickText("Add"); },
         [](SessionConfig& c) { std::memcpy(c.Environment, "A\t1\0\0", 5); }},
        {0, "Connection", CLICK("Disable Nagle's algorithm (TCP_NODELAY option)"), SET(TCPNoDelay, 0)},
        {0, "Connection", CLICK("Enable TCP keepalives (SO_KEEPALIVE option)"), SET(TCPKeepalives, 1)},
        {0, "Connection/Proxy", CLICK("SOCKS 5"), SET(ProxyMethod, 2)},
        {0, "Connection/Proxy", CLICK("Telnet"), SET(ProxyMethod, 4)},
        {0, "Connection/Proxy", TYPE("Proxy hostname", "ph"), SETS(ProxyHost, "ph")},
        {0, "Connection/Proxy", TYPE("Port", "1080"), SET(ProxyPort, 1080)},
        {0, "Connection/Proxy", TYPE("Exclude Hosts/IPs", "x"), SETS(ProxyExcludeList, "x")},
        {0, "Connection/Proxy", CLICK("Consider proxying local host connections"), SET(ProxyLocalhost, 1)},
        {0, "Connection/Proxy", CLICK("Yes"), SET(ProxyDNS, 0)},
        {0, "Connection/Proxy", CLICK("No"), SET(ProxyDNS, 1)},
        {0, "Connection/Proxy", TYPE("Username", "u"), SETS(ProxyUsername, "u")},
        {0, "Connection/Proxy", TYPE("Password", "p"), SETS(ProxyPassword, "p")},
        {0, "Connection/Proxy", TYPE("Telnet command", "c"), SETS(ProxyTelnetCommand, "c")},
        {0, "Connection/Telnet", CLICK("RFC 1408 (unusual)"), SET(RFCEnviron, 1)},
        {0, "Connection/Telnet", CLICK("Passive"), SET(PassiveTelnet, 1)},
        {1, "Connection/Telnet", CLICK("Keyboard sends Telnet special commands"), SET(TelnetKey, 1)},
        {1, "Connection/Telnet", CLICK("Return key sends Telnet New Line instead of ^M"), SET(TelnetRet, 0)},
        {0, "Connection/Rlogin", TYPE("Local username:", "lu"), SETS(LocalUserName, "lu")},
    };
}

SessionConfig TableBase()
{
    // Protocol 1 and a host name, so panels that depend on them show.
    SessionConfig cfg = Defaults();
    cfg.Protocol = 1;
    std::strcpy(cfg.HostName, "host");
    return cfg;
}

// One dialog for every row of a kind: after each row the record being edited differs from the one
// before it in that row's field only; Apply then hands over the whole of it.
void RunTable(int midsession)
{
    std::vector<Row> rows;
    for (const Row& row : ControlRows()) {
        if (row.midsession == midsession)
            rows.push_back(row);
    }
    CWindowDlg dlg("table");
    SessionConfig before = TableBase();
    SessionConfig cfg = before;
    SessionConfig want = before;
    std::vector<Step> steps;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        // rows and want are locals of RunTable and outlive RunConfig, so capturing them by
        // reference is sound here.
        steps.push_back(Do([&dlg, &row, &want, i] {
            SCOPED_TRACE("row " + std::to_string(i) + " on " + row.path);
            // Another panel is shown first, so selecting the row's panel is always a change, even
            // when rows in a row share it.
            SelectPanel(std::string(row.path) == "Window" ? "Terminal" : "Window");
            ASSERT_TRUE(SelectPanel(row.path));
            row.act();
            row.expect(want);
            // The dialog's working copy, checked after each row.
            const SessionConfig* edited = dlg.EditedRecord();
            ASSERT_NE(edited, nullptr);
            EXPECT_TRUE(SameRecord(*edited, want)) << "differs at " << Differences(*edited, want);
            if (!SameRecord(*edited, want))
                want = *edited;   // report each row's own fault once
        }));
    }
    // The last step commits, with Apply in a session and Open outside; either ends the dialog with
    // 1.
    steps.push_back(Do([midsession] { ClickText(midsession ? "Apply" : "Open"); }));
    RunResult r = RunConfig(dlg, &cfg, midsession, steps);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.result, 1);
    // The caller's record now equals the working copy after every row.
    EXPECT_TRUE(SameRecord(cfg, want)) << "differs at " << Differences(cfg, want);
}

TEST(ConfigDialog, EachControlInASessionChangesItsOwnFieldOnly)
{
    RunTable(1);
}

TEST(ConfigDialog, EachControlOutsideChangesItsOwnFieldOnly)
{
    RunTable(0);
}

// ---- showing changes nothing ----

template <size_t N>
void Fill(char (&field)[N], char first)
{
    // Cycles through 23 characters from first and leaves room for the terminator; for example,
    // with N 5 and 'a' the field becomes "abcd".
    for (size_t i = 0; i + 1 < N; ++i)
        field[i] = static_cast<char>(first + i % 23);
    field[N - 1] = '\0';
}

// Every text at full length, odd millisecond values and radio values that have no button.
SessionConfig Awkward()
{
    SessionConfig cfg = Defaults();
    Fill(cfg.HostName, 'a');
    Fill(cfg.ProxyExcludeList, 'b');
    Fill(cfg.ProxyHost, 'c');
    Fill(cfg.ProxyUsername, 'd');
    Fill(cfg.ProxyPassword, 'e');
    Fill(cfg.ProxyTelnetCommand, 'f');
    Fill(cfg.TerminalType, 'g');
    Fill(cfg.TerminalSpeed, 'h');
    Fill(cfg.UserName, 'i');
    Fill(cfg.LocalUserName, 'j');
    Fill(cfg.WinTitle, 'k');
    Fill(cfg.Answerback, 'l');
    Fill(cfg.Printer, 'm');
    Fill(cfg.LineCodePage, 'n');
    Fill(cfg.LogFileName.path, 'o');
    Fill(cfg.BellWaveFile.path, 'p');
    Fill(cfg.Font.name, 'q');
    std::memset(cfg.Environment, 0, sizeof cfg.Environment);
    // Entries of 11 bytes ("VAR\tvalue1" and its NUL). The loop condition leaves at least one zero
    // byte after the last entry, which ends the list.
    for (size_t at = 0; at + 12 < sizeof cfg.Environment; at += 11)
        std::memcpy(cfg.Environment + at, "VAR\tvalue1", 11);
    cfg.BellOverloadT = 1005;
    // 1234567 ms is expected to show as "1234.567" seconds.
    cfg.BellOverloadS = 1234567;
    // These values match no radio button, so showing the panels must not rewrite them.
    cfg.Protocol = 3;
    cfg.LogType = 3;
    cfg.LinuxFunctionKeys = 7;
    cfg.CurType = 9;
    cfg.Beep = 8;
    cfg.LockSize = 5;
    cfg.ProxyMethod = 5;
    cfg.LogFileClash = 7;
    cfg.FontVTMode = 6;
    cfg.MouseIsXterm = -4;
    return cfg;
}

TEST(ConfigDialog, ShowingEveryPanelChangesNothing)
{
    for (int midsession = 1; midsession >= 0; --midsession) {
        SCOPED_TRACE(midsession ? "in a session" : "outside");
        CWindowDlg dlg("show");
        const SessionConfig before = Awkward();
        SessionConfig cfg = before;
        std::vector<std::string> bellTexts;
        int loggingChecked = -1;
        RunResult r = RunConfig(dlg, &cfg, midsession, {
            Do([&] {
                // Every panel is built over the awkward record before Apply or Open.
                for (const std::string& path : PanelPaths())
                    SelectPanel(path);
                SelectPanel("Session/Logging");
                loggingChecked = 0;
                for (const char* b : {"Logging turned off completely", "Log printable output only", "Log all session output"})
                    loggingChecked += IsDlgButtonChecked(Dialog(), GetDlgCtrlID(FindText(b))) == BST_CHECKED;
                SelectPanel("Terminal/Bell");
                bellTexts = {TextOf(FieldOf("... in this many seconds")), TextOf(FieldOf("Seconds of silence required"))};
            }),
            Do([midsession] { ClickText(midsession ? "Apply" : "Open"); }),
        });
        EXPECT_TRUE(r.finished);
        EXPECT_EQ(r.result, 1);
        // Apply or Open after only showing panels hands back the record byte for byte.
        EXPECT_TRUE(SameRecord(cfg, before)) << "differs at " << Differences(cfg, before);
        EXPECT_EQ(loggingChecked, 0);   // the stored 3 has no button: none is checked
        EXPECT_EQ(bellTexts, (std::vector<std::string>{"1.005", "1234.567"}));
    }
}

TEST(ConfigDialog, ScaledValuesShowInSecondsAndReadBackRounded)
{
    CWindowDlg dlg("scaled");
    SessionConfig cfg = TableBase();
    cfg.BellOverloadT = 2500;
    std::string shown;
    RunResult r = RunConfig(dlg, &cfg, 1, {
        Do([&] {
            SelectPanel("Terminal/Bell");
            shown = TextOf(FieldOf("... in this many seconds"));
            // 0.0015 seconds is 1.5 ms, which is expected to read back as 2.
            TypeText("Seconds of silence required", "0.0015");
        }),
        Do([] { ClickText("Apply"); }),
    });
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(shown, "2.5");
    EXPECT_EQ(cfg.BellOverloadS, 2);
}

TEST(ConfigDialog, CancelAfterChangesLeavesTheRecordAsItWas)
{
    CWindowDlg dlg("cancel");
    const SessionConfig before = Awkward();
    SessionConfig cfg = before;
    bool untouchedMeanwhile = false;
    RunResult r = RunConfig(dlg, &cfg, 1, {
        Do([&] {
            SelectPanel("Window");
            TypeText("Rows", "0");
            // An empty field is expected to read as 0 in the working copy.
            TypeText("Lines of scrollback", "");
            ClickText("Forbid resizing completely");
            SelectPanel("Terminal/Bell");
            TypeText("... in this many seconds", "9");
            // The session runs on under the dialog: it must not see half-typed values.
            untouchedMeanwhile = SameRecord(cfg, before) && dlg.EditedRecord()->ScrollbackLines == 0;
        }),
        Do([] { ClickText("Cancel"); }),
    });
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(untouchedMeanwhile);
    EXPECT_TRUE(SameRecord(cfg, before)) << "differs at " << Differences(cfg, before);
}

TEST(ConfigDialog, SizesOutOfRangeAreKeptWithinTheirBoundsAtApply)
{
    CWindowDlg dlg("bounds");
    SessionConfig cfg = TableBase();
    RunResult r = RunConfig(dlg, &cfg, 1, {
        Do([] {
            SelectPanel("Window");
            // Values past what an int can hold still end at the bound; 4294967297 is 2^32 + 1.
            TypeText("Rows", "99999999999");
            TypeText("Columns", "4294967297");
            TypeText("Lines of scrollback", "-5");
        }),
        Do([] { ClickText("Apply"); }),
    });
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(cfg.TermHeight, CONFIG_TERM_SIZE_MAX);
    EXPECT_EQ(cfg.TermWidth, CONFIG_TERM_SIZE_MAX);
    EXPECT_EQ(cfg.ScrollbackLines, 0);
    // The parser saturates at INT_MIN for an over-large negative number and stops at the first
    // character that is not a digit.
    EXPECT_EQ(config_parse_int("-99999999999"), INT_MIN);
    EXPECT_EQ(config_parse_int("12abc"), 12);
}

TEST(ConfigDialog, AnEnvironmentEntryThatWouldNotFitChangesNothing)
{
    CWindowDlg dlg("env");
    SessionConfig cfg = TableBase();
    std::memset(cfg.Environment, 0, sizeof cfg.Environment);
    size_t at = 0;
    // The list is filled while at + 22 is below the size, which leaves room for fewer than two
    // more entries.
    for (; at + 11 + 11 < sizeof cfg.Environment; at += 11)
        std::memcpy(cfg.Environment + at, "VAR\tvalue1", 11);
    const SessionConfig before = cfg;   // 1023 - at bytes left
    size_t room = sizeof cfg.Environment - at;
    // Entry length: (room - 4) + tab + "VV" + NUL = room, and the closing NUL makes room + 1. For
    // example, with room 20, a 16 character name gives 21 bytes.
    std::string var(room - 4, 'X');    // "X...\tV" + NUL + closing NUL is one byte too many
    LRESULT listBefore = -1, listAfter = -1;
    RunResult r = RunConfig(dlg, &cfg, 0, {
        Do([&] {
            SelectPanel("Connection");
            // The first list box among the dialog's direct children.
            listBefore = SendMessageA(FindWindowExA(Dialog(), nullptr, "ListBox", nullptr), LB_GETCOUNT, 0, 0);
            TypeText("Variable", var);
            TypeText("Value", "VV");
            ClickText("Add");
            listAfter = SendMessageA(FindWindowExA(Dialog(), nullptr, "ListBox", nullptr), LB_GETCOUNT, 0, 0);
        }),
        Do([] { ClickText("Open"); }),
    });
    EXPECT_EQ(r.result, 1);
    EXPECT_TRUE(SameRecord(cfg, before)) << "differs at " << Differences(cfg, before);
    EXPECT_EQ(listAfter, listBefore);
    // A count above 0 shows that the pre-filled entries appear in the list.
    EXPECT_GT(listBefore, 0);
}

TEST(ConfigDialog, AComboShowsTheStoredNameAgainWhenItLosesTheFocus)
{
    CWindowDlg dlg("combo");
    SessionConfig cfg = TableBase();
    std::string shown;
    RunResult r = RunConfig(dlg, &cfg, 1, {
        Do([] {
            SelectPanel("Window/Translation");
            TypeText("Received data assumed to be in which character set:", "utf-8");
            // Focus moves to the tree, so the combo box loses it.
            SetFocus(GetDlgItem(Dialog(), 1008));
        }),
        [&] {
            shown = TextOf(FieldOf("Received data assumed to be in which character set:"));
            return shown == "UTF-8";
        },
        Do([] { ClickText("Apply"); }),
    });
    EXPECT_TRUE(r.finished) << shown;
    EXPECT_STREQ(cfg.LineCodePage, "UTF-8");
}

TEST(ConfigDialog, AboutOutsideASessionOpensTheAboutAndLicenceBoxesOfTheTitle)
{
    CWindowDlg dlg("atitle");
    SessionConfig cfg = TableBase();
    std::string name, build;
    RunResult r = RunConfig(dlg, &cfg, 0, {
        Do([] { PostMessageA(FindText("About"), BM_CLICK, 0, 0); }),
        OnWindow("About atitle", [&](HWND about) {
            name = TextOf(GetDlgItem(about, 1002));
            build = TextOf(GetDlgItem(about, 1003));
            // Also posted, so the licence box opens in its own loop while the script goes on.
            PostMessageA(about, WM_COMMAND, 1005, 0);
        }),
        OnWindow("atitle Licence", [](HWND licence) { PostMessageA(licence, WM_COMMAND, IDOK, 0); }),
        [] {
            HWND about = FindWindowA(nullptr, "About atitle");
            // The About box is disabled while the licence box over it is open, so this waits until
            // it is enabled again.
            if (!about || !IsWindowEnabled(about))
                return false;
            PostMessageA(about, WM_COMMAND, IDOK, 0);
            return true;
        },
        [] { return FindWindowA(nullptr, "About atitle") == nullptr; },
        Do([] { ClickText("Cancel"); }),
    });
    EXPECT_TRUE(r.finished) << "step " << r.failedStep;
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(name, "atitle");
    EXPECT_EQ(build, "Unidentified build, Feb 14 2006 14:58:45");
}

// ---- choosers ----

std::string g_chooserNote;

BOOL ChooseLogFile(OPENFILENAMEA* ofn, int save)
{
    // Records the struct size, the save flag, the title and the offered file name for the test to
    // check.
    g_chooserNote = std::to_string(ofn->lStructSize) + " " + std::to_string(save) + " " +
                    (ofn->lpstrTitle ? ofn->lpstrTitle : "") + " " + ofn->lpstrFile;
    std::strcpy(ofn->lpstrFile, "C:\\logs\\chosen.log");
    // TRUE reports the file as chosen; the cancel hooks return FALSE.
    return TRUE;
}

BOOL CancelFile(OPENFILENAMEA*, int)
{
    return FALSE;
}

// 굴림 in code page 949, and bold 12 points.
const char kKoreanFace[] = "\xB1\xBC\xB8\xB2";

BOOL ChooseKoreanFont(CHOOSEFONTA* cf)
{
    g_chooserNote = std::to_string(cf->lStructSize) + " " + std::to_string(cf->Flags) + " " + cf->lpLogFont->lfFaceName;
    std::strcpy(cf->lpLogFont->lfFaceName, kKoreanFace);
    cf->lpLogFont->lfWeight = FW_BOLD;
    cf->lpLogFont->lfCharSet = HANGUL_CHARSET;
    // CHOOSEFONT gives the size in tenths of a point, so 120 is 12 points.
    cf->iPointSize = 120;
    return TRUE;
}

BOOL CancelFont(CHOOSEFONTA*)
{
    return FALSE;
}

BOOL ChooseColour(CHOOSECOLORA* cc)
{
    g_chooserNote = std::to_string(cc->lStructSize) + " " + std::to_string(cc->Flags) + " " +
                    std::to_string(cc->rgbResult) + " " + (cc->lpCustColors ? "custom" : "none");
    // The colour handed back as chosen.
    cc->rgbResult = RGB(1, 2, 3);
    return TRUE;
}

BOOL CancelColour(CHOOSECOLORA*)
{
    return FALSE;
}

struct ChooserHooks {
    // Installs the hooks for one scope and removes them on exit, even when an assertion ends the
    // test early.
    ChooserHooks(FileChooserHook file, FontChooserHook font, ColourChooserHook colour)
    {
        dlg_set_chooser_hooks(file, font, colour);
    }
    ~ChooserHooks() { dlg_set_chooser_hooks(nullptr, nullptr, nullptr); }
};

TEST(ConfigDialog, FileFontAndColourChoosersConfirmedAndCancelled)
{
    SessionConfig before = TableBase();
    {
        ChooserHooks hooks(ChooseLogFile, ChooseKoreanFont, ChooseColour);
        CWindowDlg dlg("choose");
        SessionConfig cfg = before;
        std::string fileNote, fontNote, colourNote, description, red;
        RunResult r = RunConfig(dlg, &cfg, 1, {
            Do([&] {
                SelectPanel("Session/Logging");
                // The hook answers at once, so the click returns with no modal loop, and the note
                // is ready to read.
                ClickText("Browse...");
                fileNote = g_chooserNote;
                SelectPanel("Window/Appearance");
                ClickText("Change...");
                fontNote = g_chooserNote;
                // The font description is the control whose id comes just before the Change...
                // button's.
                description = TextOf(GetDlgItem(Dialog(), GetDlgCtrlID(FindText("Change...")) - 1));
                SelectPanel("Window/Colours");
                SelectListItem(FieldOf("Select a colour to adjust:"), 5);
                ClickText("Modify");
                colourNote = g_chooserNote;
                red = TextOf(FieldOf("Red"));
            }),
            Do([] { ClickText("Apply"); }),
        });
        EXPECT_EQ(r.result, 1);
        // The struct sizes checked here are those of a 32-bit build, so the notes are checked only
        // there.
        if (sizeof(void*) == 4) {
            EXPECT_EQ(fileNote, "76 1 Select session log file name Hollix.log");
            EXPECT_EQ(fontNote, "60 " + std::to_string(CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_FIXEDPITCHONLY |
                                                         CF_FORCEFONTEXIST) + " Courier New");
            EXPECT_EQ(colourNote, "36 " + std::to_string(CC_FULLOPEN | CC_RGBINIT) + " " +
                                      std::to_string(RGB(0, 255, 0)) + " custom");
        }
        EXPECT_STREQ(cfg.LogFileName.path, "C:\\logs\\chosen.log");
        EXPECT_STREQ(cfg.Font.name, kKoreanFace);
        EXPECT_EQ(cfg.Font.isBold, 1);
        EXPECT_EQ(cfg.Font.height, 12);
        EXPECT_EQ(cfg.Font.charSet, HANGUL_CHARSET);
        EXPECT_EQ(description, std::string("Font: ") + kKoreanFace + ", bold, 12-point");
        EXPECT_EQ(cfg.Colours[5][0], 1);
        EXPECT_EQ(cfg.Colours[5][1], 2);
        EXPECT_EQ(cfg.Colours[5][2], 3);
        // The Red field shows the red part of the returned colour.
        EXPECT_EQ(red, "1");
    }
    {
        ChooserHooks hooks(CancelFile, CancelFont, CancelColour);
        CWindowDlg dlg("cancelled");
        SessionConfig cfg = before;
        RunResult r = RunConfig(dlg, &cfg, 1, {
            Do([&] {
                SelectPanel("Session/Logging");
                ClickText("Browse...");
                SelectPanel("Window/Appearance");
                ClickText("Change...");
                SelectPanel("Window/Colours");
                SelectListItem(FieldOf("Select a colour to adjust:"), 5);
                ClickText("Modify");
            }),
            Do([] { ClickText("Apply"); }),
        });
        EXPECT_EQ(r.result, 1);
        // Cancelled choosers leave the record as it was.
        EXPECT_TRUE(SameRecord(cfg, before)) << "differs at " << Differences(cfg, before);
    }
}

// The system's own choosers, answered through their windows.
BOOL CALLBACK FindNameEdit(HWND w, LPARAM lParam)
{
    // Returns the first visible Edit among all descendants of the chooser.
    char cls[16] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (_stricmp(cls, "Edit") == 0 && IsWindowVisible(w)) {
        *reinterpret_cast<HWND*>(lParam) = w;
        return FALSE;
    }
    return TRUE;
}

// The file-name field: the chooser's one visible edit (alone or inside its combo box).
HWND FileNameEdit(HWND chooser)
{
    HWND edit = nullptr;
    EnumChildWindows(chooser, FindNameEdit, reinterpret_cast<LPARAM>(&edit));
    return edit;
}

// The colour chooser: the window with the red, green and blue fields.
BOOL CALLBACK FindColourChooser(HWND w, LPARAM out)
{
    // The first visible thread window with children 706 and 708; OnWindow cannot be used because
    // the search is not by caption.
    if (IsWindowVisible(w) && GetDlgItem(w, 706) && GetDlgItem(w, 708)) {
        *reinterpret_cast<HWND*>(out) = w;
        return FALSE;
    }
    return TRUE;
}

TEST(ConfigDialog, TheSystemsFileAndColourChoosersAnswerTheirControls)
{
    CWindowDlg dlg("system");
    SessionConfig cfg = TableBase();
    std::string offered, red;
    RunResult r = RunConfig(dlg, &cfg, 1, {
        Do([] {
            SelectPanel("Session/Logging");
            // Posted so that the system chooser's modal loop runs outside this step and OnWindow
            // finds it on a later tick.
            PostMessageA(FindText("Browse..."), BM_CLICK, 0, 0);
        }),
        OnWindow("Select session log file name", [&](HWND chooser) {
            HWND edit = FileNameEdit(chooser);
            offered = TextOf(edit);
            SetWindowTextA(edit, "C:\\chosen.log");
            PostMessageA(chooser, WM_COMMAND, IDOK, 0);
        }),
        [] { return TextOf(FieldOf("Log file name:")) == "C:\\chosen.log"; },
        Do([] { PostMessageA(FindText("Browse..."), BM_CLICK, 0, 0); }),
        OnWindow("Select session log file name", [](HWND chooser) {
            SetWindowTextA(FileNameEdit(chooser), "C:\\other.log");
            // Cancelling leaves the previous choice, which is why the final path is still
            // "C:\\chosen.log".
            PostMessageA(chooser, WM_COMMAND, IDCANCEL, 0);
        }),
        Do([] {
            SelectPanel("Window/Colours");
            SelectListItem(FieldOf("Select a colour to adjust:"), 8);
            PostMessageA(FindText("Modify"), BM_CLICK, 0, 0);
        }),
        [] {
            HWND chooser = nullptr;
            EnumThreadWindows(GetCurrentThreadId(), FindColourChooser, reinterpret_cast<LPARAM>(&chooser));
            if (!chooser)
                return false;
            SetDlgItemTextA(chooser, 706, "12");
            SetDlgItemTextA(chooser, 707, "34");
            SetDlgItemTextA(chooser, 708, "56");
            PostMessageA(chooser, WM_COMMAND, IDOK, 0);
            return true;
        },
        [&] {
            red = TextOf(FieldOf("Red"));
            return red == "12";
        },
        Do([] { ClickText("Apply"); }),
    });
    EXPECT_TRUE(r.finished) << "step " << r.failedStep;
    EXPECT_EQ(r.result, 1);
    EXPECT_NE(offered.find("Hollix.log"), std::string::npos) << offered;
    EXPECT_STREQ(cfg.LogFileName.path, "C:\\chosen.log");
    EXPECT_EQ(cfg.Colours[8][0], 12);
    EXPECT_EQ(cfg.Colours[8][1], 34);
    EXPECT_EQ(cfg.Colours[8][2], 56);
}

// ---- saved sessions in the registry ----

bool SessionKeyExists(const char* escaped)
{
    HKEY key = nullptr;
    // Session names are looked up in escaped form; for example, "my box" is "my%20box".
    std::string path = std::string(SETTINGS_SESSIONS_KEY) + "\\" + escaped;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

int ListIndexOf(HWND list, const char* text)
{
    // LB_ERR (-1) when the text is absent; the exact match ignores case.
    return static_cast<int>(SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)));
}

HWND SessionList()
{
    // The session list has the id two after the Saved Sessions field; for example, field 120 gives
    // list 122.
    return GetDlgItem(Dialog(), GetDlgCtrlID(FieldOf("Saved Sessions")) + 2);
}

TEST(ConfigDialog, SavedSessionsAreSavedLoadedAndDeletedInTheRegistry)
{
    // Save as "my box", and a wide one with a host.
    {
        CWindowDlg dlg("save");
        SessionConfig cfg = TableBase();
        cfg.TermWidth = 132;
        std::strcpy(cfg.HostName, "wide.example");
        bool listed = false;
        RunResult r = RunConfig(dlg, &cfg, 0, {
            Do([&] {
                SelectPanel("Session");
                TypeText("Saved Sessions", "my box");
                ClickText("Save");
                TypeText("Saved Sessions", "wide");
                ClickText("Save");
                // Index 0 holds "Default Settings", so saved sessions come after it.
                listed = ListIndexOf(SessionList(), "my box") > 0 && ListIndexOf(SessionList(), "wide") > 0;
            }),
            Do([] { ClickText("Cancel"); }),
        });
        EXPECT_TRUE(r.finished);
        EXPECT_TRUE(listed);
    }
    EXPECT_TRUE(SessionKeyExists("my%20box"));
    EXPECT_TRUE(SessionKeyExists("wide"));
    {
        hxtest::Process reg;
        // The command exits with 0 only when the TermWidth value exists under the saved key.
        ASSERT_TRUE(reg.Start("reg query \"HKCU\\" SETTINGS_SESSIONS_KEY "\\my%20box\" /v TermWidth"));
        ASSERT_TRUE(reg.Wait(30000));
        EXPECT_EQ(reg.ExitCode(), 0u);
    }

    // Load restores the values; Delete of the default session and Load without a choice do nothing.
    {
        CWindowDlg dlg("load");
        SessionConfig cfg = Defaults();
        RunResult r = RunConfig(dlg, &cfg, 0, {
            Do([] {
                SelectPanel("Session");
                // With nothing selected, Load changes nothing, and Delete on entry 0 is refused.
                // Only the later Load of "wide" fills the record.
                SendMessageA(SessionList(), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
                ClickText("Load");
                SelectListItem(SessionList(), 0);
                ClickText("Delete");
                SelectListItem(SessionList(), ListIndexOf(SessionList(), "wide"));
                ClickText("Load");
            }),
            Do([] { ClickText("Open"); }),
        });
        EXPECT_EQ(r.result, 1);
        EXPECT_EQ(cfg.TermWidth, 132);
        EXPECT_STREQ(cfg.HostName, "wide.example");
    }

    // A double-click on a session with a host opens it.
    {
        CWindowDlg dlg("double");
        SessionConfig cfg = Defaults();
        // No closing step: the double-click itself ends the dialog with 1.
        RunResult r = RunConfig(dlg, &cfg, 0, {
            Do([] {
                SelectPanel("Session");
                DoubleClickListItem(SessionList(), ListIndexOf(SessionList(), "wide"));
            }),
        });
        EXPECT_EQ(r.result, 1);
        EXPECT_STREQ(cfg.HostName, "wide.example");
    }

    // Delete, and a saved "Default Settings" is what the next session starts from.
    {
        CWindowDlg dlg("delete");
        SessionConfig cfg = TableBase();
        cfg.TermWidth = 99;
        RunResult r = RunConfig(dlg, &cfg, 0, {
            Do([] {
                SelectPanel("Session");
                SelectListItem(SessionList(), ListIndexOf(SessionList(), "my box"));
                ClickText("Delete");
                SelectListItem(SessionList(), 0);
                // Saving with entry 0 selected writes the current record, with TermWidth 99, as
                // the saved defaults. Cancel afterwards does not undo what was written.
                ClickText("Save");
            }),
            Do([] { ClickText("Cancel"); }),
        });
        EXPECT_TRUE(r.finished);
    }
    EXPECT_FALSE(SessionKeyExists("my%20box"));
    EXPECT_TRUE(SessionKeyExists("wide"));
    SessionConfig next;
    // The empty name loads the saved defaults, which are expected to keep the width but no host
    // name.
    settings_load_session("", &next);
    EXPECT_EQ(next.TermWidth, 99);
    EXPECT_STREQ(next.HostName, "");

    // Delete with "Default Settings" chosen refuses: the saved defaults stay what sessions start from.
    {
        CWindowDlg dlg("keepdefaults");
        SessionConfig cfg = Defaults();
        std::string chosen;
        RunResult r = RunConfig(dlg, &cfg, 0, {
            Do([&] {
                SelectPanel("Session");
                SelectListItem(SessionList(), 0);
                char text[64] = {};
                SendMessageA(SessionList(), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
                chosen = text;
                // Delete with the defaults selected must leave their key in place.
                ClickText("Delete");
            }),
            Do([] { ClickText("Cancel"); }),
        });
        EXPECT_TRUE(r.finished);
        EXPECT_EQ(chosen, "Default Settings");
    }
    EXPECT_TRUE(SessionKeyExists("Default%20Settings")) << "the saved defaults were deleted";
    SessionConfig after;
    settings_load_session("", &after);
    EXPECT_EQ(after.TermWidth, 99) << "the next session no longer starts with the saved defaults";
}

TEST(ConfigDialog, ASaveKeepsTheSizesWithinTheirBounds)
{
    CWindowDlg dlg("savebounds");
    SessionConfig cfg = TableBase();
    RunResult r = RunConfig(dlg, &cfg, 0, {
        Do([] {
            SelectPanel("Window");
            // The largest int, typed before the save, must be stored at the bound, not as typed.
            TypeText("Rows", "2147483647");
            SelectPanel("Session");
            TypeText("Saved Sessions", "huge");
            ClickText("Save");
        }),
        Do([] { ClickText("Cancel"); }),
    });
    EXPECT_TRUE(r.finished);
    SessionConfig stored;
    settings_load_session("huge", &stored);
    EXPECT_EQ(stored.TermHeight, CONFIG_TERM_SIZE_MAX);
}

} // namespace
