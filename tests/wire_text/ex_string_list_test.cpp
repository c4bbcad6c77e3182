/*
 * Tests TExStringList's name lookups on a header text split at CRLF into five lines: names match
 * without regard to case, lines lacking a colon never match, GetValue drops one blank after the
 * colon, SetValue rewrites, appends or deletes a line, and a sorted list refuses SetValue.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtl/exception.h"
#include "socket/ex_string_list.h"

namespace cvwire {
namespace {

class HeaderList : public ::testing::Test {
protected:
    void SetUp() override {
        header.SetText("Received: from a\r\n  continued line\r\nsubject:  Hello\r\nFrom:me@example.org\r\nX-Empty:\r\n");
    }
    TExStringList header;
};

TEST_F(HeaderList, FindsNamesIgnoringCaseAndSkipsLinesWithoutColon) {
    EXPECT_EQ(header.IndexOfName("SUBJECT"), 2);
    EXPECT_EQ(header.IndexOfName("from"), 3);
    EXPECT_EQ(header.IndexOfName("  continued line"), -1);
    EXPECT_EQ(header.IndexOfName("Missing"), -1);
    EXPECT_EQ(TExStringList().IndexOfName("x"), -1);
}

TEST_F(HeaderList, GetValueDropsOneBlankAfterTheColon) {
    // "subject:  Hello" loses only the first of its two blanks.
    EXPECT_EQ(header.GetValue("Subject"), " Hello");
    EXPECT_EQ(header.GetValue("From"), "me@example.org");
    EXPECT_EQ(header.GetValue("X-Empty"), "");
    EXPECT_EQ(header.GetValue("Missing"), "");
}

TEST_F(HeaderList, SetValueReplacesAppendsAndDeletes) {
    header.SetValue("SUBJECT", "New");
    EXPECT_EQ(header[2], "SUBJECT: New");
    header.SetValue("Cc", "you@example.org");
    EXPECT_EQ(header[header.Count() - 1], "Cc: you@example.org");
    const int before = header.Count();
    // An empty value deletes the line; for an absent name it changes nothing.
    header.SetValue("from", "");
    EXPECT_EQ(header.Count(), before - 1);
    EXPECT_EQ(header.IndexOfName("From"), -1);
    header.SetValue("Nothing", "");
    EXPECT_EQ(header.Count(), before - 1);
}

TEST(SortedHeaderList, FindsByBinarySearchAndRefusesNewValues) {
    TExStringList list;
    list.SetSorted(true);
    // The list stores these sorted without regard to case, as cc, Date, From, Subject, To, which
    // is the order the indices below expect.
    for (const char* item : {"Date: today", "cc: x", "Subject: s", "From: f", "To: t"}) list.Add(item);
    const std::vector<std::string> names = {"cc", "DATE", "from", "subject", "to"};
    for (int i = 0; i < static_cast<int>(names.size()); ++i) EXPECT_EQ(list.IndexOfName(names[i]), i) << names[i];
    EXPECT_EQ(list.IndexOfName("Bcc"), -1);
    EXPECT_THROW(list.SetValue("Reply-To", "r"), EStringListError);
    EXPECT_THROW(list.SetValue("Subject", "changed"), EStringListError);
}

}  // namespace
}  // namespace cvwire
