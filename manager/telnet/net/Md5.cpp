/*
 * Computes MD5 digests and HMAC-MD5 codes. md5_init sets the chaining state, md5_update gathers
 * bytes into a 64-byte block and runs Transform on each full block, and md5_final pads, appends
 * the bit length and writes the state out. Calls go init, any number of updates, then final once;
 * md5_digest does all three, and hmac_md5 runs two such passes.
 */
#include "manager/telnet/net/Md5.h"

#include <cstring>

namespace {

// Called only with amounts from kShift, all between 4 and 23, so neither shift reaches 32.
inline uint32_t Rotl(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

// Per-step shift amounts, four per round.
const int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// The additive constants: floor(abs(sin(i + 1)) * 2^32).
const uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

void Transform(uint32_t state[4], const unsigned char block[64])
{
    uint32_t x[16];
    for (int i = 0; i < 16; i++) {
        // Words are read little-endian byte by byte, so the result does not depend on the host's
        // byte order.
        x[i] = uint32_t(block[4 * i]) | (uint32_t(block[4 * i + 1]) << 8) |
               (uint32_t(block[4 * i + 2]) << 16) | (uint32_t(block[4 * i + 3]) << 24);
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; i++) {
        int round = i / 16;
        uint32_t f;
        int g;
        switch (round) {
        case 0: f = (b & c) | (~b & d); g = i; break;
        // Each round picks message words in its own order; for i = 17, g = 86 % 16 = 6.
        case 1: f = (d & b) | (~d & c); g = (5 * i + 1) % 16; break;
        case 2: f = b ^ c ^ d; g = (3 * i + 5) % 16; break;
        default: f = c ^ (b | ~d); g = (7 * i) % 16; break;
        }
        uint32_t next = b + Rotl(a + f + kSine[i] + x[g], kShift[round][i % 4]);
        // The four registers rotate one place per step, so each step's new value lands in b.
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

void md5_init(Md5Context* ctx)
{
    ctx->state[0] = 0x67452301;
    ctx->state[1] = 0xefcdab89;
    ctx->state[2] = 0x98badcfe;
    ctx->state[3] = 0x10325476;
    ctx->length = 0;
}

void md5_update(Md5Context* ctx, const void* data, size_t length)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    // Bytes already waiting in block from earlier calls; after 70 bytes in total, 6.
    size_t used = size_t(ctx->length % 64);
    ctx->length += length;
    if (used) {
        size_t n = 64 - used < length ? 64 - used : length;
        memcpy(ctx->block + used, p, n);
        p += n;
        length -= n;
        // The block is still short of 64 bytes, so it waits for the next call.
        if (used + n < 64)
            return;
        Transform(ctx->state, ctx->block);
    }
    for (; length >= 64; p += 64, length -= 64)
        Transform(ctx->state, p);
    // A remainder under 64 bytes stays in block for the next update or for final.
    memcpy(ctx->block, p, length);
}

void md5_final(Md5Context* ctx, unsigned char digest[16])
{
    // Taken before padding, since the padding updates also raise length.
    uint64_t bits = ctx->length * 8;
    static const unsigned char pad[64] = {0x80};
    size_t used = size_t(ctx->length % 64);
    // Pads with 0x80 then zeros up to 56 bytes past a block edge; used = 3 adds 53 bytes, used =
    // 60 adds 60, reaching 120.
    md5_update(ctx, pad, used < 56 ? 56 - used : 120 - used);
    unsigned char tail[8];
    for (int i = 0; i < 8; i++)
        tail[i] = static_cast<unsigned char>(bits >> (8 * i));
    md5_update(ctx, tail, 8);
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            digest[4 * i + j] = static_cast<unsigned char>(ctx->state[i] >> (8 * j));
}

void md5_digest(const void* data, size_t length, unsigned char digest[16])
{
    Md5Context ctx;
    md5_init(&ctx);
    md5_update(&ctx, data, length);
    md5_final(&ctx, digest);
}

void hmac_md5(const void* key, size_t keyLength, const void* data, size_t length,
              unsigned char mac[16])
{
    unsigned char keyBlock[64] = {0};
    // Keys longer than one block are first hashed to 16 bytes; the rest of keyBlock stays zero.
    if (keyLength > 64)
        md5_digest(key, keyLength, keyBlock);
    else
        memcpy(keyBlock, key, keyLength);

    unsigned char inner[64], outer[64];
    for (int i = 0; i < 64; i++) {
        inner[i] = keyBlock[i] ^ 0x36;
        outer[i] = keyBlock[i] ^ 0x5c;
    }
    unsigned char innerDigest[16];
    Md5Context ctx;
    md5_init(&ctx);
    md5_update(&ctx, inner, 64);
    md5_update(&ctx, data, length);
    md5_final(&ctx, innerDigest);

    md5_init(&ctx);
    md5_update(&ctx, outer, 64);
    md5_update(&ctx, innerDigest, 16);
    md5_final(&ctx, mac);
}
