// The store's names, listing and typed values against the real registry of the test prefix.
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "manager/telnet/core/Filename.h"
#include "manager/telnet/settings/SessionSettings.h"
#include "manager/telnet/settings/SettingsStore.h"
#include "tests/term_settings/SettingsTestKit.h"

using namespace settingstest;

namespace {

class SettingsStore : public testing::Test {
protected:
    void SetUp() override { ClearStore(); }
    void TearDown() override { ClearStore(); }
};

// The buffer is prefilled with X, so any byte the function leaves unwritten before a terminator
// shows in the result. size is the whole buffer, terminator included.
std::string Unescaped(const char* in, std::size_t size = 256)
{
    std::vector<char> out(size, 'X');
    store_unescape_name(in, out.data(), size);
    return out.data();
}

// Flag 1 fills the list and flag 0 releases it, which must leave a count of 0; the names are
// copied out before the release.
std::vector<std::string> Listed()
{
    SessionList list;
    settings_list_sessions(&list, 1);
    std::vector<std::string> names(list.names.begin(), list.names.begin() + list.count);
    settings_list_sessions(&list, 0);
    EXPECT_EQ(list.count, 0);
    return names;
}

} // namespace

// Space, %, a leading dot, backslash, * and ?, control bytes, 0x7F and bytes from 0x80 up become %
// and two upper-case hex digits. Letters, digits, later dots and ~-_() are kept. Each escaped form
// must unescape back to the original.
TEST_F(SettingsStore, EscapesNamesIntoKeyNames)
{
    struct Case {
        const char* name;
        const char* escaped;
    };
    const Case cases[] = {
        {"", ""},
        {"router 1", "router%201"},
        {"50%", "50%25"},
        {".hidden.name", "%2Ehidden.name"},
        {"a.b", "a.b"},
        {"\xE9", "%E9"},
        {"장비", "%C0%E5%BA%F1"},
        {"a\\b*c?d", "a%5Cb%2Ac%3Fd"},
        {"\x01\x1F\x7F", "%01%1F%7F"},
        {"Default Settings", "Default%20Settings"},
        {"~host-1_(x)", "~host-1_(x)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store_escape_name(c.name), c.escaped) << c.name;
        EXPECT_EQ(Unescaped(c.escaped), c.name) << c.escaped;
    }
}

// "%%41" shows how the scan works: the first % lacks two hex digits after it, so it is copied, and
// then %41 decodes.
TEST_F(SettingsStore, UnescapesHexOfEitherCaseAndKeepsStrayPercents)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"%e9", "\xE9"},
        {"%c0%e5%Ba%F1", "장비"},
        {"%zz1", "%zz1"},
        {"%4", "%4"},
        {"%", "%"},
        {"a%4g", "a%4g"},
        {"%%41", "%A"},
        {"%G0", "%G0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Unescaped(c.in), c.out) << c.in;

    // The output is bounded by the caller's buffer, terminator included.
    EXPECT_EQ(Unescaped("abcdef", 4), "abc");
    EXPECT_EQ(Unescaped("ab%20cd", 4), "ab ");
    // With room only for the terminator, nothing is copied.
    EXPECT_EQ(Unescaped("abc", 1), "");
}

// The default session is listed even when it has no key, and only once when its key exists.
TEST_F(SettingsStore, EnumerationAndListing)
{
    EXPECT_EQ(Listed(), std::vector<std::string>{"Default Settings"});

    RawSetDword("Default%20Settings", "Present", 1);
    EXPECT_EQ(Listed(), std::vector<std::string>{"Default Settings"});

    RawSetDword("b", "Present", 1);
    RawSetDword("a", "Present", 1);
    RawSetDword("Z", "Present", 1);   // key names ignore case: "b" and "B" are one key
    RawSetDword("My%20Box", "Present", 1);
    RawSetDword("%C0%E5%BA%F1", "Present", 1);
    // Names come back unescaped and in byte order, so "Z" comes before "a".
    const std::vector<std::string> expected = {"Default Settings", "My Box", "Z", "a", "b", "장비"};
    EXPECT_EQ(Listed(), expected);

    // Raw enumeration yields the unescaped names of the keys that exist, six here. The handle must
    // be released with store_enum_end.
    StoreEnum* e = store_enum_begin();
    ASSERT_NE(e, nullptr);
    char name[64];
    int count = 0;
    bool sawSpace = false;
    while (store_enum_next(e, name, sizeof name)) {
        ++count;
        sawSpace = sawSpace || std::strcmp(name, "My Box") == 0;
    }
    store_enum_end(e);
    EXPECT_EQ(count, 6);
    EXPECT_TRUE(sawSpace);

    ClearStore();
    // With the Sessions key gone, enumeration cannot start at all.
    EXPECT_EQ(store_enum_begin(), nullptr);
}

TEST_F(SettingsStore, WriteOpenCreatesAndDeleteRemoves)
{
    // Preset so the test can show that a successful open leaves it alone.
    std::string error = "untouched";
    StoreHandle h = store_open_write("장비 1", &error);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(error, "untouched");
    store_write_int(h, "Present", 1);
    store_close_write(h);
    EXPECT_TRUE(SessionKeyExists("%C0%E5%BA%F1%201"));
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Default Settings", "장비 1"}));

    store_delete_session("장비 1");
    EXPECT_FALSE(SessionKeyExists("%C0%E5%BA%F1%201"));
    store_delete_session("never stored");   // nothing to do, nothing fails

    // A null name opens the default session's key.
    h = store_open_write(nullptr, &error);
    ASSERT_NE(h, nullptr);
    store_close_write(h);
    EXPECT_TRUE(SessionKeyExists("Default%20Settings"));
}

// The name is longer than a registry key name may be, so creating the key fails and the message
// gives the full path. settings_save returns the same message and stores nothing.
TEST_F(SettingsStore, NameTooLongForAKeyReportsTheKey)
{
    const std::string name(300, 'n');
    std::string error;
    EXPECT_EQ(store_open_write(name.c_str(), &error), nullptr);
    EXPECT_EQ(error, "Unable to create registry key\nHKEY_CURRENT_USER\\Software\\Orlandwick\\Hollix\\Sessions\\" + name);

    SessionConfig cfg;
    session_config_defaults(&cfg);
    EXPECT_EQ(settings_save(name.c_str(), 1, &cfg), error);
    EXPECT_EQ(Listed(), std::vector<std::string>{"Default Settings"});
}

// A null handle behaves like an empty session: reads fail or return the default, and writes are
// ignored.
TEST_F(SettingsStore, TypedReadsAndTheNoneHandle)
{
    EXPECT_EQ(store_open_read("missing"), nullptr);
    char buffer[8] = "keep";
    EXPECT_FALSE(store_read_string(nullptr, "x", buffer, sizeof buffer));
    EXPECT_EQ(store_read_int(nullptr, "x", 42), 42);
    Filename fn = filename_from_str("keep");
    EXPECT_FALSE(store_read_filename(nullptr, "x", &fn));
    store_write_int(nullptr, "x", 1);   // does nothing
    store_close_read(nullptr);

    RawSetString("s", "Text", "1234567");
    RawSetString("s", "Long", "12345678");
    RawSetString("s", "Number", "5");
    RawSetDword("s", "Dword", 0xFFFFFFFF);
    RawSetString("s", "F", "Gulim");
    RawSetDword("s", "FIsBold", 1);
    RawSetDword("s", "FCharSet", 129);
    RawSetString("s", "Path", std::string(259, 'p'));
    RawSetString("s", "LongPath", std::string(260, 'p'));

    StoreReadScope store("s");
    ASSERT_NE(store.get(), nullptr);
    // A string read needs room for the terminator: seven characters fit in eight bytes and eight
    // do not. A DWORD is not read as text.
    EXPECT_TRUE(store_read_string(store.get(), "Text", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "1234567");
    EXPECT_FALSE(store_read_string(store.get(), "Long", buffer, sizeof buffer));
    EXPECT_FALSE(store_read_string(store.get(), "Dword", buffer, sizeof buffer));
    // Integers are read only from DWORDs, and 0xFFFFFFFF comes back as -1.
    EXPECT_EQ(store_read_int(store.get(), "Number", 42), 42);
    EXPECT_EQ(store_read_int(store.get(), "Dword", 42), -1);
    // A path of 259 characters fits, and one of 260 does not.
    EXPECT_TRUE(store_read_filename(store.get(), "Path", &fn));
    EXPECT_EQ(std::strlen(fn.path), 259u);
    EXPECT_FALSE(store_read_filename(store.get(), "LongPath", &fn));

    // Without its height the font fails and leaves the destination as it was.
    FontSpec font = {"before", 7, 8, 9};
    EXPECT_FALSE(store_read_font(store.get(), "F", &font));
    EXPECT_STREQ(font.name, "before");
    EXPECT_EQ(font.isBold, 7);
    // The companions are named by adding the suffixes IsBold, CharSet and Height to the font's
    // name.
    RawSetDword("s", "FHeight", 12);
    EXPECT_TRUE(store_read_font(store.get(), "F", &font));
    EXPECT_STREQ(font.name, "Gulim");
    EXPECT_EQ(font.height, 12);
    EXPECT_EQ(font.charSet, 129);
}

// Loading a missing session, even the default one, creates no key, and loading an existing one
// adds no values.
TEST_F(SettingsStore, ReadingNeverWrites)
{
    SessionConfig cfg;
    settings_load_session("absent", &cfg);
    settings_load_session("", &cfg);
    EXPECT_EQ(store_enum_begin(), nullptr);   // not even the Sessions key was made

    RawSetDword("s", "Present", 1);
    settings_load_session("s", &cfg);
    EXPECT_EQ(RawValues("s").size(), 1u);
}
