// The painting side of the terminal: only changed cells are drawn, the cursor's kinds, and the
// blink phases and visual bell on an injected clock.
#include "tests/term_core/TermTestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using termtest::TermFixture;

namespace {

// The injected clock; tests set it before each step that depends on time, and it keeps its value
// from one test to the next.
unsigned long g_now = 0;
unsigned long Clock() { return g_now; }

// One recorded draw: its cell, its text (empty for a cursor) and its attribute.
struct Drawn {
    int x, y;
    std::string bytes;
    unsigned attr;
};

// A front end that records the runs and cursors the terminal draws.
class DrawRecorder : public termtest::RecordingSession {
public:
    void* GetDrawingContext() override { return this; }
    void DrawRun(void*, int x, int y, const char* bytes, int count, unsigned attr, unsigned) override
    {
        runs.push_back({x, y, std::string(bytes, static_cast<size_t>(count)), attr});
    }
    void DrawCursor(void*, int x, int y, const char*, int, unsigned attr, unsigned) override
    {
        // Only the low byte of the cursor's attribute is kept, so it compares against the TCURSOR_
        // kinds.
        cursors.push_back({x, y, std::string(), attr & 0xFF});
    }
    std::vector<Drawn> runs, cursors;
};

// Builds the terminal in the order it needs: defaults, Init, the clock, then a 24 by 80 screen
// with 100 lines of scrollback.
struct PaintFixture {
    DrawRecorder session;
    SessionConfig cfg;
    CTelnetTerminal term{&session};

    PaintFixture()
    {
        session_config_defaults(&cfg);
        term.Init(cfg);
        term.SetTickSource(Clock);
        term.Resize(24, 80, 100);
    }
    void Feed(const std::string& s) { term.Data(s.data(), static_cast<int>(s.size())); }
    // Clears the records first, so each check sees only what this one paint drew.
    void Update()
    {
        session.runs.clear();
        session.cursors.clear();
        term.Update();
    }
};

TEST(TermPaint, OneNewCharacterDrawsOneRunThenTheCursor)
{
    PaintFixture f;
    f.term.SetFocus(true);
    // The first paint draws the blank screen; after it only the changed cell is drawn, and the
    // cursor moves on to x 1.
    f.Update();
    f.Feed("A");
    f.Update();
    ASSERT_EQ(f.session.runs.size(), 1u);
    EXPECT_EQ(f.session.runs[0].bytes, "A");
    EXPECT_EQ(f.session.runs[0].x, 0);
    ASSERT_EQ(f.session.cursors.size(), 1u);
    EXPECT_EQ(f.session.cursors[0].x, 1);
    EXPECT_EQ(f.session.cursors[0].attr, TCURSOR_ACTIVE);
    f.Update();
    EXPECT_TRUE(f.session.runs.empty()) << "nothing changed, nothing drawn";
}

// With a blink time of 500 the cursor shows at 1000, stays as it is at 1200 (200 later, so nothing
// is drawn), and at 1600 (600 later) flips to hidden, drawn with attribute 0.
TEST(TermPaint, CursorIsPassiveWithoutFocusAndBlinksWithIt)
{
    PaintFixture f;
    f.term.State()->cfg.BlinkCur = 1;
    f.term.State()->caretBlinkTime = 500;
    f.Update();
    ASSERT_EQ(f.session.cursors.size(), 1u);
    EXPECT_EQ(f.session.cursors[0].attr, TCURSOR_PASSIVE);
    f.term.SetFocus(true);
    g_now = 1000;
    f.term.Blink(true);     // output shows the cursor at once
    f.Update();
    ASSERT_EQ(f.session.cursors.size(), 1u);
    EXPECT_EQ(f.session.cursors[0].attr, TCURSOR_ACTIVE);
    g_now = 1200;
    f.term.Blink(false);    // too early to flip
    f.Update();
    EXPECT_TRUE(f.session.cursors.empty());
    g_now = 1600;
    f.term.Blink(false);
    f.Update();
    ASSERT_EQ(f.session.cursors.size(), 1u);
    EXPECT_EQ(f.session.cursors[0].attr, 0u);
}

// Beep 2 gives the visual bell: at 5050, 50 ms on, the screen is still inverted; at 5120, 120 ms
// on, the bell ends and the screen is drawn again without reverse.
TEST(TermPaint, VisualBellInvertsTheScreenUntilAPaintAHundredMillisecondsOn)
{
    PaintFixture f;
    f.term.State()->cfg.Beep = 2;
    f.Update();
    g_now = 5000;
    f.Feed("\007");
    f.Update();
    ASSERT_FALSE(f.session.runs.empty());
    EXPECT_TRUE(f.session.runs[0].attr & TCELL_REVERSE);
    g_now = 5050;
    f.Update();
    EXPECT_TRUE(f.term.State()->visualBell);
    g_now = 5120;
    f.Update();
    EXPECT_FALSE(f.term.State()->visualBell);
    ASSERT_FALSE(f.session.runs.empty());
    EXPECT_FALSE(f.session.runs[0].attr & TCELL_REVERSE);
}

} // namespace
