// The ring of line pointers against the counted tree it replaced: the same positional operations
// (and the one-step rotation, which the tree takes as a delete and an insert) give the same order,
// and two terminals, one on each store, show the same screens, scrollback and alternate screen
// after the same random output and resizes.
#include "manager/telnet/core/TelnetTerminal.h"
#include "manager/telnet/core/LineStore.h"
#include "manager/telnet/core/SessionConfig.h"
#include "manager/telnet/core/TermSession.h"
#include "manager/telnet/core/Tree234.h"
#include "manager/telnet/settings/SessionSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// The former store: a positional counted 2-3-4 tree.
class TreeLineStore : public LineStore {
public:
    // The tree is created with a null comparator, so it is used purely by position; it is owned
    // here and freed in the destructor.
    TreeLineStore() : m_tree(tree234_create(nullptr)) {}
    ~TreeLineStore() override { tree234_free(m_tree); }
    int Count() const override { return tree234_count(m_tree); }
    unsigned* At(int index) const override { return static_cast<unsigned*>(tree234_index(m_tree, index)); }
    void InsertAt(int index, unsigned* line) override { tree234_add_at(m_tree, line, index); }
    unsigned* DeleteAt(int index) override { return static_cast<unsigned*>(tree234_delete_at(m_tree, index)); }

private:
    tree234* m_tree;
};

// Passed to SetLineStoreFactory, so that a terminal gets its line stores on the tree.
LineStore* MakeTreeStore()
{
    return new TreeLineStore;
}

TEST(LineStore, RingKeepsTheTreesOrderOverRandomInsertsAndDeletes)
{
    // A fixed seed makes every failing step reproducible.
    std::mt19937 random(12345);
    LineRing ring;
    TreeLineStore tree;
    // The distinct addresses of these values stand for lines, so the order checks compare
    // pointers. The 5000 entries cap how many inserts and rotations can run; after that, only
    // deletes happen.
    std::vector<unsigned> values(5000);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<unsigned>(i);
    size_t next = 0;
    for (int step = 0; step < 20000; ++step) {
        const int count = ring.Count();
        ASSERT_EQ(count, tree.Count());
        // An empty store always inserts; otherwise 55 in 100 steps try to insert, so the store
        // tends to grow.
        const bool insert = count == 0 || (random() % 100) < 55;
        // One step in five rotates both stores, and their return values must match.
        if (random() % 5 == 0 && next < values.size()) {
            ASSERT_EQ(ring.Rotate(&values[next]), tree.Rotate(&values[next]));
            ++next;
        } else if (insert && next < values.size()) {
            // Ends often (as scrolling does), the middle sometimes.
            const int where = random() % 3 == 0 ? static_cast<int>(random() % (count + 1))
                                                : (random() % 2 ? 0 : count);
            ring.InsertAt(where, &values[next]);
            tree.InsertAt(where, &values[next]);
            ++next;
        } else if (count > 0) {
            // Deletes pick a random position one time in three, else the first or last line.
            const int where = random() % 3 == 0 ? static_cast<int>(random() % count) : (random() % 2 ? 0 : count - 1);
            ASSERT_EQ(ring.DeleteAt(where), tree.DeleteAt(where));
        }
    }
    ASSERT_EQ(ring.Count(), tree.Count());
    for (int i = 0; i < ring.Count(); ++i)
        ASSERT_EQ(ring.At(i), tree.At(i)) << i;
    // Positions outside 0..Count()-1 give nullptr from At and DeleteAt alike.
    EXPECT_EQ(ring.At(-1), nullptr);
    EXPECT_EQ(ring.At(ring.Count()), nullptr);
    EXPECT_EQ(ring.DeleteAt(ring.Count()), nullptr);
}

// Turning a ring whose slots are all taken, or that is empty, keeps the order too.
TEST(LineStore, RingRotatesAtEveryFillLevel)
{
    // Values are reused modulo 200, which is harmless since only order is compared; count + 3
    // turns take each fill level more than once round.
    std::vector<unsigned> values(200);
    for (int count = 0; count <= 40; ++count) {
        LineRing ring;
        TreeLineStore tree;
        size_t next = 0;
        for (int i = 0; i < count; ++i, ++next) {
            ring.InsertAt(i, &values[next]);
            tree.InsertAt(i, &values[next]);
        }
        for (int turn = 0; turn < count + 3; ++turn, ++next)
            ASSERT_EQ(ring.Rotate(&values[next % values.size()]), tree.Rotate(&values[next % values.size()]))
                << count << " lines, turn " << turn;
        ASSERT_EQ(ring.Count(), tree.Count());
        for (int i = 0; i < ring.Count(); ++i)
            ASSERT_EQ(ring.At(i), tree.At(i)) << count << " lines, index " << i;
    }
}

// Output that scrolls in every way the interpreter knows: text, line ends, scroll regions, line
// insertion and deletion, reverse index, erasures, the alternate screen and double-width lines.
std::string RandomOutput(std::mt19937& random)
{
    // Each piece is a complete sequence, so concatenating them in any order stays well formed.
    static const char* const kPieces[] = {
        "\r\n", "\n", "\033M", "\033[L", "\033[3L", "\033[M", "\033[2M", "\033[S", "\033[2T",
        "\033[5;15r", "\033[r", "\033[H", "\033[20;1H", "\033[J", "\033[2J", "\033[K", "\033[?1049h",
        "\033[?1049l", "\033#6", "\033[3J", "\033[@", "\033[P", "\033[10X", "\033E", "\033D",
    };
    std::string s;
    const int pieces = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < pieces; ++i) {
        // Half the pieces are runs of 1 to 120 letters, long enough to wrap an 80-column row.
        if (random() % 2) {
            const int n = 1 + static_cast<int>(random() % 120);
            for (int k = 0; k < n; ++k)
                s += static_cast<char>('a' + (random() % 26));
        } else {
            s += kPieces[random() % (sizeof kPieces / sizeof kPieces[0])];
        }
    }
    return s;
}

// Returns "" when both terminals agree, else a short label for the first difference found:
// scrollback length, cursor, each line from the oldest scrollback line (negative y) to the last
// screen row, then the alternate screen.
std::string Differences(CTelnetTerminal& a, CTelnetTerminal& b)
{
    const TermState& sa = *a.State();
    const TermState& sb = *b.State();
    if (a.ScrollbackLength() != b.ScrollbackLength())
        return "scrollback " + std::to_string(a.ScrollbackLength()) + " / " + std::to_string(b.ScrollbackLength());
    if (sa.curX != sb.curX || sa.curY != sb.curY)
        return "cursor";
    for (int y = -a.ScrollbackLength(); y < sa.rows; ++y) {
        const unsigned* la = a.Line(y);
        const unsigned* lb = b.Line(y);
        // A missing line counts as a difference. Word 0 is compared first, so the memcmp of la[0]
        // + 2 words reads the same length in both lines.
        if (!la || !lb || la[0] != lb[0] || std::memcmp(la, lb, (la[0] + 2) * sizeof(unsigned)) != 0)
            return "line " + std::to_string(y);
    }
    if (sa.alt->Count() != sb.alt->Count())
        return "alternate screen size";
    for (int i = 0; i < sa.alt->Count(); ++i) {
        const unsigned* la = sa.alt->At(i);
        const unsigned* lb = sb.alt->At(i);
        if (la[0] != lb[0] || std::memcmp(la, lb, (la[0] + 2) * sizeof(unsigned)) != 0)
            return "alternate line " + std::to_string(i);
    }
    return "";
}

TEST(LineStore, TerminalsOnRingAndTreeShowTheSameScreens)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 random(seed);
        SessionConfig cfg;
        session_config_defaults(&cfg);
        // Both terminals share one session and one config, so only the line store differs between
        // them.
        TermSession session;
        CTelnetTerminal onRing(&session);
        CTelnetTerminal onTree(&session);
        // The factory is set before Init, ahead of any output.
        onTree.SetLineStoreFactory(MakeTreeStore);
        onRing.Init(cfg);
        onTree.Init(cfg);
        // The first scrollback limit falls between 50 and 249 lines.
        const int savelines = 50 + static_cast<int>(random() % 200);
        onRing.Resize(24, 80, savelines);
        onTree.Resize(24, 80, savelines);
        for (int round = 0; round < 400; ++round) {
            // One round in 25 resizes both terminals to 1–40 rows, 1–120 columns and 0–299 saved
            // lines; otherwise, one in 40 clears the scrollback.
            if (random() % 25 == 0) {
                const int rows = 1 + static_cast<int>(random() % 40);
                const int cols = 1 + static_cast<int>(random() % 120);
                const int save = static_cast<int>(random() % 300);
                onRing.Resize(rows, cols, save);
                onTree.Resize(rows, cols, save);
            } else if (random() % 40 == 0) {
                onRing.ClearScrollback();
                onTree.ClearScrollback();
            }
            const std::string out = RandomOutput(random);
            onRing.Data(out.data(), static_cast<int>(out.size()));
            onTree.Data(out.data(), static_cast<int>(out.size()));
            // Comparing after every round pins a failure to its seed and round.
            ASSERT_EQ(Differences(onRing, onTree), "") << "seed " << seed << " round " << round;
            // Only the ring terminal's own consistency checks are run; an empty string means they
            // passed.
            ASSERT_EQ(onRing.CheckInvariants(), "") << "seed " << seed << " round " << round;
        }
    }
}

} // namespace
