/*
 * Reads FTP control replies and commands through free functions with no shared state. It
 * recognizes reply codes and the bounds of multi-line replies. It also pulls numbers out of reply
 * text: the code, a byte count and the passive data port. Finally, it classifies commands and
 * derives file names for transfers.
 */
#include "ftp/ftp_reply.h"

#include <cctype>

#include "ftp/ftp_exception.h"
#include "rtl/convert.h"
#include "socket/text_utils.h"

namespace cvwire {

namespace {

// Ten digits stay within long long, so stoll cannot overflow.
constexpr std::size_t kMaxReplyDigits = 10;
constexpr int kMaxReplyCode = 32767;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool StartsWithCode(std::string_view line) {
    return line.size() >= 3 && IsDigit(line[0]) && IsDigit(line[1]) && IsDigit(line[2]);
}

}  // namespace

FTPException::~FTPException() = default;

int LeadingReplyNumber(std::string_view line) {
    std::size_t digits = 0;
    while (digits < line.size() && digits < kMaxReplyDigits && IsDigit(line[digits])) ++digits;
    if (digits == 0) return 0;
    const long long number = std::stoll(std::string(line.substr(0, digits)));
    // Example: "550 No such file" gives 550; "12345678901" reads "1234567890", above
    // kMaxReplyCode, so 0.
    return number <= kMaxReplyCode ? static_cast<int>(number) : 0;
}

bool HasReplyCode(std::string_view line) {
    if (!StartsWithCode(line)) return false;
    return line.size() == 3 || line[3] == ' ' || line[3] == '-' || line[3] == '\r' || line[3] == '\n';
}

bool OpensMultiLineReply(std::string_view first) { return StartsWithCode(first) && first.size() > 3 && first[3] == '-'; }

bool ClosesMultiLineReply(std::string_view first, std::string_view line) {
    // Four characters are needed, so a bare "226" never closes. Example: after "230-Welcome", "230
    // Done" closes while "230-More" and "231 Done" do not.
    if (line.size() < 4 || !StartsWithCode(line) || line.substr(0, 3) != first.substr(0, 3)) return false;
    return line[3] == ' ' || line[3] == '\r' || line[3] == '\n';
}

std::string ReplyLineText(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return std::string(line);
}

std::int64_t BytesNamedInReply(std::string_view reply) {
    std::string upper(reply);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Example: "150 Opening (1234 bytes)" finds "BYTE", steps back over the blank to "4", then
    // over the digits to "1", giving 1234.
    std::size_t end = upper.find("BYTE");
    if (end == std::string::npos) return 0;
    while (end > 0 && !IsDigit(upper[end - 1])) --end;
    if (end == 0) return 0;
    std::size_t start = end;
    while (start > 0 && IsDigit(upper[start - 1])) --start;
    try {
        return StrToInt64(upper.substr(start, end - start));
    } catch (const EConvertError&) {
        return 0;
    }
}

int PortOfPassiveReply(std::string_view reply) {
    const std::string line = ReplyLineText(reply);
    const std::string sixth = NthWord(line, ',', 6);
    const int high = StrToInt(NthWord(line, ',', 5));
    const int low = StrToInt(sixth.substr(0, sixth.find(')')));
    // Example: "227 Entering Passive Mode (192,168,1,2,19,137)" yields 19 * 256 + 137 = 5001.
    if (high < 0 || high > 255 || low < 0 || low > 255 || high * 256 + low == 0) throw FTPException(line);
    return high * 256 + low;
}

TCmdType CmdTypeOfCommand(std::string_view command) {
    // Only a bare "PWD" matches; matching is case-sensitive, so "cwd /pub" stays a plain command.
    if (command == "PWD") return cmdCurrentDir;
    const std::string_view first = command.substr(0, command.find(' '));
    if (first == "CWD") return cmdChangeDir;
    if (first == "DELE") return cmdDelete;
    if (first == "MKD") return cmdMakeDir;
    if (first == "RMD") return cmdRemoveDir;
    return cmdDoCommand;
}

// The explicit length 3 keeps the NUL in the set; a plain literal would end before it.
bool IsSafeCommandText(std::string_view command) { return command.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos; }

std::string LocalNameOfRemote(std::string_view remote) {
    // A server on another system may separate with backslashes.
    const std::size_t separator = remote.find_last_of("/\\");
    // Example: "pub/../x.txt" gives "x.txt"; "pub/" gives an empty name and throws.
    const std::string name(separator == std::string_view::npos ? remote : remote.substr(separator + 1));
    if (name.empty() || name == "." || name == "..") throw FTPException("Invalid local file name");
    return name;
}

std::string NamePartOfPath(std::string_view path) {
    // Only "/" separates, so a backslash path comes back whole, and a trailing slash gives an
    // empty name without an error.
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace cvwire
