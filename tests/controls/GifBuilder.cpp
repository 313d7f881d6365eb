/*
 * Writes a whole GIF into a string: the header and version, a logical screen with a four-colour
 * global table, then for each planned frame an optional graphic control extension, an image
 * descriptor and image data from SolidImageData, and finally the trailer byte. PutWord writes
 * every 16-bit field low byte first, as the format requires.
 */
#include "tests/controls/GifBuilder.h"

namespace {

// For example, 300 becomes 0x2C followed by 0x01.
void PutWord(std::string& out, int value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// LZW data of a run of one pixel value, written as literal codes only: valid for any decoder, and
// the code width follows the table growth a decoder assumes.
std::string SolidImageData(int pixels, int value)
{
    // A minimum code size of 2 places the clear code at 4 and the end code at 5; codes start 3
    // bits wide.
    const int minCodeSize = 2, clearCode = 4, endCode = 5;
    std::vector<uint8_t> bytes;
    uint32_t bits = 0;
    int bitCount = 0;
    int width = minCodeSize + 1;
    int next = endCode + 1;
    // Packs each code into the bit buffer starting at the lowest free bit and flushes whole bytes,
    // the low byte first.
    auto emit = [&](int code) {
        bits |= static_cast<uint32_t>(code) << bitCount;
        bitCount += width;
        while (bitCount >= 8) {
            bytes.push_back(static_cast<uint8_t>(bits & 0xFF));
            bits >>= 8;
            bitCount -= 8;
        }
    };
    emit(clearCode);
    int sinceClear = 0;
    for (int i = 0; i < pixels; ++i) {
        // Sending a clear every 200 pixels resets the decoder's table long before it reaches the
        // 12-bit limit.
        if (sinceClear == 200) {
            emit(clearCode);
            width = minCodeSize + 1;
            next = endCode + 1;
            sinceClear = 0;
        }
        emit(value);
        if (sinceClear > 0)
            ++next;
        ++sinceClear;
        // Traced after a clear: the first pixel adds no entry, so next stays 6; the second makes 7
        // and the third makes 8, which equals 1 << 3, so the fourth code is written 4 bits wide.
        if (next == (1 << width) && width < 12)
            ++width;
    }
    emit(endCode);
    if (bitCount > 0)
        bytes.push_back(static_cast<uint8_t>(bits & 0xFF));

    std::string out;
    // The data starts with the minimum code size, then sub-blocks of at most 255 bytes, each
    // preceded by its length, and a zero-length block ends it.
    out += static_cast<char>(minCodeSize);
    for (size_t at = 0; at < bytes.size(); at += 255) {
        size_t n = bytes.size() - at < 255 ? bytes.size() - at : 255;
        out += static_cast<char>(n);
        out.append(reinterpret_cast<const char*>(bytes.data() + at), n);
    }
    out += '\0';
    return out;
}

} // namespace

std::string BuildGif(int width, int height, const std::vector<GifFramePlan>& frames, const char* version)
{
    std::string out = std::string("GIF") + version;
    PutWord(out, width);
    PutWord(out, height);
    // The top bit marks a global table, and the low bits 1 give 2^(1+1) = 4 entries; the next two
    // bytes are the background index and the aspect ratio.
    out += static_cast<char>(0x81);   // global table of 4 colours
    out += '\0';
    out += '\0';
    const unsigned char table[12] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    out.append(reinterpret_cast<const char*>(table), sizeof table);
    for (const GifFramePlan& f : frames) {
        if (f.delay >= 0) {
            // Extension introducer, graphic control label and block size 4; the disposal method
            // goes in bits 2 to 4 of the packed byte.
            out += "\x21\xF9\x04";
            out += static_cast<char>((f.disposal & 7) << 2);
            PutWord(out, f.delay);
            out += '\0';
            out += '\0';
        }
        out += '\x2C';
        PutWord(out, f.left);
        PutWord(out, f.top);
        PutWord(out, f.width);
        PutWord(out, f.height);
        // A packed byte of 0 means no local table and no interlace, so the frame uses the global
        // colours.
        out += '\0';
        out += SolidImageData(f.width * f.height, f.colourIndex);
    }
    out += '\x3B';
    return out;
}
