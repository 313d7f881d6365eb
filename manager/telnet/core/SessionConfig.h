#pragma once
// The settings record of one terminal session. Fixed-size members only, so a session can own a
// copy by value and the reconfiguration dialog can put a saved copy back with one assignment.

#include "manager/telnet/core/Filename.h"

// A font choice: name, boldness, height in points and a Windows character-set number.
struct FontSpec {
    char name[64];
    int isBold;   // 0 or 1
    int height;
    int charSet;
};

// Tri-state settings (CloseOnExit, ProxyDNS, LocalEcho, LocalEdit).
enum {
    TRISTATE_FORCE_ON = 0,
    TRISTATE_FORCE_OFF = 1,
    TRISTATE_AUTO = 2,
};

// CloseOnExit values.
enum {
    COE_ALWAYS = 0,
    COE_NEVER = 1,
    COE_NORMAL = 2,   // only on clean exit
};

// ProxyMethod values.
enum {
    PROXY_NONE = 0,
    PROXY_SOCKS4 = 1,
    PROXY_SOCKS5 = 2,
    PROXY_HTTP = 3,
    PROXY_TELNET = 4,
    PROXY_CMD = 5,    // carried over from older stored sessions; no proxy behaviour
};

// Cipher list values, kept for stored SSH sessions.
enum {
    CIPHER_WARN = 0,
    CIPHER_3DES = 1,
    CIPHER_BLOWFISH = 2,
    CIPHER_AES = 3,
    CIPHER_DES = 4,
    CIPHER_MAX = 5,
};

// LogType values.
enum {
    LGTYP_NONE = 0,
    LGTYP_ASCII = 1,
    LGTYP_DEBUG = 2,
    LGTYP_PACKETS = 3,
};

// LogFileClash values.
enum {
    LGXF_ASK = -1,
    LGXF_APN = 0,
    LGXF_OVR = 1,
};

enum {
    SESSION_COLOURS = 22,
    SESSION_WORD_CLASSES = 256,
};

struct SessionConfig {
    char HostName[512];
    int PortNumber;
    int Protocol;
    int CloseOnExit;          // tri-state, COE_*
    int WarnOnClose;
    int PingInterval;         // seconds; kept as minutes and seconds
    int TCPNoDelay;
    int TCPKeepalives;
    char ProxyExcludeList[512];
    int ProxyDNS;             // tri-state
    int ProxyLocalhost;
    int ProxyMethod;          // PROXY_*
    char ProxyHost[512];
    int ProxyPort;
    char ProxyUsername[128];
    char ProxyPassword[128];
    char ProxyTelnetCommand[512];
    // SSH-only block: kept, stored and shown, drives nothing here.
    char RemoteCommand[512];
    char RemoteCommand2[512];     // working buffer, not stored
    char* RemoteCommandPtr;       // set to RemoteCommand at every load, not stored
    char* RemoteCommandPtr2;      // cleared at every load, not stored
    int NoPTY;
    int Compression;
    int AgentFwd;
    int ChangeUsername;
    int Cipher[CIPHER_MAX];       // preference order of CIPHER_* values
    Filename PublicKeyFile;
    int SshProt;
    int SSH2DES;
    int AuthTIS;
    int AuthKI;
    int SshSubsystem;             // cleared at every load, not stored
    int Spare;                    // untouched by load and save
    int SshNoShell;
    // Terminal and telnet.
    char TerminalType[32];
    char TerminalSpeed[32];
    char Environment[1024];       // entries "name\tvalue\0", list ends with an extra NUL
    char UserName[100];
    char LocalUserName[100];
    int RFCEnviron;
    int PassiveTelnet;
    // Keyboard.
    int BackspaceIsDelete;
    int RXVTHomeEnd;
    int LinuxFunctionKeys;
    int NoApplicationCursors;
    int NoApplicationKeys;
    int NoMouseReporting;
    int NoRemoteResize;
    int NoAltScreen;
    int NoRemoteWinTitle;
    int NoDBackspace;
    int NoRemoteCharset;
    int NoRemoteQTitle;
    int ApplicationCursorKeys;
    int ApplicationKeypad;
    int NetHackKeypad;
    int TelnetKey;
    int TelnetRet;
    int AltF4;
    int AltSpace;
    int AltOnly;
    int LocalEcho;                // tri-state
    int LocalEdit;                // tri-state
    int AlwaysOnTop;
    int FullScreenOnAltEnter;
    int ScrollOnKey;
    int ScrollOnDisp;
    int EraseToScrollback;
    int ComposeKey;
    int CtrlAltKeys;
    // Window and terminal.
    char WinTitle[256];
    int ScrollbackLines;
    int DECOriginMode;
    int AutoWrapMode;
    int LFImpliesCR;
    int CurType;
    int BlinkCur;
    int Beep;
    int BeepInd;
    int BellOverload;
    int BellOverloadN;
    int BellOverloadT;            // ms
    int BellOverloadS;            // ms
    Filename BellWaveFile;
    int ScrollBar;
    int ScrollBarFullScreen;
    int LockSize;
    int BCE;
    int BlinkText;
    int WinNameAlways;
    int TermWidth;
    int TermHeight;
    FontSpec Font;
    Filename LogFileName;
    int LogType;                  // LGTYP_*
    int LogFileClash;             // LGXF_*
    int SSHLogOmitPasswords;
    int SSHLogOmitData;
    int HideMousePtr;
    int SunkenEdge;
    int WindowBorder;
    char Answerback[256];
    char Printer[128];
    // Colours.
    int UseSystemColours;
    int TryPalette;
    int BoldAsColour;
    unsigned char Colours[SESSION_COLOURS][3];   // red, green, blue
    // Selection.
    int MouseIsXterm;
    int RectSelect;
    int RawCNP;
    int PasteRTF;
    int MouseOverride;
    short Wordness[SESSION_WORD_CLASSES];        // word class of each character code
    // Character set.
    int FontVTMode;
    char LineCodePage[128];
    int UTF8Override;
    int CapsLockCyr;
    // SSH-only tunnelling and server bug switches.
    int X11Forward;
    char X11Display[128];
    int X11AuthType;
    int LocalPortAcceptAll;
    int RemotePortAcceptAll;
    char PortForwardings[1024];   // coded like Environment
    int BugIgnore1;
    int BugPlainPW1;
    int BugRSA1;
    int BugHMAC2;
    int BugDeriveKey2;
    int BugRSAPad2;
    int BugDHGEx2;
    int BugPKSessID2;
    int StampUtmp;
    int LoginShell;
    int ScrollbarOnLeft;
    int ShadowBold;
    FontSpec BoldFont;
    FontSpec WideFont;
    FontSpec WideBoldFont;
    int ShadowBoldOffset;
};
