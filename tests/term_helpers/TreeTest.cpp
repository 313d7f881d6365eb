// The counted 2-3-4 tree against std::vector (positional) and std::set (sorted), with the whole
// structure checked after every step: element order, every node's counts, leaf depths, parents.
#include "manager/telnet/core/Tree234.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace {

// Orders elements by their pointer values read as integers, so the sorted tree can hold plain
// numbers without any storage behind them.
int CompareInts(void* a, void* b)
{
    intptr_t x = reinterpret_cast<intptr_t>(a), y = reinterpret_cast<intptr_t>(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

// Every element value used here is at least 1, because CheckNode treats a null slot as the end of
// a node's elements.
void* Elem(intptr_t v) { return reinterpret_cast<void*>(v); }
intptr_t Val(void* e) { return reinterpret_cast<intptr_t>(e); }

// Walks one subtree: collects its elements in order, checks its shape, returns its size.
int CheckNode(node234* n, node234* parent, int depth, int* leafDepth, std::vector<intptr_t>* out)
{
    EXPECT_EQ(n->parent, parent);
    // Elements are packed from slot 0 and the first null ends them; a node must hold 1 to 3.
    int k = 0;
    while (k < 3 && n->elems[k])
        k++;
    EXPECT_GE(k, 1);
    for (int i = k; i < 3; i++)
        EXPECT_EQ(n->elems[i], nullptr);
    // A node is a leaf when it has no first child; every leaf must sit at the depth of the first
    // leaf found.
    bool leaf = n->kids[0] == nullptr;
    if (leaf) {
        if (*leafDepth < 0)
            *leafDepth = depth;
        EXPECT_EQ(depth, *leafDepth) << "leaves at different depths";
    }
    int total = k;
    // A node with k elements has k+1 children, with kid i before element i in order and kid k
    // after the last. Slots above k must therefore be null with count 0; for k=2, kids 0 to 2 are
    // set and kids[3] is null.
    for (int i = 0; i < 4; i++) {
        node234* kid = n->kids[i];
        if (i > k || leaf) {
            EXPECT_EQ(kid, nullptr);
            EXPECT_EQ(n->counts[i], 0);
        } else {
            EXPECT_NE(kid, nullptr);
        }
        int size = 0;
        if (kid)
            size = CheckNode(kid, n, depth + 1, leafDepth, out);
        // Each stored count must equal the real element total of that child's subtree.
        EXPECT_EQ(n->counts[i], size);
        total += size;
        if (i < k)
            out->push_back(Val(n->elems[i]));
    }
    // The total is this node's elements plus all its subtrees, which the caller checks against its
    // own count for this child.
    return total;
}

std::vector<intptr_t> CheckTree(tree234* t)
{
    std::vector<intptr_t> out;
    int leafDepth = -1;
    // The root's total must match the tree's reported count; an empty tree has no root and a count
    // of 0.
    if (t->root)
        EXPECT_EQ(CheckNode(t->root, nullptr, 0, &leafDepth, &out), tree234_count(t));
    else
        EXPECT_EQ(tree234_count(t), 0);
    return out;
}

TEST(Tree234, PositionalMatchesVectorThroughInsertAndDelete)
{
    std::mt19937 rng(1234);
    tree234* t = tree234_create(nullptr);
    std::vector<intptr_t> model;
    // Values rise from 1, so each element is distinct and its place in the model identifies it.
    intptr_t next = 1;
    for (int step = 0; step < 3000; step++) {
        // The tree grows while it holds under 50 elements, then favours inserts for 2000 steps and
        // deletes after that, so it both grows and shrinks; the fixed seed makes failures
        // repeatable.
        bool grow = model.size() < 50 || (rng() % 100) < (step < 2000 ? 60 : 35);
        if (grow) {
            // Positions run from 0 to the size inclusive, and the size itself appends.
            int pos = static_cast<int>(rng() % (model.size() + 1));
            ASSERT_EQ(Val(tree234_add_at(t, Elem(next), pos)), next);
            model.insert(model.begin() + pos, next++);
        } else {
            int pos = static_cast<int>(rng() % model.size());
            ASSERT_EQ(Val(tree234_delete_at(t, pos)), model[pos]);
            model.erase(model.begin() + pos);
        }
        // The full walk after each step compares element order and every node invariant, not just
        // the count.
        ASSERT_EQ(CheckTree(t), model) << "step " << step;
    }
    for (size_t i = 0; i < model.size(); i++)
        ASSERT_EQ(Val(tree234_index(t, static_cast<int>(i))), model[i]);
    // Deleting at random positions down to empty must leave no root.
    while (!model.empty()) {
        int pos = static_cast<int>(rng() % model.size());
        ASSERT_EQ(Val(tree234_delete_at(t, pos)), model[pos]);
        model.erase(model.begin() + pos);
        ASSERT_EQ(CheckTree(t), model);
    }
    EXPECT_EQ(t->root, nullptr);
    EXPECT_EQ(tree234_count(t), 0);
    tree234_free(t);
}

TEST(Tree234, PositionalEdges)
{
    tree234* t = tree234_create(nullptr);
    // A tree created without a comparator is positional and rejects sorted insertion with null.
    EXPECT_EQ(tree234_add(t, Elem(5)), nullptr) << "a positional tree takes no sorted add";
    EXPECT_EQ(tree234_add_at(t, Elem(5), -1), nullptr);
    EXPECT_EQ(tree234_add_at(t, Elem(5), 1), nullptr) << "above the count";
    EXPECT_EQ(tree234_count(t), 0);
    for (int i = 0; i < 10; i++)
        ASSERT_EQ(Val(tree234_add_at(t, Elem(i + 1), tree234_count(t))), i + 1) << "appends";
    // With 10 elements, 10 is the largest valid insert position, so 11 is rejected.
    EXPECT_EQ(tree234_add_at(t, Elem(99), 11), nullptr);
    EXPECT_EQ(CheckTree(t), (std::vector<intptr_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(tree234_index(t, -1), nullptr);
    EXPECT_EQ(tree234_index(t, 10), nullptr);
    EXPECT_EQ(tree234_delete_at(t, 10), nullptr);
    EXPECT_EQ(tree234_delete_at(t, -1), nullptr);
    EXPECT_EQ(tree234_count(t), 10);
    tree234_free(t);
}

TEST(Tree234, SortedMatchesSetWithEveryRelation)
{
    std::mt19937 rng(99);
    tree234* t = tree234_create(CompareInts);
    std::set<intptr_t> model;
    for (int step = 0; step < 2500; step++) {
        intptr_t v = 2 * static_cast<intptr_t>(rng() % 400) + 2;   // even values; odd keys fall between
        if ((rng() % 100) < (step < 1500 ? 65 : 30)) {
            void* got = tree234_add(t, Elem(v));
            ASSERT_EQ(Val(got), v);
            model.insert(v);
        } else {
            void* got = tree234_delete(t, Elem(v));
            // Deleting an absent value returns null, just as erase removes nothing.
            ASSERT_EQ(got != nullptr, model.erase(v) == 1);
        }
        std::vector<intptr_t> expect(model.begin(), model.end());
        ASSERT_EQ(CheckTree(t), expect) << "step " << step;

        // Relative searches run only on every tenth step.
        if (step % 10)
            continue;
        // Keys from 1 to 802 in random steps of 1 to 5 hit present values, the gaps between them
        // and both ends.
        for (intptr_t key = 1; key <= 802; key += 1 + static_cast<intptr_t>(rng() % 5)) {
            auto lower = std::lower_bound(expect.begin(), expect.end(), key);
            auto upper = std::upper_bound(expect.begin(), expect.end(), key);
            // Expected positions come from the bounds: for sorted {2,4} and key 3, both bounds are
            // index 1, so LT gives 0, LE gives 0, GT gives 1, GE gives 1 and EQ gives -1. A
            // position of -1 or the size means no such element.
            struct { int rel; long long pos; } cases[] = {
                {REL234_EQ, lower != upper ? lower - expect.begin() : -1},
                {REL234_LT, (lower - expect.begin()) - 1},
                {REL234_LE, (upper - expect.begin()) - 1},
                {REL234_GT, upper - expect.begin()},
                {REL234_GE, lower - expect.begin()},
            };
            for (auto& c : cases) {
                // -7 is never a valid position, so a found element whose position was left
                // unwritten fails the check.
                int pos = -7;
                void* got = tree234_find_relative(t, Elem(key), nullptr, c.rel, &pos);
                bool present = c.pos >= 0 && c.pos < static_cast<long long>(expect.size());
                ASSERT_EQ(got != nullptr, present) << "key " << key << " rel " << c.rel;
                if (present) {
                    EXPECT_EQ(Val(got), expect[c.pos]);
                    EXPECT_EQ(pos, c.pos);
                }
            }
        }
    }
    tree234_free(t);
}

TEST(Tree234, SortedEdges)
{
    tree234* t = tree234_create(CompareInts);
    // An empty tree finds nothing for any relation.
    EXPECT_EQ(tree234_find_relative(t, nullptr, nullptr, REL234_LT, nullptr), nullptr);
    for (intptr_t v : {10, 20, 30, 40})
        tree234_add(t, Elem(v));
    // A second equal element is not inserted; the present one is returned.
    intptr_t dup = 20;
    EXPECT_EQ(Val(tree234_add(t, Elem(dup))), 20);
    EXPECT_EQ(tree234_count(t), 4);
    EXPECT_EQ(tree234_add_at(t, Elem(5), 0), nullptr) << "a sorted tree takes no positional add";

    int pos = -1;
    // 25 falls between 20 and 30, so LE gives 20 at position 1.
    EXPECT_EQ(Val(tree234_find_relative(t, Elem(25), nullptr, REL234_LE, &pos)), 20);
    EXPECT_EQ(pos, 1);
    // A null key with LT gives the last element and with GT the first, each with its position;
    // with EQ it finds nothing.
    EXPECT_EQ(Val(tree234_find_relative(t, nullptr, nullptr, REL234_LT, &pos)), 40);
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(Val(tree234_find_relative(t, nullptr, nullptr, REL234_GT, &pos)), 10);
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(tree234_find_relative(t, nullptr, nullptr, REL234_EQ, nullptr), nullptr);
    EXPECT_EQ(Val(tree234_find_pos(t, Elem(30), nullptr, &pos)), 30);
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(tree234_find(t, Elem(31), nullptr), nullptr);
    // 31 is absent, so the exact find fails, but GE gives the next element, 40.
    EXPECT_EQ(Val(tree234_find_relation(t, Elem(31), nullptr, REL234_GE)), 40);
    EXPECT_EQ(tree234_delete(t, Elem(31)), nullptr);
    tree234_free(t);
}

} // namespace
