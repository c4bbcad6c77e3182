#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "mail/mail_part_store.h"
#include "rtl/export.h"
#include "rtl/string_list.h"

namespace cvwire {

// True for a full uuencoded line as an encoder writes it without a "begin"
// line: 61 characters, the first "M", all of them between "!" and "`".
CVWIRE_API bool IsFullUuLine(std::string_view line);

// True for any well-formed uuencoded line: a length character between "!" and
// "`" followed by the characters that length needs (with or without the
// padding of the last group), all in that range.
CVWIRE_API bool IsWellFormedUuLine(std::string_view line);

// The value of the named header line with its continuation lines joined,
// names compared ignoring case; empty when missing.
CVWIRE_API std::string UnfoldedHeaderValue(const TStringList& header, std::string_view name);

// Takes attachments out of an article body as received (dot-stuffed lines,
// "." last) and replaces the body by its text with one line
// "Datei \"<folder><name>\" extrahiert", after an empty line, per file. Each
// file goes through the store under a safe base name; Attachments gets the
// names actually written. The walks end at ".", a closing boundary or the end
// of the list, whichever comes first.
class CVWIRE_API TNewsAttachmentExtractor {
public:
    // folder is what the extraction lines show before the name.
    TNewsAttachmentExtractor(TMailPartStore& store, std::string folder);

    TVarFileNameEvent OnDecodeStart;
    std::function<void()> OnDecodeEnd;

    // uuencoded blocks: from a line with "begin" and a three-digit octal mode
    // (named by its third word) to the next line containing "end"; and
    // headerless runs of full lines, saved as "extract.dat".
    void ExtractEmbedded(TStringList& body, TStringList& attachments);
    // MIME parts: text parts stay, every other part is saved under the quoted
    // name of its header or "Extract.dat", decoded for base64 and X-UUENCODE.
    void ExtractMultipart(TStringList& body, std::string_view boundary, TStringList& attachments);

private:
    void Save(const std::string& data, std::string_view name, std::string_view defaultName,
              const std::string& encoding, TStringList& newBody, TStringList& attachments);

    TMailPartStore& store_;
    std::string folder_;
};

}  // namespace cvwire
