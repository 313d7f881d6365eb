/*
 * Checks the byte queue that stores appended data in a chain of blocks of at most 512 bytes, and
 * the allocation helpers under it. Data enters at the tail with bytechain_add. bytechain_fetch
 * copies it out without removing it. bytechain_prefix exposes the head block's unread bytes in
 * place, and bytechain_consume drops bytes from the front and frees blocks it empties.
 */
#include "manager/telnet/core/ByteChain.h"
#include "manager/telnet/core/MemAlloc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Lists each block's unread byte count from head to tail, so a test can see how the data is split
// across blocks.
std::vector<int> BlockSizes(const ByteChain& q)
{
    std::vector<int> sizes;
    for (ByteChainBlock* b = q.head; b; b = b->next)
        sizes.push_back(b->end - b->start);
    return sizes;
}

// Each byte depends on its position, so a reordered or shifted copy fails the comparison; seed
// makes two runs differ.
std::string Pattern(int n, int seed)
{
    std::string s;
    for (int i = 0; i < n; i++)
        s += static_cast<char>((i * 7 + seed) & 0xFF);
    return s;
}

TEST(ByteChain, BlocksFillInOrder)
{
    ByteChain q;
    bytechain_init(&q);
    std::string all = Pattern(1000, 1);
    bytechain_add(&q, all.data(), 1000);
    // 1000 bytes fill one 512-byte block and leave 488 in a second.
    EXPECT_EQ(BlockSizes(q), (std::vector<int>{512, 488}));
    std::string more = Pattern(30, 5);
    bytechain_add(&q, more.data(), 30);
    all += more;
    // The 30 new bytes first top up the tail from 488 to 512, using 24, and the other 6 start a
    // third block.
    EXPECT_EQ(BlockSizes(q), (std::vector<int>{512, 512, 6}));
    bytechain_add(&q, "x", 0);
    EXPECT_EQ(bytechain_size(&q), 1030);

    std::string fetched(1030, '\0');
    // Fetch copies without removing, so the prefix below still starts at byte 0.
    bytechain_fetch(&q, &fetched[0], 1030);
    EXPECT_EQ(fetched, all);

    void* data = nullptr;
    int length = 0;
    bytechain_prefix(&q, &data, &length);
    // The prefix covers only the head block's unread part and never spans two blocks.
    EXPECT_EQ(length, 512);
    EXPECT_EQ(std::string(static_cast<char*>(data), 512), all.substr(0, 512));

    bytechain_consume(&q, 100);
    bytechain_prefix(&q, &data, &length);
    EXPECT_EQ(length, 412);
    bytechain_consume(&q, 412);   // exactly the head's unread bytes frees it
    EXPECT_EQ(BlockSizes(q), (std::vector<int>{512, 6}));
    std::string rest(518, '\0');
    bytechain_fetch(&q, &rest[0], 518);
    EXPECT_EQ(rest, all.substr(512));

    bytechain_consume(&q, 518);
    EXPECT_EQ(q.head, nullptr);
    EXPECT_EQ(q.tail, nullptr);
    EXPECT_EQ(bytechain_size(&q), 0);

    bytechain_add(&q, "abc", 3);   // an emptied queue takes data again
    EXPECT_EQ(BlockSizes(q), (std::vector<int>{3}));
    bytechain_clear(&q);
    EXPECT_EQ(q.head, nullptr);
    EXPECT_EQ(bytechain_size(&q), 0);
}

TEST(ByteChain, ConsumeAndFetchNeverPassTheEnd)
{
    ByteChain q;
    bytechain_init(&q);
    bytechain_add(&q, "hello", 5);
    char buf[8] = "-------";
    // Only the 5 queued bytes are copied, so the rest of buf keeps its dashes.
    bytechain_fetch(&q, buf, 7);
    EXPECT_EQ(std::string(buf, 7), "hello--");
    // Consuming more than the queue holds empties it rather than failing.
    bytechain_consume(&q, 50);
    EXPECT_EQ(bytechain_size(&q), 0);
    EXPECT_EQ(q.head, nullptr);
}

TEST(MemAlloc, ZeroSizesGiveRealBlocks)
{
    // Each pair is a count and an element size with at least one zero; every case must still give
    // a non-null pointer that can be reallocated and freed.
    for (auto c : {std::pair<size_t, size_t>{0, 0}, {5, 0}, {0, 8}}) {
        void* p = mem_alloc(c.first, c.second);
        EXPECT_NE(p, nullptr);
        p = mem_realloc(p, c.first, c.second);
        EXPECT_NE(p, nullptr);
        mem_free(p);
    }
    // A count of 10 times a size of 100 gives 1000 bytes from a null start, so index 999 is the
    // last valid byte.
    void* grown = mem_realloc(nullptr, 10, 100);
    static_cast<char*>(grown)[999] = 1;
    mem_free(grown);
    mem_free(nullptr);
}

} // namespace
