/*
 * Helpers shared by the codec tests. They turn memory streams into strings and back, make
 * repeatable pseudo-random bytes, and run a TCVUUProcessor once over a string with a chosen method
 * and operation. Processed builds fresh streams and a fresh processor for every call, so nothing
 * carries from one call to the next.
 */
#pragma once

#include <random>
#include <string>

#include "rtl/stream.h"
#include "socket/uu_processor.h"

namespace cvwire::testing {

inline std::string Contents(TMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

inline void Fill(TMemoryStream& stream, const std::string& bytes) {
    stream.Clear();
    stream.WriteBuffer(bytes.data(), bytes.size());
    // Rewinding lets a reader of the stream start at the first byte.
    stream.SetPosition(0);
}

// The same seed always gives the same bytes, so a failing size can be rerun exactly.
inline std::string RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(n, '\0');
    for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Runs the processor over a copy of input with one method; the output stream's contents.
inline std::string Processed(const std::string& input, UUMethods method, void (TCVUUProcessor::*operation)()) {
    TMemoryStream in, out;
    Fill(in, input);
    TCVUUProcessor processor;
    processor.Method = method;
    processor.InputStream = &in;
    processor.OutputStream = &out;
    (processor.*operation)();
    return Contents(out);
}

inline std::string Encoded(const std::string& data, UUMethods method) {
    return Processed(data, method, &TCVUUProcessor::Encode);
}

inline std::string Decoded(const std::string& text, UUMethods method) {
    return Processed(text, method, &TCVUUProcessor::Decode);
}

}  // namespace cvwire::testing
