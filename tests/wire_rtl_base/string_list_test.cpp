/*
 * Tests TStringList: positional editing and case-insensitive search in unsorted lists, index
 * errors, sorted insertion and its duplicate setting, splitting and joining text, Assign, and
 * streaming. Items copies a list through its index operator so whole contents can be compared in
 * one expectation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtl/exception.h"
#include "rtl/stream.h"
#include "rtl/string_list.h"

namespace cvwire {
namespace {

std::vector<std::string> Items(const TStringList& list) {
    std::vector<std::string> items;
    for (int i = 0; i < list.Count(); ++i) items.push_back(list[i]);
    return items;
}

// Insert at Count appends. IndexOf returns the first match ignoring case until
// SetCaseSensitive(true), so BETA finds 1, not 3.
TEST(StringList, UnsortedKeepsOrderAndFindsIgnoringCase) {
    TStringList list;
    list.Add("beta");
    list.Add("Alpha");
    list.Insert(0, "gamma");
    list.Insert(3, "beta");
    EXPECT_EQ(Items(list), (std::vector<std::string>{"gamma", "beta", "Alpha", "beta"}));
    EXPECT_EQ(list.IndexOf("ALPHA"), 2);
    EXPECT_EQ(list.IndexOf("BETA"), 1);
    EXPECT_EQ(list.IndexOf("delta"), -1);
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf("ALPHA"), -1);
    list.SetStrings(1, "b");
    list.Delete(0);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"b", "Alpha", "beta"}));
}

// Reading, writing and deleting need an index from 0 to Count-1, and Insert one from 0 to Count.
// With one item, Insert(2) raises, and the message quotes the bad index.
TEST(StringList, BadIndicesRaise) {
    TStringList list;
    list.Add("only");
    EXPECT_THROW(list.Strings(1), EStringListError);
    EXPECT_THROW(list.Strings(-1), EStringListError);
    EXPECT_THROW(list.Delete(1), EStringListError);
    EXPECT_THROW(list.Insert(2, "x"), EStringListError);
    try {
        list.SetStrings(5, "x");
        FAIL();
    } catch (const EStringListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (5)");
    }
}

// SetSorted(true) sorts the existing items ignoring case, and Add returns the index where the item
// landed. Find returns false and sets at to the insertion point, 2 for grape before pear. Insert
// and SetStrings on a sorted list raise.
TEST(StringList, SortedListOrdersAndRefusesPositionalChanges) {
    TStringList list;
    list.Add("pear");
    list.Add("Apple");
    list.SetSorted(true);
    EXPECT_EQ(list.Add("fig"), 1);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"Apple", "fig", "pear"}));
    EXPECT_EQ(list.IndexOf("PEAR"), 2);
    int at = -1;
    EXPECT_FALSE(list.Find("grape", at));
    EXPECT_EQ(at, 2);
    EXPECT_THROW(list.Insert(0, "zzz"), EStringListError);
    EXPECT_THROW(list.SetStrings(0, "zzz"), EStringListError);
}

// Adding TWO after one and two shows each duplicate setting. dupIgnore keeps 2 items and returns
// the existing index 1, dupAccept adds a third and returns 1, and dupError raises and leaves 2.
TEST(StringList, SortedDuplicatesFollowTheSetting) {
    struct Case {
        TDuplicates duplicates;
        int expectedCount;
        bool raises;
    };
    for (const Case c : {Case{TDuplicates::dupIgnore, 2, false}, Case{TDuplicates::dupAccept, 3, false},
                         Case{TDuplicates::dupError, 2, true}}) {
        SCOPED_TRACE(static_cast<int>(c.duplicates));
        TStringList list;
        list.SetSorted(true);
        list.SetDuplicates(c.duplicates);
        list.Add("one");
        list.Add("two");
        if (c.raises) {
            EXPECT_THROW(list.Add("TWO"), EStringListError);
        } else {
            EXPECT_EQ(list.Add("TWO"), 1);
        }
        EXPECT_EQ(list.Count(), c.expectedCount);
    }
}

// CR LF, LF or CR each end a line, and LF followed by CR counts as two ends, giving an empty line.
// A final unterminated line still becomes an item, Text ends every item with CR LF, and empty text
// gives no items.
TEST(StringList, TextJoinsWithCrLfAndSplitsAnyLineEnd) {
    struct Case {
        std::string in;
        std::vector<std::string> items;
        std::string out;
    };
    const Case cases[] = {
        {"", {}, ""},
        {"a", {"a"}, "a\r\n"},
        {"a\r\nb\r\n", {"a", "b"}, "a\r\nb\r\n"},
        {"a\nb\rc", {"a", "b", "c"}, "a\r\nb\r\nc\r\n"},
        {"\r\n\r\nx", {"", "", "x"}, "\r\n\r\nx\r\n"},
        {"a\n\r b", {"a", "", " b"}, "a\r\n\r\n b\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        TStringList list;
        list.SetText(c.in);
        EXPECT_EQ(Items(list), c.items);
        EXPECT_EQ(list.Text(), c.out);
    }
}

// Assign replaces the target's items, dropping old, and a sorted target sorts the copies ignoring
// case. The source keeps its own order.
TEST(StringList, AssignCopiesItemsIntoTheTargetsOrder) {
    TStringList source;
    source.SetText("c\nA\nb");
    TStringList target;
    target.SetSorted(true);
    target.Add("old");
    target.Assign(source);
    EXPECT_EQ(Items(target), (std::vector<std::string>{"A", "b", "c"}));
    EXPECT_EQ(Items(source), (std::vector<std::string>{"c", "A", "b"}));
}

// Saving writes at the stream's position and loading reads from it, so setting the position to 1
// skips the leading '>' and the items come back equal.
TEST(StringList, SavesAndLoadsThroughAStream) {
    TStringList list;
    list.SetText("one\ntwo");
    TMemoryStream stream;
    stream.WriteBuffer(">", 1);
    list.SaveToStream(stream);
    stream.SetPosition(1);
    TStringList loaded;
    loaded.LoadFromStream(stream);
    EXPECT_EQ(Items(loaded), Items(list));
}

}  // namespace
}  // namespace cvwire
