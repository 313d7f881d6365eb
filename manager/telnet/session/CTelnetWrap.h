#pragma once
// One open terminal session: one device port over telnet, shown in a top-level window of its own
// that a thread of its own creates and runs. The console view makes, starts, stops and deletes it
// on the user-interface thread and otherwise only sends or posts to its window; everything else
// (terminal, line discipline, telnet, sockets, drawing) happens on the session's thread.

#include <winsock2.h>
#include <windows.h>

#include "manager/telnet/net/CTelnetParser.h"
#include "manager/telnet/session/CThread.h"
#include "manager/telnet/config/CWindowDlg.h"
#include "manager/telnet/session/CWindowObject.h"
#include "manager/telnet/session/HMConsoleSession.h"
#include "manager/telnet/core/TelnetTerminal.h"
#include "manager/telnet/net/CHollixProxy.h"
#include "manager/telnet/net/CWinNetwork.h"
#include "manager/telnet/net/NetSession.h"
#include "manager/telnet/core/SessionConfig.h"
#include "manager/telnet/core/SessionEventLog.h"
#include "manager/telnet/core/SessionLog.h"
#include "manager/telnet/session/SessionMessages.h"
#include "manager/telnet/core/TermCharTables.h"
#include "manager/telnet/core/TermSession.h"

#include <atomic>
#include <memory>
#include <string>

// The terminal asks "is the window minimised" as bool, the console view as BOOL: one overrider
// cannot serve both, so each question goes through a name of its own.
class TermSessionFront : public TermSession {
public:
    bool IsIconic() final { return WindowIsIconic(); }
    virtual bool WindowIsIconic() = 0;
};

class ConsoleSessionFront : public IHMConsoleSession {
public:
    BOOL IsIconic() final { return ConsoleIsIconic(); }
    virtual BOOL ConsoleIsIconic() = 0;
};

// Bounds on the stored sizes: a huge stored width must not take all memory.
enum {
    TERM_MAX_COLUMNS = 1000,
    TERM_MAX_ROWS = 1000,
    TERM_MAX_SCROLLBACK = 100000,
    FONT_VARIANTS = 47,
};

// The rich-text clipboard form of a copy (units with the closing 0 not counted or counted alike;
// a 0 ends the walk), its code-page bytes and the font face.
std::string RichTextOf(const unsigned short* text, int units, const std::string& ansi, const char* face);

class CTelnetWrap : public CThread,
                    public CWindowObject,
                    public ConsoleSessionFront,
                    public TermSessionFront,
                    public NetSession {
public:
    CTelnetWrap();
    ~CTelnetWrap() override;

    // IHMConsoleSession: the console view's side, on its thread.
    void Setup(LPCSTR title, HWND parent) override;
    void SetAddress(LPCSTR address, int port) override;
    BOOL Start() override;
    BOOL IsRunning() override;
    void PostQuit() override;
    BOOL Stop() override;
    HWND GetWindow() override { return m_hWnd; }
    CString GetAddress() override { return CString(m_address.c_str()); }
    CString GetTitle() override { return CString(m_title.c_str()); }
    BOOL HasFocus() override;
    BOOL ConsoleIsIconic() override;
    void ShowWindow(int command) override;
    void Focus() override;
    void MoveWindow(int x, int y) override;
    void RequestResize(int columns, int rows) override;
    void SetTermSize(int columns, int rows) override;
    void SetDefaultForeground(COLORREF colour) override;
    void RestoreDefaultForeground() override;
    void ForwardKey(UINT message, WPARAM wParam, LPARAM lParam) override;
    void SetArranging(BOOL arranging) override { m_arranging = arranging != 0; }
    CSize GetCellSize() override { return CSize(m_fontWidth, m_fontHeight); }
    CString GetFontName() override { return CString(m_fontName.c_str()); }
    int GetFontSize() override { return m_fontPoints; }

    // The thread body.
    void OnTerminated() override {}
    int Init() override;
    int Run() override;
    void Exit() override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // TermSession: the terminal's window services, on the session's thread.
    void Beep(int mode) override;
    void SetPaletteEntry(int index, int red, int green, int blue) override;
    void ResetPalette() override;
    void SetWindowTitle(const char* text) override;
    void SetIconTitle(const char* text) override;
    const char* GetTitleText(bool icon) override;
    void SetIconic(bool iconic) override;
    bool WindowIsIconic() override;
    void SetZoomed(bool zoomed) override;
    void SetZOrder(bool top) override;
    void Refresh() override;
    void GetWindowPosition(int* x, int* y) override;
    void GetWindowPixels(int* width, int* height) override;
    void SizeChanged(int rows, int columns) override;
    void SetScrollBar(int total, int start, int page) override;
    void WriteClipboard(const unsigned short* text, int count, bool mustDeselect) override;
    bool GetClipboardText(const unsigned short** text, int* count) override;
    void ReleaseClipboardText() override;
    void RequestPaste() override;
    void SetRawMouse(bool on) override;
    void EventLog(const char* line) override;
    void* PrintJobStart(const char* printer) override;
    void PrintJobWrite(void* job, const void* data, int length) override;
    void PrintJobEnd(void* job) override;
    void* GetDrawingContext() override;
    void ReleaseDrawingContext(void* dc) override;
    void DrawRun(void* dc, int x, int y, const char* bytes, int count, unsigned attr, unsigned lattr) override;
    void DrawCursor(void* dc, int x, int y, const char* bytes, int count, unsigned attr, unsigned lattr) override;
    int CharWidth(void* dc, unsigned ch) override;
    bool ScrollRows(void* dc, int top, int bottom, int lines) override;
    void SetCaretCell(int x, int y) override;
    void KeyPressed() override;

    // NetSession: the networking's side.
    int FromBackend(int isStderr, const char* data, int length) override;
    void ConnectionFatal(const char* text) override;
    void LogEvent(const char* line) override { EventLog(line); }
    void UpdateSpecials() override;
    void LineDisciplineNotice(void* lineDiscipline) override;
    const char* DoSelect(NetSocketHandle handle, int kind) override;
    CWinNetwork* Network() override { return m_network.get(); }
    CHollixProxy* Proxy() override { return m_proxy.get(); }

    // Key translation: bytes into out (at least 16); > 0 to send, 0 nothing, -1 not handled, -2 a
    // special key string. state is the keyboard state to translate with (256 bytes, a copy).
    int TranslateKey(UINT message, WPARAM key, LPARAM lParam, unsigned char* state, char* out);
    void SetKeyboardCodePage(HKL layout);

    // The settings, the terminal and the event log (session thread only).
    const SessionConfig& Config() const { return m_cfg; }
    CTelnetTerminal* Terminal() { return m_term.get(); }
    const SessionEventLog& EventLogLines() const { return m_eventLog; }
    // Applies changed settings to the running session (the reconfiguration command's end).
    void ApplySettings(const SessionConfig& cfg);
    bool SessionClosed() const { return m_sessionClosed; }

    // Makes the console view's sessions of this kind.
    static void InstallFactory();

    // Stands in for the reconfiguration dialog (tests): true when cfg was changed and accepted.
    typedef bool (*ReconfigureDialog)(HWND owner, SessionConfig* cfg, const SessionEventLog* log);
    static void SetReconfigureDialog(ReconfigureDialog dialog);
    static ReconfigureDialog InstalledReconfigureDialog();

    // The clock (milliseconds) of blinking, the bell and the caption flash; tests put a clock they
    // move by hand here. Sessions started afterwards take it; null gives the system's tick count.
    typedef unsigned long (*Clock)();
    static void SetClock(Clock clock);
    // How a bell sounds: the system's sound calls, or, as a test machine has no speaker to listen
    // to, a test's recorder. Null gives the system's.
    struct BellSounds {
        void (*plain)();                      // the default system sound
        void (*tone)();                       // 800 Hz for 100 ms
        bool (*playFile)(const char* path);   // asynchronously; false when it cannot be played
    };
    static void SetBellSounds(const BellSounds* sounds);
    static Clock InstalledClock();
    static const BellSounds* InstalledBellSounds();
    // The frame a flowing session draws at now (it follows the number of sessions flowing at once).
    static DWORD CurrentFrameMs();
    // A frame at least this long for every session (tests that need a frame far longer than any
    // drawing takes); 0 leaves the frame to the number of sessions flowing.
    static void SetLeastFrameMs(DWORD ms);

private:
    // Life cycle (CTelnetWrap.cpp).
    int InitFail(const char* text, const char* captionFormat, UINT icon);
    bool StartBackend();
    void ApplyRequest();
    void Cleanup();
    void CloseSession();
    void EnactNetEvent();
    void PaceReads(DWORD now);
    void ReadPolled();
    void AfterNetCall(int alive);
    void IdleStep();
    void Draw();
    void PlaceCaret();
    bool DrawDue(DWORD now) const;
    bool ReadDue() const;
    void NoteHostRate(DWORD now);
    bool EchoAwaited(DWORD now) const;
    void CountFlowing(bool flowing);
    static DWORD FrameMs();
    void KeepTimer(UINT period);
    bool OnSessionThread() const { return GetCurrentThreadId() == m_threadId.load(); }
    bool QuitAsked() const { return m_quitAsked.load(); }
    LRESULT SendOp(TermConsoleOp op, LPARAM arg);

    // Window (CTelnetWrapWindow.cpp).
    LRESULT OnPaint();
    LRESULT OnSize(WPARAM type);
    LRESULT OnTimer();
    LRESULT OnKey(UINT message, WPARAM wParam, LPARAM lParam, const unsigned char* forcedState);
    LRESULT OnChar(WPARAM wParam);
    LRESULT OnImeChar(WPARAM wParam);
    LRESULT OnImeComposition(WPARAM wParam, LPARAM lParam);
    void SetCompositionFont();
    LRESULT OnVScroll(WPARAM wParam);
    LRESULT OnMouseWheel(WPARAM wParam);
    LRESULT OnSocketEvent(WPARAM wParam, LPARAM lParam);
    LRESULT OnConsoleOp(WPARAM op, LPARAM arg);
    LRESULT OnForwardedKey(LPARAM lParam);
    LRESULT OnHostRequests();
    void PostHostRequests();
    bool GrantResize(int* columns, int* rows);
    bool OnSessionCommand(WPARAM id);
    void BuildSessionMenu();
    void SetRestartOffered(bool offered);
    void DoRequestResize(int columns, int rows);
    void SizeTerminal(int rows, int columns);
    void KeepWindowOnWorkArea();
    void ResizeWindowToTerminal();
    void FitTerminalToWindow();
    void WindowSized();
    void FitWindow(int mode);
    void CentreText(int width, int height);
    void RefitFonts(int cellWidth, int cellHeight);
    void RemakeFontsAtSettingsSize();
    void RemakeCaret();
    void RepaintAll();
    void ToggleFullScreen();
    void EnterFullScreen();
    void LeaveFullScreen(bool restorePlacement);
    bool ShowsScrollBar() const;
    LONG WindowStyle() const;
    void ApplyWindowStyles();
    void FitTerminalToScreen();
    void ShowTitle();
    void Send(const char* data, int length);
    void NoteKey();
    void ShowSizeTip(const RECT& window);
    void HideSizeTip();
    LRESULT OnButton(UINT message, WPARAM wParam, LPARAM lParam);
    void Click(int button, int x, int y, bool shift, bool control, bool alt);
    int ButtonRole(int button) const;
    POINT CellAt(LPARAM lParam) const;
    void HidePointer();
    void ShowPointer();

    // Drawing (CTelnetWrapDraw.cpp).
    // The fonts at the settings' size, or made to fill cells of the size given.
    void MakeFonts(int cellWidth = 0, int cellHeight = 0);
    void MakeFont(int variant);
    void FreeFonts();
    void BuildColours();
    void InitPalette();
    void FreePalette();
    void RealisePalette();
    void SetDrawingColour(int index, int red, int green, int blue);
    void NeutralColours(HDC dc);
    COLORREF DrawingColour(int index) const { return m_colours[index]; }

    // Services (CTelnetWrapServices.cpp).
    unsigned long Now() const { return m_clock(); }
    void FlashWindow(int mode);
    void UpdateCaret();
    void WriteClipboardText(const char* bytes, int length, bool mustDeselect);

    // Request and settings.
    std::string m_address;
    int m_port = 0;
    HWND m_parent = nullptr;
    std::string m_title;
    SessionConfig m_cfg{};
    COLORREF m_configuredForeground = 0;

    // Modules, made in this order and freed in reverse.
    std::unique_ptr<CLineDiscipline> m_ldisc;
    std::unique_ptr<CLineDisciplineUnicode> m_ldiscInput;
    std::unique_ptr<CTelnetTerminal> m_term;
    std::unique_ptr<CWindowDlg> m_dialogs;
    std::unique_ptr<CWinNetwork> m_network;
    std::unique_ptr<CTelnetParser> m_telnet;
    std::unique_ptr<CHollixProxy> m_proxy;
    std::unique_ptr<LogContext> m_log;
    CharacterTables m_tables;
    SessionEventLog m_eventLog;

    // Backend.
    const BackendOps* m_backend = nullptr;
    void* m_backendHandle = nullptr;
    char* m_realHost = nullptr;
    bool m_ldiscLive = false;
    bool m_sessionClosed = true;
    bool m_inNetEvent = false;
    bool m_pendingNetEvent = false;
    NetSocketHandle m_pendingSocket = 0;
    LPARAM m_pendingEvent = 0;
    DWORD m_lastMovement = 0;

    // Thread and window.
    std::atomic<bool> m_quitAsked{false};
    std::atomic<DWORD> m_threadId{0};
    std::atomic<bool> m_hasFocus{false};
    bool m_arranging = false;
    bool m_rawMouse = false;
    bool m_pointerHidden = false;
    int m_heldButton = 0;
    bool m_captured = false;   // the mouse is captured: asking the system is a trip to its server
    int m_lastButton = 0;
    DWORD m_lastClickTime = 0;
    int m_clickCount = 0;
    DWORD m_doubleClickTime = 500;
    bool m_ignoreClipboard = false;
    bool m_fullScreenOnMax = false;
    bool m_fullScreen = false;
    bool m_wasZoomed = false;
    bool m_screenRectKnown = true;
    bool m_screenRectRead = false;
    RECT m_screenRect{};
    WINDOWPLACEMENT m_beforeFullScreen{};
    bool m_restyling = false;   // a frame change: the size it brings is not the terminal's
    HMENU m_systemMenu = nullptr;
    UINT_PTR m_timer = 0;
    UINT m_timerPeriod = 0;

    // Drawing pace: at most one update a frame while output flows, at once for a typed key's echo.
    DWORD m_lastDraw = 0;
    bool m_drawDeferred = false;
    bool m_changedSinceDraw = false;
    bool m_changesHidden = false;    // changes not drawn while other windows hid the window
    bool m_caretMoved = false;       // the caret goes to m_caret once the drawing's colours are put back
    DWORD m_lastOutput = 0;
    unsigned long long m_outputBytes = 0;   // what the host sent, all told
    unsigned long long m_rateBytes = 0;     // m_outputBytes at m_rateSince
    DWORD m_rateSince = 0;
    bool m_hostFloods = false;              // the host sent more in the last frame than a console line does
    bool m_countedFlowing = false;   // counted among the sessions that flow at once
    bool m_keyTyped = false;                // a key's echo is awaited (till kEchoMs after it)
    unsigned long long m_echoFromBytes = 0; // m_outputBytes when the key went, or at the read that followed it
    DWORD m_keyTypedAt = 0;
    int m_scrollTotal = -1, m_scrollStart = -1, m_scrollPage = -1;
    bool m_scrollShown = false;

    // What the host asked of the window since it was last served; later asks replace earlier ones.
    struct HostRequests {
        bool posted = false;
        bool resize = false;
        int columns = 0, rows = 0;
        bool move = false;
        int x = 0, y = 0;
        int iconic = -1, zoomed = -1, zorder = -1;   // -1 nothing asked
        bool titles = false;
    } m_host;
    int m_wheelAccumulator = 0;
    std::string m_windowTitle, m_iconTitle;

    // Geometry.
    int m_extraWidth = 25, m_extraHeight = 28;
    int m_fontWidth = 10, m_fontHeight = 20;
    int m_offsetWidth = 0, m_offsetHeight = 0;
    int m_rows = 24, m_cols = 80;
    int m_descent = 0;
    int m_fontPoints = 10;
    std::string m_fontName;

    // Fonts and colours.
    HFONT m_fonts[FONT_VARIANTS] = {};
    bool m_fontMade[FONT_VARIANTS] = {};
    int m_boldMode = 0, m_underlineMode = 0;
    bool m_varyingWidth = false;
    int m_fontCodePage = 0;
    bool m_doubleByteFont = false;
    COLORREF m_colours[24] = {};
    unsigned char m_configured[24][3] = {};
    HPALETTE m_palette = nullptr;
    PALETTEENTRY m_paletteEntries[24] = {};
    std::basic_string<int> m_advances;
    std::basic_string<wchar_t> m_wideRun;

    // Services.
    Clock m_clock;
    const BellSounds* m_sounds;
    bool m_flashing = false;
    unsigned long m_lastFlash = 0, m_lastBeep = 0;
    HGLOBAL m_clipboardData = nullptr;
    std::basic_string<unsigned short> m_clipboardCopy;
    POINT m_caret{-1, -1};
    HBITMAP m_caretBitmap = nullptr;
    int m_keyboardCodePage = 0;

    // Key translation state.
    int m_composeState = 0;
    int m_composeKey = 256;
    int m_composeChar = 0;
    int m_altSum = 0;
    WCHAR m_layoutChars[3] = {};
};
