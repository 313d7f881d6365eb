// Hostile input: fixed-seed random and mutated streams, with the model's invariants checked after
// every chunk. A crash, a hang (the test's time-out) or "Out of memory!" (the program ends) fails it.
#include "tests/term_core/TermTestKit.h"

#include <gtest/gtest.h>

#include <cstdint>

using termtest::TermFixture;

namespace {

// Xorshift generator with shifts 13, 17 and 5; every stream is fully fixed by its seed, so a
// failure replays exactly. A state of 0 would yield only zeros.
struct Rng {
    uint32_t s;
    uint32_t Next()
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // Reduces by modulo; n must be positive, as 0 would divide by zero.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

// Pieces for the mutated streams: screen and mode switches, margins with out-of-range values,
// insert and delete counts, charset designations, UTF-8 and combining bytes, titles, palette and
// word-class strings, VT52 sequences, printer controls, eight-bit controls, and parameters too
// many or too large to hold.
const char* const kSeeds[] = {
    "\033[2J\033[H", "\033[?1049h", "\033[?1049l", "\033[?47h", "\033[5;20r", "\033[999;1r", "\033[r",
    "\033[?6h", "\033[?6l", "\033[?7l", "\033[?7h", "\033[4h", "\033[4l", "\033[?3h", "\033[?3l", "\033[10L",
    "\033[10M", "\033[99@", "\033[99P", "\033[99X", "\033[5S", "\033[5T", "\033M", "\033D", "\033E", "\033#8",
    "\033#6", "\033#3", "\033(0", "\033)0", "\016", "\017", "\033%G", "\033%@", "\xea\xb0\x80", "\xe2\x94\x80",
    "\xcc\x81", "\033[1;31;44m", "\033[0m", "\033[6n", "\033[18t", "\033[8;10;20t", "\033]0;title\007",
    "\033]W2;abc\033\\", "\033]P0ffffff", "\033[?2l", "\033<", "\033Y  ", "\033b\xff", "\t\t\t", "\b\b\b", "\r\n",
    "\x7f\x7f", "\033[5i", "\033[4i", "\x9b" "2J", "\x85", "\033[10;20H", "\033[3g", "\033H", "\033[Z", "\033c",
    "\0337", "\0338", "\033[s", "\033[u", "\033[?1048h", "\033[11m", "\033[12m", "\033[10m", "\033[?25l",
    "\033[1000;1000;1000;1000;1000;1000;1000;1000;1000;1000;1000;1000;1000;1000;1000;1000;1000;1000;1000;1000;"
    "1000;1000;1000;1000;1000;1000;1000;1000;1000;1000;1000;1000;1000;1000;1000;1000;1000m",
    "\033[99999999999999999999999999999999999999999S", "\007",
};

// Resizes between chunks, as a window and the host's size requests would.
void MaybeResize(TermFixture& f, Rng& rng)
{
    // One chunk in twenty resizes: 1 to 60 rows, 1 to 140 columns, and a scrollback of 200 two
    // times in three, else 0 to 4 lines.
    if (rng.Below(20) != 0)
        return;
    f.term->Resize(1 + rng.Below(60), 1 + rng.Below(140), rng.Below(3) ? 200 : rng.Below(5));
}

void RunStream(uint32_t seed, bool mutate, int fontVtMode, const char* lineCodePage)
{
    TermFixture f;
    f.cfg.FontVTMode = fontVtMode;
    f.cfg.NoRemoteQTitle = 0;
    std::snprintf(f.cfg.LineCodePage, sizeof f.cfg.LineCodePage, "%s", lineCodePage);
    std::snprintf(f.cfg.Printer, sizeof f.cfg.Printer, "lp");
    Rng rng{seed};
    // The starting size is random too: 1 to 40 rows, 1 to 120 columns and 0 to 299 lines of
    // scrollback.
    f.Start(1 + rng.Below(40), 1 + rng.Below(120), rng.Below(300));
    for (int chunk = 0; chunk < 400; ++chunk) {
        std::string bytes;
        const int pieces = 1 + rng.Below(16);
        for (int i = 0; i < pieces; ++i) {
            if (!mutate) {
                const int n = 1 + rng.Below(64);
                for (int k = 0; k < n; ++k)
                    bytes += static_cast<char>(rng.Below(3) ? rng.Below(256) : 27);
                continue;
            }
            std::string piece = kSeeds[rng.Below(sizeof kSeeds / sizeof kSeeds[0])];
            // One piece in three gets a single byte overwritten at a random position, which cuts
            // or bends its sequence.
            if (!piece.empty() && rng.Below(3) == 0)
                piece[static_cast<size_t>(rng.Below(static_cast<int>(piece.size())))] = static_cast<char>(rng.Below(256));
            if (rng.Below(4) == 0)
                piece += "text and more text ";
            bytes += piece;
        }
        f.Feed(bytes);
        // Now and then the view is scrolled and a selection is made and copied, with rows from -10
        // and columns from -50 to 199 so that positions off the screen are exercised.
        if (rng.Below(50) == 0)
            f.term->ScrollView(rng.Below(3) - 1, rng.Below(100) - 50);
        if (rng.Below(60) == 0) {
            TermPos a, b;
            a.y = rng.Below(20) - 10;
            a.x = rng.Below(200) - 50;
            b.y = a.y + rng.Below(5);
            b.x = rng.Below(200);
            f.term->SelectRange(a, b, rng.Below(2) != 0, rng.Below(3));
            f.term->CopySelection(f.St().selStart, f.St().selEnd, f.St().selRect, false);
        }
        MaybeResize(f, rng);
        const std::string why = f.Invariants();
        // ASSERT ends the stream at the first broken invariant; the message carries the seed and
        // chunk needed to replay it.
        ASSERT_EQ(why, "") << "seed " << seed << " chunk " << chunk;
    }
}

TEST(TermHostile, RandomStreams)
{
    for (uint32_t seed = 1; seed <= 12; ++seed)
        RunStream(seed * 2654435761u, false, seed % 5, seed % 2 ? "" : "UTF-8");
}

TEST(TermHostile, MutatedSequences)
{
    const char* pages[] = {"", "UTF-8", "ISO-8859-1", "KOI8-U", "CP437"};
    for (uint32_t seed = 1; seed <= 20; ++seed)
        RunStream(seed * 40503u + 7, true, seed % 5, pages[seed % 5]);
}

} // namespace
