/*
 * Turns the lines of an FTP LIST reply into parallel name, size, date and attribute lists. The
 * base ParseLine splits a line into numbered token slots. Each server-family subclass calls it
 * first and then picks columns. Most do this through AddTrailingColumns with an offset of 0 or 1.
 * The Unix parser instead rescans the raw words for a month, day and time-or-year run, so names
 * with blanks survive. VendorFromSystReply maps a SYST reply to a vendor code, and
 * MakeDirectoryList builds the matching parser. The lists grow with each ParseLine until Clear
 * empties them.
 */
#include "ftp/directory_list.h"

#include <array>
#include <cctype>
#include <utility>
#include <vector>

namespace cvwire {

namespace {

// Empty text is not a number, so a missing column never passes as a size, day or year.
bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Matches a three-letter month abbreviation in any case, such as "JAN" or "Jan"; "June" fails the
// length check.
bool IsMonth(std::string_view text) {
    static constexpr std::array<std::string_view, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                                 "jul", "aug", "sep", "oct", "nov", "dec"};
    if (text.size() != 3) return false;
    std::string lower;
    for (const char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string_view month : kMonths)
        if (lower == month) return true;
    return false;
}

bool IsDay(std::string_view text) { return text.size() <= 2 && AllDigits(text); }

// "12:00", "9:05" or a year such as "2019".
bool IsTimeOrYear(std::string_view text) {
    // Four digits are a year; otherwise one or two digits, a colon and exactly two digits, so
    // "123:00" and "12:5" are rejected.
    if (text.size() == 4 && AllDigits(text)) return true;
    const std::size_t colon = text.find(':');
    return colon != std::string_view::npos && colon >= 1 && colon <= 2 && AllDigits(text.substr(0, colon)) &&
           text.size() - colon - 1 == 2 && AllDigits(text.substr(colon + 1));
}

std::string_view WithoutLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

// Every blank-separated word of the line with its position.
std::vector<std::pair<std::size_t, std::string_view>> Words(std::string_view line) {
    // Only a space separates, so a tab stays inside a word; each word keeps its offset so the Unix
    // parser can cut the name from the raw line.
    std::vector<std::pair<std::size_t, std::string_view>> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        if (i > start) words.emplace_back(start, line.substr(start, i - start));
    }
    return words;
}

}  // namespace

TFTPDirectoryList::TFTPDirectoryList() = default;
TFTPDirectoryList::~TFTPDirectoryList() = default;

// Slots start at 1; a leading blank leaves Tokens[1] empty and a trailing blank adds an empty last
// token. Example: "a  b c" gives "a", "b", "c" and TokenCount 3.
void TFTPDirectoryList::ParseLine(std::string_view line) {
    for (std::string& token : Tokens) token.clear();
    int k = 1;
    std::size_t p = 0;
    while (p < line.size()) {
        if (line[p] == ' ') {
            if (k == kTokenSlots) {
                // No slot left: the last one keeps the rest of the line as it stands.
                std::string& last = Tokens[k];
                // The appended text starts with the separating blank and is capped so the slot
                // holds at most kMaxTokenLength characters.
                last.append(line.substr(p, kMaxTokenLength - last.size()));
                break;
            }
            ++k;
            Tokens[k].clear();
            while (p < line.size() && line[p] == ' ') ++p;
        } else {
            // Characters past kMaxTokenLength in one token are dropped, not carried into the next
            // slot.
            if (Tokens[k].size() < kMaxTokenLength) Tokens[k] += line[p];
            ++p;
        }
    }
    TokenCount = k;
}

// Tokens and TokenCount keep the last parsed line until the next ParseLine.
void TFTPDirectoryList::Clear() {
    AttributeList.Clear();
    NameList.Clear();
    DateList.Clear();
    SizeList.Clear();
}

void TFTPDirectoryList::AddTrailingColumns(int offset) {
    const int n = TokenCount;
    // Fewer than eight tokens, as in a header or summary line, adds nothing.
    if (n <= 7) return;
    // Example with offset 0: "-rw-r--r-- 1 u g 1234 Jan 5 12:00 file" has nine tokens, giving name
    // "file", size Tokens[5] "1234" and date "Jan 5 12:00".
    NameList.Add(Tokens[n - offset]);
    SizeList.Add(Tokens[n - offset - 4]);
    DateList.Add(Tokens[n - offset - 3] + " " + Tokens[n - offset - 2] + " " + Tokens[n - offset - 1]);
    AttributeList.Add(Tokens[1]);
}

void TFTPOTHERList::ParseLine(std::string_view line) {
    TFTPDirectoryList::ParseLine(line);
    AddTrailingColumns(0);
}

void TFTPUnixList::ParseLine(std::string_view line) {
    TFTPDirectoryList::ParseLine(line);
    // The name is cut from its offset in the raw line; Tokens[1] from the base split still
    // supplies the attributes.
    const std::string_view text = WithoutLineEnd(line);
    const auto words = Words(text);
    // The month is at least the fifth column: attributes, links, owner, size.
    for (std::size_t i = 4; i + 3 < words.size(); ++i) {
        // The first run with a month, day, time or year and a numeric size before the month wins.
        if (!IsMonth(words[i].second) || !IsDay(words[i + 1].second) || !IsTimeOrYear(words[i + 2].second) ||
            !AllDigits(words[i - 1].second))
            continue;
        std::string_view name = text.substr(words[i + 3].first);
        // Example: "lrwxrwxrwx 1 u g 7 Jan 5 2019 my link -> target" records name "my link", size
        // "7" and date "Jan 5 2019".
        if (!words[0].second.empty() && words[0].second.front() == 'l') {
            const std::size_t arrow = name.find(" -> ");
            if (arrow != std::string_view::npos) name = name.substr(0, arrow);
        }
        NameList.Add(std::string(name));
        SizeList.Add(std::string(words[i - 1].second));
        DateList.Add(std::string(words[i].second) + " " + std::string(words[i + 1].second) + " " +
                     std::string(words[i + 2].second));
        AttributeList.Add(Tokens[1]);
        return;
    }
    AddTrailingColumns(0);
}

void TFTPNETWAREList::ParseLine(std::string_view line) {
    TFTPDirectoryList::ParseLine(line);
    AddTrailingColumns(1);
}

void TFTPDOSList::ParseLine(std::string_view line) {
    TFTPDirectoryList::ParseLine(line);
    AddTrailingColumns(1);
}

void TFTPVMSList::ParseLine(std::string_view line) {
    TFTPDirectoryList::ParseLine(line);
    AddTrailingColumns(1);
}

void TFTPMVSList::ParseLine(std::string_view line) {
    TFTPDirectoryList::ParseLine(line);
    AddTrailingColumns(1);
}

void TFTPVMList::ParseLine(std::string_view line) {
    TFTPDirectoryList::ParseLine(line);
    AddTrailingColumns(1);
}

void TFTPMACOSList::ParseLine(std::string_view line) {
    TFTPDirectoryList::ParseLine(line);
    AddTrailingColumns(1);
}

void TFTPAS400List::ParseLine(std::string_view line) {
    TFTPDirectoryList::ParseLine(line);
    const int n = TokenCount;
    // Matching lines add to NameList and AttributeList only, so DateList and SizeList get no
    // entry.
    if (n < 4) return;
    NameList.Add(!Tokens[n].empty() && Tokens[n].front() == '*' ? Tokens[n] : Tokens[n - 1]);
    AttributeList.Add(Tokens[1]);
}

int VendorFromSystReply(std::string_view reply) {
    static constexpr std::pair<std::string_view, int> kKeywords[] = {
        {"UNIX", kVendorUnix}, {"NETWARE", kVendorNetware}, {"DOS", kVendorDos},      {"VMS", kVendorVms},
        {"MVS", kVendorMvs},   {"VM", kVendorVm},           {"MACOS", kVendorMacOs}, {"OS/400", kVendorAs400},
    };
    // Only the first line is searched, case-sensitively, and the first keyword found wins; "VMS"
    // comes before "VM" so a VMS reply is not taken for VM.
    const std::string_view first = reply.substr(0, reply.find('\n'));
    for (const auto& [keyword, vendor] : kKeywords)
        if (first.find(keyword) != std::string_view::npos) return vendor;
    return kVendorOther;
}

std::unique_ptr<TFTPDirectoryList> MakeDirectoryList(int vendor) {
    // Every code VendorFromSystReply can return has a case here, so its result always yields a
    // parser.
    switch (vendor) {
    case kVendorUnix: return std::make_unique<TFTPUnixList>();
    case kVendorDos: return std::make_unique<TFTPDOSList>();
    case kVendorVm: return std::make_unique<TFTPVMList>();
    case kVendorMacOs: return std::make_unique<TFTPMACOSList>();
    case kVendorVms: return std::make_unique<TFTPVMSList>();
    case kVendorMvs: return std::make_unique<TFTPMVSList>();
    case kVendorOther: return std::make_unique<TFTPOTHERList>();
    case kVendorAs400: return std::make_unique<TFTPAS400List>();
    case kVendorNetware: return std::make_unique<TFTPNETWAREList>();
    default: return nullptr;
    }
}

}  // namespace cvwire
