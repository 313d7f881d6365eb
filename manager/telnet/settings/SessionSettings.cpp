/*
 * Reads a SessionConfig from a key-value store and writes it back, key by key, with a default for
 * each key the store does not have. Reading and writing mirror each other, and several fields are
 * converted on the way: CloseOnExit and ProxyDNS are rotated modulo 3, bug flags are stored as 2 -
 * x, the ping interval is split into minutes and seconds, pair lists are escaped, and colours,
 * word classes and cipher order are stored as comma lists. Defaults come from running the same
 * reader without a store. Save and load open the store for a session name through scope objects.
 */
#include "manager/telnet/settings/SessionSettings.h"

#include "manager/telnet/settings/SessionProtocol.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Row order matters: settings_read_name_list appends the ciphers a stored list leaves out in this
// order, so an empty list yields exactly this order.
const SettingsName kCipherNames[CIPHER_MAX] = {
    {CIPHER_AES, "aes"},
    {CIPHER_BLOWFISH, "blowfish"},
    {CIPHER_3DES, "3des"},
    {CIPHER_WARN, "WARN"},
    {CIPHER_DES, "des"},
};

namespace {

// Default text of keys Colour0, Colour1, … in index order, parsed by ParseColour just like stored
// text.
const char* const kDefaultColours[SESSION_COLOURS] = {
    "187,187,187", "255,255,255", "0,0,0",       "85,85,85",    "0,0,0",      "0,255,0",
    "0,0,0",       "85,85,85",    "187,0,0",     "255,85,85",   "0,187,0",    "85,255,85",
    "187,187,0",   "255,255,85",  "0,0,187",     "85,85,255",   "187,0,187",  "255,85,255",
    "0,187,187",   "85,255,255",  "187,187,187", "255,255,255",
};

// Eight keys of 32 values each cover Wordness[0..255]; each key is named after its first index:
// Wordness0, Wordness32, … Wordness224.
enum { WORD_CLASS_KEYS = 8, WORD_CLASSES_PER_KEY = 32 };

// Default text of each Wordness key: 32 comma-separated numbers, read by ReadWordness like stored
// text.
const char* const kDefaultWordness[WORD_CLASS_KEYS] = {
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
    "0,1,2,1,1,1,1,1,1,1,1,1,1,2,2,2,2,2,2,2,2,2,2,2,2,2,1,1,1,1,1,1",
    "1,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,1,1,1,1,2",
    "1,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,1,1,1,1,1",
    "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1",
    "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1",
    "2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,1,2,2,2,2,2,2,2,2",
    "2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,1,2,2,2,2,2,2,2,2",
};

// Stored texts are bounded: at most this many characters are read or written.
const std::size_t kNameListChars = 79;
// Each read buffer is one byte longer than its bound, for the terminator.
const std::size_t kPairListChars = 2047;
const std::size_t kColourChars = 29;
const std::size_t kWordnessChars = 255;

// Euclidean remainder: a stored negative value still lands in 0..m-1.
int Mod(long long value, int m)
{
    // The C++ % keeps the dividend's sign, so a negative remainder is shifted up by m. For
    // example, Mod(-1, 3) gives r = -1, then 2.
    long long r = value % m;
    return static_cast<int>(r < 0 ? r + m : r);
}

// Saturates instead of wrapping. The ping interval is computed as minutes * 60 in a long long,
// which can exceed the int range.
int ClampToInt(long long value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

void CopyBounded(char* buffer, std::size_t size, const char* text)
{
    // With size 0 there is no room even for a terminator, so nothing is written.
    if (size == 0)
        return;
    // A null text counts as empty. Longer text is cut to size - 1 bytes, and a terminator always
    // follows.
    std::size_t len = text ? std::strlen(text) : 0;
    if (len > size - 1)
        len = size - 1;
    if (len)
        std::memcpy(buffer, text, len);
    buffer[len] = '\0';
}

// N comes from the field's array type, so the read can never be given a larger size than the field
// holds.
template <std::size_t N>
void ReadText(StoreHandle h, const char* key, const char* defaultText, char (&field)[N])
{
    settings_read_string(h, key, defaultText, field, N);
}

int ReadInt(StoreHandle h, const char* key, int defaultValue)
{
    // value starts at the default, so the result is defined whatever settings_read_int does with
    // it.
    int value = defaultValue;
    settings_read_int(h, key, defaultValue, &value);
    return value;
}

// A text field as it is, but never past its end: a field that lost its terminator is written cut
// so that it still fits when read back.
template <std::size_t N>
void WriteText(StoreHandle h, const char* key, const char (&field)[N])
{
    // Copies N - 1 bytes and forces the last one to NUL. A field filled to its last byte is sent
    // one byte shorter, which the reader's N-byte buffer can hold.
    char text[N];
    std::memcpy(text, field, N - 1);
    text[N - 1] = '\0';
    store_write_string(h, key, text);
}

// Stored text "a=b,c\=d=e," <-> field "a\tb\0c=d\te\0\0". Only whole entries that fit are kept,
// and the field always ends with two NULs.
void DecodePairList(const char* text, char* field, std::size_t size)
{
    // Zeroing the whole field first means the entry terminators and the list's closing NUL are
    // already in place, whatever point the loop stops at.
    std::memset(field, 0, size);
    std::size_t used = 0;   // bytes of whole entries, each with its NUL
    const char* p = text;
    std::string entry;
    while (*p) {
        entry.clear();
        // A backslash makes the next character literal. For example, "x\,y=1" becomes the single
        // entry "x,y\t1", because the escaped comma does not end the entry.
        while (*p && *p != ',') {
            char c = *p++;
            if (c == '=') {
                c = '\t';
            } else if (c == '\\') {
                if (!*p)
                    break;   // a lone trailing backslash escapes nothing
                c = *p++;
            }
            entry += c;
        }
        // Steps over the separating comma, so the next entry starts on its first character.
        if (*p == ',')
            ++p;
        if (entry.empty())
            continue;   // an empty entry would end the list early
        // The entry, its NUL and the list's closing NUL must all fit.
        if (used + entry.size() + 2 > size)
            break;
        // Only the entry's characters are copied; its NUL is already there from the memset.
        std::memcpy(field + used, entry.data(), entry.size());
        // used counts the entry's NUL too, so the next entry starts one byte past it.
        used += entry.size() + 1;
    }
}

// The reverse of DecodePairList. Each tab becomes '=', and each literal '=', ',' or '\' gets a
// backslash; every entry ends with a comma. The walk stops at an empty entry (the closing double
// NUL) or at size. For example, "a\tb\0c=d\0\0" gives "a=b,c\=d,".
std::string EncodePairList(const char* field, std::size_t size)
{
    std::string out;
    std::size_t i = 0;
    while (i < size && field[i]) {
        std::string entry;
        for (; i < size && field[i]; ++i) {
            char c = field[i];
            // The check runs on the raw character, before a tab becomes '=', so the key/value
            // separator is never escaped.
            if (c == '=' || c == ',' || c == '\\')
                entry += '\\';
            entry += c == '\t' ? '=' : c;
        }
        ++i;   // past the entry's NUL
        entry += ',';
        // Keeps the text within kPairListChars, the most that ReadPairList reads back; only whole
        // entries are written.
        if (out.size() + entry.size() > kPairListChars)
            break;   // a cut entry would make the whole text unreadable
        out += entry;
    }
    return out;
}

void ReadPairList(StoreHandle h, const char* key, char* field, std::size_t size)
{
    char text[kPairListChars + 1];
    // An empty default gives an empty list: the field becomes all zeros.
    settings_read_string(h, key, "", text, sizeof text);
    DecodePairList(text, field, size);
}

void WritePairList(StoreHandle h, const char* key, const char* field, std::size_t size)
{
    store_write_string(h, key, EncodePairList(field, size).c_str());
}

// Leading decimal digits (with an optional sign, after blanks), as a long that never overflows.
long LeadingNumber(const char* p, const char** end)
{
    char* stop = nullptr;
    // strtol skips leading blanks and takes a sign, and out-of-range input saturates at LONG_MAX
    // or LONG_MIN. When no digit is found, stop equals p, which is how callers detect it.
    long value = std::strtol(p, &stop, 10);
    if (end)
        *end = stop;
    return value;
}

// "r,g,b": three decimal numbers joined by commas; anything may follow the third.
bool ParseColour(const char* text, unsigned char rgb[3])
{
    const char* p = text;
    // For example, "255,85,0 trailing" parses to 255, 85, 0; "255,,0" fails at the second number,
    // because no digit follows the comma.
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (*p != ',')
                return false;
            ++p;
        }
        const char* end = nullptr;
        long value = LeadingNumber(p, &end);
        if (end == p)
            return false;
        // Only the low eight bits are kept.
        rgb[i] = static_cast<unsigned char>(value);
        p = end;
    }
    return true;
}

void ReadColours(StoreHandle h, SessionConfig* cfg)
{
    for (int n = 0; n < SESSION_COLOURS; ++n) {
        char key[16];
        char text[kColourChars + 1];
        std::snprintf(key, sizeof key, "Colour%d", n);
        settings_read_string(h, key, kDefaultColours[n], text, sizeof text);
        unsigned char rgb[3];
        // Stored text that does not parse leaves this colour as cfg already held it.
        if (!ParseColour(text, rgb))
            continue;
        std::memcpy(cfg->Colours[n], rgb, sizeof rgb);
    }
}

void WriteColours(StoreHandle h, const SessionConfig* cfg)
{
    for (int n = 0; n < SESSION_COLOURS; ++n) {
        char key[16];
        char text[32];
        std::snprintf(key, sizeof key, "Colour%d", n);
        // Written as three decimal numbers joined by commas, the form ParseColour reads back.
        std::snprintf(text, sizeof text, "%d,%d,%d", cfg->Colours[n][0], cfg->Colours[n][1],
                      cfg->Colours[n][2]);
        store_write_string(h, key, text);
    }
}

void ReadWordness(StoreHandle h, SessionConfig* cfg)
{
    for (int k = 0; k < WORD_CLASS_KEYS; ++k) {
        char key[16];
        char text[kWordnessChars + 1];
        // For example, k = 2 gives the key "Wordness64", covering Wordness[64..95].
        std::snprintf(key, sizeof key, "Wordness%d", k * WORD_CLASSES_PER_KEY);
        settings_read_string(h, key, kDefaultWordness[k], text, sizeof text);
        const char* p = text;
        for (int i = 0; i < WORD_CLASSES_PER_KEY; ++i) {
            short value = 0;
            // Once the text runs out, the remaining values become 0. "1,2" gives 1, 2, then thirty
            // zeros. An item without digits, such as "x", also gives 0.
            if (*p) {
                value = static_cast<short>(LeadingNumber(p, nullptr));
                const char* comma = std::strchr(p, ',');
                // Moves past the next comma. Without one, p moves to the end, so every later value
                // is 0.
                p = comma ? comma + 1 : p + std::strlen(p);
            }
            cfg->Wordness[k * WORD_CLASSES_PER_KEY + i] = value;
        }
    }
}

void WriteWordness(StoreHandle h, const SessionConfig* cfg)
{
    for (int k = 0; k < WORD_CLASS_KEYS; ++k) {
        char key[16];
        std::snprintf(key, sizeof key, "Wordness%d", k * WORD_CLASSES_PER_KEY);
        std::string text;
        for (int i = 0; i < WORD_CLASSES_PER_KEY; ++i) {
            char item[16];
            // Every value after the first gets a leading comma, giving exactly 32 comma-separated
            // numbers per key.
            std::snprintf(item, sizeof item, "%s%d", i ? "," : "", cfg->Wordness[k * WORD_CLASSES_PER_KEY + i]);
            text += item;
        }
        store_write_string(h, key, text.c_str());
    }
}

// Stored 0 automatic, 1 forced on, 2 forced off; in memory the other way round.
int ReadBug(StoreHandle h, const char* key)
{
    // Stored 0 (and a missing key) gives 2, stored 1 gives 1, stored 2 gives 0. The writer's 2 - x
    // turns each back.
    return 2 - ReadInt(h, key, 0);
}

// Older stored sessions said only which kind of proxy, with the SOCKS version apart.
int ReadProxyMethod(StoreHandle h)
{
    // -1 marks a missing key. A stored ProxyMethod always wins over the older keys.
    int method = ReadInt(h, "ProxyMethod", -1);
    if (method != -1)
        return method;
    switch (ReadInt(h, "ProxyType", 0)) {
    case 0: return PROXY_NONE;
    case 1: return PROXY_HTTP;
    case 3: return PROXY_TELNET;
    case 4: return PROXY_CMD;
    // ProxyType 2, or any number not listed, means SOCKS; its version key decides which one. A
    // missing version counts as 5, so PROXY_SOCKS5.
    default: return ReadInt(h, "ProxySOCKSVersion", 5) == 5 ? PROXY_SOCKS5 : PROXY_SOCKS4;
    }
}

// A tri-state kept as it is: anything outside 0..2 is not a choice, so the default stands.
int ReadTriState(StoreHandle h, const char* key, int defaultValue)
{
    int value = ReadInt(h, key, defaultValue);
    // For example, a stored 3 or -1 is not a choice, so the default stands; 0, 1 and 2 are kept.
    return value >= 0 && value <= 2 ? value : defaultValue;
}

void ReadProtocolAndPort(StoreHandle h, SessionConfig* cfg)
{
    char name[10];
    settings_read_string(h, "Protocol", "default", name, sizeof name);
    // The process defaults go in first. A stored name the table lacks (including the "default"
    // default) keeps both, and the stored PortNumber is ignored in that case.
    cfg->Protocol = session_default_protocol();
    cfg->PortNumber = session_default_port();
    int protocol = protocol_from_name(name);
    if (protocol < 0)
        return;
    cfg->Protocol = protocol;
    // Only for a known protocol is PortNumber read, with the default port as the fallback.
    cfg->PortNumber = ReadInt(h, "PortNumber", cfg->PortNumber);
}

} // namespace

// Linear search: the first matching row wins, and null means no row has the value.
const char* settings_value_to_name(const SettingsName* table, int count, int value)
{
    for (int i = 0; i < count; ++i) {
        if (table[i].value == value)
            return table[i].name;
    }
    return nullptr;
}

// An exact, case-sensitive match; name must not be null. Returns -1 when no row matches.
int settings_name_to_value(const SettingsName* table, int count, const char* name)
{
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(table[i].name, name) == 0)
            return table[i].value;
    }
    return -1;
}

// Only the "Font" key gets a face and height; BoldFont, WideFont, WideBoldFont and any other key
// get an all-zero spec.
FontSpec settings_platform_default_font(const char* key)
{
    FontSpec font;
    std::memset(&font, 0, sizeof font);
    if (std::strcmp(key, "Font") == 0) {
        CopyBounded(font.name, sizeof font.name, "Courier New");
        font.height = 10;
    }
    return font;
}

// Only LogFileName gets a default file name; every other filename key gets an empty one.
Filename settings_platform_default_filename(const char* key)
{
    return filename_from_str(std::strcmp(key, "LogFileName") == 0 ? "Hollix.log" : "");
}

void settings_read_string(StoreHandle h, const char* key, const char* defaultText, char* buffer,
                          std::size_t size)
{
    // On a failed read the default is copied in, cut to fit size.
    if (!store_read_string(h, key, buffer, size))
        CopyBounded(buffer, size, defaultText);
}

void settings_read_int(StoreHandle h, const char* key, int defaultValue, int* out)
{
    *out = store_read_int(h, key, defaultValue);
}

void settings_read_font(StoreHandle h, const char* key, FontSpec* font)
{
    // Fonts and file names the store lacks fall back to the platform defaults above, chosen by key
    // name.
    if (!store_read_font(h, key, font))
        *font = settings_platform_default_font(key);
}

void settings_read_filename(StoreHandle h, const char* key, Filename* fn)
{
    if (!store_read_filename(h, key, fn))
        *fn = settings_platform_default_filename(key);
}

// Reads a comma list of names into a full ordering of the table. Known names are kept in their
// stored order, and unknown names and repeats are dropped; the rows never named are then appended
// in table order. values must hold count entries. For example, "des,aes,des,xyz" with the cipher
// table gives des, aes, blowfish, 3des, WARN.
void settings_read_name_list(StoreHandle h, const char* key, const char* defaultText,
                             const SettingsName* table, int count, int* values)
{
    char text[kNameListChars + 1];
    settings_read_string(h, key, defaultText, text, sizeof text);
    // Marks are kept by table row, not by value, because values need not run from 0 to count - 1.
    std::vector<bool> taken(count, false);
    int filled = 0;
    const char* p = text;
    while (*p && filled < count) {
        const char* comma = std::strchr(p, ',');
        std::string name = comma ? std::string(p, comma) : std::string(p);
        p = comma ? comma + 1 : p + std::strlen(p);
        int value = settings_name_to_value(table, count, name.c_str());
        if (value < 0)
            continue;
        int row = 0;
        // Always stops, because settings_name_to_value found a row with this value, and it stops
        // at the first such row, the same row that lookup used.
        while (table[row].value != value)
            ++row;
        if (taken[row])
            continue;
        taken[row] = true;
        values[filled++] = value;
    }
    // Fills the remaining slots in table order, so every slot of values is written.
    for (int row = 0; row < count && filled < count; ++row) {
        if (!taken[row])
            values[filled++] = table[row].value;
    }
}

void settings_write_name_list(StoreHandle h, const char* key, const SettingsName* table, int count,
                              const int* values)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        // Values the table lacks are skipped, so the stored list names only known rows.
        const char* name = settings_value_to_name(table, count, values[i]);
        if (!name)
            continue;
        if (!text.empty())
            text += ',';
        text += name;
    }
    // Kept within the kNameListChars bound that the reader uses.
    if (text.size() > kNameListChars)
        text.resize(kNameListChars);
    store_write_string(h, key, text.c_str());
}

void settings_read_all(StoreHandle h, int readHost, SessionConfig* cfg)
{
    // RemoteCommandPtr points into cfg's own RemoteCommand buffer.
    cfg->RemoteCommandPtr = cfg->RemoteCommand;
    cfg->RemoteCommandPtr2 = nullptr;
    cfg->SshSubsystem = 0;

    if (readHost)
        ReadText(h, "HostName", "", cfg->HostName);
    else
        cfg->HostName[0] = '\0';

    settings_read_filename(h, "LogFileName", &cfg->LogFileName);
    cfg->LogType = ReadInt(h, "LogType", 0);
    cfg->LogFileClash = ReadInt(h, "LogFileClash", LGXF_ASK);
    cfg->SSHLogOmitPasswords = ReadInt(h, "SSHLogOmitPasswords", 1);
    cfg->SSHLogOmitData = ReadInt(h, "SSHLogOmitData", 0);
    // Depends on the process-wide default protocol and port at the time of the call.
    ReadProtocolAndPort(h, cfg);

    // Stored 0, 1, 2 become 1, 2, 0 in memory. The writer's Mod(x + 2, 3) turns 1, 2, 0 back into
    // 0, 1, 2, and any other stored number still lands in 0..2.
    cfg->CloseOnExit = Mod(static_cast<long long>(ReadInt(h, "CloseOnExit", 1)) + 1, 3);
    cfg->WarnOnClose = ReadInt(h, "WarnOnClose", 1);
    // The two keys are combined into seconds. For example, 2 minutes and 5 seconds give 125, which
    // the writer splits back into 2 and 5.
    cfg->PingInterval = ClampToInt(static_cast<long long>(ReadInt(h, "PingInterval", 0)) * 60 +
                                   ReadInt(h, "PingIntervalSecs", 0));
    cfg->TCPNoDelay = ReadInt(h, "TCPNoDelay", 1);
    cfg->TCPKeepalives = ReadInt(h, "TCPKeepalives", 0);
    ReadText(h, "TerminalType", "xterm", cfg->TerminalType);
    ReadText(h, "TerminalSpeed", "38400,38400", cfg->TerminalSpeed);
    ReadText(h, "ProxyExcludeList", "", cfg->ProxyExcludeList);
    // The same modulo-3 rotation as CloseOnExit, reversed the same way on write.
    cfg->ProxyDNS = Mod(static_cast<long long>(ReadInt(h, "ProxyDNS", 1)) + 1, 3);
    cfg->ProxyLocalhost = ReadInt(h, "ProxyLocalhost", 0);

    cfg->ProxyMethod = ReadProxyMethod(h);

    ReadText(h, "ProxyHost", "proxy", cfg->ProxyHost);
    cfg->ProxyPort = ReadInt(h, "ProxyPort", 80);
    ReadText(h, "ProxyUsername", "", cfg->ProxyUsername);
    ReadText(h, "ProxyPassword", "", cfg->ProxyPassword);
    // The default holds a backslash followed by n: two characters, not a newline.
    ReadText(h, "ProxyTelnetCommand", "connect %host %port\\n", cfg->ProxyTelnetCommand);
    ReadPairList(h, "Environment", cfg->Environment, sizeof cfg->Environment);
    ReadText(h, "UserName", "", cfg->UserName);
    ReadText(h, "LocalUserName", "", cfg->LocalUserName);
    cfg->NoPTY = ReadInt(h, "NoPTY", 0);
    cfg->Compression = ReadInt(h, "Compression", 0);
    cfg->AgentFwd = ReadInt(h, "AgentFwd", 0);
    cfg->ChangeUsername = ReadInt(h, "ChangeUsername", 0);
    // With the empty default, the cipher order is the kCipherNames table order.
    settings_read_name_list(h, "Cipher", "", kCipherNames, CIPHER_MAX, cfg->Cipher);
    cfg->SshProt = ReadInt(h, "SshProt", 2);
    cfg->SSH2DES = ReadInt(h, "SSH2DES", 0);
    cfg->AuthTIS = ReadInt(h, "AuthTIS", 0);
    cfg->AuthKI = ReadInt(h, "AuthKI", 1);
    settings_read_filename(h, "PublicKeyFile", &cfg->PublicKeyFile);
    ReadText(h, "RemoteCommand", "", cfg->RemoteCommand);
    cfg->SshNoShell = ReadInt(h, "SshNoShell", 0);
    cfg->RFCEnviron = ReadInt(h, "RFCEnviron", 0);
    cfg->PassiveTelnet = ReadInt(h, "PassiveTelnet", 0);

    cfg->BackspaceIsDelete = ReadInt(h, "BackspaceIsDelete", 1);
    cfg->RXVTHomeEnd = ReadInt(h, "RXVTHomeEnd", 0);
    cfg->LinuxFunctionKeys = ReadInt(h, "LinuxFunctionKeys", 0);
    cfg->NoApplicationCursors = ReadInt(h, "NoApplicationCursors", 0);
    cfg->NoApplicationKeys = ReadInt(h, "NoApplicationKeys", 0);
    cfg->NoMouseReporting = ReadInt(h, "NoMouseReporting", 0);
    cfg->NoRemoteResize = ReadInt(h, "NoRemoteResize", 0);
    cfg->NoAltScreen = ReadInt(h, "NoAltScreen", 0);
    cfg->NoRemoteWinTitle = ReadInt(h, "NoRemoteWinTitle", 0);
    cfg->NoDBackspace = ReadInt(h, "NoDBackspace", 0);
    cfg->NoRemoteCharset = ReadInt(h, "NoRemoteCharset", 0);
    cfg->NoRemoteQTitle = ReadInt(h, "NoRemoteQTitle", 1);
    cfg->ApplicationCursorKeys = ReadInt(h, "ApplicationCursorKeys", 0);
    cfg->ApplicationKeypad = ReadInt(h, "ApplicationKeypad", 0);
    cfg->NetHackKeypad = ReadInt(h, "NetHackKeypad", 0);
    cfg->TelnetKey = ReadInt(h, "TelnetKey", 0);
    cfg->TelnetRet = ReadInt(h, "TelnetRet", 1);
    cfg->AltF4 = ReadInt(h, "AltF4", 1);
    cfg->AltSpace = ReadInt(h, "AltSpace", 0);
    cfg->AltOnly = ReadInt(h, "AltOnly", 0);
    // LocalEcho and LocalEdit keep only 0..2; anything else becomes TRISTATE_AUTO.
    cfg->LocalEcho = ReadTriState(h, "LocalEcho", TRISTATE_AUTO);
    cfg->LocalEdit = ReadTriState(h, "LocalEdit", TRISTATE_AUTO);
    cfg->AlwaysOnTop = ReadInt(h, "AlwaysOnTop", 0);
    cfg->FullScreenOnAltEnter = ReadInt(h, "FullScreenOnAltEnter", 0);
    cfg->ScrollOnKey = ReadInt(h, "ScrollOnKey", 0);
    cfg->ScrollOnDisp = ReadInt(h, "ScrollOnDisp", 1);
    cfg->EraseToScrollback = ReadInt(h, "EraseToScrollback", 1);
    cfg->ComposeKey = ReadInt(h, "ComposeKey", 0);
    cfg->CtrlAltKeys = ReadInt(h, "CtrlAltKeys", 1);

    ReadText(h, "WinTitle", "", cfg->WinTitle);
    cfg->ScrollbackLines = ReadInt(h, "ScrollbackLines", 1000);
    cfg->DECOriginMode = ReadInt(h, "DECOriginMode", 0);
    cfg->AutoWrapMode = ReadInt(h, "AutoWrapMode", 1);
    cfg->LFImpliesCR = ReadInt(h, "LFImpliesCR", 0);
    cfg->CurType = ReadInt(h, "CurType", 0);
    cfg->BlinkCur = ReadInt(h, "BlinkCur", 0);
    cfg->Beep = ReadInt(h, "Beep", 1);
    cfg->BeepInd = ReadInt(h, "BeepInd", 0);
    cfg->BellOverload = ReadInt(h, "BellOverload", 1);
    cfg->BellOverloadN = ReadInt(h, "BellOverloadN", 5);
    cfg->BellOverloadT = ReadInt(h, "BellOverloadT", 2000);
    cfg->BellOverloadS = ReadInt(h, "BellOverloadS", 5000);
    settings_read_filename(h, "BellWaveFile", &cfg->BellWaveFile);
    cfg->ScrollBar = ReadInt(h, "ScrollBar", 1);
    cfg->ScrollBarFullScreen = ReadInt(h, "ScrollBarFullScreen", 0);
    cfg->LockSize = ReadInt(h, "LockSize", 0);
    cfg->BCE = ReadInt(h, "BCE", 1);
    cfg->BlinkText = ReadInt(h, "BlinkText", 0);
    cfg->WinNameAlways = ReadInt(h, "WinNameAlways", 1);
    cfg->TermWidth = ReadInt(h, "TermWidth", 80);
    cfg->TermHeight = ReadInt(h, "TermHeight", 24);
    settings_read_font(h, "Font", &cfg->Font);
    cfg->HideMousePtr = ReadInt(h, "HideMousePtr", 0);
    cfg->SunkenEdge = ReadInt(h, "SunkenEdge", 0);
    cfg->WindowBorder = ReadInt(h, "WindowBorder", 1);
    ReadText(h, "Answerback", "Hollix", cfg->Answerback);
    ReadText(h, "Printer", "", cfg->Printer);
    cfg->UseSystemColours = ReadInt(h, "UseSystemColours", 0);
    cfg->TryPalette = ReadInt(h, "TryPalette", 0);
    cfg->BoldAsColour = ReadInt(h, "BoldAsColour", 1);
    // Colours whose stored text does not parse keep the values cfg already held.
    ReadColours(h, cfg);
    cfg->MouseIsXterm = ReadInt(h, "MouseIsXterm", 0);
    cfg->RectSelect = ReadInt(h, "RectSelect", 0);
    cfg->RawCNP = ReadInt(h, "RawCNP", 0);
    cfg->PasteRTF = ReadInt(h, "PasteRTF", 0);
    cfg->MouseOverride = ReadInt(h, "MouseOverride", 1);
    ReadWordness(h, cfg);
    cfg->FontVTMode = ReadInt(h, "FontVTMode", 4);
    ReadText(h, "LineCodePage", "", cfg->LineCodePage);
    cfg->UTF8Override = ReadInt(h, "UTF8Override", 1);
    cfg->CapsLockCyr = ReadInt(h, "CapsLockCyr", 0);
    cfg->X11Forward = ReadInt(h, "X11Forward", 0);
    ReadText(h, "X11Display", "", cfg->X11Display);
    cfg->X11AuthType = ReadInt(h, "X11AuthType", 1);
    cfg->LocalPortAcceptAll = ReadInt(h, "LocalPortAcceptAll", 0);
    cfg->RemotePortAcceptAll = ReadInt(h, "RemotePortAcceptAll", 0);
    ReadPairList(h, "PortForwardings", cfg->PortForwardings, sizeof cfg->PortForwardings);
    cfg->BugIgnore1 = ReadBug(h, "BugIgnore1");
    cfg->BugPlainPW1 = ReadBug(h, "BugPlainPW1");
    cfg->BugRSA1 = ReadBug(h, "BugRSA1");
    cfg->BugHMAC2 = ReadBug(h, "BugHMAC2");
    // In memory, 2 is the reading of a stored 0 or a missing key. An older BuggyMAC key of 1 then
    // turns it into 0, which the writer stores as 2.
    if (cfg->BugHMAC2 == 2 && ReadInt(h, "BuggyMAC", 0) == 1)
        cfg->BugHMAC2 = 0;
    cfg->BugDeriveKey2 = ReadBug(h, "BugDeriveKey2");
    cfg->BugRSAPad2 = ReadBug(h, "BugRSAPad2");
    cfg->BugDHGEx2 = ReadBug(h, "BugDHGEx2");
    cfg->BugPKSessID2 = ReadBug(h, "BugPKSessID2");
    cfg->StampUtmp = ReadInt(h, "StampUtmp", 1);
    cfg->LoginShell = ReadInt(h, "LoginShell", 1);
    cfg->ScrollbarOnLeft = ReadInt(h, "ScrollbarOnLeft", 0);
    cfg->ShadowBold = ReadInt(h, "ShadowBold", 0);
    // For these keys the platform default is an all-zero spec.
    settings_read_font(h, "BoldFont", &cfg->BoldFont);
    settings_read_font(h, "WideFont", &cfg->WideFont);
    settings_read_font(h, "WideBoldFont", &cfg->WideBoldFont);
    cfg->ShadowBoldOffset = ReadInt(h, "ShadowBoldOffset", 1);
}

void settings_write_all(StoreHandle h, int writeHost, const SessionConfig* cfg)
{
    // Written on every save, before any other key.
    store_write_int(h, "Present", 1);
    // Without writeHost, the stored HostName is left as it was.
    if (writeHost)
        WriteText(h, "HostName", cfg->HostName);
    store_write_filename(h, "LogFileName", &cfg->LogFileName);
    store_write_int(h, "LogType", cfg->LogType);
    store_write_int(h, "LogFileClash", cfg->LogFileClash);
    store_write_int(h, "SSHLogOmitPasswords", cfg->SSHLogOmitPasswords);
    store_write_int(h, "SSHLogOmitData", cfg->SSHLogOmitData);
    const char* protocol = protocol_name(cfg->Protocol);
    // A number the table lacks is stored as "raw". That name is not in the table either, so a
    // later load falls back to the default protocol and port.
    store_write_string(h, "Protocol", protocol ? protocol : "raw");
    store_write_int(h, "PortNumber", cfg->PortNumber);
    // For example, in-memory 1 is stored as 0 and in-memory 0 as 2, the values the reader's Mod(x
    // + 1, 3) turns back.
    store_write_int(h, "CloseOnExit", Mod(static_cast<long long>(cfg->CloseOnExit) + 2, 3));
    store_write_int(h, "WarnOnClose", cfg->WarnOnClose ? 1 : 0);
    // Splits the seconds the reader combined: 125 becomes 2 minutes and 5 seconds.
    store_write_int(h, "PingInterval", cfg->PingInterval / 60);
    store_write_int(h, "PingIntervalSecs", cfg->PingInterval % 60);
    store_write_int(h, "TCPNoDelay", cfg->TCPNoDelay);
    store_write_int(h, "TCPKeepalives", cfg->TCPKeepalives);
    WriteText(h, "TerminalType", cfg->TerminalType);
    WriteText(h, "TerminalSpeed", cfg->TerminalSpeed);
    WriteText(h, "ProxyExcludeList", cfg->ProxyExcludeList);
    store_write_int(h, "ProxyDNS", Mod(static_cast<long long>(cfg->ProxyDNS) + 2, 3));
    store_write_int(h, "ProxyLocalhost", cfg->ProxyLocalhost);
    store_write_int(h, "ProxyMethod", cfg->ProxyMethod);
    WriteText(h, "ProxyHost", cfg->ProxyHost);
    store_write_int(h, "ProxyPort", cfg->ProxyPort);
    WriteText(h, "ProxyUsername", cfg->ProxyUsername);
    WriteText(h, "ProxyPassword", cfg->ProxyPassword);
    WriteText(h, "ProxyTelnetCommand", cfg->ProxyTelnetCommand);
    WritePairList(h, "Environment", cfg->Environment, sizeof cfg->Environment);
    WriteText(h, "UserName", cfg->UserName);
    WriteText(h, "LocalUserName", cfg->LocalUserName);
    store_write_int(h, "NoPTY", cfg->NoPTY);
    store_write_int(h, "Compression", cfg->Compression);
    store_write_int(h, "AgentFwd", cfg->AgentFwd);
    store_write_int(h, "ChangeUsername", cfg->ChangeUsername);
    settings_write_name_list(h, "Cipher", kCipherNames, CIPHER_MAX, cfg->Cipher);
    store_write_int(h, "SshProt", cfg->SshProt);
    store_write_int(h, "SSH2DES", cfg->SSH2DES);
    store_write_int(h, "AuthTIS", cfg->AuthTIS);
    store_write_int(h, "AuthKI", cfg->AuthKI);
    store_write_filename(h, "PublicKeyFile", &cfg->PublicKeyFile);
    WriteText(h, "RemoteCommand", cfg->RemoteCommand);
    store_write_int(h, "SshNoShell", cfg->SshNoShell);
    store_write_int(h, "RFCEnviron", cfg->RFCEnviron);
    store_write_int(h, "PassiveTelnet", cfg->PassiveTelnet);

    store_write_int(h, "BackspaceIsDelete", cfg->BackspaceIsDelete);
    store_write_int(h, "RXVTHomeEnd", cfg->RXVTHomeEnd);
    store_write_int(h, "LinuxFunctionKeys", cfg->LinuxFunctionKeys);
    store_write_int(h, "NoApplicationCursors", cfg->NoApplicationCursors);
    store_write_int(h, "NoApplicationKeys", cfg->NoApplicationKeys);
    store_write_int(h, "NoMouseReporting", cfg->NoMouseReporting);
    store_write_int(h, "NoRemoteResize", cfg->NoRemoteResize);
    store_write_int(h, "NoAltScreen", cfg->NoAltScreen);
    store_write_int(h, "NoRemoteWinTitle", cfg->NoRemoteWinTitle);
    store_write_int(h, "NoDBackspace", cfg->NoDBackspace);
    store_write_int(h, "NoRemoteCharset", cfg->NoRemoteCharset);
    store_write_int(h, "NoRemoteQTitle", cfg->NoRemoteQTitle);
    store_write_int(h, "ApplicationCursorKeys", cfg->ApplicationCursorKeys);
    store_write_int(h, "ApplicationKeypad", cfg->ApplicationKeypad);
    store_write_int(h, "NetHackKeypad", cfg->NetHackKeypad);
    store_write_int(h, "TelnetKey", cfg->TelnetKey);
    store_write_int(h, "TelnetRet", cfg->TelnetRet);
    store_write_int(h, "AltF4", cfg->AltF4);
    store_write_int(h, "AltSpace", cfg->AltSpace);
    store_write_int(h, "AltOnly", cfg->AltOnly);
    store_write_int(h, "LocalEcho", cfg->LocalEcho);
    store_write_int(h, "LocalEdit", cfg->LocalEdit);
    store_write_int(h, "AlwaysOnTop", cfg->AlwaysOnTop);
    store_write_int(h, "FullScreenOnAltEnter", cfg->FullScreenOnAltEnter);
    store_write_int(h, "ScrollOnKey", cfg->ScrollOnKey);
    store_write_int(h, "ScrollOnDisp", cfg->ScrollOnDisp);
    store_write_int(h, "EraseToScrollback", cfg->EraseToScrollback);
    store_write_int(h, "ComposeKey", cfg->ComposeKey);
    store_write_int(h, "CtrlAltKeys", cfg->CtrlAltKeys);

    WriteText(h, "WinTitle", cfg->WinTitle);
    store_write_int(h, "ScrollbackLines", cfg->ScrollbackLines);
    store_write_int(h, "DECOriginMode", cfg->DECOriginMode);
    store_write_int(h, "AutoWrapMode", cfg->AutoWrapMode);
    store_write_int(h, "LFImpliesCR", cfg->LFImpliesCR);
    store_write_int(h, "CurType", cfg->CurType);
    store_write_int(h, "BlinkCur", cfg->BlinkCur);
    store_write_int(h, "Beep", cfg->Beep);
    store_write_int(h, "BeepInd", cfg->BeepInd);
    store_write_int(h, "BellOverload", cfg->BellOverload);
    store_write_int(h, "BellOverloadN", cfg->BellOverloadN);
    store_write_int(h, "BellOverloadT", cfg->BellOverloadT);
    store_write_int(h, "BellOverloadS", cfg->BellOverloadS);
    store_write_filename(h, "BellWaveFile", &cfg->BellWaveFile);
    store_write_int(h, "ScrollBar", cfg->ScrollBar);
    store_write_int(h, "ScrollBarFullScreen", cfg->ScrollBarFullScreen);
    store_write_int(h, "LockSize", cfg->LockSize);
    store_write_int(h, "BCE", cfg->BCE);
    store_write_int(h, "BlinkText", cfg->BlinkText);
    store_write_int(h, "WinNameAlways", cfg->WinNameAlways);
    store_write_int(h, "TermWidth", cfg->TermWidth);
    store_write_int(h, "TermHeight", cfg->TermHeight);
    store_write_font(h, "Font", &cfg->Font);
    store_write_int(h, "HideMousePtr", cfg->HideMousePtr);
    store_write_int(h, "SunkenEdge", cfg->SunkenEdge);
    store_write_int(h, "WindowBorder", cfg->WindowBorder);
    WriteText(h, "Answerback", cfg->Answerback);
    WriteText(h, "Printer", cfg->Printer);
    store_write_int(h, "UseSystemColours", cfg->UseSystemColours);
    store_write_int(h, "TryPalette", cfg->TryPalette);
    store_write_int(h, "BoldAsColour", cfg->BoldAsColour);
    WriteColours(h, cfg);
    store_write_int(h, "MouseIsXterm", cfg->MouseIsXterm);
    store_write_int(h, "RectSelect", cfg->RectSelect);
    store_write_int(h, "RawCNP", cfg->RawCNP);
    store_write_int(h, "PasteRTF", cfg->PasteRTF);
    store_write_int(h, "MouseOverride", cfg->MouseOverride);
    WriteWordness(h, cfg);
    store_write_int(h, "FontVTMode", cfg->FontVTMode);
    WriteText(h, "LineCodePage", cfg->LineCodePage);
    store_write_int(h, "UTF8Override", cfg->UTF8Override);
    store_write_int(h, "CapsLockCyr", cfg->CapsLockCyr);
    store_write_int(h, "X11Forward", cfg->X11Forward);
    WriteText(h, "X11Display", cfg->X11Display);
    store_write_int(h, "X11AuthType", cfg->X11AuthType);
    store_write_int(h, "LocalPortAcceptAll", cfg->LocalPortAcceptAll);
    store_write_int(h, "RemotePortAcceptAll", cfg->RemotePortAcceptAll);
    WritePairList(h, "PortForwardings", cfg->PortForwardings, sizeof cfg->PortForwardings);
    // 2 - x turns in-memory flags back into their stored form, the reverse of ReadBug.
    store_write_int(h, "BugIgnore1", 2 - cfg->BugIgnore1);
    store_write_int(h, "BugPlainPW1", 2 - cfg->BugPlainPW1);
    store_write_int(h, "BugRSA1", 2 - cfg->BugRSA1);
    store_write_int(h, "BugHMAC2", 2 - cfg->BugHMAC2);
    store_write_int(h, "BugDeriveKey2", 2 - cfg->BugDeriveKey2);
    store_write_int(h, "BugRSAPad2", 2 - cfg->BugRSAPad2);
    store_write_int(h, "BugDHGEx2", 2 - cfg->BugDHGEx2);
    store_write_int(h, "BugPKSessID2", 2 - cfg->BugPKSessID2);
    store_write_int(h, "StampUtmp", cfg->StampUtmp);
    store_write_int(h, "LoginShell", cfg->LoginShell);
    store_write_int(h, "ScrollbarOnLeft", cfg->ScrollbarOnLeft);
    store_write_int(h, "ShadowBold", cfg->ShadowBold);
    store_write_font(h, "BoldFont", &cfg->BoldFont);
    store_write_font(h, "WideFont", &cfg->WideFont);
    store_write_font(h, "WideBoldFont", &cfg->WideBoldFont);
    store_write_int(h, "ShadowBoldOffset", cfg->ShadowBoldOffset);
}

std::string settings_save(const char* sessionName, int writeHost, const SessionConfig* cfg)
{
    std::string error;
    // When the scope yields no store, its error text is returned and nothing is written.
    StoreWriteScope store(sessionName, &error);
    if (!store.get())
        return error;
    settings_write_all(store.get(), writeHost, cfg);
    // An empty string means the session was saved.
    return std::string();
}

void settings_load(const char* sessionName, int readHost, SessionConfig* cfg)
{
    StoreReadScope store(sessionName);
    settings_read_all(store.get(), readHost, cfg);
}

void settings_load_session(const char* sessionName, SessionConfig* cfg)
{
    // The host name is read only for a non-empty session name; a null or empty name loads
    // everything else and clears HostName.
    settings_load(sessionName, sessionName && *sessionName ? 1 : 0, cfg);
}

void session_config_defaults(SessionConfig* cfg)
{
    // Every byte is zeroed first, so fields the readers leave alone (for example a colour whose
    // text does not parse) start at zero.
    std::memset(cfg, 0, sizeof *cfg);
    // With no store every reader falls back to its default: the same path a load takes.
    settings_read_all(nullptr, 0, cfg);
}
