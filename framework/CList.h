/*
 * Implements a doubly linked list that owns its nodes, each allocated with new and deleted when it
 * is unlinked or when the list dies. A POSITION is simply the address of a node, so it stays valid
 * until that node is removed. Every insertion goes through Link and every removal goes through
 * Unlink, and these two keep m_head, m_tail and m_count in step.
 */
#pragma once
// A doubly linked list of values walked by POSITION:
//   for (POSITION pos = list.GetHeadPosition(); pos; ) { T& item = list.GetNext(pos); ... }

#include "framework/CObject.h"

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
    struct Node {
        Node* next;
        Node* prev;
        TYPE data;
    };

public:
    // The block size is unused, because nodes are allocated one at a time.
    explicit CList(INT_PTR /*blockSize*/ = 10) {}
    ~CList() override { RemoveAll(); }
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;

    INT_PTR GetCount() const { return m_count; }
    INT_PTR GetSize() const { return m_count; }
    BOOL IsEmpty() const { return m_count == 0; }

    // The list must not be empty: m_head is null then, and GetHead, GetTail, RemoveHead and
    // RemoveTail would all dereference it.
    TYPE& GetHead() { return m_head->data; }
    const TYPE& GetHead() const { return m_head->data; }
    TYPE& GetTail() { return m_tail->data; }
    const TYPE& GetTail() const { return m_tail->data; }

    TYPE RemoveHead()
    {
        Node* node = m_head;
        // The value is copied out before Unlink deletes the node.
        TYPE value = node->data;
        Unlink(node);
        return value;
    }
    TYPE RemoveTail()
    {
        Node* node = m_tail;
        TYPE value = node->data;
        Unlink(node);
        return value;
    }
    // On an empty list m_head is null, so InsertBefore takes its no-position branch and the new
    // node becomes both head and tail.
    POSITION AddHead(ARG_TYPE element) { return InsertBefore(Pos(m_head), element); }
    POSITION AddTail(ARG_TYPE element) { return InsertAfter(Pos(m_tail), element); }
    void AddHead(CList* other)
    {
        // Walks other from its tail while pushing each item onto the head, so the order is kept:
        // other [a,b] added to [x] gives [b,x] and then [a,b,x].
        for (POSITION pos = other->GetTailPosition(); pos;)
            AddHead(other->GetPrev(pos));
    }
    void AddTail(CList* other)
    {
        for (POSITION pos = other->GetHeadPosition(); pos;)
            AddTail(other->GetNext(pos));
    }
    void RemoveAll()
    {
        while (m_head)
            Unlink(m_head);
    }

    POSITION GetHeadPosition() const { return Pos(m_head); }
    POSITION GetTailPosition() const { return Pos(m_tail); }
    // pos is moved on before returning. Saving pos before the call therefore lets RemoveAt drop
    // the returned item without breaking the walk.
    TYPE& GetNext(POSITION& pos)
    {
        Node* node = At(pos);
        pos = Pos(node->next);
        return node->data;
    }
    const TYPE& GetNext(POSITION& pos) const
    {
        Node* node = At(pos);
        pos = Pos(node->next);
        return node->data;
    }
    TYPE& GetPrev(POSITION& pos)
    {
        Node* node = At(pos);
        pos = Pos(node->prev);
        return node->data;
    }
    const TYPE& GetPrev(POSITION& pos) const
    {
        Node* node = At(pos);
        pos = Pos(node->prev);
        return node->data;
    }
    TYPE& GetAt(POSITION pos) { return At(pos)->data; }
    const TYPE& GetAt(POSITION pos) const { return At(pos)->data; }
    void SetAt(POSITION pos, ARG_TYPE element) { At(pos)->data = element; }
    void RemoveAt(POSITION pos) { Unlink(At(pos)); }

    POSITION InsertBefore(POSITION pos, ARG_TYPE element)
    {
        Node* before = At(pos);   // none: at the head
        // The new node points at its neighbours first, and Link then makes them point back.
        Node* node = before ? new Node{before, before->prev, element} : new Node{m_head, nullptr, element};
        Link(node);
        return Pos(node);
    }
    POSITION InsertAfter(POSITION pos, ARG_TYPE element)
    {
        Node* after = At(pos);    // none: at the tail
        Node* node = after ? new Node{after->next, after, element} : new Node{nullptr, m_tail, element};
        Link(node);
        return Pos(node);
    }

    // Compares with ==. The node at startAfter itself is skipped, and null comes back if nothing
    // matches.
    POSITION Find(ARG_TYPE value, POSITION startAfter = nullptr) const
    {
        Node* node = startAfter ? At(startAfter)->next : m_head;
        for (; node; node = node->next) {
            if (node->data == value)
                return Pos(node);
        }
        return nullptr;
    }
    // Walks from the head, so the cost grows with index; an out-of-range index gives null.
    POSITION FindIndex(INT_PTR index) const
    {
        if (index < 0 || index >= m_count)
            return nullptr;
        Node* node = m_head;
        while (index-- > 0)
            node = node->next;
        return Pos(node);
    }

private:
    static POSITION Pos(Node* node) { return reinterpret_cast<POSITION>(node); }
    static Node* At(POSITION pos) { return reinterpret_cast<Node*>(pos); }

    // Puts a node whose next and prev are set into the chain.
    void Link(Node* node)
    {
        // A node with no prev becomes the head, and one with no next becomes the tail.
        if (node->prev)
            node->prev->next = node;
        else
            m_head = node;
        if (node->next)
            node->next->prev = node;
        else
            m_tail = node;
        ++m_count;
    }
    void Unlink(Node* node)
    {
        if (node->prev)
            node->prev->next = node->next;
        else
            m_head = node->next;
        if (node->next)
            node->next->prev = node->prev;
        else
            m_tail = node->prev;
        --m_count;
        // Deleting here leaves any POSITION that still names this node dangling.
        delete node;
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    INT_PTR m_count = 0;
};
