/*
 * Checks that CStringTokenizer yields only the pieces a delimiter closes, empty ones included,
 * with a multi-character delimiter and with non-ASCII bytes. It also checks that a second Init
 * keeps the read position instead of resetting it.
 */
#include "framework/Framework.h"
#include "manager/common/StringTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Pieces(CStringTokenizer& tokenizer)
{
    std::vector<std::string> out;
    // The piece after the last delimiter is never reached, because HasMoreTokens turns false
    // first.
    while (tokenizer.HasMoreTokens())
        out.push_back(tokenizer.NextToken().str());
    return out;
}

} // namespace

TEST(StringTokenizer, GivesOnlyPiecesClosedByTheDelimiter)
{
    struct Case {
        const char* source;
        const char* delimiter;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a;b;", ";", {"a", "b"}},
        {"a;b", ";", {"a"}},
        {";;x;", ";", {"", "", "x"}},
        {"", ";", {}},
        {"abc", ";", {}},
        {"1ab2ab", "ab", {"1", "2"}},
        {"\xB0\xA1;\xB3\xAA;", ";", {"\xB0\xA1", "\xB3\xAA"}},
    };
    for (const Case& c : cases) {
        CStringTokenizer tokenizer;
        tokenizer.Init(c.source, c.delimiter);
        EXPECT_EQ(Pieces(tokenizer), c.pieces) << c.source;
    }
}

TEST(StringTokenizer, SecondInitKeepsThePosition)
{
    CStringTokenizer tokenizer;
    tokenizer.Init("ab;", ";");
    EXPECT_EQ(Pieces(tokenizer), (std::vector<std::string>{"ab"}));
    // The position 3 left by "ab;" falls on the ';' of "xyz;w;". The first piece is therefore
    // empty and "xyz" is never read.
    tokenizer.Init("xyz;w;", ";");
    EXPECT_EQ(Pieces(tokenizer), (std::vector<std::string>{"", "w"}));
}
