#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rtl/export.h"

namespace cvwire {

// The operation a success or failure is reported for.
enum TCmdType {
    cmdChangeDir = 0,
    cmdMakeDir = 1,
    cmdDelete = 2,
    cmdRemoveDir = 3,
    cmdList = 4,
    cmdRename = 5,
    cmdUpRestore = 6,
    cmdDownRestore = 7,
    cmdDownload = 8,
    cmdUpload = 9,
    cmdAppend = 10,
    cmdReInit = 11,
    cmdAllocate = 12,
    cmdNList = 13,
    cmdDoCommand = 14,
    cmdCurrentDir = 15,
};

// A reply no multi-line block may exceed; a server that goes on is cut off here.
inline constexpr int kMaxReplyLines = 10000;

// The number the reply line starts with (at most ten digits); 0 when it starts
// with anything else or the number is too large for a reply code.
CVWIRE_API int LeadingReplyNumber(std::string_view line);

// The line starts with a three-digit code followed by a blank, "-" or its
// end; a reply without one is a failure whatever it says.
CVWIRE_API bool HasReplyCode(std::string_view line);

// A multi-line reply opens with "ddd-" and ends at the first line that starts
// with the same "ddd" and a blank (RFC 959, 4.2). Lines between may hold anything.
CVWIRE_API bool OpensMultiLineReply(std::string_view first);
CVWIRE_API bool ClosesMultiLineReply(std::string_view first, std::string_view line);

// The line without its CR LF or LF.
CVWIRE_API std::string ReplyLineText(std::string_view line);

// The byte count a reply names, as in "150 ... (1234 bytes)": the run of digits
// nearest before "BYTE" (any case); 0 when there is none or it does not convert.
CVWIRE_API std::int64_t BytesNamedInReply(std::string_view reply);

// The data port of a 227 reply: fifth field * 256 + sixth (cut before ")").
// Raises EConvertError when a field is not a number, FTPException (with the
// reply) when a number is outside 0..255 or the port is 0.
CVWIRE_API int PortOfPassiveReply(std::string_view reply);

// The type DoCommand reports, from the command's first word.
CVWIRE_API TCmdType CmdTypeOfCommand(std::string_view command);

// CR, LF or NUL inside a command would end it early and start another.
CVWIRE_API bool IsSafeCommandText(std::string_view command);

// The local name for a download given no local name: the last part of the
// remote path. Raises FTPException "Invalid local file name" when that part
// is empty, "." or "..", so a remote name cannot point outside the folder.
CVWIRE_API std::string LocalNameOfRemote(std::string_view remote);

// The name part of a local path, as the remote name of an upload.
CVWIRE_API std::string NamePartOfPath(std::string_view path);

}  // namespace cvwire
