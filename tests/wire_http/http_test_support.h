/*
 * Decodes base64 text for tests by passing it, as one CRLF-ended line, through the UU processor
 * between two memory streams.
 */
#pragma once

#include <string>

#include "rtl/stream.h"
#include "socket/uu_processor.h"

// The bytes a base64 text stands for.
inline std::string DecodeBase64(const std::string& text) {
    cvwire::TMemoryStream in, out;
    const std::string line = text + "\r\n";
    in.WriteBuffer(line.data(), line.size());
    // Rewind so Decode reads the line from its start.
    in.SetPosition(0);
    cvwire::TCVUUProcessor processor;
    processor.InputStream = &in;
    processor.OutputStream = &out;
    processor.Decode();
    return std::string(reinterpret_cast<const char*>(out.Memory()), static_cast<std::size_t>(out.Size()));
}
