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

TEST(CList, PositionsWalkInsertAndRemove)
{
    CStringList list;
    list.AddTail("b");
    list.AddHead("a");
    POSITION c = list.AddTail("c");
    list.InsertBefore(c, "b2");
    list.InsertAfter(c, "d");
    CString joined;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        joined += list.GetNext(pos);
    EXPECT_STREQ(joined, "abb2cd");
    list.RemoveAt(list.Find("b2"));
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_STREQ(list.GetAt(list.FindIndex(2)), "c");
    EXPECT_EQ(list.FindIndex(4), nullptr);
    EXPECT_STREQ(list.RemoveHead(), "a");
    EXPECT_STREQ(list.RemoveTail(), "d");
    joined.Empty();
    for (POSITION pos = list.GetTailPosition(); pos;)
        joined += list.GetPrev(pos);
    EXPECT_STREQ(joined, "cb");
    CStringList empty;
    empty.InsertBefore(nullptr, "x");
    empty.InsertAfter(nullptr, "y");
    EXPECT_STREQ(empty.GetHead(), "x");
    EXPECT_STREQ(empty.GetTail(), "y");
}

TEST(CArray, GrowInsertRemove)
{
    CStringArray a;
    a.Add("one");
    a.SetAtGrow(3, "four");
    EXPECT_EQ(a.GetSize(), 4);
    EXPECT_TRUE(a[1].IsEmpty());
    a.InsertAt(1, "two", 2);
    EXPECT_EQ(a.GetSize(), 6);
    a.RemoveAt(2, 3);
    EXPECT_EQ(a.GetSize(), 3);
    EXPECT_STREQ(a[2], "four");
    a.RemoveAt(10);
    a.Add(a[0]);   // an element of the array itself
    EXPECT_STREQ(a[3], "one");

    CTypedPtrArray<CPtrArray, int*> pointers;
    int x = 5;
    pointers.Add(&x);
    EXPECT_EQ(*pointers[0], 5);
}

TEST(CMap, LookupWalkAndRemove)
{
    CMapStringToString map;
    map.SetAt("b", "2");
    map["a"] = "1";
    CString value;
    EXPECT_TRUE(map.Lookup("a", value));
    EXPECT_STREQ(value, "1");
    EXPECT_FALSE(map.Lookup("z", value));
    int count = 0;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        CString key;
        map.GetNextAssoc(pos, key, value);
        ++count;
    }
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(map.RemoveKey("a"));
    EXPECT_EQ(map.GetCount(), 1);

    CTypedPtrMap<CMapStringToPtr, CString, int*> typed;
    int y = 9;
    typed.SetAt("y", &y);
    int* found = nullptr;
    EXPECT_TRUE(typed.Lookup("y", found));
    EXPECT_EQ(found, &y);
}

TEST(CTime, FieldsAndFormat)
{
    CTime t(2024, 2, 29, 13, 5, 9);
    EXPECT_EQ(t.GetYear(), 2024);
    EXPECT_EQ(t.GetMonth(), 2);
    EXPECT_EQ(t.GetDay(), 29);
    EXPECT_EQ(t.GetDayOfWeek(), 5);   // a Thursday
    EXPECT_STREQ(t.Format("%Y-%m-%d %H:%M:%S"), "2024-02-29 13:05:09");
    CTime later = t + CTimeSpan(1, 2, 3, 4);
    EXPECT_STREQ(later.Format("%Y%m%d"), "20240301");
    EXPECT_EQ((later - t).GetTotalSeconds(), 93784);
    EXPECT_STREQ((later - t).Format("%D %H:%M:%S"), "1 02:03:04");
}

TEST(CCriticalSection, SingleLockReleasesAtScopeEnd)
{
    CCriticalSection section;
    {
        CSingleLock lock(&section, TRUE);
        EXPECT_TRUE(lock.IsLocked());
    }
    EXPECT_TRUE(TryEnterCriticalSection(&section.m_sect));
    LeaveCriticalSection(&section.m_sect);
    CEvent event(FALSE, TRUE);
    EXPECT_FALSE(event.Lock(0));
    event.SetEvent();
    EXPECT_TRUE(event.Lock(0));
}

} // namespace
