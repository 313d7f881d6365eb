/*
 * A byte substitution for stored lines. Bytes 32 to 126 are mirrored around 79, e.g. 32 becomes
 * 126 and 65 becomes 93, so applying the table twice gives the byte back. Control characters and
 * DEL become a blank in both directions. Bytes of 0x80 and above are shifted down one on
 * encryption and up one on decryption, with the stored 0x7F of 0x80 handled apart.
 */
#include "manager/common/HMEncrypt.h"

#include <vector>

namespace {
const unsigned char kBlank = 0x20;
const unsigned char kDelete = 0x7F;
}

CHMEncrypt::CHMEncrypt()
{
    for (int i = 0; i < 32; ++i)
        m_table[i] = kBlank;
    for (int i = 32; i <= 126; ++i)
        m_table[i] = static_cast<unsigned char>(158 - i);
    // DEL is a control character like the others; its stored form is left to 0x80 (see Decrypt).
    m_table[kDelete] = kBlank;
}

unsigned char CHMEncrypt::Substitute(unsigned char byte) const
{
    // Unlike Encrypt, bytes of 0x80 and above pass unchanged here.
    return byte < 0x80 ? m_table[byte] : byte;
}

int CHMEncrypt::Encrypt(const char* source, char* dest, int length) const
{
    for (int i = 0; i < length; ++i) {
        unsigned char b = static_cast<unsigned char>(source[i]);
        // Shifting high bytes down keeps them high except 0x80, which lands on 0x7F, a value the
        // table never produces.
        dest[i] = static_cast<char>(b >= 0x80 ? b - 1 : m_table[b]);
    }
    // A negative length writes only the terminator at dest[0].
    dest[length > 0 ? length : 0] = '\0';
    return length;
}

int CHMEncrypt::Decrypt(const char* source, char* dest, int length) const
{
    for (int i = 0; i < length; ++i) {
        unsigned char b = static_cast<unsigned char>(source[i]);
        unsigned char out;
        if (b >= 0x80)
            out = static_cast<unsigned char>(b + 1);
        else if (b == kDelete)
            out = 0x80;  // 0x80 is stored as 0x7F, so give it back
        else
            out = m_table[b];
        dest[i] = static_cast<char>(out);
    }
    dest[length > 0 ? length : 0] = '\0';
    return length;
}

int CHMEncrypt::CountChars(const char* text)
{
    int count = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        // A lead byte at the end of the text, with no trail byte, counts as one character alone.
        if (*p >= 0x80 && p[1] != 0)
            ++p;
        ++count;
    }
    return count;
}

std::string CHMEncrypt::EncryptText(const std::string& text) const
{
    std::vector<char> buffer(text.size() + 1);
    Encrypt(text.data(), buffer.data(), static_cast<int>(text.size()));
    // The encrypted form never holds a zero byte, so building the string from the buffer keeps
    // every byte.
    return std::string(buffer.data());
}

std::string CHMEncrypt::DecryptText(const std::string& text) const
{
    std::vector<char> buffer(text.size() + 1);
    Decrypt(text.data(), buffer.data(), static_cast<int>(text.size()));
    return std::string(buffer.data());
}
