/*
 * Checks the line cipher against worked values. Printable ASCII is mirrored, so a byte and its
 * stored form add up to 158: space and tilde swap, and O stays put. High bytes move down by one,
 * and control characters become blanks that read back as tilde. The buffer calls return the length
 * and end the output with a terminator, and each two-byte character counts once.
 */
#include "framework/Framework.h"
#include "manager/common/HMEncrypt.h"

#include <gtest/gtest.h>

#include <string>

TEST(LineCipher, WorkedValues)
{
    CHMEncrypt cipher;
    struct Case {
        std::string plain;
        std::string stored;
    } cases[] = {
        {"abc", "=<;"},
        {"=", "a"},
        {"O", "O"},
        {" ~", "~ "},
        {"[DIVIDE-DVI]", "CZUHUZYqZHUA"},
        // Code page 949 bytes move down by one; a trail byte below 0x80 is mirrored like ASCII.
        {"\xB5\xB8\xBF\xF2\xC3\xBC", "\xB4\xB7\xBE\xF1\xC2\xBB"},
        {"\xB0\x41", "\xAF\x5D"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cipher.EncryptText(c.plain), c.stored) << c.plain;
        EXPECT_EQ(cipher.DecryptText(c.stored), c.plain) << c.plain;
    }
}

TEST(LineCipher, RoundTripOfPrintableAndHighBytes)
{
    CHMEncrypt cipher;
    std::string all;
    for (int b = 32; b <= 126; ++b)
        all += static_cast<char>(b);
    for (int b = 0x81; b <= 0xFF; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(cipher.DecryptText(cipher.EncryptText(all)), all);
}

// DEL is a control character like the others; 0x80 is stored as 0x7F and must come back. Neither may
// end the text early.
TEST(LineCipher, DeleteAnd0x80InsideAText)
{
    CHMEncrypt cipher;
    struct Case {
        std::string plain;
        std::string stored;
        std::string back;
    } cases[] = {
        {"a\x7f" "b", "= <", "a~b"},
        {"a\x80" "b", "=\x7f<", "a\x80" "b"},
        {"\x7f\x80\x7f", " \x7f ", "~\x80~"},
        {"\x80\x81\xfe", "\x7f\x80\xfd", "\x80\x81\xfe"},
    };
    // DEL becomes a blank and reads back as tilde. 0x80 moves down to 0x7F and comes back as 0x80,
    // so a stored 0x7F is not mirrored on the way back.
    for (const Case& c : cases) {
        EXPECT_EQ(cipher.EncryptText(c.plain), c.stored) << c.plain;
        EXPECT_EQ(cipher.DecryptText(c.stored), c.back) << c.plain;
    }
}

TEST(LineCipher, ControlCharactersBecomeBlanksThatComeBackAsTilde)
{
    CHMEncrypt cipher;
    EXPECT_EQ(cipher.EncryptText("a\tb\r\n"), "= <  ");
    EXPECT_EQ(cipher.DecryptText(cipher.EncryptText("\t")), "~");
}

TEST(LineCipher, ResultIsTheLengthAndTheDestinationEndsThere)
{
    CHMEncrypt cipher;
    char dest[8];
    memset(dest, 'X', sizeof dest);
    // The NUL at index 2 becomes a blank instead of ending the text. A terminator is written one
    // past the five bytes, so the buffer needs the length plus one.
    EXPECT_EQ(cipher.Encrypt("ab\0cd", dest, 5), 5);
    EXPECT_EQ(std::string(dest, 5), std::string("=< ;:"));
    EXPECT_EQ(dest[5], '\0');
    EXPECT_EQ(cipher.Decrypt("=<", dest, 2), 2);
    EXPECT_STREQ(dest, "ab");
}

TEST(LineCipher, CountsTwoByteCharactersOnce)
{
    EXPECT_EQ(CHMEncrypt::CountChars("ab"), 2);
    // Two lead-and-trail pairs plus one ASCII byte count as three.
    EXPECT_EQ(CHMEncrypt::CountChars("\xB5\xB8\xBF\xF2" "x"), 3);
    EXPECT_EQ(CHMEncrypt::CountChars(""), 0);
}
