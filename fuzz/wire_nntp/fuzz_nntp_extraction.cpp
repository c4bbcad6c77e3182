// An article body of any bytes through the embedded and the multipart walk
// (chosen by the first byte), the parts decoded in memory. Checks that every
// part is named safely and listed, that the new body holds no more than the
// text lines and one extraction line pair per part, and that "." stays last.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "mail/nntp_attachment_extractor.h"
#include "rtl/stream.h"
#include "socket/uu_processor.h"

using fuzz::Check;

namespace {

class DecodingStore : public cvwire::TMailPartStore {
public:
    std::string Store(const std::string& text, const std::string& name, const std::string& encoding,
                      const cvwire::TVarFileNameEvent&) override {
        Check(!name.empty() && name.size() <= 200 && name[0] != '.');
        Check(name.find_first_of("/\\\r\n") == std::string::npos);
        cvwire::TMemoryStream in;
        in.WriteBuffer(text.data(), text.size());
        in.SetPosition(0);
        cvwire::TMemoryStream out;
        cvwire::TCVUUProcessor processor;
        processor.Method = encoding == "X-UUENCODE" ? cvwire::UUMethods::uuCode : cvwire::UUMethods::uuMime;
        processor.InputStream = &in;
        processor.OutputStream = &out;
        processor.Decode();
        ++stored;
        return name;
    }
    int stored = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool multipart = (data[0] & 1) != 0;
    cvwire::TStringList body;
    body.SetText(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    const int lines = body.Count();
    DecodingStore store;
    cvwire::TNewsAttachmentExtractor extractor(store, "folder/");
    cvwire::TStringList attachments;
    if (multipart)
        extractor.ExtractMultipart(body, "b", attachments);
    else
        extractor.ExtractEmbedded(body, attachments);
    Check(attachments.Count() == store.stored);
    Check(body.Count() <= lines + 2 * store.stored);
    for (int i = 0; i + 1 < body.Count(); ++i) Check(body[i] != ".");
    return 0;
}
