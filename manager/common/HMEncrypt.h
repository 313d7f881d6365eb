#pragma once
// The fixed byte substitution that every stored data line passes through.

#include <string>

class CHMEncrypt {
public:
    CHMEncrypt();
    virtual ~CHMEncrypt() = default;

    // Both write length bytes and a terminating zero into dest (length + 1 bytes); result length.
    int Encrypt(const char* source, char* dest, int length) const;
    int Decrypt(const char* source, char* dest, int length) const;

    unsigned char Substitute(unsigned char byte) const;

    // Characters of a code page 949 text: a byte of 0x80 or above leads a two-byte character.
    static int CountChars(const char* text);

    // Whole texts of any length.
    std::string EncryptText(const std::string& text) const;
    std::string DecryptText(const std::string& text) const;

private:
    unsigned char m_table[128];
};
