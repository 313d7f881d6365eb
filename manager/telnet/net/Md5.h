#pragma once
// MD5 message digest (RFC 1321) and HMAC-MD5 (RFC 2104), for the CHAP answer of SOCKS 5 proxies.

#include <cstddef>
#include <cstdint>

struct Md5Context {
    uint32_t state[4];
    uint64_t length;            // bytes hashed so far
    unsigned char block[64];    // the partial block
};

void md5_init(Md5Context* ctx);
void md5_update(Md5Context* ctx, const void* data, size_t length);
void md5_final(Md5Context* ctx, unsigned char digest[16]);
void md5_digest(const void* data, size_t length, unsigned char digest[16]);

// A key longer than the 64-byte block is first replaced by its own digest.
void hmac_md5(const void* key, size_t keyLength, const void* data, size_t length,
              unsigned char mac[16]);
