// CString operations that callers lean on, as tables of cases, including two-byte characters.
#include "framework/Framework.h"

#include <gtest/gtest.h>

namespace {

// One row: an input and what TrimLeft and TrimRight each leave of it.
struct TrimCase {
    const char* input;
    const char* left;
    const char* right;
};

TEST(CString, TrimRemovesWhitespaceAndListedCharacters)
{
    // Rows cover the empty string, all whitespace, whitespace on both ends with CR and LF counted
    // as whitespace, and no whitespace at all.
    const TrimCase cases[] = {
        {"", "", ""},
        {"   ", "", ""},
        {" \t a b \r\n", "a b \r\n", " \t a b"},
        {"abc", "abc", "abc"},
    };
    for (const TrimCase& c : cases) {
        // Two copies, because each trim changes its own string in place.
        CString left(c.input), right(c.input);
        EXPECT_STREQ(left.TrimLeft(), c.left) << '"' << c.input << '"';
        EXPECT_STREQ(right.TrimRight(), c.right) << '"' << c.input << '"';
    }
    CString s("xx=value=xx");
    // With a single character only that character is trimmed, here the two leading 'x'.
    EXPECT_STREQ(s.TrimLeft('x'), "=value=xx");
    // A string argument is a set: trailing 'x' and '=' are removed in any order until 'e', so
    // "=value=xx" becomes "=value".
    EXPECT_STREQ(s.TrimRight("x="), "=value");
}

TEST(CString, TrailBytesAreNotAsciiCharacters)
{
    // In code page 949 the second byte of many Korean characters is an ASCII letter:
    // 가 is B0 A1, but 갂 is 81 41 ('A').
    CString text("\x81\x41" "A");
    // Each search steps over the two-byte character as a whole, so the only match is the lone 'A'
    // at index 2.
    EXPECT_EQ(text.Find('A'), 2);
    EXPECT_EQ(text.ReverseFind('A'), 2);
    EXPECT_EQ(text.FindOneOf("AB"), 2);
    EXPECT_EQ(text.Find("A"), 2);
    CString upper("\x81\x61" "a");
    // Only the single-byte letter is raised; the 0x61 inside the pair stays as it is.
    upper.MakeUpper();
    EXPECT_STREQ(upper, "\x81\x61" "A");
    CString trimmed("\x81\x41");
    // The trailing 0x41 belongs to the pair, so nothing is trimmed and the length stays 2.
    trimmed.TrimRight('A');
    EXPECT_EQ(trimmed.GetLength(), 2);
    CString replaced("\x81\x41" "A");
    // Only the lone 'A' counts, so one replacement is reported.
    EXPECT_EQ(replaced.Replace("A", "B"), 1);
    EXPECT_STREQ(replaced, "\x81\x41" "B");
    EXPECT_EQ(CString("장비").CompareNoCase("장비"), 0);
}

TEST(CString, MidLeftRightClampTheirArguments)
{
    CString s("abcdef");
    EXPECT_STREQ(s.Mid(2), "cdef");
    EXPECT_STREQ(s.Mid(2, 2), "cd");
    // A count past the end is cut to what remains: from index 4 only "ef".
    EXPECT_STREQ(s.Mid(4, 100), "ef");
    EXPECT_STREQ(s.Mid(10), "");
    // A negative start is taken as 0 and the count of 2 then applies from there.
    EXPECT_STREQ(s.Mid(-3, 2), "ab");
    EXPECT_STREQ(s.Left(0), "");
    EXPECT_STREQ(s.Left(100), "abcdef");
    EXPECT_STREQ(s.Right(2), "ef");
    // A negative count gives an empty string.
    EXPECT_STREQ(s.Right(-1), "");
}

TEST(CString, FindReplaceRemoveInsertDelete)
{
    CString s("a=b=c");
    EXPECT_EQ(s.Find('='), 1);
    EXPECT_EQ(s.Find('=', 2), 3);
    EXPECT_EQ(s.Find('=', 4), -1);
    EXPECT_EQ(s.Find("b=c"), 2);
    // An empty pattern matches at index 0.
    EXPECT_EQ(s.Find(""), 0);
    EXPECT_EQ(s.Find("zz"), -1);
    EXPECT_EQ(s.ReverseFind('='), 3);
    // Each of the two '=' becomes "==", giving "a==b==c".
    EXPECT_EQ(s.Replace("=", "=="), 2);
    EXPECT_STREQ(s, "a==b==c");
    // An empty old string replaces nothing and returns 0.
    EXPECT_EQ(s.Replace("", "x"), 0);
    // Remove returns how many characters it took out: the four '='.
    EXPECT_EQ(s.Remove('='), 4);
    EXPECT_STREQ(s, "abc");
    s.Insert(1, "XY");
    EXPECT_STREQ(s, "aXYbc");
    // An index past the end appends.
    s.Insert(99, '!');
    EXPECT_STREQ(s, "aXYbc!");
    s.Delete(1, 2);
    EXPECT_STREQ(s, "abc!");
    // A count past the end deletes only up to the end: from index 3 just the '!'.
    s.Delete(3, 50);
    EXPECT_STREQ(s, "abc");
    // SpanExcluding keeps the leading run of characters outside the set, SpanIncluding the leading
    // run inside it.
    EXPECT_STREQ(CString("key=value").SpanExcluding("="), "key");
    EXPECT_STREQ(CString("123abc").SpanIncluding("0123456789"), "123");
}

TEST(CString, FormatGrowsPastAnyFixedBuffer)
{
    CString s;
    // %05.1f rounds to 3.1 and pads it with zeros to width five: "003.1".
    s.Format("[%s] %d %05.1f %c %x", "time", -42, 3.14159, 'z', 255);
    EXPECT_STREQ(s, "[time] -42 003.1 z ff");
    CString big(std::string(5000, 'q').c_str());
    s.Format("<%s>", static_cast<LPCSTR>(big));
    // 5000 'q' plus the two angle brackets give 5002.
    EXPECT_EQ(s.GetLength(), 5002);
    s.AppendFormat("%d", 7);
    // AppendFormat adds to the end, so the last two characters are the closing '>' and the '7'.
    EXPECT_EQ(s.Right(2), CString(">7"));
}

TEST(CString, BufferRoundTrip)
{
    CString s("abc");
    // The buffer has room for at least ten characters; ReleaseBuffer with no argument then
    // measures up to the first NUL, giving 5.
    char* p = s.GetBuffer(10);
    lstrcpyA(p, "hello");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 5);
    // The length is set to three, keeping "hel", and only its first byte is changed before
    // ReleaseBuffer(3) fixes the length at 3.
    p = s.GetBufferSetLength(3);
    p[0] = 'J';
    s.ReleaseBuffer(3);
    EXPECT_STREQ(s, "Jel");
}

TEST(CString, ComparisonsAndConcatenation)
{
    CString a("abc");
    EXPECT_TRUE(a == "abc");
    EXPECT_TRUE("abc" == a);
    EXPECT_TRUE(a != CString("abd"));
    EXPECT_TRUE(a < "abd");
    EXPECT_EQ(a.CompareNoCase("ABC"), 0);
    EXPECT_LT(a.Compare("b"), 0);
    EXPECT_STREQ(a + "-" + CString('x', 3) + '!', "abc-xxx!");
    CString empty;
    EXPECT_TRUE(empty.IsEmpty());
    // Assigning a null pointer leaves the string empty.
    empty = static_cast<LPCSTR>(nullptr);
    EXPECT_TRUE(empty.IsEmpty());
    // An index past the end gives NUL rather than another byte.
    EXPECT_EQ(a.GetAt(99), '\0');
}

} // namespace

namespace {

TEST(AfxString, FieldsAndPlaceholders)
{
    struct Case {
        int index;
        const char* expected;
        BOOL found;
    };
    // Fields are split on newlines, so index 1 is the empty field between the two; indexes 3 and
    // -1 lie outside and return FALSE, and the "x" set below is replaced by an empty field even
    // then.
    const Case cases[] = {{0, "Doc", TRUE}, {1, "", TRUE}, {2, "Last", TRUE}, {3, "", FALSE}, {-1, "", FALSE}};
    for (const Case& c : cases) {
        CString field("x");
        EXPECT_EQ(AfxExtractSubString(field, "Doc\n\nLast", c.index), c.found) << c.index;
        EXPECT_STREQ(field, c.expected) << c.index;
    }
    CString text;
    LPCSTR texts[] = {"one", "two"};
    // %n takes the n-th string counting from 1; %3 has no string among the two given, so it stays,
    // and %% is left as two characters.
    AfxFormatStrings(text, "%2 then %1, 100%% and %3", texts, 2);
    EXPECT_STREQ(text, "two then one, 100%% and %3");
}

} // namespace
