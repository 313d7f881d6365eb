/*
 * A counted 2-3-4 tree of element pointers. It is kept in cmp order when a comparer is given, and
 * otherwise works as a list addressed by position. Each node packs up to three elements from slot
 * 0, so a null slot ends them and elements must not be null. Next to each of its four kids it
 * caches the element count of that kid's subtree. Insertion descends to a leaf, and InsertInto
 * splits full nodes upward. Deletion swaps an inner element for its predecessor in a leaf, and
 * Rebalance borrows or merges upward. Every change ends with FixCounts or FixUp, because Locate,
 * Rank and positional insertion descend by those counts.
 */
#include "manager/telnet/core/Tree234.h"

#include "manager/telnet/core/MemAlloc.h"

namespace {

node234* NewNode()
{
    // Every element, kid and count starts null or 0, because ElemCount and the kid walks stop at
    // the first null.
    node234* n = mem_new<node234>();
    n->parent = nullptr;
    for (int i = 0; i < 4; i++) {
        n->kids[i] = nullptr;
        n->counts[i] = 0;
    }
    for (int i = 0; i < 3; i++)
        n->elems[i] = nullptr;
    return n;
}

int ElemCount(const node234* n)
{
    int k = 0;
    while (k < 3 && n->elems[k])
        k++;
    return k;
}

int SubtreeCount(const node234* n)
{
    if (!n)
        return 0;
    // Reads only one level, the node's elements plus its kids' cached counts, so it is correct
    // only when those counts are current.
    int total = ElemCount(n);
    for (int i = 0; i < 4; i++)
        total += n->counts[i];
    return total;
}

void FixCounts(node234* n)
{
    for (int i = 0; i < 4; i++)
        n->counts[i] = SubtreeCount(n->kids[i]);
}

// Counts of n and of every node above it, after a change below n.
void FixUp(node234* n)
{
    for (; n; n = n->parent)
        FixCounts(n);
}

int KidIndex(const node234* parent, const node234* kid)
{
    int i = 0;
    // Precondition: kid is one of parent's kids; the loop has no other bound.
    while (parent->kids[i] != kid)
        i++;
    return i;
}

// Writes k elements and k + 1 kids into n, adopting the kids.
void Fill(node234* n, void* const* elems, node234* const* kids, int k)
{
    // Slots past k are cleared so that ElemCount and the kid walks stop in the right place.
    for (int i = 0; i < 3; i++)
        n->elems[i] = i < k ? elems[i] : nullptr;
    for (int i = 0; i < 4; i++) {
        n->kids[i] = i <= k ? kids[i] : nullptr;
        if (n->kids[i])
            n->kids[i]->parent = n;
    }
    FixCounts(n);
}

void FreeNodes(node234* n)
{
    if (!n)
        return;
    for (int i = 0; i < 4; i++)
        FreeNodes(n->kids[i]);
    mem_free(n);
}

// Puts e at element slot i of n, with left and right in place of kid i; splits a full node and
// carries its middle element up, growing a new root when the split reaches the top.
void InsertInto(tree234* t, node234* n, int i, void* e, node234* left, node234* right)
{
    int k = ElemCount(n);
    void* elems[4];
    node234* kids[5];
    // Builds the node with one more element in scratch arrays: e goes in at slot i, and kid i is
    // replaced by left and right. For example, with k = 1 and i = 1, the elements become {old0, e}
    // and the kids {kid0, left, right}.
    for (int j = 0, s = 0; j <= k; j++) {
        if (j == i)
            elems[j] = e;
        else
            elems[j] = n->elems[s++];
    }
    for (int j = 0, s = 0; j <= k + 1; j++) {
        if (j == i) {
            kids[j] = left;
            s++;
        } else if (j == i + 1) {
            kids[j] = right;
        } else {
            kids[j] = n->kids[s++];
        }
    }
    if (k < 3) {
        Fill(n, elems, kids, k + 1);
        FixUp(n->parent);
        return;
    }
    // A full node now holds 4 elements and 5 kids. n keeps elements 0 and 1 with kids 0 to 2, m
    // takes element 3 with kids 3 and 4, and element 2 moves up.
    node234* m = NewNode();
    Fill(n, elems, kids, 2);
    Fill(m, elems + 3, kids + 3, 1);
    void* middle = elems[2];
    node234* parent = n->parent;
    if (!parent) {
        node234* root = NewNode();
        void* rootElems[1] = {middle};
        node234* rootKids[2] = {n, m};
        Fill(root, rootElems, rootKids, 1);
        t->root = root;
        return;
    }
    m->parent = parent;
    // The middle element goes into the parent where n was, with n and m as its two kids; a full
    // parent splits in turn.
    InsertInto(t, parent, KidIndex(parent, n), middle, n, m);
}

void* AddInternal(tree234* t, void* e, int index)
{
    if (!t->root) {
        t->root = NewNode();
        t->root->elems[0] = e;
        return e;
    }
    node234* n = t->root;
    for (;;) {
        int k = ElemCount(n);
        int i = 0;
        if (t->cmp) {
            for (; i < k; i++) {
                int c = t->cmp(e, n->elems[i]);
                // In sorted mode an equal element is returned in place of adding e, so the caller
                // can tell a duplicate by comparing the result with e.
                if (c == 0)
                    return n->elems[i];
                if (c < 0)
                    break;
            }
        } else {
            for (; i < k; i++) {
                // An index equal to counts[i] still goes into kid i, at its end, just before
                // element i. For example, counts[0] = 2 and index 2 lands at the end of kid 0.
                if (index <= n->counts[i])
                    break;
                index -= n->counts[i] + 1;
            }
        }
        // New elements are placed only in leaves, whose kids are all null.
        if (!n->kids[i]) {
            InsertInto(t, n, i, e, nullptr, nullptr);
            return e;
        }
        n = n->kids[i];
    }
}

// The node and slot of the element at a valid position.
node234* Locate(tree234* t, int index, int* slot)
{
    node234* n = t->root;
    for (;;) {
        int k = ElemCount(n);
        int i = 0;
        for (; i < k; i++) {
            // Below counts[i] the element lies in kid i; equal to it, the element is element i;
            // above it, kid i and element i are skipped. Callers check the range first, because an
            // invalid index would descend into a null kid.
            if (index < n->counts[i])
                break;
            if (index == n->counts[i]) {
                *slot = i;
                return n;
            }
            index -= n->counts[i] + 1;
        }
        n = n->kids[i];
    }
}

// Takes element i and kid j out of n.
void RemoveAt(node234* n, int i, int j)
{
    int k = ElemCount(n);
    for (int s = i; s < k - 1; s++)
        n->elems[s] = n->elems[s + 1];
    n->elems[k - 1] = nullptr;
    for (int s = j; s < k; s++)
        n->kids[s] = n->kids[s + 1];
    n->kids[k] = nullptr;
    FixCounts(n);
}

// n has no elements left and at most its first kid: borrow from a sibling, or merge with one and
// repeat one level up when that empties the parent.
void Rebalance(tree234* t, node234* n)
{
    node234* c = n->kids[0];
    node234* p = n->parent;
    // At the root, the only kid becomes the new root (or the tree becomes empty), and the tree
    // loses a level.
    if (!p) {
        t->root = c;
        if (c)
            c->parent = nullptr;
        mem_free(n);
        return;
    }
    int j = KidIndex(p, n);
    int pk = ElemCount(p);
    node234* ls = j > 0 ? p->kids[j - 1] : nullptr;
    node234* rs = j < pk ? p->kids[j + 1] : nullptr;
    // Rotation through the parent: the separator comes down into n, the left sibling's last
    // element goes up, and its last kid moves to n.
    if (ls && ElemCount(ls) >= 2) {
        int ks = ElemCount(ls);
        void* elems[1] = {p->elems[j - 1]};
        node234* kids[2] = {ls->kids[ks], c};
        p->elems[j - 1] = ls->elems[ks - 1];
        ls->elems[ks - 1] = nullptr;
        ls->kids[ks] = nullptr;
        FixCounts(ls);
        Fill(n, elems, kids, 1);
        FixUp(p);
        return;
    }
    if (rs && ElemCount(rs) >= 2) {
        int ks = ElemCount(rs);
        void* elems[1] = {p->elems[j]};
        node234* kids[2] = {c, rs->kids[0]};
        p->elems[j] = rs->elems[0];
        void* rElems[3];
        node234* rKids[4];
        for (int s = 0; s < ks - 1; s++)
            rElems[s] = rs->elems[s + 1];
        for (int s = 0; s < ks; s++)
            rKids[s] = rs->kids[s + 1];
        Fill(rs, rElems, rKids, ks - 1);
        Fill(n, elems, kids, 1);
        FixUp(p);
        return;
    }
    // The sibling has exactly one element here, so it merges with the separator and n's kid into a
    // two-element node. The parent loses that separator and n's kid slot.
    if (ls) {
        void* elems[2] = {ls->elems[0], p->elems[j - 1]};
        node234* kids[3] = {ls->kids[0], ls->kids[1], c};
        Fill(ls, elems, kids, 2);
        RemoveAt(p, j - 1, j);
    } else {
        void* elems[2] = {p->elems[j], rs->elems[0]};
        node234* kids[3] = {c, rs->kids[0], rs->kids[1]};
        Fill(rs, elems, kids, 2);
        RemoveAt(p, j, j);
    }
    mem_free(n);
    // An emptied parent is rebalanced one level up in the same way.
    if (ElemCount(p) > 0)
        FixUp(p);
    else
        Rebalance(t, p);
}

// Elements before the key (lo) and the position of an equal one (-1 when none).
void Rank(tree234* t, void* e, cmpfn234 cmp, int* lo, int* equal)
{
    *equal = -1;
    // base counts the elements passed on the left while descending. An equal element ends the
    // search, with its position as lo, so lo counts the elements that compare less.
    int base = 0;
    node234* n = t->root;
    while (n) {
        int k = ElemCount(n);
        int i = 0;
        for (; i < k; i++) {
            int c = cmp(e, n->elems[i]);
            if (c < 0)
                break;
            if (c == 0) {
                *equal = base + n->counts[i];
                *lo = *equal;
                return;
            }
            base += n->counts[i] + 1;
        }
        n = n->kids[i];
    }
    *lo = base;
}

} // namespace

tree234* tree234_create(cmpfn234 cmp)
{
    tree234* t = mem_new<tree234>();
    t->root = nullptr;
    // A null cmp makes a positional tree, which only the index calls can fill.
    t->cmp = cmp;
    return t;
}

void tree234_free(tree234* t)
{
    if (!t)
        return;
    FreeNodes(t->root);
    mem_free(t);
}

int tree234_count(tree234* t)
{
    return SubtreeCount(t->root);
}

void* tree234_add(tree234* t, void* e)
{
    if (!t->cmp)
        return nullptr;
    return AddInternal(t, e, 0);
}

void* tree234_add_at(tree234* t, void* e, int index)
{
    // The index may equal the count, which appends.
    if (t->cmp || index < 0 || index > tree234_count(t))
        return nullptr;
    return AddInternal(t, e, index);
}

void* tree234_index(tree234* t, int index)
{
    if (index < 0 || index >= tree234_count(t))
        return nullptr;
    int slot = 0;
    node234* n = Locate(t, index, &slot);
    return n->elems[slot];
}

void* tree234_find_relative(tree234* t, void* e, cmpfn234 cmp, int relation, int* index)
{
    int count = tree234_count(t);
    int pos;
    // With no key, LT gives the last element and GT the first.
    if (!e) {
        if (relation == REL234_LT)
            pos = count - 1;
        else if (relation == REL234_GT)
            pos = 0;
        else
            return nullptr;
    } else {
        if (!cmp)
            cmp = t->cmp;
        if (!cmp)
            return nullptr;
        int lo = 0, equal = -1;
        Rank(t, e, cmp, &lo, &equal);
        // For elements 10, 20, 30 and key 20 (equal 1, lo 1), LT gives 0, LE 1, GT 2 and GE 1. For
        // key 25 (equal -1, lo 2), LT gives 1, LE 1, GT 2 and GE 2.
        switch (relation) {
        case REL234_EQ: pos = equal; break;
        case REL234_LT: pos = lo - 1; break;
        case REL234_LE: pos = equal >= 0 ? equal : lo - 1; break;
        case REL234_GT: pos = equal >= 0 ? equal + 1 : lo; break;
        case REL234_GE: pos = lo; break;
        default: return nullptr;
        }
    }
    if (pos < 0 || pos >= count)
        return nullptr;
    if (index)
        *index = pos;
    return tree234_index(t, pos);
}

void* tree234_find(tree234* t, void* e, cmpfn234 cmp)
{
    return tree234_find_relative(t, e, cmp, REL234_EQ, nullptr);
}

void* tree234_find_relation(tree234* t, void* e, cmpfn234 cmp, int relation)
{
    return tree234_find_relative(t, e, cmp, relation, nullptr);
}

void* tree234_find_pos(tree234* t, void* e, cmpfn234 cmp, int* index)
{
    return tree234_find_relative(t, e, cmp, REL234_EQ, index);
}

void* tree234_delete_at(tree234* t, int index)
{
    if (index < 0 || index >= tree234_count(t))
        return nullptr;
    int slot = 0;
    node234* n = Locate(t, index, &slot);
    void* removed = n->elems[slot];
    if (n->kids[0]) {
        // An inner element is replaced by its predecessor, which leaves a leaf instead.
        node234* leaf = n->kids[slot];
        // The predecessor is the last element of the rightmost leaf under kid slot.
        while (leaf->kids[0])
            leaf = leaf->kids[ElemCount(leaf)];
        int last = ElemCount(leaf) - 1;
        n->elems[slot] = leaf->elems[last];
        n = leaf;
        slot = last;
    }
    // n is now a leaf, so all its kids are null and the kid shift moves only nulls.
    RemoveAt(n, slot, slot);
    if (ElemCount(n) > 0)
        FixUp(n);
    else
        Rebalance(t, n);
    return removed;
}

void* tree234_delete(tree234* t, void* e)
{
    int index = 0;
    // Uses the tree's own cmp, so on a positional tree this always returns null.
    if (!tree234_find_relative(t, e, nullptr, REL234_EQ, &index))
        return nullptr;
    return tree234_delete_at(t, index);
}
