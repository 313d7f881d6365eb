/*
 * Test helpers that bypass the settings store and work on the registry directly, under
 * HKEY_CURRENT_USER at the store's Sessions path, so tests can plant values of any type, size or
 * content and see exactly what a save wrote. Each registry handle is held in the small Key wrapper
 * and closed when it goes out of scope. A table of the stored SessionConfig members records each
 * one's kind, offset and size. DiffField compares two records through it, SetNonDefault moves a
 * member off its default, and ExpectedDefaults builds the record that a load from an empty store
 * should give. Key names passed in are already escaped.
 */
#include "tests/term_settings/SettingsTestKit.h"

#include <cstdio>
#include <cstring>

#include "manager/telnet/settings/SessionProtocol.h"

namespace settingstest {

namespace {

// Must match the store's own path, which the store's error for a too-long name shows in full.
const char kSessions[] = "Software\\Orlandwick\\Hollix\\Sessions";

// No escaping is done here: callers pass key names such as "My%20Box".
std::string SessionPath(const char* escapedSession)
{
    return std::string(kSessions) + "\\" + escapedSession;
}

// Owns one key handle and closes it when destroyed; copying is deleted so a handle is never closed
// twice. out() hands over the slot that the Reg*Ex calls fill.
class Key {
public:
    explicit Key(HKEY key = nullptr) : m_key(key) {}
    ~Key() { if (m_key) RegCloseKey(m_key); }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY* out() { return &m_key; }
    HKEY get() const { return m_key; }

private:
    HKEY m_key;
};

// Records the member's name as text, which failure messages and IntField use, along with its
// offset and size. The null pointer appears only inside sizeof, which never evaluates it.
#define FIELD(kind, member) \
    FieldInfo{#member, kind, offsetof(SessionConfig, member), sizeof(((SessionConfig*)nullptr)->member)}

// Zeroes the whole array before copying at most N - 1 characters, so the text is always terminated
// and the rest of the field is zero.
template <std::size_t N>
void Set(char (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    std::strncpy(field, text, N - 1);
}

// Gives the address of a field's bytes from its table offset; the two overloads serve reading and
// writing.
const char* Bytes(const SessionConfig& c, const FieldInfo& f)
{
    return reinterpret_cast<const char*>(&c) + f.offset;
}

char* Bytes(SessionConfig* c, const FieldInfo& f)
{
    return reinterpret_cast<char*>(c) + f.offset;
}

// Length of a pair list including its closing NUL, bounded by the field.
std::size_t PairListLength(const char* p, std::size_t size)
{
    for (std::size_t i = 0; i + 1 < size; ++i) {
        if (p[i] == '\0' && (i == 0 || p[i + 1] == '\0'))
            return i == 0 ? 1 : i + 2;
    }
    return size;
}

// NULs, tabs and other non-printable bytes appear as \xHH, so failure messages show list
// separators and terminators.
std::string Printable(const char* p, std::size_t n)
{
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(p[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

} // namespace

// Deletes the whole tree two levels above Sessions; if the tree does not exist, the call fails and
// the failure is ignored.
void ClearStore()
{
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Orlandwick");
}

// Creates the session key and any missing parents, then writes the bytes exactly as given, so
// tests can store wrong types, odd sizes or text with no terminator.
void RawSet(const char* escapedSession, const char* value, DWORD type, const void* data, DWORD size)
{
    Key key;
    RegCreateKeyExA(HKEY_CURRENT_USER, SessionPath(escapedSession).c_str(), 0, nullptr, 0, KEY_WRITE,
                    nullptr, key.out(), nullptr);
    RegSetValueExA(key.get(), value, 0, type, static_cast<const BYTE*>(data), size);
}

void RawSetString(const char* escapedSession, const char* value, const std::string& text)
{
    // The size counts the terminator, as REG_SZ data usually does.
    RawSet(escapedSession, value, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

void RawSetDword(const char* escapedSession, const char* value, DWORD data)
{
    RawSet(escapedSession, value, REG_DWORD, &data, sizeof data);
}

// Opens for reading only, so checking never creates the key.
bool SessionKeyExists(const char* escapedSession)
{
    Key key;
    return RegOpenKeyExA(HKEY_CURRENT_USER, SessionPath(escapedSession).c_str(), 0, KEY_READ, key.out()) ==
           ERROR_SUCCESS;
}

// Values come back in the registry's enumeration order, which the round-trip test compares across
// two saves. The loop ends at the first index that fails, normally once the values run out.
std::vector<RawValue> RawValues(const char* escapedSession)
{
    std::vector<RawValue> values;
    Key key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SessionPath(escapedSession).c_str(), 0, KEY_READ, key.out()) !=
        ERROR_SUCCESS)
        return values;
    for (DWORD i = 0;; ++i) {
        char name[256];
        DWORD nameLen = sizeof name;
        // Each value is read into a fresh 8192-byte buffer and kept at the length the registry
        // reports, embedded NULs included.
        std::vector<char> data(8192);
        DWORD dataLen = static_cast<DWORD>(data.size());
        DWORD type = 0;
        if (RegEnumValueA(key.get(), i, name, &nameLen, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                          &dataLen) != ERROR_SUCCESS)
            break;
        values.push_back(RawValue{name, type, std::string(data.data(), dataLen)});
    }
    return values;
}

// Matches names exactly and with case; the pointer stays valid only while the vector it points
// into lives.
const RawValue* FindValue(const std::vector<RawValue>& values, const char* name)
{
    for (const RawValue& v : values) {
        if (v.name == name)
            return &v;
    }
    return nullptr;
}

// Built once, on first use. The kind decides how DiffField compares a member and how SetNonDefault
// changes it.
const std::vector<FieldInfo>& StoredFields()
{
    static const std::vector<FieldInfo> fields = {
        FIELD(FK_TEXT, HostName), FIELD(FK_INT, PortNumber), FIELD(FK_PROTOCOL, Protocol),
        FIELD(FK_TRI, CloseOnExit), FIELD(FK_BOOL, WarnOnClose), FIELD(FK_INT, PingInterval),
        FIELD(FK_INT, TCPNoDelay), FIELD(FK_INT, TCPKeepalives), FIELD(FK_TEXT, ProxyExcludeList),
        FIELD(FK_TRI, ProxyDNS), FIELD(FK_INT, ProxyLocalhost), FIELD(FK_INT, ProxyMethod),
        FIELD(FK_TEXT, ProxyHost), FIELD(FK_INT, ProxyPort), FIELD(FK_TEXT, ProxyUsername),
        FIELD(FK_TEXT, ProxyPassword), FIELD(FK_TEXT, ProxyTelnetCommand), FIELD(FK_TEXT, RemoteCommand),
        FIELD(FK_INT, NoPTY), FIELD(FK_INT, Compression), FIELD(FK_INT, AgentFwd),
        FIELD(FK_INT, ChangeUsername), FIELD(FK_CIPHER, Cipher), FIELD(FK_FILE, PublicKeyFile),
        FIELD(FK_INT, SshProt), FIELD(FK_INT, SSH2DES), FIELD(FK_INT, AuthTIS), FIELD(FK_INT, AuthKI),
        FIELD(FK_INT, SshNoShell), FIELD(FK_TEXT, TerminalType), FIELD(FK_TEXT, TerminalSpeed),
        FIELD(FK_PAIRS, Environment), FIELD(FK_TEXT, UserName), FIELD(FK_TEXT, LocalUserName),
        FIELD(FK_INT, RFCEnviron), FIELD(FK_INT, PassiveTelnet), FIELD(FK_INT, BackspaceIsDelete),
        FIELD(FK_INT, RXVTHomeEnd), FIELD(FK_INT, LinuxFunctionKeys), FIELD(FK_INT, NoApplicationCursors),
        FIELD(FK_INT, NoApplicationKeys), FIELD(FK_INT, NoMouseReporting), FIELD(FK_INT, NoRemoteResize),
        FIELD(FK_INT, NoAltScreen), FIELD(FK_INT, NoRemoteWinTitle), FIELD(FK_INT, NoDBackspace),
        FIELD(FK_INT, NoRemoteCharset), FIELD(FK_INT, NoRemoteQTitle), FIELD(FK_INT, ApplicationCursorKeys),
        FIELD(FK_INT, ApplicationKeypad), FIELD(FK_INT, NetHackKeypad), FIELD(FK_INT, TelnetKey),
        FIELD(FK_INT, TelnetRet), FIELD(FK_INT, AltF4), FIELD(FK_INT, AltSpace), FIELD(FK_INT, AltOnly),
        FIELD(FK_TRI, LocalEcho), FIELD(FK_TRI, LocalEdit), FIELD(FK_INT, AlwaysOnTop),
        FIELD(FK_INT, FullScreenOnAltEnter), FIELD(FK_INT, ScrollOnKey), FIELD(FK_INT, ScrollOnDisp),
        FIELD(FK_INT, EraseToScrollback), FIELD(FK_INT, ComposeKey), FIELD(FK_INT, CtrlAltKeys),
        FIELD(FK_TEXT, WinTitle), FIELD(FK_INT, ScrollbackLines), FIELD(FK_INT, DECOriginMode),
        FIELD(FK_INT, AutoWrapMode), FIELD(FK_INT, LFImpliesCR), FIELD(FK_INT, CurType),
        FIELD(FK_INT, BlinkCur), FIELD(FK_INT, Beep), FIELD(FK_INT, BeepInd), FIELD(FK_INT, BellOverload),
        FIELD(FK_INT, BellOverloadN), FIELD(FK_INT, BellOverloadT), FIELD(FK_INT, BellOverloadS),
        FIELD(FK_FILE, BellWaveFile), FIELD(FK_INT, ScrollBar), FIELD(FK_INT, ScrollBarFullScreen),
        FIELD(FK_INT, LockSize), FIELD(FK_INT, BCE), FIELD(FK_INT, BlinkText), FIELD(FK_INT, WinNameAlways),
        FIELD(FK_INT, TermWidth), FIELD(FK_INT, TermHeight), FIELD(FK_FONT, Font),
        FIELD(FK_FILE, LogFileName), FIELD(FK_INT, LogType), FIELD(FK_INT, LogFileClash),
        FIELD(FK_INT, SSHLogOmitPasswords), FIELD(FK_INT, SSHLogOmitData), FIELD(FK_INT, HideMousePtr),
        FIELD(FK_INT, SunkenEdge), FIELD(FK_INT, WindowBorder), FIELD(FK_TEXT, Answerback),
        FIELD(FK_TEXT, Printer), FIELD(FK_INT, UseSystemColours), FIELD(FK_INT, TryPalette),
        FIELD(FK_INT, BoldAsColour), FIELD(FK_COLOURS, Colours), FIELD(FK_INT, MouseIsXterm),
        FIELD(FK_INT, RectSelect), FIELD(FK_INT, RawCNP), FIELD(FK_INT, PasteRTF),
        FIELD(FK_INT, MouseOverride), FIELD(FK_WORDNESS, Wordness), FIELD(FK_INT, FontVTMode),
        FIELD(FK_TEXT, LineCodePage), FIELD(FK_INT, UTF8Override), FIELD(FK_INT, CapsLockCyr),
        FIELD(FK_INT, X11Forward), FIELD(FK_TEXT, X11Display), FIELD(FK_INT, X11AuthType),
        FIELD(FK_INT, LocalPortAcceptAll), FIELD(FK_INT, RemotePortAcceptAll),
        FIELD(FK_PAIRS, PortForwardings), FIELD(FK_INT, BugIgnore1), FIELD(FK_INT, BugPlainPW1),
        FIELD(FK_INT, BugRSA1), FIELD(FK_INT, BugHMAC2), FIELD(FK_INT, BugDeriveKey2),
        FIELD(FK_INT, BugRSAPad2), FIELD(FK_INT, BugDHGEx2), FIELD(FK_INT, BugPKSessID2),
        FIELD(FK_INT, StampUtmp), FIELD(FK_INT, LoginShell), FIELD(FK_INT, ScrollbarOnLeft),
        FIELD(FK_INT, ShadowBold), FIELD(FK_FONT, BoldFont), FIELD(FK_FONT, WideFont),
        FIELD(FK_FONT, WideBoldFont), FIELD(FK_INT, ShadowBoldOffset),
    };
    return fields;
}

// Returns empty text when both records agree on this field, and otherwise a description naming the
// field and both values.
std::string DiffField(const FieldInfo& f, const SessionConfig& a, const SessionConfig& b)
{
    const char* pa = Bytes(a, f);
    const char* pb = Bytes(b, f);
    std::size_t n = f.size;
    switch (f.kind) {
    // Text and file names compare only up to the terminator or the end of the field, so bytes
    // after it do not count.
    case FK_TEXT:
    case FK_FILE:
        n = strnlen(pa, f.size);
        if (n == strnlen(pb, f.size) && std::memcmp(pa, pb, n) == 0)
            return std::string();
        return std::string(f.name) + ": \"" + Printable(pa, n) + "\" vs \"" +
               Printable(pb, strnlen(pb, f.size)) + "\"";
    // Lists compare up to their closing NUL as PairListLength finds it.
    case FK_PAIRS:
        n = PairListLength(pa, f.size);
        if (n == PairListLength(pb, f.size) && std::memcmp(pa, pb, n) == 0)
            return std::string();
        return std::string(f.name) + ": \"" + Printable(pa, n) + "\" vs \"" +
               Printable(pb, PairListLength(pb, f.size)) + "\"";
    // Fonts compare member by member, with the name compared up to its terminator.
    case FK_FONT: {
        const FontSpec& fa = *reinterpret_cast<const FontSpec*>(pa);
        const FontSpec& fb = *reinterpret_cast<const FontSpec*>(pb);
        if (std::strcmp(fa.name, fb.name) == 0 && fa.isBold == fb.isBold && fa.height == fb.height &&
            fa.charSet == fb.charSet)
            return std::string();
        char text[300];
        std::snprintf(text, sizeof text, "%s: {%s,%d,%d,%d} vs {%s,%d,%d,%d}", f.name, fa.name, fa.isBold,
                      fa.height, fa.charSet, fb.name, fb.isBold, fb.height, fb.charSet);
        return text;
    }
    // Other kinds compare every byte; four-byte members are printed as ints in the message.
    default:
        if (std::memcmp(pa, pb, n) == 0)
            return std::string();
        if (n == sizeof(int)) {
            int ia, ib;
            std::memcpy(&ia, pa, sizeof ia);
            std::memcpy(&ib, pb, sizeof ib);
            return std::string(f.name) + ": " + std::to_string(ia) + " vs " + std::to_string(ib);
        }
        return std::string(f.name) + ": bytes differ";
    }
}

// Changes one field so that it differs from the value session_config_defaults gave it.
void SetNonDefault(const FieldInfo& f, SessionConfig* cfg)
{
    char* p = Bytes(cfg, f);
    switch (f.kind) {
    case FK_INT: {
        int v;
        std::memcpy(&v, p, sizeof v);
        // 80 becomes 247, and 0 becomes 7.
        v = v * 3 + 7;
        std::memcpy(p, &v, sizeof v);
        break;
    }
    case FK_BOOL:
    case FK_TRI: {
        int v;
        std::memcpy(&v, p, sizeof v);
        // Booleans flip, and tri-states step from 0 to 1 to 2 and back to 0.
        v = f.kind == FK_BOOL ? !v : (v + 1) % 3;
        std::memcpy(p, &v, sizeof v);
        break;
    }
    case FK_PROTOCOL: {
        // Telnet differs from the SSH default the tests set.
        int v = PROT_TELNET;
        std::memcpy(p, &v, sizeof v);
        break;
    }
    // The letters start at a point taken from the field's offset, so neighbouring text fields do
    // not hold the same string.
    case FK_TEXT:
    case FK_FILE:
        // Full length: the longest text that fits with its terminator.
        for (std::size_t i = 0; i + 1 < f.size; ++i)
            p[i] = static_cast<char>('A' + (i + f.offset) % 26);
        p[f.size - 1] = '\0';
        break;
    case FK_PAIRS: {
        // The second entry's name contains = and its value contains , and \, all of which the
        // stored form must escape.
        static const char list[] = "TERM\txterm\0a=b\tc,d\\e\0\0";
        std::memset(p, 0, f.size);
        std::memcpy(p, list, sizeof list);
        break;
    }
    case FK_FONT: {
        FontSpec* font = reinterpret_cast<FontSpec*>(p);
        std::memset(font->name, 0, sizeof font->name);
        std::memset(font->name, 'G', sizeof font->name - 1);
        font->isBold = 1;
        // Heights run from 13 to 19, never the default 10, and vary with the field's position, so
        // the four fonts differ from each other.
        font->height = 13 + static_cast<int>(f.offset % 7);
        font->charSet = 129;
        break;
    }
    case FK_COLOURS:
        for (int i = 0; i < SESSION_COLOURS; ++i) {
            // Entry 5, for example, becomes {55, 250, 36}.
            cfg->Colours[i][0] = static_cast<unsigned char>(i * 11);
            cfg->Colours[i][1] = static_cast<unsigned char>(255 - i);
            cfg->Colours[i][2] = static_cast<unsigned char>(i * 7 + 1);
        }
        break;
    case FK_WORDNESS:
        for (int i = 0; i < SESSION_WORD_CLASSES; ++i)
            cfg->Wordness[i] = static_cast<short>(i % 9 - 1);
        break;
    case FK_CIPHER: {
        // An order different from the default; DiffField compares it byte for byte.
        static const int order[CIPHER_MAX] = {CIPHER_DES, CIPHER_WARN, CIPHER_3DES, CIPHER_AES, CIPHER_BLOWFISH};
        std::memcpy(cfg->Cipher, order, sizeof order);
        break;
    }
    }
}

// Hand-written copy of the built-in defaults. The record is zeroed first, so bytes that no line
// sets, such as the tail of each text field, are zero. Protocol and port are parameters because
// loads take them from the session layer's current defaults.
SessionConfig ExpectedDefaults(int defaultProtocol, int defaultPort)
{
    SessionConfig c;
    std::memset(&c, 0, sizeof c);
    Set(c.HostName, "");
    c.PortNumber = defaultPort;
    c.Protocol = defaultProtocol;
    // CloseOnExit 2 and ProxyDNS 2 are the field values that are stored as 1.
    c.CloseOnExit = 2;
    c.WarnOnClose = 1;
    c.PingInterval = 0;
    c.TCPNoDelay = 1;
    c.TCPKeepalives = 0;
    Set(c.ProxyExcludeList, "");
    c.ProxyDNS = 2;
    c.ProxyLocalhost = 0;
    c.ProxyMethod = 0;
    Set(c.ProxyHost, "proxy");
    c.ProxyPort = 80;
    Set(c.ProxyUsername, "");
    Set(c.ProxyPassword, "");
    Set(c.ProxyTelnetCommand, "connect %host %port\\n");
    Set(c.RemoteCommand, "");
    c.NoPTY = 0;
    c.Compression = 0;
    c.AgentFwd = 0;
    c.ChangeUsername = 0;
    // The same order as the default stored text "aes,blowfish,3des,WARN,des".
    const int ciphers[CIPHER_MAX] = {3, 2, 1, 0, 4};
    std::memcpy(c.Cipher, ciphers, sizeof ciphers);
    Set(c.PublicKeyFile.path, "");
    c.SshProt = 2;
    c.SSH2DES = 0;
    c.AuthTIS = 0;
    c.AuthKI = 1;
    c.SshNoShell = 0;
    Set(c.TerminalType, "xterm");
    Set(c.TerminalSpeed, "38400,38400");
    Set(c.Environment, "");
    Set(c.UserName, "");
    Set(c.LocalUserName, "");
    c.RFCEnviron = 0;
    c.PassiveTelnet = 0;
    c.BackspaceIsDelete = 1;
    c.RXVTHomeEnd = 0;
    c.LinuxFunctionKeys = 0;
    c.NoApplicationCursors = 0;
    c.NoApplicationKeys = 0;
    c.NoMouseReporting = 0;
    c.NoRemoteResize = 0;
    c.NoAltScreen = 0;
    c.NoRemoteWinTitle = 0;
    c.NoDBackspace = 0;
    c.NoRemoteCharset = 0;
    c.NoRemoteQTitle = 1;
    c.ApplicationCursorKeys = 0;
    c.ApplicationKeypad = 0;
    c.NetHackKeypad = 0;
    c.TelnetKey = 0;
    c.TelnetRet = 1;
    c.AltF4 = 1;
    c.AltSpace = 0;
    c.AltOnly = 0;
    c.LocalEcho = 2;
    c.LocalEdit = 2;
    c.AlwaysOnTop = 0;
    c.FullScreenOnAltEnter = 0;
    c.ScrollOnKey = 0;
    c.ScrollOnDisp = 1;
    c.EraseToScrollback = 1;
    c.ComposeKey = 0;
    c.CtrlAltKeys = 1;
    Set(c.WinTitle, "");
    c.ScrollbackLines = 1000;
    c.DECOriginMode = 0;
    c.AutoWrapMode = 1;
    c.LFImpliesCR = 0;
    c.CurType = 0;
    c.BlinkCur = 0;
    c.Beep = 1;
    c.BeepInd = 0;
    c.BellOverload = 1;
    c.BellOverloadN = 5;
    c.BellOverloadT = 2000;
    c.BellOverloadS = 5000;
    Set(c.BellWaveFile.path, "");
    c.ScrollBar = 1;
    c.ScrollBarFullScreen = 0;
    c.LockSize = 0;
    c.BCE = 1;
    c.BlinkText = 0;
    c.WinNameAlways = 1;
    c.TermWidth = 80;
    c.TermHeight = 24;
    Set(c.Font.name, "Courier New");
    c.Font.isBold = 0;
    c.Font.height = 10;
    c.Font.charSet = 0;
    Set(c.LogFileName.path, "Hollix.log");
    c.LogType = 0;
    // Saved as the DWORD 0xFFFFFFFF.
    c.LogFileClash = -1;
    c.SSHLogOmitPasswords = 1;
    c.SSHLogOmitData = 0;
    c.HideMousePtr = 0;
    c.SunkenEdge = 0;
    c.WindowBorder = 1;
    Set(c.Answerback, "Hollix");
    Set(c.Printer, "");
    c.UseSystemColours = 0;
    c.TryPalette = 0;
    c.BoldAsColour = 1;
    static const unsigned char colours[SESSION_COLOURS][3] = {
        {187, 187, 187}, {255, 255, 255}, {0, 0, 0},     {85, 85, 85},    {0, 0, 0},       {0, 255, 0},
        {0, 0, 0},       {85, 85, 85},    {187, 0, 0},   {255, 85, 85},   {0, 187, 0},     {85, 255, 85},
        {187, 187, 0},   {255, 255, 85},  {0, 0, 187},   {85, 85, 255},   {187, 0, 187},   {255, 85, 255},
        {0, 187, 187},   {85, 255, 255},  {187, 187, 187}, {255, 255, 255},
    };
    std::memcpy(c.Colours, colours, sizeof colours);
    c.MouseIsXterm = 0;
    c.RectSelect = 0;
    c.RawCNP = 0;
    c.PasteRTF = 0;
    c.MouseOverride = 1;
    // Eight stored keys of 32 single-digit items each, giving classes 0 to 255 in order.
    static const char* const wordness[8] = {
        "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
        "0,1,2,1,1,1,1,1,1,1,1,1,1,2,2,2,2,2,2,2,2,2,2,2,2,2,1,1,1,1,1,1",
        "1,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,1,1,1,1,2",
        "1,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,1,1,1,1,1",
        "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1",
        "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1",
        "2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,1,2,2,2,2,2,2,2,2",
        "2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,1,2,2,2,2,2,2,2,2",
    };
    for (int k = 0; k < 8; ++k) {
        // Single digits between commas: character 2*i is item i.
        for (int i = 0; i < 32; ++i)
            c.Wordness[k * 32 + i] = static_cast<short>(wordness[k][2 * i] - '0');
    }
    c.FontVTMode = 4;
    Set(c.LineCodePage, "");
    c.UTF8Override = 1;
    c.CapsLockCyr = 0;
    c.X11Forward = 0;
    Set(c.X11Display, "");
    c.X11AuthType = 1;
    c.LocalPortAcceptAll = 0;
    c.RemotePortAcceptAll = 0;
    Set(c.PortForwardings, "");
    // A field value of 2 is stored as 0, as the BugHMAC2 row of the save test shows.
    c.BugIgnore1 = 2;
    c.BugPlainPW1 = 2;
    c.BugRSA1 = 2;
    c.BugHMAC2 = 2;
    c.BugDeriveKey2 = 2;
    c.BugRSAPad2 = 2;
    c.BugDHGEx2 = 2;
    c.BugPKSessID2 = 2;
    c.StampUtmp = 1;
    c.LoginShell = 1;
    c.ScrollbarOnLeft = 0;
    c.ShadowBold = 0;
    c.ShadowBoldOffset = 1;
    return c;
}

} // namespace settingstest
