// Collections and run-time class information.
#include "framework/Framework.h"

#include <gtest/gtest.h>

namespace {

class CAnimal : public CObject {
    DECLARE_DYNCREATE(CAnimal)
};
class CDog : public CAnimal {
    DECLARE_DYNCREATE(CDog)
};
// These macros register both classes by name, so CreateObject and FromName can find them below.
IMPLEMENT_DYNCREATE(CAnimal, CObject)
IMPLEMENT_DYNCREATE(CDog, CAnimal)

TEST(CObject, RuntimeClassKnowsItsBasesAndCreatesByName)
{
    CDog dog;
    EXPECT_TRUE(dog.IsKindOf(RUNTIME_CLASS(CAnimal)));
    EXPECT_TRUE(dog.IsKindOf(RUNTIME_CLASS(CObject)));
    CAnimal animal;
    EXPECT_FALSE(animal.IsKindOf(RUNTIME_CLASS(CDog)));
    EXPECT_STREQ(dog.GetRuntimeClass()->m_lpszClassName, "CDog");
    CObject* made = CRuntimeClass::CreateObject("CDog");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CDog)));
    delete made;
    EXPECT_EQ(CRuntimeClass::FromName("CNoSuchClass"), nullptr);
}

// The list template through the pointer list the programs use.
TEST(CList, PositionsWalkInsertAndRemove)
{
    // Static arrays keep the pointers valid for the whole test, since the list stores only the
    // pointers.
    static const char a[] = "a", b[] = "b", b2[] = "b2", c[] = "c", d[] = "d", x[] = "x", y[] = "y";
    auto text = [](void* p) { return static_cast<const char*>(p); };
    CPtrList list;
    list.AddTail(const_cast<char*>(b));
    list.AddHead(const_cast<char*>(a));
    // The position of c is kept so b2 is inserted before it and d after it, which gives a b b2 c
    // d.
    POSITION at = list.AddTail(const_cast<char*>(c));
    list.InsertBefore(at, const_cast<char*>(b2));
    list.InsertAfter(at, const_cast<char*>(d));
    CString joined;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        joined += text(list.GetNext(pos));
    EXPECT_STREQ(joined, "abb2cd");
    list.RemoveAt(list.Find(const_cast<char*>(b2)));
    EXPECT_EQ(list.GetCount(), 4);
    // After b2 is removed the list is a b c d, so index 2 holds c and index 4 is past the end.
    EXPECT_STREQ(text(list.GetAt(list.FindIndex(2))), "c");
    EXPECT_EQ(list.FindIndex(4), nullptr);
    EXPECT_STREQ(text(list.RemoveHead()), "a");
    EXPECT_STREQ(text(list.RemoveTail()), "d");
    joined.Empty();
    for (POSITION pos = list.GetTailPosition(); pos;)
        joined += text(list.GetPrev(pos));
    EXPECT_STREQ(joined, "cb");
    CPtrList empty;
    // On an empty list, inserting at a null position still adds the element, so x becomes the head
    // and y the tail.
    empty.InsertBefore(nullptr, const_cast<char*>(x));
    empty.InsertAfter(nullptr, const_cast<char*>(y));
    EXPECT_STREQ(text(empty.GetHead()), "x");
    EXPECT_STREQ(text(empty.GetTail()), "y");
}

TEST(CArray, GrowInsertRemove)
{
    CStringArray a;
    a.Add("one");
    // Setting index 3 grows the array to four elements, leaving indices 1 and 2 as empty strings.
    a.SetAtGrow(3, "four");
    EXPECT_EQ(a.GetSize(), 4);
    EXPECT_TRUE(a[1].IsEmpty());
    // Two copies of "two" are inserted at index 1: one two two, two empty strings, then four, six
    // elements in all.
    a.InsertAt(1, "two", 2);
    EXPECT_EQ(a.GetSize(), 6);
    // Removing three elements from index 2 leaves one two four.
    a.RemoveAt(2, 3);
    EXPECT_EQ(a.GetSize(), 3);
    EXPECT_STREQ(a[2], "four");
    // An index past the end removes nothing, so the next Add lands at index 3.
    a.RemoveAt(10);
    // The argument refers into the array itself, and it must still read "one" after the array
    // grows.
    a.Add(a[0]);   // an element of the array itself
    EXPECT_STREQ(a[3], "one");
}

TEST(CTime, FieldsAndFormat)
{
    CTime t(2024, 2, 29, 13, 5, 9);
    EXPECT_EQ(t.GetYear(), 2024);
    EXPECT_EQ(t.GetMonth(), 2);
    EXPECT_EQ(t.GetDay(), 29);
    // 29 February 2024 is a Thursday, which this day numbering gives as 5.
    EXPECT_EQ(t.GetDayOfWeek(), 5);   // a Thursday
    EXPECT_STREQ(t.Format("%Y-%m-%d %H:%M:%S"), "2024-02-29 13:05:09");
    // The span is 1 day, 2 hours, 3 minutes and 4 seconds: 86400 + 7200 + 180 + 4 = 93784 seconds.
    // Added to the leap day, it lands on 1 March.
    CTime later = t + CTimeSpan(1, 2, 3, 4);
    EXPECT_STREQ(later.Format("%Y%m%d"), "20240301");
    EXPECT_EQ((later - t).GetTotalSeconds(), 93784);
    EXPECT_STREQ((later - t).Format("%D %H:%M:%S"), "1 02:03:04");
}

} // namespace
