/*
 * Tests the listing tokenizer that splits one FTP directory line at blanks, and the per-family
 * parsers that turn those tokens into one row across four parallel lists: name, size, date and
 * attributes. It also checks that a SYST reply text selects a vendor constant and that
 * MakeDirectoryList returns that vendor's parser class, or null. Most tests are table-driven. One
 * list object is often reused across lines, so each ParseLine must fully replace the tokens of the
 * line before.
 */
#include "ftp/directory_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace cvwire;

namespace {

// Reads slots 1 through TokenCount, because the tests treat Tokens as one-based; slot 0 is never
// compared.
std::vector<std::string> TokensOf(const TFTPDirectoryList& list) {
    std::vector<std::string> tokens;
    for (int i = 1; i <= list.TokenCount; ++i) tokens.push_back(list.Tokens[i]);
    return tokens;
}

// Makes words like "t1".."t3" for Numbered(1, 3), used to build lines with more tokens than the
// tokenizer keeps.
std::vector<std::string> Numbered(int from, int to) {
    std::vector<std::string> words;
    for (int i = from; i <= to; ++i) words.push_back("t" + std::to_string(i));
    return words;
}

// Puts blank only between words, so Joined({"a","b"}, " ") gives "a b" with no leading separator.
std::string Joined(const std::vector<std::string>& words, const std::string& blank) {
    std::string line;
    for (const std::string& word : words) line += (line.empty() ? "" : blank) + word;
    return line;
}

}  // namespace

// Only a space separates: a tab stays inside "a\tb", a run of spaces counts as one gap, and a
// blank at either end yields an empty token at that end, as " a" gives "" then "a".
TEST(ListingTokenizer, SplitsOnlyAtBlanksAndMergesRuns) {
    const struct {
        std::string line;
        std::vector<std::string> tokens;
    } cases[] = {
        {"a b", {"a", "b"}},
        {"a    b", {"a", "b"}},
        {" a", {"", "a"}},
        {"a  ", {"a", ""}},
        {"a\tb c", {"a\tb", "c"}},
        {"x", {"x"}},
    };
    // Shared across all cases, so a stale token from a longer earlier line would show up as an
    // extra entry.
    TFTPDirectoryList list;
    for (const auto& c : cases) {
        list.ParseLine(c.line);
        EXPECT_EQ(TokensOf(list), c.tokens) << c.line;
    }
}

TEST(ListingTokenizer, CutsTokensAt255AndFoldsTheRestIntoTheLastSlot) {
    TFTPDirectoryList list;
    // The first token is cut to 255 characters and the other 45 x's are dropped rather than
    // forming a new token, so the count stays 2.
    list.ParseLine(std::string(300, 'x') + " y");
    ASSERT_EQ(list.TokenCount, 2);
    EXPECT_EQ(list.Tokens[1], std::string(255, 'x'));
    EXPECT_EQ(list.Tokens[2], "y");

    // With 24 separate words before it, the 25th slot takes the rest of the line, "t25  t26 t27",
    // with its inner double blank kept, so TokenCount never exceeds 25.
    list.ParseLine(Joined(Numbered(1, 24), " ") + " t25  t26 t27");
    ASSERT_EQ(list.TokenCount, 25);
    EXPECT_EQ(list.Tokens[24], "t24");
    EXPECT_EQ(list.Tokens[25], "t25  t26 t27");

    // A later, shorter line leaves nothing of the earlier one behind.
    list.ParseLine(std::string(2000, 'a') + std::string(500, ' ') + "b " + std::string(2000, 'c'));
    // Each 2000-character run becomes one cut-down token and the 500 blanks merge into one gap,
    // giving three tokens.
    EXPECT_EQ(list.TokenCount, 3);
    // Forty words with 20-blank gaps fill 24 slots; the 25th holds t25 onward with the gaps kept
    // and is cut to 255 characters.
    list.ParseLine(Joined(Numbered(1, 40), std::string(20, ' ')));
    EXPECT_EQ(list.TokenCount, 25);
    EXPECT_EQ(list.Tokens[25].size(), 255u);
    list.ParseLine("q");
    EXPECT_EQ(TokensOf(list), std::vector<std::string>{"q"});
}

namespace {

// Expected row of one parsed line; an empty size marks a parser that records only name and
// attributes.
struct Entry {
    std::string name, size, date, attributes;
};

// One table row: a label for the trace, a factory for a fresh parser, the input line, whether a
// row is expected, and its values.
struct ParserCase {
    const char* parser;
    std::function<std::unique_ptr<TFTPDirectoryList>()> make;
    std::string line;
    bool adds;
    Entry entry;
};

// Returns a factory so each case gets a new parser of type T with empty lists behind the base
// pointer.
template <typename T>
std::function<std::unique_ptr<TFTPDirectoryList>()> Make() {
    return [] { return std::make_unique<T>(); };
}

}  // namespace

// The tabled cases show Unix lines with nine or more tokens taking attributes from token 1, size
// from 5, date from 6-8 and the name from 9 to the end with blanks kept, minus any "-> target";
// eight tokens shift size, date and name one column left, while seven or fewer and "total" lines
// add nothing. The shifted line shows the other families taking size from token 4, date from 5-7
// and name from 8.
TEST(ListingParsers, TakeTheTabledColumnsOfEachFamily) {
    const std::string shifted = "a b c 1024 Jan 1 12:00 NAME extra";
    const Entry shiftedEntry{"NAME", "1024", "Jan 1 12:00", "a"};
    const std::vector<ParserCase> cases = {
        {"unix", Make<TFTPUnixList>(), "drwxr-xr-x 2 owner group 512 Jan 1 12:00 pub", true,
         {"pub", "512", "Jan 1 12:00", "drwxr-xr-x"}},
        {"unix", Make<TFTPUnixList>(), "drwxr-xr-x   2 owner    group     512 Jan  1 12:00 pub", true,
         {"pub", "512", "Jan 1 12:00", "drwxr-xr-x"}},
        {"unix", Make<TFTPUnixList>(), "-rw-r--r-- 1 ftp ftp 1024 Mar 15 2019 my  file.txt", true,
         {"my  file.txt", "1024", "Mar 15 2019", "-rw-r--r--"}},
        {"unix", Make<TFTPUnixList>(), "lrwxrwxrwx 1 ftp ftp 7 Jan 1 12:00 link -> target", true,
         {"link", "7", "Jan 1 12:00", "lrwxrwxrwx"}},
        {"unix", Make<TFTPUnixList>(), "-rw-r--r-- 1 ftp 5368709120 Mar 15 2019 big", true,
         {"big", "5368709120", "Mar 15 2019", "-rw-r--r--"}},
        {"unix", Make<TFTPUnixList>(), "a b c d e f g h", true, {"h", "d", "e f g", "a"}},
        {"unix", Make<TFTPUnixList>(), "total 12", false, {}},
        {"unix", Make<TFTPUnixList>(), "a b c d e f g", false, {}},
        {"other", Make<TFTPOTHERList>(), "drwxr-xr-x 2 owner group 512 Jan 1 12:00 pub", true,
         {"pub", "512", "Jan 1 12:00", "drwxr-xr-x"}},
        {"other", Make<TFTPOTHERList>(), "a b c d e f g", false, {}},
        {"netware", Make<TFTPNETWAREList>(), shifted, true, shiftedEntry},
        {"dos", Make<TFTPDOSList>(), shifted, true, shiftedEntry},
        {"vms", Make<TFTPVMSList>(), shifted, true, shiftedEntry},
        {"mvs", Make<TFTPMVSList>(), shifted, true, shiftedEntry},
        {"vm", Make<TFTPVMList>(), shifted, true, shiftedEntry},
        {"macos", Make<TFTPMACOSList>(), shifted, true, shiftedEntry},
        {"dos", Make<TFTPDOSList>(), "01-01-20 12:00AM <DIR> pub", false, {}},
        {"as400", Make<TFTPAS400List>(), "OWNER 1024 01/01/20 12:00:00 *FILE MYFILE", true, {"*FILE", "", "", "OWNER"}},
        {"as400", Make<TFTPAS400List>(), "OWNER 1024 01/01/20 *MEM", true, {"*MEM", "", "", "OWNER"}},
        {"as400", Make<TFTPAS400List>(), "OWNER 1024 *MEM", false, {}},
    };
    for (const ParserCase& c : cases) {
        SCOPED_TRACE(std::string(c.parser) + ": " + c.line);
        auto list = c.make();
        list->ParseLine(c.line);
        // A rejected line must leave every list empty, so the sum of all four counts catches even
        // a partial row.
        if (!c.adds) {
            EXPECT_EQ(list->NameList.Count() + list->SizeList.Count() + list->DateList.Count() +
                          list->AttributeList.Count(),
                      0);
            continue;
        }
        ASSERT_EQ(list->NameList.Count(), 1);
        EXPECT_EQ(list->NameList[0], c.entry.name);
        EXPECT_EQ(list->AttributeList[0], c.entry.attributes);
        // AS400 rows fill only names and attributes, so size and date must stay empty there.
        if (c.entry.size.empty()) {
            EXPECT_EQ(list->SizeList.Count(), 0);
            EXPECT_EQ(list->DateList.Count(), 0);
        } else {
            EXPECT_EQ(list->SizeList[0], c.entry.size);
            EXPECT_EQ(list->DateList[0], c.entry.date);
        }
    }
}

TEST(ListingParsers, KeepTheListsParallelAndClearThem) {
    TFTPUnixList list;
    // The "total" line adds no row, so the two file lines land at indexes 0 and 1, and "a b" keeps
    // its blank as one name.
    list.ParseLine("total 3");
    list.ParseLine("drwxr-xr-x 2 o g 512 Jan 1 12:00 pub");
    list.ParseLine("-rw-r--r-- 1 o g 9 Feb 2 2020 a b");
    EXPECT_EQ(list.NameList.Count(), 2);
    EXPECT_EQ(list.SizeList.Count(), 2);
    EXPECT_EQ(list.NameList[1], "a b");
    EXPECT_EQ(list.DateList[1], "Feb 2 2020");
    // Clear empties all four lists together.
    list.Clear();
    EXPECT_EQ(list.NameList.Count() + list.SizeList.Count() + list.DateList.Count() + list.AttributeList.Count(), 0);
}

// Matching is case-sensitive and looks only at the reply's first line: "215 unix", a 215
// continuation whose vendor word is on the second line, a 500 reply and an empty text all fall
// back to kVendorOther.
TEST(ServerType, SystRepliesSelectTheVendorInTheStatedOrder) {
    const struct {
        const char* reply;
        int vendor;
    } cases[] = {
        {"215 UNIX Type: L8\r\n", kVendorUnix},
        {"215 Windows_NT\r\n", kVendorOther},
        {"500 SYST not understood\r\n", kVendorOther},
        {"215 VMS V7.3\r\n", kVendorVms},
        {"215 VM/ESA\r\n", kVendorVm},
        {"215 NETWARE\r\n", kVendorNetware},
        {"215 OS/400 is the remote operating system.\r\n", kVendorAs400},
        {"215 MACOS\r\n", kVendorMacOs},
        {"215 MVS is the operating system\r\n", kVendorMvs},
        {"215 DOS\r\n", kVendorDos},
        {"215 unix\r\n", kVendorOther},
        {"215-first line\r\nUNIX\r\n", kVendorOther},
        {"", kVendorOther},
    };
    for (const auto& c : cases) EXPECT_EQ(VendorFromSystReply(c.reply), c.vendor) << c.reply;
}

// kVendorAutomatic and an unknown number yield null, so a caller must handle having no parser.
TEST(ServerType, EachKnownVendorHasItsParserAndOthersNone) {
    EXPECT_NE(dynamic_cast<TFTPUnixList*>(MakeDirectoryList(kVendorUnix).get()), nullptr);
    EXPECT_NE(dynamic_cast<TFTPOTHERList*>(MakeDirectoryList(kVendorOther).get()), nullptr);
    EXPECT_NE(dynamic_cast<TFTPAS400List*>(MakeDirectoryList(kVendorAs400).get()), nullptr);
    EXPECT_NE(dynamic_cast<TFTPNETWAREList*>(MakeDirectoryList(kVendorNetware).get()), nullptr);
    EXPECT_NE(dynamic_cast<TFTPVMSList*>(MakeDirectoryList(kVendorVms).get()), nullptr);
    EXPECT_NE(dynamic_cast<TFTPVMList*>(MakeDirectoryList(kVendorVm).get()), nullptr);
    EXPECT_NE(dynamic_cast<TFTPDOSList*>(MakeDirectoryList(kVendorDos).get()), nullptr);
    EXPECT_NE(dynamic_cast<TFTPMVSList*>(MakeDirectoryList(kVendorMvs).get()), nullptr);
    EXPECT_NE(dynamic_cast<TFTPMACOSList*>(MakeDirectoryList(kVendorMacOs).get()), nullptr);
    EXPECT_EQ(MakeDirectoryList(kVendorAutomatic), nullptr);
    EXPECT_EQ(MakeDirectoryList(9999), nullptr);
}
