// The rich-text clipboard form of a copy.
#include <winsock2.h>
#include <windows.h>

#include "manager/telnet/session/CTelnetWrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Widens each wchar_t into a 16-bit unit and appends a zero; the count passed includes that zero,
// and the font name is always "Face".
std::string Rich(const std::wstring& text, const std::string& ansi)
{
    std::vector<unsigned short> units(text.begin(), text.end());
    units.push_back(0);
    return RichTextOf(units.data(), static_cast<int>(units.size()), ansi, "Face");
}

std::string Ansi(const std::wstring& text)
{
    // The first call only measures the output, and the second writes into a string of exactly that
    // size, with no terminator.
    int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

TEST(RichText, EscapesBracesLineEndsAndWideCharacters)
{
    const std::string head = "{\\rtf1\\ansi" + std::to_string(GetACP()) + "{\\fonttbl\\f0\\fmodern Face;}\\f0";
    EXPECT_EQ(Rich(L"a{b}", "a{b}"), head + "a\\{b\\}}");
    // A CRLF becomes \par placed before the CRLF itself.
    EXPECT_EQ(Rich(L"x\r\ny", "x\r\ny"), head + "x\\par\r\ny}");
    // The expected fallback bytes are those of code page 949.
    ASSERT_EQ(GetACP(), 949u);
    const std::wstring syllable(1, static_cast<wchar_t>(0xAC00));
    EXPECT_EQ(Rich(syllable, Ansi(syllable)), head + "{\\uc2\\u44032\\'b0\\'a1}}");
}

// A lead byte that ends the bytes takes no trail byte from beyond them.
TEST(RichText, LeadByteAtTheEndPairsOnlyWithin)
{
    const std::string head = "{\\rtf1\\ansi" + std::to_string(GetACP()) + "{\\fonttbl\\f0\\fmodern Face;}\\f0";
    const std::wstring text = std::wstring(L"a") + static_cast<wchar_t>(0xAC00);
    // Only two ANSI bytes are passed, 'a' and a lead byte, so the wide character gets no output
    // and the result ends right after "a".
    EXPECT_EQ(Rich(text, std::string("a\xb0", 2)), head + "a}");
}

} // namespace
