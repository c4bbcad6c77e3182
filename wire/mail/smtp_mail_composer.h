#pragma once

#include <random>
#include <string>
#include <string_view>

#include "mail/smtp_post_message.h"
#include "rtl/export.h"
#include "socket/ex_string_list.h"
#include "socket/uu_processor.h"

namespace cvwire {

// Body content type of a message without attachments.
enum class TSubType { mtPlain, mtEnriched, mtSgml, mtTabSeperated, mtHtml };

// The pieces TCVSMTP composes a message from, as text, so they can be checked
// without a server.

// The recipient's address: between "<" and ">" when the line has "<"; else the
// whole line when it has no ":"; else the text between its first and second ":".
CVWIRE_API std::string ExtractAddress(std::string_view line);

// Raises Exception "Ungültiges Zeichen im Header" when a value that goes into
// a header or an envelope command holds CR or LF.
CVWIRE_API void CheckMessageValues(const TPostMessage& message, std::string_view charset);

// Fills header (emptied first) with the header lines of message. An empty
// boundary means a message without attachments, typed by subType.
CVWIRE_API void ComposeHeader(const TPostMessage& message, const std::string& boundary, TSubType subType,
                              const std::string& charset, TExStringList& header);

// The body lines, each ending in CR LF, dot-stuffed; a line holding a line
// break is split first.
CVWIRE_API std::string ComposeBodyLines(const TStringList& body);

// The part header of one attachment, ending with its empty line. The name is
// quoted with quotes and backslashes escaped and control characters replaced.
CVWIRE_API std::string AttachmentPartHeader(const std::string& boundary, std::string_view fileName, UUMethods method);

// Boundaries "====================54535" + six letters "a".."y" + "====", 35
// characters. One generator per component, so components do not share state.
class CVWIRE_API TBoundaryGenerator {
public:
    static constexpr std::size_t kLength = 35;
    TBoundaryGenerator();
    std::string Next();

private:
    std::mt19937 random_;
};

}  // namespace cvwire
