#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "rtl/stream.h"
#include "socket/uu_processor.h"

namespace fuzz {

inline std::string Contents(cvwire::TMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// Decodes text with one method; checks that the input is left inside the text
// and that nothing but the output stream was written.
inline std::string Decode(const std::uint8_t* data, std::size_t size, cvwire::UUMethods method) {
    cvwire::TMemoryStream in, out;
    in.WriteBuffer(data, size);
    in.SetPosition(0);
    cvwire::TCVUUProcessor processor;
    processor.Method = method;
    processor.InputStream = &in;
    processor.OutputStream = &out;
    processor.Decode();
    Check(in.Position() >= 0 && in.Position() <= static_cast<std::int64_t>(size));
    Check(in.Size() == static_cast<std::int64_t>(size));
    return Contents(out);
}

// Encoding any bytes and decoding the text gives the bytes back.
inline void CheckRoundTrip(const std::uint8_t* data, std::size_t size, cvwire::UUMethods method) {
    cvwire::TMemoryStream in, text;
    in.WriteBuffer(data, size);
    cvwire::TCVUUProcessor processor;
    processor.Method = method;
    processor.InputStream = &in;
    processor.OutputStream = &text;
    processor.Encode();
    const std::string encoded = Contents(text);
    Check(Decode(reinterpret_cast<const std::uint8_t*>(encoded.data()), encoded.size(), method) ==
          std::string(reinterpret_cast<const char*>(data), size));
}

}  // namespace fuzz
