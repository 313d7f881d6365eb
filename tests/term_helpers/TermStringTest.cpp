/*
 * Tests the string helpers that return heap text the caller frees with mem_free. It covers
 * duplication, concatenation of a null-ended argument list, printf-style formatting and base64
 * encoding of one group of up to three bytes.
 */
#include "manager/telnet/core/MemAlloc.h"
#include "manager/telnet/core/TermString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Copies the result and then frees it, so no check leaks; a null result reads as "<null>".
std::string Take(char* text)
{
    std::string s = text ? text : "<null>";
    mem_free(text);
    return s;
}

TEST(TermString, DupAndConcat)
{
    EXPECT_EQ(str_dup(nullptr), nullptr);
    EXPECT_EQ(Take(str_dup("abc")), "abc");
    EXPECT_EQ(Take(str_concat("a", "", "bc", "def", nullptr)), "abcdef");
    EXPECT_EQ(Take(str_concat(nullptr)), "");
}

TEST(TermString, PrintfGrowsPastTheFirstBuffer)
{
    // Lengths around 512 and 1024 probe each point where the formatter must grow past its buffer.
    for (int n : {0, 1, 510, 511, 512, 513, 1023, 1024, 5000}) {
        std::string expect(n, 'x');
        expect = "[" + expect + "]";
        EXPECT_EQ(Take(str_printf("[%s]", std::string(n, 'x').c_str())), expect) << n;
    }
    EXPECT_EQ(Take(str_printf("%d:%s:%c", -42, "mid", 'z')), "-42:mid:z");
}

TEST(TermString, Base64Rfc4648Vectors)
{
    struct { const char* in; const char* out; } cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe\xfd", "//79"},
    };
    for (auto& c : cases) {
        std::string in = c.in, out;
        // Splits the input into groups of 3; the last group may hold 1 or 2 bytes and is padded
        // with '=' to 4 characters.
        for (size_t i = 0; i < in.size(); i += 3) {
            char group[4];
            int n = static_cast<int>(in.size() - i < 3 ? in.size() - i : 3);
            base64_encode_group(reinterpret_cast<const unsigned char*>(in.data() + i), n, group);
            out.append(group, 4);
        }
        EXPECT_EQ(out, c.out) << c.in;
    }
}

} // namespace
