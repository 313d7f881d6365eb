// Loading and saving whole session records against the real registry of the test prefix.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "manager/telnet/settings/SessionProtocol.h"
#include "manager/telnet/settings/SessionSettings.h"
#include "tests/term_settings/SettingsTestKit.h"

using namespace settingstest;

namespace {

// Key name the session with the empty name is stored under; the default-session test checks that
// it appears after saving with name "" and then writes to it directly.
const char kDefaultKey[] = "Default%20Settings";

// Each test starts from an empty store, with SSH and port 0 as the session layer's defaults, which
// is what ExpectedDefaults(PROT_SSH, 0) assumes.
class SessionSettings : public testing::Test {
protected:
    void SetUp() override
    {
        ClearStore();
        // Set again before every test because a test may change them, as
        // EmptyRegistryGivesEveryDefault does.
        session_set_default_protocol(PROT_SSH);
        session_set_default_port(0);
    }
    // Clearing again afterwards leaves no session keys behind in the current user's registry.
    void TearDown() override { ClearStore(); }
};

// Loads a session into a record whose bytes were first set to 0x5A, so a stored field the loader
// leaves unwritten keeps that pattern and cannot match a default by chance.
SessionConfig Loaded(const char* name)
{
    SessionConfig cfg;
    std::memset(&cfg, 0x5A, sizeof cfg);
    settings_load_session(name, &cfg);
    return cfg;
}

// Checks field by field against the table; DiffField returns empty text when the values are equal,
// so a failure prints the field's name and both values.
void ExpectSameStoredFields(const SessionConfig& expected, const SessionConfig& actual)
{
    for (const FieldInfo& f : StoredFields())
        EXPECT_EQ(DiffField(f, expected, actual), "");
}

// Reads the int at a field's offset, finding the field by its member name in the table; memcpy
// avoids reading through a cast pointer. An unknown name records a failure and returns 0, so a
// misspelt field cannot pass a case that expects 0.
int IntField(const SessionConfig& cfg, const char* name)
{
    for (const FieldInfo& f : StoredFields()) {
        if (std::strcmp(f.name, name) == 0) {
            int v;
            std::memcpy(&v, reinterpret_cast<const char*>(&cfg) + f.offset, sizeof v);
            return v;
        }
    }
    ADD_FAILURE() << "no field " << name;
    return 0;
}

// Returns 0 for a missing value, a type other than REG_DWORD, or data that is not exactly four
// bytes.
DWORD Dword(const RawValue* v)
{
    DWORD d = 0;
    if (v && v->type == REG_DWORD && v->data.size() == 4)
        std::memcpy(&d, v->data.data(), 4);
    return d;
}

// Drops the last byte, which the save test checks is the terminator: stored bytes "raw\0" give
// "raw". Anything that is not a non-empty REG_SZ gives a marker that no expected text uses.
std::string Text(const RawValue* v)
{
    if (!v || v->type != REG_SZ || v->data.empty())
        return "<not text>";
    return v->data.substr(0, v->data.size() - 1);
}

// A raw value to seed: a DWORD when text is null.
struct Seed {
    const char* name;
    const char* text;
    // Used only when text is null.
    DWORD dword;
};

// Writes under the key "seeded", which is also the escaped form of the session name "seeded", so
// Loaded("seeded") reads these values.
void Plant(const std::vector<Seed>& seeds)
{
    for (const Seed& s : seeds) {
        if (s.text)
            RawSetString("seeded", s.name, s.text);
        else
            RawSetDword("seeded", s.name, s.dword);
    }
}

} // namespace

// Pinning the table at 134 fields makes any change to the list of stored fields show up here. A
// missing session and the empty name both load the built-in defaults, the same ones
// session_config_defaults gives.
TEST_F(SessionSettings, EmptyRegistryGivesEveryDefault)
{
    ASSERT_EQ(StoredFields().size(), 134u);
    ExpectSameStoredFields(ExpectedDefaults(PROT_SSH, 0), Loaded(""));
    ExpectSameStoredFields(ExpectedDefaults(PROT_SSH, 0), Loaded("no such session"));

    SessionConfig viaDefaults;
    session_config_defaults(&viaDefaults);
    ExpectSameStoredFields(ExpectedDefaults(PROT_SSH, 0), viaDefaults);
    // These members are not in the stored table, so they are checked by hand; the command pointer
    // points at the record's own RemoteCommand buffer.
    EXPECT_EQ(viaDefaults.RemoteCommandPtr, viaDefaults.RemoteCommand);
    EXPECT_EQ(viaDefaults.RemoteCommandPtr2, nullptr);
    EXPECT_EQ(viaDefaults.SshSubsystem, 0);

    // Protocol and port follow the session layer's current defaults.
    session_set_default_protocol(PROT_TELNET);
    session_set_default_port(23);
    ExpectSameStoredFields(ExpectedDefaults(PROT_TELNET, 23), Loaded(""));
}

// Saving with the host flag set to 1 and to 0 shows that the flag only decides whether HostName is
// written; "with host" is stored under its escaped key name.
TEST_F(SessionSettings, SaveWritesEveryValueInItsStoredForm)
{
    SessionConfig cfg;
    session_config_defaults(&cfg);
    std::strcpy(cfg.HostName, "10.0.0.1");
    ASSERT_EQ(settings_save("with host", 1, &cfg), "");
    ASSERT_EQ(settings_save("without host", 0, &cfg), "");

    std::vector<RawValue> values = RawValues("with%20host");
    // 176 is consistent with the table: 134 fields, plus 21 more for colours saved as Colour0 to
    // Colour21, 7 more for word classes saved as eight keys of 32, 12 more for four fonts saved as
    // four values each, then PingIntervalSecs and Present.
    EXPECT_EQ(values.size(), 176u);
    EXPECT_EQ(RawValues("without%20host").size(), 175u);
    EXPECT_EQ(FindValue(RawValues("without%20host"), "HostName"), nullptr);

    // Every value must be either a four-byte DWORD or a REG_SZ whose only NUL is its final byte,
    // because strlen plus one must equal the stored size.
    for (const RawValue& v : values) {
        if (v.type == REG_DWORD) {
            EXPECT_EQ(v.data.size(), 4u) << v.name;
            continue;
        }
        ASSERT_EQ(v.type, static_cast<DWORD>(REG_SZ)) << v.name;
        ASSERT_FALSE(v.data.empty()) << v.name;
        EXPECT_EQ(v.data.back(), '\0') << v.name;
        EXPECT_EQ(std::strlen(v.data.c_str()) + 1, v.data.size()) << v.name;
    }

    struct Expect {
        const char* name;
        const char* text;   // null: a DWORD
        DWORD dword;
    };
    // Stored forms differ from field values: the defaults CloseOnExit 2 and ProxyDNS 2 are written
    // as 1, BugHMAC2 2 as 0, LogFileClash -1 as 0xFFFFFFFF, and the default cipher order as a list
    // of names.
    const Expect expected[] = {
        {"Present", nullptr, 1},
        {"HostName", "10.0.0.1", 0},
        {"Protocol", "raw", 0},     // the SSH default has no row
        {"CloseOnExit", nullptr, 1},
        {"ProxyDNS", nullptr, 1},
        {"BugHMAC2", nullptr, 0},
        {"BugIgnore1", nullptr, 0},
        {"Cipher", "aes,blowfish,3des,WARN,des", 0},
        {"Colour0", "187,187,187", 0},
        {"Colour21", "255,255,255", 0},
        {"Wordness32", "0,1,2,1,1,1,1,1,1,1,1,1,1,2,2,2,2,2,2,2,2,2,2,2,2,2,1,1,1,1,1,1", 0},
        {"ProxyTelnetCommand", "connect %host %port\\n", 0},
        {"Environment", "", 0},
        {"Font", "Courier New", 0},
        {"FontIsBold", nullptr, 0},
        {"FontHeight", nullptr, 10},
        {"FontCharSet", nullptr, 0},
        {"WideBoldFont", "", 0},
        {"WideBoldFontHeight", nullptr, 0},
        {"LogFileName", "Hollix.log", 0},
        {"LogFileClash", nullptr, 0xFFFFFFFF},
        {"PingInterval", nullptr, 0},
        {"PingIntervalSecs", nullptr, 0},
    };
    // The ASSERT stops on a missing value before Text or Dword can turn it into a marker or 0.
    for (const Expect& e : expected) {
        const RawValue* v = FindValue(values, e.name);
        ASSERT_NE(v, nullptr) << e.name;
        if (e.text)
            EXPECT_EQ(Text(v), e.text) << e.name;
        else
            EXPECT_EQ(Dword(v), e.dword) << e.name;
    }
}

// Every stored field is first moved off its default, and each move is checked, so the round trip
// proves something for every field.
TEST_F(SessionSettings, NonDefaultRecordRoundTrips)
{
    SessionConfig defaults;
    session_config_defaults(&defaults);
    SessionConfig cfg = defaults;
    for (const FieldInfo& f : StoredFields()) {
        SetNonDefault(f, &cfg);
        EXPECT_NE(DiffField(f, defaults, cfg), "") << f.name << " kept its default";
    }
    ASSERT_EQ(settings_save("full", 1, &cfg), "");
    ExpectSameStoredFields(cfg, Loaded("full"));

    // Saved again unchanged, the stored values are the same.
    std::vector<RawValue> first = RawValues("full");
    SessionConfig again = Loaded("full");
    ASSERT_EQ(settings_save("full", 1, &again), "");
    std::vector<RawValue> second = RawValues("full");
    ASSERT_EQ(first.size(), second.size());
    // Comparing by index also requires the values to come back in the same enumeration order.
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].name, second[i].name);
        EXPECT_EQ(first[i].data, second[i].data) << first[i].name;
    }
}

// The empty name reads and writes the default-session key. Saving with the host flag 0 keeps "kept
// out" from being stored, so the load gives an empty HostName.
TEST_F(SessionSettings, DefaultSessionIsReadAndWrittenUnderOneKey)
{
    SessionConfig cfg;
    session_config_defaults(&cfg);
    cfg.TermWidth = 132;
    std::strcpy(cfg.HostName, "kept out");
    ASSERT_EQ(settings_save("", 0, &cfg), "");
    EXPECT_TRUE(SessionKeyExists(kDefaultKey));

    SessionConfig loaded = Loaded("");
    EXPECT_EQ(loaded.TermWidth, 132);
    EXPECT_STREQ(loaded.HostName, "");
    SessionConfig viaDefaults;
    session_config_defaults(&viaDefaults);
    EXPECT_EQ(viaDefaults.TermWidth, 80);   // the built-in defaults never read the store

    // A host stored in the default session is never read for it.
    RawSetString(kDefaultKey, "HostName", "stored.host");
    EXPECT_STREQ(Loaded("").HostName, "");
    // A named session, by contrast, does read HostName.
    RawSetString("named", "HostName", "named.host");
    EXPECT_STREQ(Loaded("named").HostName, "named.host");
}

// Each case pins how one stored DWORD, or a combination of them, becomes a field value. Stored
// forms can differ from field values: for CloseOnExit, stored 0, 1 and 2 load as 1, 2 and 0, and
// values outside 0..2 still load as one of the three states.
TEST_F(SessionSettings, IntegerFieldsFromRawValues)
{
    struct Case {
        const char* what;
        std::vector<Seed> seeds;
        const char* field;
        int expected;
    };
    // PingInterval loads as minutes times 60 plus seconds, so 2 and 5 give 125. A ProxyMethod
    // value wins over ProxyType, whose 2 means 2 unless ProxySOCKSVersion is 4. An integer stored
    // as text is ignored. PortNumber is read only for a protocol that has a row, which raw and the
    // wrongly-cased Telnet lack.
    const Case cases[] = {
        {"CloseOnExit 0 is never", {{"CloseOnExit", nullptr, 0}}, "CloseOnExit", 1},
        {"CloseOnExit 1 is clean exit", {{"CloseOnExit", nullptr, 1}}, "CloseOnExit", 2},
        {"CloseOnExit 2 is always", {{"CloseOnExit", nullptr, 2}}, "CloseOnExit", 0},
        {"CloseOnExit -1", {{"CloseOnExit", nullptr, DWORD(-1)}}, "CloseOnExit", 0},
        {"CloseOnExit -2", {{"CloseOnExit", nullptr, DWORD(-2)}}, "CloseOnExit", 2},
        {"CloseOnExit -7", {{"CloseOnExit", nullptr, DWORD(-7)}}, "CloseOnExit", 0},
        {"CloseOnExit 5", {{"CloseOnExit", nullptr, 5}}, "CloseOnExit", 0},
        {"CloseOnExit most negative", {{"CloseOnExit", nullptr, 0x80000000}}, "CloseOnExit", 2},
        {"ProxyDNS 0", {{"ProxyDNS", nullptr, 0}}, "ProxyDNS", 1},
        {"ProxyDNS -1", {{"ProxyDNS", nullptr, DWORD(-1)}}, "ProxyDNS", 0},
        {"LocalEcho 0", {{"LocalEcho", nullptr, 0}}, "LocalEcho", 0},
        {"LocalEcho 7 is no choice", {{"LocalEcho", nullptr, 7}}, "LocalEcho", 2},
        {"LocalEdit -1 is no choice", {{"LocalEdit", nullptr, DWORD(-1)}}, "LocalEdit", 2},
        {"ping minutes and seconds", {{"PingInterval", nullptr, 2}, {"PingIntervalSecs", nullptr, 5}},
         "PingInterval", 125},
        {"no proxy keys", {}, "ProxyMethod", 0},
        {"ProxyType 1 is HTTP", {{"ProxyType", nullptr, 1}}, "ProxyMethod", 3},
        {"ProxyType 3 is telnet", {{"ProxyType", nullptr, 3}}, "ProxyMethod", 4},
        {"ProxyType 4 is command", {{"ProxyType", nullptr, 4}}, "ProxyMethod", 5},
        {"ProxyType 2 SOCKS 4", {{"ProxyType", nullptr, 2}, {"ProxySOCKSVersion", nullptr, 4}}, "ProxyMethod", 1},
        {"ProxyType 2 alone is SOCKS 5", {{"ProxyType", nullptr, 2}}, "ProxyMethod", 2},
        {"ProxyMethod wins", {{"ProxyMethod", nullptr, 3}, {"ProxyType", nullptr, 2}}, "ProxyMethod", 3},
        {"BugHMAC2 auto, BuggyMAC 1", {{"BugHMAC2", nullptr, 0}, {"BuggyMAC", nullptr, 1}}, "BugHMAC2", 0},
        {"BugHMAC2 absent, BuggyMAC 1", {{"BuggyMAC", nullptr, 1}}, "BugHMAC2", 0},
        {"BugHMAC2 forced on, BuggyMAC 1", {{"BugHMAC2", nullptr, 1}, {"BuggyMAC", nullptr, 1}}, "BugHMAC2", 1},
        {"BugHMAC2 auto, BuggyMAC 0", {{"BugHMAC2", nullptr, 0}}, "BugHMAC2", 2},
        {"BugRSA1 forced off", {{"BugRSA1", nullptr, 2}}, "BugRSA1", 0},
        {"integer kept as text", {{"TermWidth", "100", 0}}, "TermWidth", 80},
        {"telnet reads its port", {{"Protocol", "telnet", 0}, {"PortNumber", nullptr, 2323}}, "PortNumber", 2323},
        {"telnet protocol", {{"Protocol", "telnet", 0}}, "Protocol", PROT_TELNET},
        {"raw has no row", {{"Protocol", "raw", 0}, {"PortNumber", nullptr, 99}}, "Protocol", PROT_SSH},
        {"port unread without a row", {{"Protocol", "raw", 0}, {"PortNumber", nullptr, 99}}, "PortNumber", 0},
        {"names are case-sensitive", {{"Protocol", "Telnet", 0}}, "Protocol", PROT_SSH},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty store, so no seed carries over into the next case.
        ClearStore();
        Plant(c.seeds);
        // Present is written in every case, including the one with no seeds, so the session key
        // exists even when a case plants nothing.
        RawSetDword("seeded", "Present", 1);
        EXPECT_EQ(IntField(Loaded("seeded"), c.field), c.expected) << c.what;
    }
}

// A two-byte REG_DWORD and a four-byte REG_BINARY are both ignored, which leaves the defaults 80
// and 24.
TEST_F(SessionSettings, IntegerOfTheWrongSizeIsAbsent)
{
    const WORD shortValue = 100;
    RawSet("seeded", "TermWidth", REG_DWORD, &shortValue, sizeof shortValue);
    const DWORD binary = 100;
    RawSet("seeded", "TermHeight", REG_BINARY, &binary, sizeof binary);
    SessionConfig cfg = Loaded("seeded");
    EXPECT_EQ(cfg.TermWidth, 80);
    EXPECT_EQ(cfg.TermHeight, 24);
}

// TerminalType holds 31 characters plus its terminator. A longer value is rejected whole, which
// keeps "xterm" rather than a cut copy. A missing terminator is tolerated, but only REG_SZ counts
// as text.
TEST_F(SessionSettings, TextFieldsFromRawValues)
{
    const std::string len31(31, 'v');
    const std::string len32(32, 'v');
    struct Case {
        const char* what;
        DWORD type;
        std::string data;   // exact bytes stored
        const char* expected;
    };
    const Case cases[] = {
        {"31 characters fit", REG_SZ, len31 + '\0', "vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv"},
        {"32 characters do not", REG_SZ, len32 + '\0', "xterm"},
        {"31 without terminator fit", REG_SZ, len31, "vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv"},
        {"32 without terminator do not", REG_SZ, len32, "xterm"},
        {"empty", REG_SZ, std::string(1, '\0'), ""},
        {"not text", REG_DWORD, std::string(4, '\1'), "xterm"},
        {"expandable text is not text", REG_EXPAND_SZ, "vt100" + std::string(1, '\0'), "xterm"},
    };
    for (const Case& c : cases) {
        ClearStore();
        RawSet("seeded", "TerminalType", c.type, c.data.data(), static_cast<DWORD>(c.data.size()));
        SessionConfig cfg = Loaded("seeded");
        EXPECT_STREQ(cfg.TerminalType, c.expected) << c.what;
    }
}

// The stored form is comma-separated name=value entries with backslash escapes. The field holds
// each entry as name, tab, value and NUL, and the list ends with one more NUL: "x=1,y=2" becomes
// "x\t1\0y\t2\0\0". An escaped = stays literal, the first plain = becomes the tab, and empty
// entries from repeated commas are dropped.
TEST_F(SessionSettings, ListsFromRawValues)
{
    struct PairCase {
        const char* stored;
        std::string field;   // with its NULs
    };
    const PairCase pairs[] = {
        {"", std::string(2, '\0')},
        {"x=1,y=2", std::string("x\t1\0y\t2\0\0", 9)},
        {"a\\=b=c,", std::string("a=b\tc\0\0", 7)},
        {"p\\,q=\\\\,", std::string("p,q\t\\\0\0", 7)},
        {"a=b\\", std::string("a\tb\0\0", 5)},     // a lone trailing backslash escapes nothing
        {",,x=1,,", std::string("x\t1\0\0", 5)},
    };
    for (const PairCase& p : pairs) {
        ClearStore();
        RawSetString("seeded", "Environment", p.stored);
        RawSetString("seeded", "PortForwardings", p.stored);
        SessionConfig cfg = Loaded("seeded");
        // Both list fields go through the same parsing, so each stored text is checked in both of
        // them.
        EXPECT_EQ(std::string(cfg.Environment, p.field.size()), p.field) << p.stored;
        EXPECT_EQ(std::string(cfg.PortForwardings, p.field.size()), p.field) << p.stored;
    }

    struct CipherCase {
        const char* stored;
        int expected[CIPHER_MAX];
    };
    // Stored names are taken in order, unknown and repeated names are skipped, and ciphers not
    // named follow in their default order: "des,aes,unknown,des" gives des, then aes, then the
    // rest as in the default.
    const CipherCase ciphers[] = {
        {"", {3, 2, 1, 0, 4}},
        {"des,aes,unknown,des", {4, 3, 2, 1, 0}},
        {"WARN,WARN,blowfish", {0, 2, 3, 1, 4}},
        {"des,3des,WARN,blowfish,aes,des", {4, 1, 0, 2, 3}},
    };
    for (const CipherCase& c : ciphers) {
        ClearStore();
        RawSetString("seeded", "Cipher", c.stored);
        SessionConfig cfg = Loaded("seeded");
        EXPECT_EQ(0, std::memcmp(cfg.Cipher, c.expected, sizeof c.expected)) << c.stored;
    }
}

// Colours are loaded over session_config_defaults instead of the 0x5A fill, so a rejected value
// shows as entry 5's default of {0, 255, 0}. Only the first three numbers are used: leading spaces
// and extra numbers are tolerated, while fewer numbers, an empty item or text leave the entry
// unchanged.
TEST_F(SessionSettings, ColoursAndWordClassesFromRawValues)
{
    struct ColourCase {
        const char* stored;
        unsigned char rgb[3];
    };
    const ColourCase colours[] = {
        {"10,20,30", {10, 20, 30}},
        {" 1, 2,3", {1, 2, 3}},
        {"1,2,3,4", {1, 2, 3}},
        {"1,2", {0, 255, 0}},   // two numbers: the entry keeps what it had
        {"1,,3", {0, 255, 0}},
        {"red", {0, 255, 0}},
        {"", {0, 255, 0}},
    };
    for (const ColourCase& c : colours) {
        ClearStore();
        RawSetString("seeded", "Colour5", c.stored);
        SessionConfig cfg;
        session_config_defaults(&cfg);
        settings_load_session("seeded", &cfg);
        EXPECT_EQ(0, std::memcmp(cfg.Colours[5], c.rgb, 3)) << c.stored;
    }

    ClearStore();
    // Wordness32 covers classes 32 to 63. "abc" gives 0, "7x" gives 7 from its leading digit, and
    // the items the text lacks give 0 up to class 63.
    RawSetString("seeded", "Wordness32", "5,-1,abc,7x");
    SessionConfig cfg = Loaded("seeded");
    const short expected[] = {5, -1, 0, 7, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(cfg.Wordness[32 + i], expected[i]) << i;
    EXPECT_EQ(cfg.Wordness[63], 0);
    EXPECT_EQ(cfg.Wordness[64], 1);   // the next key keeps its default
}

// Font, FontIsBold, FontCharSet and FontHeight are read as one unit: if any companion is missing,
// the whole font keeps its default.
TEST_F(SessionSettings, FontNeedsAllFourValues)
{
    const char* const companions[] = {"FontIsBold", "FontCharSet", "FontHeight", nullptr};
    // Each pass leaves out one companion. The final null entry leaves none out, and only that pass
    // breaks out of the loop.
    for (const char* const* missing = companions;; ++missing) {
        ClearStore();
        RawSetString("seeded", "Font", "Gulim");
        for (const char* name : {"FontIsBold", "FontCharSet", "FontHeight"}) {
            if (!*missing || std::strcmp(name, *missing) != 0)
                RawSetDword("seeded", name, 1);
        }
        SessionConfig cfg = Loaded("seeded");
        if (*missing) {
            EXPECT_STREQ(cfg.Font.name, "Courier New") << *missing;
            EXPECT_EQ(cfg.Font.height, 10) << *missing;
            EXPECT_EQ(cfg.Font.isBold, 0) << *missing;
            continue;
        }
        EXPECT_STREQ(cfg.Font.name, "Gulim");
        EXPECT_EQ(cfg.Font.height, 1);
        EXPECT_EQ(cfg.Font.charSet, 1);
        break;
    }
}

// Load transforms must be undone on save: 125 seconds is written back as 2 minutes and 5 seconds,
// and the escaped list is written back with a comma after its entry.
TEST_F(SessionSettings, TransformsSaveBackWhatTheyLoaded)
{
    Plant({{"PingInterval", nullptr, 2}, {"PingIntervalSecs", nullptr, 5}, {"Environment", "a\\=b=c", 0}});
    SessionConfig cfg = Loaded("seeded");
    ASSERT_EQ(settings_save("seeded", 0, &cfg), "");
    std::vector<RawValue> values = RawValues("seeded");
    EXPECT_EQ(Dword(FindValue(values, "PingInterval")), 2u);
    EXPECT_EQ(Dword(FindValue(values, "PingIntervalSecs")), 5u);
    EXPECT_EQ(Text(FindValue(values, "Environment")), "a\\=b=c,");

    // Each stored tri-state from 0 to 2 must come back as the same stored value after passing
    // through the loaded field.
    for (int stored = 0; stored < 3; ++stored) {
        ClearStore();
        Plant({{"CloseOnExit", nullptr, DWORD(stored)}, {"ProxyDNS", nullptr, DWORD(stored)}});
        SessionConfig c = Loaded("seeded");
        ASSERT_EQ(settings_save("seeded", 0, &c), "");
        values = RawValues("seeded");
        EXPECT_EQ(Dword(FindValue(values, "CloseOnExit")), DWORD(stored));
        EXPECT_EQ(Dword(FindValue(values, "ProxyDNS")), DWORD(stored));
    }

    // A field value outside 0..2 still saves as a stored tri-state.
    SessionConfig odd;
    session_config_defaults(&odd);
    odd.CloseOnExit = -1;
    ASSERT_EQ(settings_save("odd", 0, &odd), "");
    // 1 is also what the default field value 2 is stored as.
    EXPECT_EQ(Dword(FindValue(RawValues("odd"), "CloseOnExit")), 1u);
}

TEST_F(SessionSettings, LongPairListsKeepWholeEntries)
{
    // About 2000 characters of entries: more than the 1024-byte field holds.
    std::string stored;
    for (int i = 0; stored.size() < 2000; ++i)
        stored += "name" + std::to_string(i) + "=value" + std::to_string(i * 7) + ",";
    // Cuts after the last comma at or before index 2040, so the stored text ends with a whole
    // entry.
    stored.resize(stored.rfind(',', 2040) + 1);
    RawSetString("seeded", "Environment", stored);
    SessionConfig cfg = Loaded("seeded");

    // Walk the field: whole entries, each one of the stored ones, then the closing NUL.
    std::size_t pos = 0;
    int entries = 0;
    // The loaded entries must be the leading stored ones in order, with no partial entry at the
    // end.
    while (cfg.Environment[pos]) {
        std::string entry(cfg.Environment + pos);
        std::string expected = "name" + std::to_string(entries) + "\tvalue" + std::to_string(entries * 7);
        ASSERT_EQ(entry, expected);
        pos += entry.size() + 1;
        ++entries;
        ASSERT_LT(pos, sizeof cfg.Environment);
    }
    EXPECT_GT(entries, 40);
    // The next entry would not have fitted with the list's closing NUL.
    std::string next = "name" + std::to_string(entries) + "\tvalue" + std::to_string(entries * 7);
    // The next entry would need its own NUL plus the list's closing NUL, hence the + 2. That it
    // would not fit shows the loader stopped only for lack of room.
    EXPECT_GT(pos + next.size() + 2, sizeof cfg.Environment);

    // Saved back, the list reads again as the same entries.
    ASSERT_EQ(settings_save("seeded", 0, &cfg), "");
    SessionConfig again = Loaded("seeded");
    // pos + 1 covers every entry and the closing NUL; the bytes after that are not compared.
    EXPECT_EQ(0, std::memcmp(again.Environment, cfg.Environment, pos + 1));
}

TEST_F(SessionSettings, UnterminatedPairListSavesOnlyWholeEntriesThatFit)
{
    SessionConfig cfg;
    session_config_defaults(&cfg);
    // One entry "," then commas to the end of the field with no terminator: escaped, the second
    // entry would take the text past 2047 characters.
    std::memset(cfg.Environment, ',', sizeof cfg.Environment);
    cfg.Environment[1] = '\0';
    ASSERT_EQ(settings_save("s", 0, &cfg), "");
    const RawValue* v = FindValue(RawValues("s"), "Environment");
    // The comma inside the entry is escaped, and another comma ends the entry.
    EXPECT_EQ(Text(v), "\\,,");
    SessionConfig loaded = Loaded("s");
    // Only the first entry survives: it reads back as "," followed by the entry's NUL and the
    // list's NUL.
    EXPECT_EQ(std::string(loaded.Environment, 3), std::string(",\0\0", 3));
}

// Each text field is filled with no terminator at all. Saving writes its first size minus one
// characters, which load back as 31, 259 and 63.
TEST_F(SessionSettings, FieldsThatLostTheirTerminatorSaveCut)
{
    SessionConfig cfg;
    session_config_defaults(&cfg);
    std::memset(cfg.TerminalType, 't', sizeof cfg.TerminalType);
    std::memset(cfg.LogFileName.path, 'l', sizeof cfg.LogFileName.path);
    std::memset(cfg.Font.name, 'f', sizeof cfg.Font.name);
    ASSERT_EQ(settings_save("s", 0, &cfg), "");
    SessionConfig loaded = Loaded("s");
    EXPECT_EQ(std::string(loaded.TerminalType), std::string(31, 't'));
    EXPECT_EQ(std::string(loaded.LogFileName.path), std::string(259, 'l'));
    EXPECT_EQ(std::string(loaded.Font.name), std::string(63, 'f'));
}
