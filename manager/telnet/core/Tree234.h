#pragma once
// Counted 2-3-4 tree: a balanced tree whose nodes also count the elements below them, so that one
// structure serves as a sorted set (with a compare function) and as an array with cheap insertion
// and lookup by position (without one). The tree holds element pointers only; it never frees them.

// Negative, zero or positive as the first argument sorts before, with or after the second.
typedef int (*cmpfn234)(void* a, void* b);

// Relations for the relative searches.
enum {
    REL234_EQ = 0,
    REL234_LT = 1,
    REL234_LE = 2,
    REL234_GT = 3,
    REL234_GE = 4
};

struct node234 {
    node234* parent;
    node234* kids[4];
    int counts[4];      // elements in each kid's subtree
    void* elems[3];     // empty slots are null
};

struct tree234 {
    node234* root;      // null when empty
    cmpfn234 cmp;       // null for a positional tree
};

tree234* tree234_create(cmpfn234 cmp);
void tree234_free(tree234* t);
int tree234_count(tree234* t);

// Sorted trees: inserts e in order and returns it, or returns the equal element already present.
// A positional tree answers null.
void* tree234_add(tree234* t, void* e);
// Positional trees: inserts e so that it gets position index (0..count); otherwise null.
void* tree234_add_at(tree234* t, void* e, int index);

void* tree234_index(tree234* t, int index);

// The element in the relation to e (by cmp, or the tree's own when null), with its position.
// A null e takes REL234_LT for the last element and REL234_GT for the first.
void* tree234_find_relative(tree234* t, void* e, cmpfn234 cmp, int relation, int* index);
void* tree234_find(tree234* t, void* e, cmpfn234 cmp);
void* tree234_find_relation(tree234* t, void* e, cmpfn234 cmp, int relation);
void* tree234_find_pos(tree234* t, void* e, cmpfn234 cmp, int* index);

void* tree234_delete_at(tree234* t, int index);
void* tree234_delete(tree234* t, void* e);
