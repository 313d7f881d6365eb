/*
 * Implements the byte-chain queue. Bytes are appended at the tail, topping up the last block
 * before chaining new 512-byte blocks. They are read from the head either in place (prefix, then
 * consume) or by copy (fetch). In each block, start..end marks the unread bytes, and size tracks
 * their total. A reader typically takes the prefix, writes what it can of it and then consumes
 * that many bytes.
 */
#include "manager/telnet/core/ByteChain.h"

#include "manager/telnet/core/MemAlloc.h"

#include <cstring>

void bytechain_init(ByteChain* q)
{
    q->head = q->tail = nullptr;
    q->size = 0;
}

void bytechain_clear(ByteChain* q)
{
    // Frees every block and leaves the queue as init does, so it can be reused.
    while (q->head) {
        ByteChainBlock* next = q->head->next;
        mem_free(q->head);
        q->head = next;
    }
    q->tail = nullptr;
    q->size = 0;
}

int bytechain_size(const ByteChain* q)
{
    return q->size;
}

void bytechain_add(ByteChain* q, const void* data, int length)
{
    const char* p = static_cast<const char*>(data);
    if (length <= 0)
        return;
    q->size += length;
    // The tail's free room is filled first, so small adds share one block. For example, with 500
    // bytes in the tail, adding 30 puts 12 there and 18 in a new block.
    if (q->tail && q->tail->end < BYTECHAIN_BLOCK_SIZE) {
        int room = BYTECHAIN_BLOCK_SIZE - q->tail->end;
        int n = length < room ? length : room;
        memcpy(q->tail->data + q->tail->end, p, n);
        q->tail->end += n;
        p += n;
        length -= n;
    }
    while (length > 0) {
        int n = length < BYTECHAIN_BLOCK_SIZE ? length : BYTECHAIN_BLOCK_SIZE;
        ByteChainBlock* b = mem_new<ByteChainBlock>();
        b->next = nullptr;
        b->start = 0;
        b->end = n;
        memcpy(b->data, p, n);
        if (q->tail)
            q->tail->next = b;
        else
            q->head = b;
        q->tail = b;
        p += n;
        length -= n;
    }
}

void bytechain_prefix(ByteChain* q, void** data, int* length)
{
    // An empty queue yields a null pointer and a length of 0 rather than failing.
    if (!q->head) {
        *data = nullptr;
        *length = 0;
        return;
    }
    *data = q->head->data + q->head->start;
    *length = q->head->end - q->head->start;
}

void bytechain_consume(ByteChain* q, int length)
{
    if (length > q->size)
        length = q->size;
    while (length > 0 && q->head) {
        ByteChainBlock* b = q->head;
        int unread = b->end - b->start;
        int n = length < unread ? length : unread;
        b->start += n;
        q->size -= n;
        length -= n;
        // A drained block is freed at once. Emptying the last one also clears tail, so the next
        // add starts a fresh chain.
        if (b->start == b->end) {
            q->head = b->next;
            if (!q->head)
                q->tail = nullptr;
            mem_free(b);
        }
    }
}

void bytechain_fetch(const ByteChain* q, void* buffer, int length)
{
    char* out = static_cast<char*>(buffer);
    if (length > q->size)
        length = q->size;
    // Copies across block boundaries without moving start or size, so the same bytes can still be
    // consumed afterwards.
    for (const ByteChainBlock* b = q->head; b && length > 0; b = b->next) {
        int unread = b->end - b->start;
        int n = length < unread ? length : unread;
        memcpy(out, b->data + b->start, n);
        out += n;
        length -= n;
    }
}
