#pragma once
// Private messages of a session window, and the commands of its system menu.

enum {
    WM_TERM_IGNORE_CLIPBOARD = 0x2402,  // wParam 1 before, 0 after the session writes the clipboard
    WM_TERM_FULLSCREEN_ON_MAX = 0x2403,
    WM_TERM_CALLBACK = 0x2404,          // lParam: a TermCallback made with new; freed by the receiver
    WM_TERM_SOCKET_EVENT = 0x2405,      // wParam the socket, lParam the event word
    WM_TERM_CONSOLE_OP = 0x2406,        // wParam a TermConsoleOp, lParam its argument; sent
    WM_TERM_FORWARD_KEY = 0x2407,       // wParam TermForwardedKey*, posted; freed by the receiver
    WM_TERM_HOST_REQUESTS = 0x2408,     // posted to itself: serve what the host asked of the window
};

// Work another thread hands to the session's thread.
struct TermCallback {
    void (*function)(void* a, void* b, void* c);
    void* a;
    void* b;
    void* c;
};

// What the console view asks of a session window, on the session's thread.
enum TermConsoleOp {
    TERM_OP_SHOW = 1,               // lParam the show command
    TERM_OP_MOVE = 2,               // lParam MAKELPARAM(left, top)
    TERM_OP_REQUEST_RESIZE = 3,     // lParam MAKELPARAM(columns, rows)
    TERM_OP_SET_TERM_SIZE = 4,      // lParam MAKELPARAM(columns, rows)
    TERM_OP_SET_FOREGROUND = 5,     // lParam the colour
    TERM_OP_RESTORE_FOREGROUND = 6, // back to the configured colour
    TERM_OP_FOCUS = 7,
};

// A key typed elsewhere (the Command Sender) with the modifiers held on that thread.
struct TermForwardedKey {
    unsigned message;       // WM_KEYDOWN or WM_KEYUP
    unsigned long wParam;
    long lParam;
    unsigned char shift, control, alt;  // 0x80 when down
    unsigned char capsLock;             // 1 when toggled on
    unsigned char numLock;              // 1 when toggled on
    unsigned char rightAlt;             // 0x80 when the Alt down is the right one (AltGr)
};

// Session commands (WM_SYSCOMMAND or WM_COMMAND, low four bits ignored).
enum {
    IDM_SHOWLOG = 0x0010,
    IDM_RESTART = 0x0040,
    IDM_RECONF = 0x0050,
    IDM_CLRSB = 0x0060,
    IDM_RESET = 0x0070,
    IDM_HELP = 0x0140,
    IDM_ABOUT = 0x0150,
    IDM_COPYALL = 0x0170,
    IDM_FULLSCREEN = 0x0180,
    IDM_PASTE = 0x0190,
};
