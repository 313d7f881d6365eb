// The registry key wrapper against the real registry of the test prefix.
#include "framework/Framework.h"
#include "manager/common/RegistryKey.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char kKey[] = "SOFTWARE\\HollixTest\\RegistryKey";

class RegistryKeyTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Deleting the key first stops values left by an earlier run from deciding a test.
        RegDeleteTreeA(HKEY_CURRENT_USER, kKey);
        ASSERT_TRUE(m_key.Create(HKEY_CURRENT_USER, kKey, nullptr, 0, KEY_ALL_ACCESS, nullptr));
        ASSERT_TRUE(m_key.Open(HKEY_CURRENT_USER, kKey, KEY_ALL_ACCESS));
    }
    void TearDown() override
    {
        m_key.Close();
        RegDeleteTreeA(HKEY_CURRENT_USER, kKey);
    }

    bool ValueExists(const char* name)
    {
        // Passing null for every output asks only whether the value is present.
        return RegQueryValueExA(m_key.Handle(), name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    }

    RegistryKey m_key;
};

} // namespace

TEST_F(RegistryKeyTest, MissingNumberWithDefaultIsStoredThenRead)
{
    DWORD def = 60000;
    DWORD value = 0;
    // A missing number that has a default is written to the key and returned. Once SetDWORD has
    // stored 7, the read returns 7 instead of 60000.
    EXPECT_TRUE(m_key.GetDWORD("N", &value, &def));
    EXPECT_EQ(value, 60000u);
    EXPECT_TRUE(m_key.SetDWORD("N", 7));
    EXPECT_TRUE(m_key.GetDWORD("N", &value, &def));
    EXPECT_EQ(value, 7u);
}

TEST_F(RegistryKeyTest, MissingValueWithoutDefaultWritesNothing)
{
    DWORD value = 5;
    char text[16] = "keep";
    // Without a default, the read fails and writes nothing, as the checks of ValueExists below
    // show.
    EXPECT_FALSE(m_key.GetDWORD("N", &value, nullptr));
    EXPECT_FALSE(m_key.GetString("S", text, sizeof text, nullptr));
    EXPECT_FALSE(ValueExists("N"));
    EXPECT_FALSE(ValueExists("S"));
}

TEST_F(RegistryKeyTest, EmptyTextIsStoredAsOneZeroByte)
{
    EXPECT_TRUE(m_key.SetString("S", ""));
    DWORD type = 0;
    DWORD size = 0;
    ASSERT_EQ(RegQueryValueExA(m_key.Handle(), "S", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // The size counts the terminating zero byte.
    EXPECT_EQ(size, 1u);
}

TEST_F(RegistryKeyTest, TextLongerThanTheBufferIsKeptAndReadWhole)
{
    std::string patterns(5000, 'p');
    ASSERT_TRUE(m_key.SetString("Pattern", patterns.c_str()));
    char small[4096];
    // A 5000-byte text does not fit in 4096 bytes, so GetString fails while GetWholeString returns
    // it whole.
    EXPECT_FALSE(m_key.GetString("Pattern", small, sizeof small, "default"));
    std::string whole;
    EXPECT_TRUE(m_key.GetWholeString("Pattern", &whole, "default"));
    EXPECT_EQ(whole, patterns);

    std::string missing;
    EXPECT_TRUE(m_key.GetWholeString("Other", &missing, "dflt"));
    EXPECT_EQ(missing, "dflt");
    char text[16] = {};
    // The default "x" is not used, because the GetWholeString call above already stored "dflt".
    EXPECT_TRUE(m_key.GetString("Other", text, sizeof text, "x"));
    EXPECT_STREQ(text, "dflt");
}

TEST_F(RegistryKeyTest, CreateOnAnExistingKeyKeepsItsValues)
{
    EXPECT_TRUE(m_key.SetDWORD("N", 3));
    RegistryKey other;
    // Create on a key that already exists opens it without clearing its values.
    EXPECT_TRUE(other.Create(HKEY_CURRENT_USER, kKey, nullptr, 0, KEY_ALL_ACCESS, nullptr));
    DWORD value = 0;
    EXPECT_TRUE(m_key.GetDWORD("N", &value, nullptr));
    EXPECT_EQ(value, 3u);
}

TEST(RegistryKeyWithoutKey, EveryOperationFailsButClose)
{
    // On a key that was never opened, every read and write fails. Close still succeeds, and a
    // failed Open leaves the handle null.
    RegistryKey key;
    DWORD value = 0;
    DWORD def = 1;
    char text[8];
    std::string whole;
    EXPECT_FALSE(key.GetDWORD("N", &value, &def));
    EXPECT_FALSE(key.SetDWORD("N", 1));
    EXPECT_FALSE(key.GetString("S", text, sizeof text, "d"));
    EXPECT_FALSE(key.SetString("S", "d"));
    EXPECT_FALSE(key.GetWholeString("S", &whole, "d"));
    EXPECT_TRUE(key.Close());
    EXPECT_FALSE(key.Open(HKEY_CURRENT_USER, "SOFTWARE\\HollixTest\\NoSuchKey", KEY_READ));
    EXPECT_EQ(key.Handle(), nullptr);
}
