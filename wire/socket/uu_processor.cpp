/*
 * Converts whole streams between bytes and Base64 or uuencoded lines. Encode rewinds the input,
 * reads blocks of whole lines and writes the encoded text. Decode reads lines through
 * TextLineReader, decodes each into a ByteSink's room and commits the bytes. Afterwards it seeks
 * the input back to just after the last line read.
 */
#include "socket/uu_processor.h"

#include <algorithm>
#include <vector>

#include "rtl/exception.h"
#include "rtl/stream.h"
#include "socket/byte_sink.h"
#include "socket/line_decoders.h"
#include "socket/line_encoder.h"
#include "socket/text_line_reader.h"
#include "socket/uu_tables.h"

namespace cvwire {
namespace {

// Whole lines per read: about 1 MiB of input per block.
constexpr std::size_t kEncodeLinesPerBlock = 23302;
// A block is a whole number of lines, so only the last block can end in a short line.
constexpr std::size_t kEncodeBlock = kEncodeLinesPerBlock * kBytesPerLine;
constexpr std::size_t kDecodeBlock = std::size_t{1} << 20;
// ReadLnFromStream needs only one line; the reader's buffer grows when that line is longer.
constexpr std::size_t kSingleLineChunk = 256;
// The grave accent stands for a length of 0, the line that closes uuencoded data.
constexpr char kUuEndLine[] = "`\r\n";

TStream& Assigned(TStream* stream, const char* what) {
    if (stream == nullptr) throw Exception(std::string(what) + " is not assigned");
    return *stream;
}

// Reads until count bytes came or the stream has no more, so that every
// encoded line but the last holds 45 bytes.
std::size_t ReadFull(TStream& stream, unsigned char* buffer, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const std::size_t n = stream.Read(buffer + done, count - done);
        if (n == 0) break;
        done += n;
    }
    return done;
}

// Blocks no larger than the input needs: credentials and short attachments
// should not cost megabytes of buffers.
std::size_t BlockFor(TStream& in, std::size_t largest) {
    constexpr std::size_t kSmallest = 256;
    const std::int64_t left = in.Size() - in.Position();
    // For example, 100 bytes left gives 256 and 5 MiB left gives largest; a position past the size
    // counts as 0 left and also gives 256.
    return std::clamp(static_cast<std::size_t>(std::max<std::int64_t>(left, 0)), kSmallest, largest);
}

void Raise(const TNotifyEvent& event, TComponent* sender) {
    if (event) event(sender);
}

}  // namespace

TCVUUProcessor::TCVUUProcessor(TComponent* owner) : TComponent(owner) {}

TCVUUProcessor::~TCVUUProcessor() = default;

unsigned char TCVUUProcessor::UuDEC(char c) { return UuValue(c); }

void TCVUUProcessor::ReadLnFromStream(TStream& stream, std::string& line) {
    TextLineReader reader(stream, kSingleLineChunk);
    std::string_view view;
    reader.Next(view);
    line.assign(view);
    // Seeks back over the bytes read ahead, so the stream stands at the next line; at end of input
    // the line is empty.
    reader.Release();
}

void TCVUUProcessor::Encode() {
    TStream& in = Assigned(InputStream, "InputStream");
    in.SetPosition(0);
    Raise(OnBeginEncode, this);
    try {
        EncodeAll(in, Assigned(OutputStream, "OutputStream"));
    } catch (...) {
        // This is also reached when OutputStream is unassigned, because Assigned throws inside the
        // try. OnEndEncode is still raised before the exception goes on.
        if (OutputStream != nullptr) OutputStream->SetPosition(0);
        Raise(OnEndEncode, this);
        throw;
    }
    OutputStream->SetPosition(0);
    Raise(OnEndEncode, this);
}

void TCVUUProcessor::EncodeAll(TStream& in, TStream& out) {
    const bool mime = Method == UUMethods::uuMime;
    const char* table = mime ? MimeTable : UUTABLE;
    const LineStyle style = mime ? LineStyle::Base64 : LineStyle::Uuencode;
    // Rounded up to whole lines: 100 bytes of input give a 256-byte block, which is 6 lines or 270
    // bytes.
    const std::size_t lines = (BlockFor(in, kEncodeBlock) + kBytesPerLine - 1) / kBytesPerLine;
    std::vector<unsigned char> block(lines * kBytesPerLine);
    std::vector<char> text(lines * kMaxEncodedLine);
    for (;;) {
        const std::size_t n = ReadFull(in, block.data(), block.size());
        if (n == 0) break;
        out.WriteBuffer(text.data(), EncodeLines(block.data(), n, table, style, text.data()));
        // A short read means the input is exhausted, so no further read is tried.
        if (n < block.size()) break;
    }
    if (!mime) out.WriteBuffer(kUuEndLine, sizeof kUuEndLine - 1);
}

void TCVUUProcessor::Decode() {
    TStream& in = Assigned(InputStream, "InputStream");
    TStream& out = Assigned(OutputStream, "OutputStream");
    Raise(OnBeginDecode, this);
    if (Method == UUMethods::uuMime)
        DecodeBase64(in, out);
    else
        DecodeUu(in, out);
    // Raised only when decoding returns normally.
    Raise(OnEndDecode, this);
}

void TCVUUProcessor::DecodeBase64(TStream& in, TStream& out) {
    TextLineReader reader(in, BlockFor(in, kDecodeBlock));
    ByteSink sink(out, BlockFor(in, kDecodeBlock));
    bool more = true;
    while (more) {
        std::string_view line;
        reader.Next(line);
        const DecodedLine decoded = DecodeBase64Line(line, sink.Room(MaxDecodedBytes(line.size())));
        sink.Commit(decoded.bytes);
        // Stops when the line decoder reports no more data, or when every input byte has been
        // taken.
        more = decoded.more && !reader.AtEnd();
    }
    sink.Flush();
    reader.Release();
}

void TCVUUProcessor::DecodeUu(TStream& in, TStream& out) {
    // A uuencoded length character decodes to at most 63.
    constexpr std::size_t kMostPerLine = 63;
    TextLineReader reader(in, BlockFor(in, kDecodeBlock));
    ByteSink sink(out, BlockFor(in, kDecodeBlock));
    do {
        std::string_view line;
        reader.Next(line);
        // Lines of two characters or fewer, such as blank lines, hold no data; continue still
        // tests AtEnd.
        if (line.size() <= 2) continue;
        if (UuDEC(line[0]) == 0) {
            reader.Next(line);  // the line after the zero-length line ("end")
            continue;
        }
        sink.Commit(DecodeUuLine(line, sink.Room(kMostPerLine)));
    } while (!reader.AtEnd());
    sink.Flush();
    reader.Release();
}

}  // namespace cvwire
