#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "mail/mail_part_store.h"
#include "mail/pop3_message.h"
#include "rtl/export.h"

namespace cvwire {

// The header and part parser of a retrieved message, over text: header lines
// are fed one by one (from the connection) or read from RawBody at the
// cursor; the first part is the text body whatever its type, every later part
// goes to the part store.
class CVWIRE_API TMimeMessageParser {
public:
    // Part states.
    static constexpr int kTopHeader = 2;
    static constexpr int kTextPart = 1;
    static constexpr int kAttachmentParts = 0;
    // Header lines kept in Header, and parts read, per message.
    static constexpr int kMaxHeaderLines = 1000;
    static constexpr int kMaxPartsPerMessage = 1000;

    using TStatus = std::function<void(const std::string& text)>;

    TMimeMessageParser(TMailMessage& message, TMailPartStore& store);

    // Starts a message: top-level header state, no part name, encoding or boundary.
    void Reset();

    // One header line (without its line end). Sets Subject, From,
    // ContentType, MessageId of the message; in the top-level header also
    // Header and the boundary; in every header the part's file name and
    // transfer encoding.
    void HeaderLine(std::string_view line);
    // Ends the top-level header.
    void EndTopHeader();

    // A part header from RawBody at the cursor, up to its empty line.
    void ReadHeader();
    // Copies the lines up to the next boundary line into Body (text part) or
    // into a stored part. True when that line was the closing boundary.
    bool ReadBody();
    // Walks all parts of a multipart body.
    void ReadMailParts();
    // A whole stored message (lines ending in CR LF): its header, RawBody, and
    // the parts of a multipart body or the body alone.
    void ParseText(std::string_view text);

    int PartState() const { return partState_; }
    void SetPartState(int state) { partState_ = state; }
    const std::string& TransferEncoding() const { return transferEncoding_; }
    const std::string& PartFileName() const { return partFileName_; }

    TStatus OnStatus;
    std::function<void()> OnLineCopied;  // after each body line copied
    TVarFileNameEvent OnDecodeStart;
    int LinesCopied = 0;

private:
    bool IsBoundaryLine(std::string_view line) const;

    TMailMessage& message_;
    TMailPartStore& store_;
    std::size_t cursor_ = 0;
    int partState_ = kTopHeader;
    std::string partFileName_;
    std::string transferEncoding_;
};

// The value of the first "boundary=" parameter of a header line: up to the
// closing double quote when quoted, else up to ";" or the end.
CVWIRE_API std::string BoundaryParameter(std::string_view line);

}  // namespace cvwire
