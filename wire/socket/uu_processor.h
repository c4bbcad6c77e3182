#pragma once

#include <string>

#include "rtl/component.h"
#include "rtl/export.h"
#include "rtl/notify_event.h"

namespace cvwire {

class TStream;

enum class UUMethods { uuMime, uuCode };

// Encodes a stream as Base64 (uuMime) or uuencoded (uuCode) text lines of 45
// bytes each, and decodes such text back. Works on whole streams per call.
// The streams are not owned. Raises only what the streams raise, and
// Exception when a stream is not assigned.
class CVWIRE_API TCVUUProcessor : public TComponent {
public:
    explicit TCVUUProcessor(TComponent* owner = nullptr);
    ~TCVUUProcessor() override;

    UUMethods Method = UUMethods::uuMime;
    TStream* InputStream = nullptr;
    TStream* OutputStream = nullptr;
    TNotifyEvent OnBeginEncode;
    TNotifyEvent OnEndEncode;
    TNotifyEvent OnBeginDecode;
    TNotifyEvent OnEndDecode;

    // All of InputStream (from its start) appended to OutputStream at its
    // position; OutputStream is left at position 0, also after a failure.
    void Encode();
    // From InputStream's position into OutputStream at its position. The
    // input is left after the last line read, where decoding stopped.
    void Decode();

    static unsigned char UuDEC(char c);
    // The next line of the stream without its LF and a CR before it; the
    // stream is left at the start of the following line.
    static void ReadLnFromStream(TStream& stream, std::string& line);

private:
    void EncodeAll(TStream& in, TStream& out);
    void DecodeBase64(TStream& in, TStream& out);
    void DecodeUu(TStream& in, TStream& out);
};

}  // namespace cvwire
