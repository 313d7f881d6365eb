// Real programs' output, recorded from a session with TERM=xterm at a fixed size (screens/record.sh),
// must give the same screen as another terminal of that size made of the same bytes.
#include "tests/term_core/TermTestKit.h"
#include "tests/harness/HxTest.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using termtest::TermFixture;

namespace {

// Ascii keeps the defaults, Utf8 sets the line code page to UTF-8, and Korean turns the recorded
// UTF-8 bytes into code page 949 before feeding them.
enum class Encoding { Ascii, Utf8, Korean };

struct ProgramCase {
    const char* name;       // screens/NAME.bytes and screens/NAME.screen
    Encoding encoding;
};

const ProgramCase kPrograms[] = {
    {"htop-80x24", Encoding::Ascii},
    {"mc-80x24", Encoding::Ascii},
    {"mc-help-80x24", Encoding::Ascii},
    {"vim-80x24", Encoding::Ascii},
    {"less-80x24", Encoding::Ascii},
    {"man-80x24", Encoding::Ascii},
    {"vim-ko-80x24", Encoding::Utf8},
    {"vim-ko-80x24", Encoding::Korean},   // the same program's bytes as a host in code page 949 sends them
};

// Splits on '\n' alone; a final line without one is kept, a trailing '\n' adds no empty line, and
// any '\r' stays in the line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Goes through UTF-16: one unit per UTF-8 byte at most, and two output bytes per input byte, plus
// one spare in each buffer; the result is cut to the byte count returned.
std::string ToKorean(const std::string& utf8, const TermCodePages& sys)
{
    std::vector<termwchar> wide(utf8.size() + 1);
    const int units = sys.MultiByteToWide(CP_TERM_UTF8, false, false, utf8.data(), static_cast<int>(utf8.size()),
                                          wide.data(), static_cast<int>(wide.size()));
    std::string out(utf8.size() * 2 + 1, '\0');
    const int bytes = sys.WideToMultiByte(949, wide.data(), units, &out[0], static_cast<int>(out.size()), nullptr);
    out.resize(static_cast<size_t>(bytes));
    return out;
}

TEST(ProgramScreens, SameAsAnotherTerminal)
{
    // Both code pages of the terminal are 949 for every case, so the ASCII cases differ from the
    // others only in config and font.
    const TermCodePagesWith korean(949, 949);
    for (const ProgramCase& c : kPrograms) {
        const std::string base = hxtest::SourcePath(std::string("tests\\term_core\\screens\\") + c.name);
        std::string bytes = hxtest::ReadFileBytes(base + ".bytes");
        const std::vector<std::string> screen = Lines(hxtest::ReadFileBytes(base + ".screen"));
        ASSERT_FALSE(bytes.empty()) << c.name;
        ASSERT_EQ(screen.size(), 24u) << c.name;
        TermFixture f;
        if (c.encoding == Encoding::Utf8)
            std::snprintf(f.cfg.LineCodePage, sizeof f.cfg.LineCodePage, "UTF-8");
        f.Start(24, 80, 100, korean);
        // Both non-ASCII cases use the code page 949 font with its second argument true.
        if (c.encoding != Encoding::Ascii)
            f.UseFont(949, true);
        if (c.encoding == Encoding::Korean)
            bytes = ToKorean(bytes, korean);
        f.Feed(bytes);
        const char* how = c.encoding == Encoding::Korean ? " in code page 949" : "";
        // Every row of the 24 must match the recorded screen, and the terminal's own invariant
        // check must return an empty string.
        for (int y = 0; y < 24; ++y)
            EXPECT_EQ(f.Text(y), screen[static_cast<size_t>(y)]) << c.name << how << ", row " << y;
        EXPECT_EQ(f.Invariants(), "") << c.name;
    }
}

} // namespace
