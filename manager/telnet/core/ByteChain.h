#pragma once
// Byte-chain queue: a FIFO of bytes kept in a chain of 512-byte blocks. It buffers socket output,
// proxy input and terminal data.

enum { BYTECHAIN_BLOCK_SIZE = 512 };

struct ByteChainBlock {
    ByteChainBlock* next;   // null at the tail
    int end;                // end of the valid data
    int start;              // start of the unread data
    char data[BYTECHAIN_BLOCK_SIZE];
};

struct ByteChain {
    ByteChainBlock* head;
    ByteChainBlock* tail;
    int size;               // bytes held
};

void bytechain_init(ByteChain* q);
void bytechain_clear(ByteChain* q);
int bytechain_size(const ByteChain* q);
void bytechain_add(ByteChain* q, const void* data, int length);
// The unread bytes of the head block; the queue must not be empty.
void bytechain_prefix(ByteChain* q, void** data, int* length);
// Removes (consume) or copies (fetch) length bytes from the front; lengths beyond the size are
// clamped to it so that nothing reads past the last block.
void bytechain_consume(ByteChain* q, int length);
void bytechain_fetch(const ByteChain* q, void* buffer, int length);
